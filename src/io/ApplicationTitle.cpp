#include "io/ApplicationTitle.h"

#include <QCoreApplication>

namespace dialdex {

namespace {
QString title = QStringLiteral("Dialdex");
}

QString applicationTitle() {
    return title;
}

// Not QGuiApplication::applicationDisplayName: that one is appended to every window's caption.
void setApplicationTitle(const QString& newTitle) {
    title = newTitle;
    QCoreApplication::setApplicationName(newTitle);
}

} // namespace dialdex
