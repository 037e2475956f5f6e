#include "app/Form2.h"

#include "app/ToolIcons.h"
#include "widgets/CentreOnScreen.h"
#include "widgets/DesignedLayout.h"
#include "widgets/DesktopFont.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

QLabel* addLabel(DesignedLayout& layout, QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    layout.placeLabel(label, QPoint(left, top));
    return label;
}

QLabel* addPicture(DesignedLayout& layout, QWidget* parent, const char* name, const QPixmap& picture, int left,
                   int top) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(picture);
    layout.place(label, QRect(left, top, picture.width(), picture.height()));
    return label;
}

} // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About"));
    // The caption does not show, so the box is named for screen readers as well.
    setAccessibleName(QStringLiteral("About Dialdex"));
    setModal(false);
    QFont boxFont(QStringLiteral("MS Sans Serif"));
    boxFont.setPixelSize(11);
    boxFont = atDesktopSize(boxFont);
    setFont(boxFont);
    // The designed places are in the designed font's pixels; the font standing in for it may be wider.
    auto* layout = new DesignedLayout(this, DialogUnits::MsSansSerif);
    layout->setClientSize(QSize(378, 165));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layout->place(Panel1, QRect(0, 0, 378, 165));
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setLineWidth(1);
    Panel1->setContentsMargins(3, 3, 3, 3);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(white);

    Image1 = addPicture(*layout, Panel1, "Image1", aboutPicture(), 8, 8);
    Image1->setAccessibleName(QStringLiteral("Dialdex picture"));
    Label1 = addLabel(*layout, Panel1, "Label1", QStringLiteral("Dialdex"), 112, 8);
    QFont titleFont = font();
    titleFont.setPixelSize(2 * boxFont.pixelSize());
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    Label1->adjustSize();
    Image2 = addPicture(*layout, Panel1, "Image2", aboutBadge(), 320, 8);
    Image2->setAccessibleName(QStringLiteral("Dialdex badge"));
    Label3 = addLabel(*layout, Panel1, "Label3", QStringLiteral("Version 1.06"), 112, 48);
    Label5 = addLabel(*layout, Panel1, "Label5", QStringLiteral("as well as me :-)."), 8, 96);
    Label7 = addLabel(*layout, Panel1, "Label7",
                      QStringLiteral("If you do find a problem (or if you like it) let me know at"), 8, 120);
    Label8 = addLabel(*layout, Panel1, "Label8", QStringLiteral("the Dialdex issue tracker, or dialdex@example.org"), 8,
                      136);

    for (QWidget* part : findChildren<QWidget*>())
        part->installEventFilter(this);
}

void TForm2::Panel1Click() {
    hide();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        Panel1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::mousePressEvent(QMouseEvent*) {
    Panel1Click();
}

// Escape hides the box as a click does.
void TForm2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        Panel1Click();
    else
        QDialog::keyPressEvent(event);
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
}
