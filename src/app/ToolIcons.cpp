#include "app/ToolIcons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <initializer_list>

namespace {

// Pictures are drawn in a square of units (16 for tool pictures) and scaled to the pixel size asked for, so the
// 16 and 32 pixel images come from the same drawing. Lines at half units stay sharp at both sizes.
using Drawing = void (*)(QPainter&);

// A small fixed palette for the program's emblem and the About pictures, like the 16-colour pictures the program was
// made for: they are seen on their own white or on a task bar, never over the window's colours.
const QColor Ink(0x20, 0x20, 0x20);
const QColor Paper(0xFF, 0xFF, 0xFF);
const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor Grey(0x80, 0x80, 0x80);
const QColor Blue(0x30, 0x60, 0xC8);
const QColor Sky(0xC8, 0xE4, 0xF8);
const QColor Green(0x18, 0x80, 0x28);
const QColor Red(0xB8, 0x20, 0x20);
const QColor DarkRed(0x70, 0x10, 0x10);
const QColor Yellow(0xF0, 0xC8, 0x20);
const QColor Brown(0x90, 0x58, 0x28);
const QColor DarkBrown(0x58, 0x30, 0x10);
const QColor Cream(0xFF, 0xF8, 0xE0);

// The tool pictures stand on the tool bar, so their colours are the palette's: lines and letters in the buttons'
// text colour, the one coloured part in the highlight, fills in the base and button colours. Light or dark, the
// picture then contrasts with the bar as the buttons' captions do.
struct ToolColours {
    QColor ink;    // outlines, letters, the handset
    QColor accent; // the part that marks the tool: arrows, the disk, the pencil's body
    QColor paper;  // light fills: the disk's label, the lens, the pencil's wood
    QColor face;   // the keypad's body, the disk's shutter, the pencil's ferrule
    QColor detail; // fine lines on the paper
};

ToolColours normalColours(const QPalette& palette) {
    const auto colour = [&](QPalette::ColorRole role) { return palette.color(QPalette::Active, role); };
    return {colour(QPalette::ButtonText), colour(QPalette::Highlight), colour(QPalette::Base), colour(QPalette::Button),
            colour(QPalette::Mid)};
}

// A disabled picture keeps only its lines, in one colour: fills fall away so the shape shows by its outline.
ToolColours linesOnly(const QColor& colour) {
    return {colour, colour, Qt::transparent, Qt::transparent, Qt::transparent};
}

using ToolDrawing = void (*)(QPainter&, const ToolColours&);

QPen linePen(const QColor& colour, qreal width = 1) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Filled shapes get an outline so that they still read when a disabled image keeps only the lines.
void useFill(QPainter& p, const QColor& fill, const QColor& outline, qreal outlineWidth = 1) {
    if (outlineWidth > 0)
        p.setPen(linePen(outline, outlineWidth));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(fill);
}

void useFill(QPainter& p, const QColor& fill, qreal outlineWidth = 1) {
    useFill(p, fill, Ink, outlineWidth);
}

void useLine(QPainter& p, const QColor& colour, qreal width = 1) {
    p.setPen(linePen(colour, width));
    p.setBrush(Qt::NoBrush);
}

QPointF onCircle(QPointF centre, qreal radius, qreal degrees) {
    const qreal a = qDegreesToRadians(degrees);
    return centre + QPointF(radius * qCos(a), radius * qSin(a));
}

// A filled arrow head whose tip points in the given direction (degrees, clockwise from the positive x axis).
void drawArrowHead(QPainter& p, QPointF tip, qreal degrees, qreal length, qreal width, const QColor& colour) {
    const qreal back = qDegreesToRadians(degrees + 180);
    const QPointF base = tip + QPointF(length * qCos(back), length * qSin(back));
    const QPointF side(width / 2 * -qSin(back), width / 2 * qCos(back));
    p.setPen(linePen(colour, 0.5));
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({tip, base + side, base - side}));
}

// The telephone handset, earpiece at the top left and mouthpiece at the bottom right, in a 16 unit square. Its
// outline follows a quarter circle round the top right corner: thick at both ends for the cups, thinner between.
QPainterPath handsetPath() {
    const QPointF centre(14, 2);
    const qreal outer = 11.5;
    const qreal handle = 8.6;
    const qreal cup = 6.2;
    QPolygonF outline;
    for (qreal a = 90; a <= 180; a += 5)
        outline << onCircle(centre, outer, a);
    auto inner = [&](qreal from, qreal to, qreal radius) {
        for (qreal a = from; a >= to; a -= 5)
            outline << onCircle(centre, radius, a);
    };
    inner(180, 162, cup);
    inner(155, 115, handle);
    inner(108, 90, cup);
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

void drawHandset(QPainter& p, const QColor& colour, const QColor& outline) {
    useFill(p, colour, outline);
    p.drawPath(handsetPath());
}

void drawFloppy(QPainter& p, const ToolColours& c) {
    useFill(p, c.accent, c.ink);
    p.drawPolygon(QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
    useFill(p, c.face, c.ink);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.fillRect(QRectF(9, 3, 2, 3), c.ink);
    useFill(p, c.paper, c.ink);
    p.drawRect(QRectF(3.5, 8.5, 9, 6));
    useLine(p, c.detail);
    p.drawLine(QPointF(5, 10.5), QPointF(11, 10.5));
    p.drawLine(QPointF(5, 12.5), QPointF(11, 12.5));
}

void drawDial(QPainter& p, const ToolColours& c) {
    drawHandset(p, c.ink, c.ink);
}

void drawRedial(QPainter& p, const ToolColours& c) {
    const QPointF centre(8, 8);
    const qreal radius = 6.5;
    for (qreal start : {200.0, 20.0}) {
        const qreal end = start + 120;
        QPolygonF arc;
        for (qreal a = start; a <= end - 20; a += 10)
            arc << onCircle(centre, radius, a);
        useLine(p, c.accent, 1.5);
        p.drawPolyline(arc);
        // The head points along the circle, clockwise.
        drawArrowHead(p, onCircle(centre, radius, end), end + 90, 4, 4.5, c.accent);
    }
    p.save();
    p.translate(centre);
    p.scale(0.55, 0.55);
    p.translate(-8, -8);
    drawHandset(p, c.ink, c.ink);
    p.restore();
}

void drawKeyPad(QPainter& p, const ToolColours& c) {
    useFill(p, c.face, c.ink);
    p.drawRoundedRect(QRectF(1.5, 0.5, 13, 14), 1.5, 1.5);
    useFill(p, c.ink, c.ink, 0);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawEllipse(QPointF(4 + 4 * col, 3 + 3 * row), 1.1, 1.1);
}

void drawPencil(QPainter& p, const ToolColours& c) {
    // Drawn lying along the x axis, tip to the left, then turned to point down to the left.
    p.save();
    p.translate(8, 8);
    p.rotate(-45);
    useFill(p, c.paper, c.ink);
    p.drawPolygon(QPolygonF({{-9.5, 0}, {-5, -2.2}, {-5, 2.2}}));
    useFill(p, c.ink, c.ink, 0);
    p.drawPolygon(QPolygonF({{-9.5, 0}, {-7.6, -0.95}, {-7.6, 0.95}}));
    useFill(p, c.accent, c.ink);
    p.drawRect(QRectF(-5, -2.2, 10, 4.4));
    useFill(p, c.face, c.ink);
    p.drawRect(QRectF(5, -2.2, 1.6, 4.4));
    useFill(p, c.accent, c.ink);
    p.drawRoundedRect(QRectF(6.6, -2.2, 2.6, 4.4), 1, 1);
    p.restore();
}

void drawSortAz(QPainter& p, const ToolColours& c) {
    // Letters drawn as strokes, so they look the same whatever fonts the system has.
    useLine(p, c.ink, 1.2);
    p.drawPolyline(QPolygonF({{1.5, 7.5}, {4, 1.5}, {6.5, 7.5}}));
    p.drawLine(QPointF(2.5, 5.5), QPointF(5.5, 5.5));
    p.drawPolyline(QPolygonF({{1.5, 9.5}, {6.5, 9.5}, {1.5, 14.5}, {6.5, 14.5}}));
    p.setPen(Qt::NoPen);
    p.setBrush(c.accent);
    p.drawRect(QRectF(11, 1, 2, 10));
    drawArrowHead(p, QPointF(12, 15.5), 90, 5, 7, c.accent);
}

void drawMagnifier(QPainter& p, const ToolColours& c) {
    useLine(p, c.ink, 3);
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    useFill(p, c.paper, c.ink, 1.5);
    p.drawEllipse(QPointF(6.5, 6.5), 4.6, 4.6);
    useLine(p, c.accent, 1);
    QPainterPath shine;
    shine.arcMoveTo(QRectF(3.5, 3.5, 6, 6), 100);
    shine.arcTo(QRectF(3.5, 3.5, 6, 6), 100, 70);
    p.drawPath(shine);
}

// The program's emblem, in a 32 unit square: an index card with a handset over it.
void drawEmblem(QPainter& p) {
    useFill(p, Cream);
    p.drawRect(QRectF(5.5, 2.5, 9, 4));
    p.drawRect(QRectF(1.5, 5.5, 26, 20));
    p.fillRect(QRectF(6, 3, 8, 3.5), Cream);
    useLine(p, Red, 1);
    p.drawLine(QPointF(3, 9.5), QPointF(26, 9.5));
    useLine(p, Blue, 1);
    for (qreal y : {13.5, 17.5, 21.5})
        p.drawLine(QPointF(3, y), QPointF(26, y));
    p.save();
    p.translate(9, 9);
    p.scale(1.4, 1.4);
    drawHandset(p, Red, Ink);
    p.restore();
}

// The desk telephone of the About picture, in pixel units of the 93x64 picture.
void drawDeskTelephone(QPainter& p) {
    useLine(p, Ink, 1.2);
    QPainterPath cord;
    cord.moveTo(8, 50);
    for (int i = 0; i < 6; ++i)
        cord.quadTo(i % 2 ? 7 : 1, 46 - 5 * i, 4, 43 - 5 * i);
    p.drawPath(cord);

    useFill(p, Red);
    QPainterPath body;
    body.moveTo(14, 30);
    body.lineTo(44, 30);
    body.quadTo(48, 30, 49, 34);
    body.lineTo(54, 57);
    body.quadTo(55, 61, 51, 61);
    body.lineTo(7, 61);
    body.quadTo(3, 61, 4, 57);
    body.lineTo(9, 34);
    body.quadTo(10, 30, 14, 30);
    p.drawPath(body);
    useFill(p, DarkRed);
    p.drawRect(QRectF(13.5, 24.5, 5, 6));
    p.drawRect(QRectF(39.5, 24.5, 5, 6));

    useFill(p, Cream);
    const QPointF dial(29, 46);
    p.drawEllipse(dial, 11.5, 11.5);
    useFill(p, Grey, 0.8);
    for (int hole = 0; hole < 10; ++hole)
        p.drawEllipse(onCircle(dial, 8, 130 + 28 * hole), 2, 2);
    useFill(p, Paper, 0.8);
    p.drawEllipse(dial, 4, 4);

    // The handset rests across the cradle, cups turned down.
    useFill(p, Red);
    QPainterPath handset;
    handset.addRoundedRect(QRectF(9, 15, 40, 6), 3, 3);
    handset.addRoundedRect(QRectF(2, 14, 15, 11), 4, 4);
    handset.addRoundedRect(QRectF(41, 14, 15, 11), 4, 4);
    p.drawPath(handset.simplified());
}

// A box of index cards with coloured tabs, in pixel units of the 93x64 picture.
void drawCardIndex(QPainter& p) {
    const QColor tabs[] = {Red, Blue, Green, Yellow};
    for (int card = 0; card < 4; ++card) {
        const qreal top = 22 + 5 * card;
        const qreal left = 62 + card;
        useFill(p, tabs[card], 0.8);
        p.drawRect(QRectF(left + 2 + 5 * card, top - 4, 7, 5));
        useFill(p, Paper, 0.8);
        p.drawRect(QRectF(left, top, 26, 22));
        useLine(p, Sky, 1);
        p.drawLine(QPointF(left + 3, top + 4), QPointF(left + 22, top + 4));
    }
    useFill(p, Brown);
    p.drawPolygon(QPolygonF({{59.5, 40.5}, {91.5, 40.5}, {89.5, 61.5}, {61.5, 61.5}}));
    useFill(p, Silver, 0.8);
    p.drawRect(QRectF(70.5, 46.5, 10, 6));
    useLine(p, DarkBrown, 1);
    p.drawLine(QPointF(61, 43.5), QPointF(90, 43.5));
}

void drawAboutScene(QPainter& p) {
    drawDeskTelephone(p);
    drawCardIndex(p);
}

QImage render(Drawing draw, QSize pixels, QSizeF units) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels.width() / units.width(), pixels.height() / units.height());
    draw(p);
    return image;
}

QImage renderSquare(Drawing draw, int pixels, qreal units) {
    return render(draw, QSize(pixels, pixels), QSizeF(units, units));
}

constexpr qreal ToolUnits = 16;

// One layer of a tool picture; offset (in units) shifts it, for the disabled image's engraving.
void drawTool(QImage& image, ToolDrawing draw, const ToolColours& colours, qreal offset = 0) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(image.width() / ToolUnits, image.height() / ToolUnits);
    p.translate(offset, offset);
    draw(p, colours);
}

QImage blankSquare(int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage normalImage(ToolDrawing draw, int pixels, const QPalette& palette) {
    QImage image = blankSquare(pixels);
    drawTool(image, draw, normalColours(palette));
    return image;
}

// The disabled image shows the lines engraved: the disabled text colour over a copy in the light colour one pixel
// down and right.
QImage disabledImage(ToolDrawing draw, int pixels, const QPalette& palette) {
    QImage image = blankSquare(pixels);
    const qreal pixel = ToolUnits / pixels;
    drawTool(image, draw, linesOnly(palette.color(QPalette::Disabled, QPalette::Light)),
             std::max(1.0, pixels / 16.0) * pixel);
    drawTool(image, draw, linesOnly(palette.color(QPalette::Disabled, QPalette::ButtonText)));
    return image;
}

ToolDrawing toolDrawing(ToolPicture picture) {
    switch (picture) {
    case ToolPicture::Save:
        return drawFloppy;
    case ToolPicture::Dial:
        return drawDial;
    case ToolPicture::Redial:
        return drawRedial;
    case ToolPicture::KeyPad:
        return drawKeyPad;
    case ToolPicture::Edit:
        return drawPencil;
    case ToolPicture::Sort:
        return drawSortAz;
    case ToolPicture::Find:
        return drawMagnifier;
    }
    return drawFloppy;
}

// Draws a button's picture again whenever its palette changes, so a desktop switched to a dark palette gets
// pictures that stand out from it.
class ToolIconFollower : public QObject {
public:
    ToolIconFollower(QAbstractButton* button, ToolPicture picture) : QObject(button), m_picture(picture) {
        button->installEventFilter(this);
        button->setIcon(toolIcon(picture, button->palette()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            if (auto* button = qobject_cast<QAbstractButton*>(watched))
                button->setIcon(toolIcon(m_picture, button->palette()));
        return QObject::eventFilter(watched, event);
    }

private:
    ToolPicture m_picture;
};

} // namespace

QIcon toolIcon(ToolPicture picture, const QPalette& palette) {
    QIcon icon;
    for (int pixels : {16, 32}) {
        icon.addPixmap(QPixmap::fromImage(normalImage(toolDrawing(picture), pixels, palette)), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(disabledImage(toolDrawing(picture), pixels, palette)), QIcon::Disabled);
    }
    return icon;
}

void setToolIcon(QAbstractButton* button, ToolPicture picture) {
    new ToolIconFollower(button, picture);
}

QPixmap aboutPicture() {
    return QPixmap::fromImage(render(drawAboutScene, QSize(93, 64), QSizeF(93, 64)));
}

QPixmap aboutBadge() {
    return QPixmap::fromImage(renderSquare(drawEmblem, 32, 32));
}

QIcon programIcon() {
    QIcon icon;
    for (int pixels : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(programIconImage(pixels)));
    return icon;
}

QImage programIconImage(int pixels) {
    return renderSquare(drawEmblem, pixels, 32);
}

void paintProgramIcon(QPainter& painter, qreal size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32, size / 32);
    drawEmblem(painter);
    painter.restore();
}
