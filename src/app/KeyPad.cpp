#include "app/KeyPad.h"

#include "app/ModemDlg.h"
#include "app/ToolIcons.h"
#include "core/DialLine.h"
#include "core/ShortText.h"
#include "io/CellCodec.h"
#include "widgets/DesignedLayout.h"
#include "widgets/DesktopFont.h"
#include "widgets/ErrorBoundary.h"
#include "widgets/WindowFrame.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using dialdex::cellFromTyped;

const QString TKeyPad::Prompt = QStringLiteral("Type Numbers here then <CR>");

TKeyPad::TKeyPad(TModemDlg& modem, QWidget* parent) : QDialog(parent), m_modem(modem) {
    setObjectName(QStringLiteral("KeyPad"));
    setWindowTitle(QStringLiteral("KeyPad"));
    QFont keyPadFont(QStringLiteral("System"));
    keyPadFont.setPixelSize(13);
    setFont(atDesktopSize(keyPadFont));
    setWindowIcon(programIcon());
    setModal(true);
    // The designed places are in the system font's pixels, and the designed size is the window's outer size, its
    // frame included.
    auto* layout = new DesignedLayout(this, DialogUnits::System);
    auto* frame = new WindowFrame(this);
    layout->onLayout([frame](const DialogUnits& units) { frame->keepOuterSize(units.size(315, 362)); });

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    layout->place(Bevel1, QRect(8, 16, 289, 257));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);

    HistoryBox = new QListWidget(this);
    HistoryBox->setObjectName(QStringLiteral("HistoryBox"));
    HistoryBox->setAccessibleName(QStringLiteral("Sent"));
    layout->place(HistoryBox, QRect(24, 24, 257, 185));
    HistoryBox->setUniformItemSizes(true);
    HistoryBox->setStyleSheet(QStringLiteral("QListWidget::item { height: 16px; }"));
    colourHistory();

    Keys = new QLineEdit(this);
    Keys->setObjectName(QStringLiteral("Keys"));
    Keys->setAccessibleName(QStringLiteral("Numbers"));
    layout->place(Keys, QRect(24, 232, 257, 24));
    Keys->setMaxLength(static_cast<int>(dialdex::MaxTextLength));

    SendBtn = new QPushButton(QStringLiteral("Send"), this);
    SendBtn->setObjectName(QStringLiteral("SendBtn"));
    layout->place(SendBtn, QRect(40, 288, 89, 33));
    SendBtn->setToolTip(QStringLiteral("Same as enter key"));
    SendBtn->setDefault(true);
    SendBtn->setAutoDefault(true);

    CloseBtn = new QPushButton(QStringLiteral("Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    layout->place(CloseBtn, QRect(176, 288, 89, 33));
    CloseBtn->setToolTip(QStringLiteral("Sends Dial End as well"));
    CloseBtn->setAutoDefault(false);

    setTabOrder(Keys, HistoryBox);
    setTabOrder(HistoryBox, SendBtn);
    setTabOrder(SendBtn, CloseBtn);

    connect(SendBtn, &QPushButton::clicked, this, guarded([this] { SendBtnClick(); }));
    connect(CloseBtn, &QPushButton::clicked, this, guarded([this] { CloseBtnClick(); }));
}

// The designed background is the grey of an inactive caption's text, set apart from the white field below it; the
// palette's button colours give that on a light desktop and stay readable on a dark one.
void TKeyPad::colourHistory() {
    QPalette colours = HistoryBox->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, palette().color(group, QPalette::Button));
        colours.setColor(group, QPalette::Text, palette().color(group, QPalette::ButtonText));
    }
    HistoryBox->setPalette(colours);
}

void TKeyPad::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && HistoryBox)
        colourHistory();
}

void TKeyPad::FormActivate() {
    Keys->setText(Prompt);
    HistoryBox->clear();
    Keys->setFocus(Qt::OtherFocusReason);
    Keys->selectAll();
}

void TKeyPad::SendBtnClick() {
    const QString typed = Keys->text();
    if (typed == Prompt)
        return;
    const dialdex::ModemSettings modem = m_modem.settings();
    m_modem.WriteModem(dialdex::joinCommand({"AT", modem.dialText, cellFromTyped(typed), modem.commandModeText}));
    HistoryBox->addItem(typed);
    HistoryBox->setCurrentRow(HistoryBox->count() - 1);
    Keys->clear();
}

void TKeyPad::CloseBtnClick() {
    close();
}

void TKeyPad::FormClose() {
    m_modem.WriteModem(dialdex::joinCommand({"AT", m_modem.settings().hangUpText}));
}

void TKeyPad::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runGuarded([this] { FormActivate(); });
}

void TKeyPad::closeEvent(QCloseEvent* event) {
    runGuarded([this] { FormClose(); });
    event->accept();
}

// Escape closes like the close box does, so the hang-up line goes out.
void TKeyPad::reject() {
    close();
}
