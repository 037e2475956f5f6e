#include "platform/ErrorBoundary.h"

#include "platform/ApplicationTitle.h"
#include "platform/DialogService.h"

void ShowErrorBox(const std::exception& error) {
    ShowMessage(ApplicationTitle(), QString::fromUtf8(error.what()) + QLatin1Char('.'), MessageIcon::Stop);
}
