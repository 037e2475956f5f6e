#include "widgets/ErrorBoundary.h"

#include "io/ApplicationTitle.h"
#include "widgets/DialogService.h"

using dialdex::applicationTitle;

void showErrorBox(const std::exception& error) {
    showMessage(applicationTitle(), QString::fromUtf8(error.what()) + QLatin1Char('.'), MessageIcon::Stop);
}
