#include "widgets/ErrorBoundary.h"

#include "widgets/ApplicationTitle.h"
#include "widgets/DialogService.h"

void showErrorBox(const std::exception& error) {
    showMessage(applicationTitle(), QString::fromUtf8(error.what()) + QLatin1Char('.'), MessageIcon::Stop);
}
