#include "app/ModemDlg.h"

#include "app/ToolIcons.h"
#include "core/CommandLine.h"
#include "core/ShortText.h"
#include "io/CellCodec.h"
#include "widgets/DesignedLayout.h"
#include "widgets/DialogService.h"
#include "widgets/ErrorBoundary.h"
#include "widgets/NamedComboBoxAccessible.h"
#include "io/SerialLink.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using dialdex::SerialLink;
using dialdex::cellDisplayText;
using dialdex::cellFromTyped;

namespace {

template <typename Control>
Control* place(DesignedLayout& layout, Control* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    layout.place(control, QRect(left, top, width, height));
    return control;
}

QLabel* label(DesignedLayout& layout, QWidget* parent, const char* name, const QString& text, int left, int top,
              QWidget* buddy) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    layout.placeLabel(result, QPoint(left, top));
    result->setBuddy(buddy);
    // A screen reader names the field after its label, not after the value it holds.
    buddy->setAccessibleName(text);
    return result;
}

QCheckBox* checkBox(DesignedLayout& layout, QWidget* parent, const char* name, const QString& caption, int top) {
    auto* box = place(layout, new QCheckBox(caption, parent), name, 24, top, 257, 17);
    // The caption stands left of the box.
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QComboBox* dropDown(DesignedLayout& layout, QWidget* parent, const char* name, int top, const QString& caption,
                    const QStringList& items) {
    auto* list = place(layout, new QComboBox(parent), name, 120, top, 161, 21);
    // Named before it holds items, so a screen reader never meets it nameless.
    list->setAccessibleName(caption);
    list->addItems(items);
    list->setCurrentIndex(-1);
    return list;
}

QLineEdit* edit(DesignedLayout& layout, QWidget* parent, const char* name, int top) {
    auto* field = place(layout, new QLineEdit(parent), name, 120, top, 161, 20);
    field->setMaxLength(static_cast<int>(dialdex::MaxTextLength));
    return field;
}

} // namespace

TModemDlg::TModemDlg(std::unique_ptr<SerialLink> port) : QDialog(nullptr), CommPortDrv(std::move(port)) {
    setObjectName(QStringLiteral("ModemDlg"));
    setWindowTitle(QStringLiteral("Modem Setup"));
    setWindowIcon(programIcon());
    // Its drop-down lists are announced by their labels.
    NamedComboBoxAccessible::install();
    setFont(DesignedLayout::dialogFont());
    setSizeGripEnabled(false);
    // The designed places are in the designed font's pixels; the font standing in for it may be wider.
    auto* layout = new DesignedLayout(this, DialogUnits::MsSansSerif);
    layout->setClientSize(QSize(312, 478));

    Bevel1 = place(*layout, new QFrame(this), "Bevel1", 8, 8, 289, 409);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);

    ModemEnable = checkBox(*layout, this, "ModemEnable", QStringLiteral("Enable Modem    "), 24);
    // The designed caption's trailing blanks are not read out.
    ModemEnable->setAccessibleName(QStringLiteral("Enable Modem"));
    InitOpt = checkBox(*layout, this, "InitOpt", QStringLiteral("Initialise modem only at program start"), 56);

    PhoneCol = dropDown(*layout, this, "PhoneCol", 88, QStringLiteral("Phone Column"), {});
    ComPort = dropDown(*layout, this, "ComPort", 128, QStringLiteral("Com port"), {"Com1", "Com2", "Com3", "Com4"});
    QStringList speeds;
    for (const int32_t speed : dialdex::ModemBaudRates)
        speeds << QString::number(speed);
    BaudRate = dropDown(*layout, this, "BaudRate", 168, QStringLiteral("Baud Rate"), speeds);
    InitBox = edit(*layout, this, "InitBox", 216);
    DialSBox = edit(*layout, this, "DialSBox", 256);
    CModeBox = edit(*layout, this, "CModeBox", 296);
    DialEBox = edit(*layout, this, "DialEBox", 336);
    PrefixBox = edit(*layout, this, "PrefixBox", 376);

    Label6 = label(*layout, this, "Label6", QStringLiteral("Phone Column"), 24, 88, PhoneCol);
    Label2 = label(*layout, this, "Label2", QStringLiteral("Com port"), 24, 128, ComPort);
    Label1 = label(*layout, this, "Label1", QStringLiteral("Baud Rate"), 24, 168, BaudRate);
    Label3 = label(*layout, this, "Label3", QStringLiteral("Initialise"), 24, 216, InitBox);
    Label4 = label(*layout, this, "Label4", QStringLiteral("Dial"), 24, 256, DialSBox);
    Label7 = label(*layout, this, "Label7", QStringLiteral("Command Mode"), 24, 296, CModeBox);
    Label5 = label(*layout, this, "Label5", QStringLiteral("Hang up"), 24, 336, DialEBox);
    Label8 = label(*layout, this, "Label8", QStringLiteral("Prefix for 0..."), 24, 376, PrefixBox);

    OKbtn = place(*layout, new QPushButton(QStringLiteral("OK"), this), "OKbtn", 112, 432, 89, 33);
    OKbtn->setDefault(true);
    OKbtn->setAutoDefault(true);
    connect(OKbtn, &QPushButton::clicked, this, guarded([this] { OKBtnClick(); }));

    // Until the settings are read, each control shows its setting's default.
    for (const dialdex::Setting& s : dialdex::SettingsTable)
        if (!s.control.empty())
            applySetting(s, dialdex::defaultValue(s));

    setTabOrder(ModemEnable, InitOpt);
    setTabOrder(InitOpt, PhoneCol);
    setTabOrder(PhoneCol, ComPort);
    setTabOrder(ComPort, BaudRate);
    setTabOrder(BaudRate, InitBox);
    setTabOrder(InitBox, DialSBox);
    setTabOrder(DialSBox, CModeBox);
    setTabOrder(CModeBox, DialEBox);
    setTabOrder(DialEBox, PrefixBox);
    setTabOrder(PrefixBox, OKbtn);

    CommPortDrv->setObjectName(QStringLiteral("CommPortDrv"));
    connect(CommPortDrv.get(), &SerialLink::OnReceiveData, this,
            guarded([this](const QByteArray& data) { CommPortDrvReceiveData(data); }));
}

TModemDlg::~TModemDlg() = default;

void TModemDlg::ClearPhoneColumns() {
    PhoneCol->clear();
}

void TModemDlg::AddPhoneColumn(const std::string& title) {
    PhoneCol->addItem(cellDisplayText(title), QByteArray(title.data(), static_cast<qsizetype>(title.size())));
}

void TModemDlg::SelectPhoneColumn(int index) {
    PhoneCol->setCurrentIndex(index);
}

std::string TModemDlg::PhoneColText() const {
    if (PhoneCol->currentIndex() < 0)
        return {};
    const QByteArray bytes = PhoneCol->currentData().toByteArray();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string TModemDlg::TextOf(const QLineEdit* edit) {
    return cellFromTyped(edit->text());
}

void TModemDlg::SetTextOf(QLineEdit* edit, const std::string& bytes) {
    edit->setText(cellDisplayText(bytes));
}

bool TModemDlg::PortOpen() const {
    return CommPortDrv->PortOpen();
}

void TModemDlg::InitComDrv() {
    const dialdex::ModemSettings modem = Settings();
    emit dialCommandsEnabled(modem.enabled);
    if (!modem.enabled)
        return;
    if (modem.comPort >= 0)
        CommPortDrv->SetComPort(static_cast<SerialLink::TComPortNumber>(modem.comPort));
    if (modem.baudRate >= 0)
        CommPortDrv->SetComPortSpeed(dialdex::ModemBaudRates[size_t(modem.baudRate)]);
    InitModem();
}

void TModemDlg::OKBtnClick() {
    close();
}

void TModemDlg::FormClose() {
    InitComDrv();
}

void TModemDlg::closeEvent(QCloseEvent* event) {
    runGuarded([this] { FormClose(); });
    event->accept();
}

// Escape closes the dialog the same way as every other close, so the settings are always applied.
void TModemDlg::reject() {
    close();
}

bool TModemDlg::WriteModem(const std::string& text) {
    if (!CommPortDrv->OpenPort())
        return false;
    const bool sent = CommPortDrv->SendText(dialdex::commandLine(text));
    CommPortDrv->ClosePort();
    return sent;
}

bool TModemDlg::Write2Modem(const std::string& text) {
    if (!CommPortDrv->OpenPort())
        return false;
    return CommPortDrv->SendText(dialdex::commandLine(text));
}

void TModemDlg::InitModem() {
    WriteModem("AT");
    WriteModem("AT");
    m_modemReady = WriteModem("ATZ");
    if (m_modemReady)
        m_modemReady = WriteModem("AT" + Settings().initText);
    if (!m_modemReady)
        warnPortNotInitialised();
}

void TModemDlg::warnPortNotInitialised() {
    showMessage(QStringLiteral("Warning"), QStringLiteral("Com port could not be initialised"), MessageIcon::Warning);
}

// Whether to dial again is the main window's business: it knows the redial state and the last dial line.
void TModemDlg::CommPortDrvReceiveData(const QByteArray& data) {
    emit modemAnswered(data);
}
