#pragma once

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>

class QAbstractButton;
class QPainter;

// The pictures of the tool buttons, in the order the buttons stand on the bar.
enum class ToolPicture { Save, Dial, Redial, KeyPad, Edit, Sort, Find };

// A 16x16 picture (and 32x32 for high-DPI screens) with its own greyed image for a disabled button, in the palette's
// colours: the buttons' text colour, the highlight, the base and button colours.
QIcon toolIcon(ToolPicture picture, const QPalette& palette = QGuiApplication::palette());

// Gives the button the picture in its palette's colours, drawn again whenever that palette changes.
void setToolIcon(QAbstractButton* button, ToolPicture picture);

// The About box's large picture, 93x64: a desk telephone beside a card index.
QPixmap aboutPicture();

// The About box's small picture, 32x32: the program's emblem.
QPixmap aboutBadge();

// The program's emblem at the sizes window managers and task bars ask for.
QIcon programIcon();

// The emblem as one image of pixels x pixels, as programIcon() holds it and as it is installed for the desktop.
QImage programIconImage(int pixels);

// The emblem drawn on any paint device (an SVG file too), filling a square of size units from the origin.
void paintProgramIcon(QPainter& painter, qreal size);
