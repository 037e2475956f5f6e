#include "app/ModemDlg.h"

#include "app/DesignedControls.h"
#include "app/DiallingRulesDlg.h"
#include "app/PortDlg.h"
#include "app/ToolIcons.h"
#include "core/CommandLine.h"
#include "core/DialLine.h"
#include "core/ShortText.h"
#include "io/CellCodec.h"
#include "io/SerialLink.h"
#include "widgets/DesignedLayout.h"
#include "widgets/DialogService.h"
#include "widgets/ErrorBoundary.h"
#include "widgets/NamedComboBoxAccessible.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using dialdex::cellDisplayText;
using dialdex::cellFromTyped;
using dialdex::SerialLink;

namespace {

TModemDlg::StartUpPauses startUpPauses;

QCheckBox* checkBox(DesignedLayout& layout, QWidget* parent, const char* name, const QString& caption, int top) {
    auto* box = placeNamed(layout, new QCheckBox(caption, parent), name, 24, top, 257, 17);
    // The caption stands left of the box.
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QComboBox* dropDown(DesignedLayout& layout, QWidget* parent, const char* name, int top, const QString& caption,
                    const QStringList& items) {
    auto* list = placeNamed(layout, new QComboBox(parent), name, 120, top, 161, 21);
    // Named before it holds items, so a screen reader never meets it nameless.
    list->setAccessibleName(caption);
    list->addItems(items);
    list->setCurrentIndex(-1);
    return list;
}

QLineEdit* edit(DesignedLayout& layout, QWidget* parent, const char* name, int top) {
    auto* field = placeNamed(layout, new QLineEdit(parent), name, 120, top, 161, 20);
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

    Bevel1 = placeNamed(*layout, new QFrame(this), "Bevel1", 8, 8, 289, 409);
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

    Label6 = labelFor(*layout, this, "Label6", QStringLiteral("Phone Column"), 24, 88, PhoneCol);
    Label2 = labelFor(*layout, this, "Label2", QStringLiteral("Com port"), 24, 128, ComPort);
    Label1 = labelFor(*layout, this, "Label1", QStringLiteral("Baud Rate"), 24, 168, BaudRate);
    Label3 = labelFor(*layout, this, "Label3", QStringLiteral("Initialise"), 24, 216, InitBox);
    Label4 = labelFor(*layout, this, "Label4", QStringLiteral("Dial"), 24, 256, DialSBox);
    Label7 = labelFor(*layout, this, "Label7", QStringLiteral("Command Mode"), 24, 296, CModeBox);
    Label5 = labelFor(*layout, this, "Label5", QStringLiteral("Hang up"), 24, 336, DialEBox);
    Label8 = labelFor(*layout, this, "Label8", QStringLiteral("Prefix for 0..."), 24, 376, PrefixBox);

    OKbtn = placeNamed(*layout, new QPushButton(QStringLiteral("OK"), this), "OKbtn", 112, 432, 89, 33);
    OKbtn->setDefault(true);
    OKbtn->setAutoDefault(true);
    connect(OKbtn, &QPushButton::clicked, this, guarded([this] { OKBtnClick(); }));
    PortBtn = placeNamed(*layout, new QPushButton(QStringLiteral("Port\u2026"), this), "PortBtn", 8, 432, 97, 33);
    PortBtn->setAutoDefault(false);
    connect(PortBtn, &QPushButton::clicked, this, guarded([this] { PortBtnClick(); }));
    RulesBtn = placeNamed(*layout, new QPushButton(QStringLiteral("Dialling rules\u2026"), this), "RulesBtn", 204, 432,
                          104, 33);
    RulesBtn->setAutoDefault(false);
    connect(RulesBtn, &QPushButton::clicked, this, guarded([this] { RulesBtnClick(); }));
    // Made now, hidden: its controls hold settings from the start.
    DiallingRulesDlg = new TDiallingRulesDlg(this);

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
    setTabOrder(PrefixBox, PortBtn);
    setTabOrder(PortBtn, OKbtn);
    setTabOrder(OKbtn, RulesBtn);

    CommPortDrv->setObjectName(QStringLiteral("CommPortDrv"));
    connect(CommPortDrv.get(), &SerialLink::OnReceiveData, this,
            guarded([this](const QByteArray& data) { CommPortDrvReceiveData(data); }));
    connect(CommPortDrv.get(), &SerialLink::sendStalled, this, guarded([this] { CommPortDrvSendStalled(); }));
    connect(CommPortDrv.get(), &SerialLink::portLost, this, guarded([this] { CommPortDrvPortLost(); }));
    // Said after the step that opened the port, never in the middle of it.
    connect(CommPortDrv.get(), &SerialLink::usedWithoutLockFile, this,
            guarded([](const QString& device, const QString& folder) {
                showMessage(QStringLiteral("Warning"),
                            QStringLiteral("%1 is used without a lock file: the lock folder %2 cannot be written")
                                .arg(device, folder),
                            MessageIcon::Warning);
            }),
            Qt::QueuedConnection);
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, guarded([this] { runSteps(); }));
}

TModemDlg::~TModemDlg() = default;

void TModemDlg::clearPhoneColumns() {
    PhoneCol->clear();
}

void TModemDlg::addPhoneColumn(const std::string& title) {
    PhoneCol->addItem(cellDisplayText(title), QByteArray(title.data(), static_cast<qsizetype>(title.size())));
}

void TModemDlg::selectPhoneColumn(int index) {
    PhoneCol->setCurrentIndex(index);
}

std::string TModemDlg::phoneColText() const {
    if (PhoneCol->currentIndex() < 0)
        return {};
    const QByteArray bytes = PhoneCol->currentData().toByteArray();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string TModemDlg::textOf(const QLineEdit* edit) {
    return cellFromTyped(edit->text());
}

void TModemDlg::setTextOf(QLineEdit* edit, const std::string& bytes) {
    edit->setText(cellDisplayText(bytes));
}

bool TModemDlg::PortOpen() const {
    return CommPortDrv->PortOpen();
}

void TModemDlg::InitComDrv() {
    const dialdex::ModemSettings modem = settings();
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

bool TModemDlg::sendLine(const std::string& text) {
    const std::string line = dialdex::commandLine(text);
    if (!CommPortDrv->SendText(line))
        return false;
    m_answers.sent(text);
    return true;
}

bool TModemDlg::WriteModem(const std::string& text) {
    if (!CommPortDrv->OpenPort())
        return false;
    const bool sent = sendLine(text);
    CommPortDrv->ClosePort();
    return sent;
}

bool TModemDlg::Write2Modem(const std::string& text) {
    if (!CommPortDrv->OpenPort())
        return false;
    return sendLine(text);
}

void TModemDlg::InitModem() {
    queueStep([this] { return WriteModem("AT"); }, startUpPauses.afterLineMs);
    queueStep([this] { return WriteModem("AT"); }, startUpPauses.afterLineMs);
    queueStep([this] { return m_modemReady = WriteModem("ATZ"); }, startUpPauses.afterResetMs);
    queueStep([this] { return m_modemReady = m_modemReady && WriteModem("AT" + settings().initText); },
              startUpPauses.afterLineMs);
    queueStep(
        [this] {
            if (!m_modemReady)
                warnPortNotInitialised();
            return false;
        },
        0);
}

void TModemDlg::setStartUpPauses(StartUpPauses pauses) {
    startUpPauses = pauses;
}

void TModemDlg::afterInitialisation(std::function<void()> step) {
    queueStep(
        [step] {
            step();
            return false;
        },
        0);
}

void TModemDlg::queueStep(std::function<bool()> step, int pauseMs) {
    m_steps.push_back({std::move(step), pauseMs});
    runSteps();
}

// A step may show a message, whose event loop lets a link or a poll ask for more steps: they wait their turn.
void TModemDlg::runSteps() {
    if (m_runningStep)
        return;
    while (!m_steps.empty() && !m_pause.isActive()) {
        const Step step = std::move(m_steps.front());
        m_steps.pop_front();
        m_runningStep = true;
        bool sent = false;
        runGuarded([&] { sent = step.run(); });
        m_runningStep = false;
        if (sent && step.pauseMs > 0)
            m_pause.start(step.pauseMs);
    }
}

void TModemDlg::warnPortNotInitialised(const dialdex::PortFailure& failure) {
    showMessage(QStringLiteral("Warning"), QString::fromStdString(dialdex::portWarningText(failure)),
                MessageIcon::Warning);
}

void TModemDlg::warnPortNotInitialised() {
    warnPortNotInitialised(CommPortDrv->lastFailure());
}

dialdex::PortFailure TModemDlg::disabledFailure() const {
    dialdex::PortFailure failure;
    failure.cause = dialdex::PortFailure::Cause::Disabled;
    failure.device = CommPortDrv->devicePaths()[size_t(std::max(0, ComPort->currentIndex()))].toStdString();
    return failure;
}

// What the modem said, as result codes; whether to dial again is the main window's business: it knows the redial
// state and the last dial line.
void TModemDlg::CommPortDrvReceiveData(const QByteArray& data) {
    emit modemAnswered(m_answers.read(std::string_view(data.constData(), size_t(data.size()))));
}

// The modem took nothing: what was sent did not reach it, so it is not ready, whatever the start-up found.
void TModemDlg::CommPortDrvSendStalled() {
    m_modemReady = false;
    warnPortNotInitialised();
}

void TModemDlg::CommPortDrvPortLost() {
    emit modemLost(QString::fromStdString(CommPortDrv->lastFailure().device));
}

void TModemDlg::PortBtnClick() {
    // Made when first wanted: a window of its own, not one of the modem setup's controls.
    if (!PortDlg) {
        PortDlg = new TPortDlg(this);
        connect(PortDlg, &QDialog::accepted, this, guarded([this] { PortDlgAccepted(); }));
    }
    const int port = std::max(0, ComPort->currentIndex());
    PortDlg->showFor(port, CommPortDrv->devicePaths()[size_t(port)], CommPortDrv->portLines()[size_t(port)]);
}

void TModemDlg::RulesBtnClick() {
    DiallingRulesDlg->showRules();
}

// The port takes the values at once; like every other change in the modem setup they are used at its close.
void TModemDlg::PortDlgAccepted() {
    const size_t port = size_t(PortDlg->port());
    std::array<QString, 4> devices = CommPortDrv->devicePaths();
    devices[port] = PortDlg->device();
    CommPortDrv->setDevicePaths(devices);
    std::array<dialdex::PortLine, 4> lines = CommPortDrv->portLines();
    lines[port] = PortDlg->line();
    CommPortDrv->setPortLines(lines);
}
