#include "app/KeyPad.h"

#include "app/ModemDlg.h"
#include "core/DialLine.h"
#include "core/ShortText.h"
#include "widgets/CellCodec.h"
#include "widgets/ErrorBoundary.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

const QString TKeyPad::Prompt = QStringLiteral("Type Numbers here then <CR>");

TKeyPad::TKeyPad(TModemDlg& modem, QWidget* parent) : QDialog(parent), m_modem(modem) {
    setObjectName(QStringLiteral("KeyPad"));
    setWindowTitle(QStringLiteral("KeyPad"));
    QFont keyPadFont(QStringLiteral("System"));
    keyPadFont.setPixelSize(13);
    setFont(keyPadFont);
    setFixedSize(315, 362);
    setModal(true);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(8, 16, 289, 257);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);

    HistoryBox = new QListWidget(this);
    HistoryBox->setObjectName(QStringLiteral("HistoryBox"));
    HistoryBox->setAccessibleName(QStringLiteral("Sent"));
    HistoryBox->setGeometry(24, 24, 257, 185);
    HistoryBox->setUniformItemSizes(true);
    HistoryBox->setStyleSheet(
        QStringLiteral("QListWidget { background: #c0c0c0; } QListWidget::item { height: 16px; }"));

    Keys = new QLineEdit(this);
    Keys->setObjectName(QStringLiteral("Keys"));
    Keys->setAccessibleName(QStringLiteral("Numbers"));
    Keys->setGeometry(24, 232, 257, 24);
    Keys->setMaxLength(static_cast<int>(dialdex::MaxTextLength));

    SendBtn = new QPushButton(QStringLiteral("Send"), this);
    SendBtn->setObjectName(QStringLiteral("SendBtn"));
    SendBtn->setGeometry(40, 288, 89, 33);
    SendBtn->setToolTip(QStringLiteral("Same as enter key"));
    SendBtn->setDefault(true);
    SendBtn->setAutoDefault(true);

    CloseBtn = new QPushButton(QStringLiteral("Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setGeometry(176, 288, 89, 33);
    CloseBtn->setToolTip(QStringLiteral("Sends Dial End as well"));
    CloseBtn->setAutoDefault(false);

    setTabOrder(Keys, HistoryBox);
    setTabOrder(HistoryBox, SendBtn);
    setTabOrder(SendBtn, CloseBtn);

    connect(SendBtn, &QPushButton::clicked, this, guarded([this] { SendBtnClick(); }));
    connect(CloseBtn, &QPushButton::clicked, this, guarded([this] { CloseBtnClick(); }));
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
    const dialdex::ModemSettings modem = m_modem.Settings();
    m_modem.WriteModem(dialdex::joinCommand({"AT", modem.dialText, cellFromTyped(typed), modem.commandModeText}));
    HistoryBox->addItem(typed);
    HistoryBox->setCurrentRow(HistoryBox->count() - 1);
    Keys->clear();
}

void TKeyPad::CloseBtnClick() {
    close();
}

void TKeyPad::FormClose() {
    m_modem.WriteModem(dialdex::joinCommand({"AT", m_modem.Settings().hangUpText}));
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
