#include "widgets/ApplicationTitle.h"

#include <QCoreApplication>

namespace {
QString title = QStringLiteral("Dialdex");
}

QString ApplicationTitle() {
    return title;
}

// Not QGuiApplication::applicationDisplayName: that one is appended to every window's caption.
void SetApplicationTitle(const QString& newTitle) {
    title = newTitle;
    QCoreApplication::setApplicationName(newTitle);
}
