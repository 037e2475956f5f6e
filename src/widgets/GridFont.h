#pragma once

#include "core/FontValue.h"

#include <QColor>
#include <QFont>

class QPalette;

// The colour of a font value on this desktop: plain colours are 0x00BBGGRR, system colours (negative) are
// the palette's colour for that element.
QColor qColorOf(int32_t colour, const QPalette& palette);

// The colour the grid's text is drawn in: the font's colour, except that black, the designed colour, is the
// palette's text colour, as it was on the white desktops it was chosen on; so the text stays readable on a dark one.
QColor gridTextColor(int32_t colour, const QPalette& palette);

QFont qFontOf(const dialdex::FontValue& font);

// The font chosen in a font dialog, as a font value; what the dialog cannot choose (the colour, a variable
// pitch) is kept from the previous font.
dialdex::FontValue fontValueOf(const QFont& chosen, const dialdex::FontValue& previous, int pixelsPerInch);

// The screen's logical pixels per inch, used to turn font heights into points and back.
int screenPixelsPerInch();
