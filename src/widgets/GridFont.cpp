#include "widgets/GridFont.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <cmath>

using dialdex::clBtnHighlight;
using dialdex::clScrollBar;
using dialdex::FontPitch;
using dialdex::FontStyle;
using dialdex::FontValue;

namespace {

struct SystemColour {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// clScrollBar (-1) down to clBtnHighlight (-21).
const SystemColour systemColours[21] = {
    {QPalette::Active, QPalette::Button},
    {QPalette::Active, QPalette::Window},
    {QPalette::Active, QPalette::Highlight},
    {QPalette::Inactive, QPalette::Mid},
    {QPalette::Active, QPalette::Window},
    {QPalette::Active, QPalette::Base},
    {QPalette::Active, QPalette::Shadow},
    {QPalette::Active, QPalette::WindowText},
    {QPalette::Active, QPalette::Text},
    {QPalette::Active, QPalette::HighlightedText},
    {QPalette::Active, QPalette::Button},
    {QPalette::Inactive, QPalette::Button},
    {QPalette::Active, QPalette::Dark},
    {QPalette::Active, QPalette::Highlight},
    {QPalette::Active, QPalette::HighlightedText},
    {QPalette::Active, QPalette::Button},
    {QPalette::Active, QPalette::Dark},
    {QPalette::Disabled, QPalette::Text},
    {QPalette::Active, QPalette::ButtonText},
    {QPalette::Inactive, QPalette::WindowText},
    {QPalette::Active, QPalette::Light},
};

} // namespace

QColor qColorOf(int32_t colour, const QPalette& palette) {
    if (colour < 0) {
        const int index = -colour - 1;
        if (index < 21)
            return palette.color(systemColours[index].group, systemColours[index].role);
        return palette.color(QPalette::WindowText);
    }
    const auto value = static_cast<uint32_t>(colour);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QColor gridTextColor(int32_t colour, const QPalette& palette) {
    return colour == dialdex::clBlack ? palette.color(QPalette::Text) : qColorOf(colour, palette);
}

QFont qFontOf(const FontValue& font) {
    QFont result(QString::fromStdString(font.name));
    result.setPixelSize(std::max(1, std::abs(font.height)));
    result.setBold(font.style & FontStyle::Bold);
    result.setItalic(font.style & FontStyle::Italic);
    result.setUnderline(font.style & FontStyle::Underline);
    result.setStrikeOut(font.style & FontStyle::StrikeOut);
    if (font.pitch == FontPitch::Fixed) {
        result.setFixedPitch(true);
        result.setStyleHint(QFont::TypeWriter);
    }
    return result;
}

FontValue fontValueOf(const QFont& chosen, const FontValue& previous, int pixelsPerInch) {
    FontValue result = previous;
    result.name = chosen.family().toStdString();
    if (chosen.pixelSize() > 0)
        result.height = chosen.pixelSize();
    else
        result.height = static_cast<int>(std::lround(chosen.pointSizeF() * pixelsPerInch / 72.0));
    result.style = 0;
    if (chosen.bold())
        result.style |= FontStyle::Bold;
    if (chosen.italic())
        result.style |= FontStyle::Italic;
    if (chosen.underline())
        result.style |= FontStyle::Underline;
    if (chosen.strikeOut())
        result.style |= FontStyle::StrikeOut;
    if (QFontInfo(chosen).fixedPitch())
        result.pitch = FontPitch::Fixed;
    else if (result.pitch == FontPitch::Fixed)
        result.pitch = FontPitch::Default;
    return result;
}

int screenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}
