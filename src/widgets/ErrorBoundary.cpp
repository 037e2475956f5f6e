#include "widgets/ErrorBoundary.h"

#include "widgets/ApplicationTitle.h"
#include "widgets/DialogService.h"

void ShowErrorBox(const std::exception& error) {
    ShowMessage(ApplicationTitle(), QString::fromUtf8(error.what()) + QLatin1Char('.'), MessageIcon::Stop);
}
