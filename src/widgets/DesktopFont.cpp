#include "widgets/DesktopFont.h"

#include "widgets/GridFont.h"

#include <QApplication>

#include <cmath>

namespace {

int pixelsOf(const QFont& font) {
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return static_cast<int>(std::lround(font.pointSizeF() * screenPixelsPerInch() / 72.0));
}

} // namespace

int desktopFontPixels() {
    return pixelsOf(QApplication::font());
}

QFont atDesktopSize(const QFont& designed) {
    QFont font = designed;
    const int desktop = desktopFontPixels();
    if (desktop > pixelsOf(designed))
        font.setPixelSize(desktop);
    return font;
}
