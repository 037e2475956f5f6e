// Dialling the selected entry or a link from another program, redial on "BUSY", and what the modem answered.
#include "app/Form1.h"
#include "app/LinkConfirm.h"
#include "app/LinkNotes.h"
#include "app/ModemDlg.h"
#include "core/DialCharacters.h"
#include "core/DialLine.h"
#include "core/DialdexError.h"
#include "core/TelLink.h"
#include "io/CellCodec.h"
#include "io/SerialLink.h"
#include "widgets/DialogService.h"
#include "widgets/ErrorBoundary.h"
#include "widgets/GridView.h"
#include "widgets/StatusLine.h"

#include <QAction>
#include <QCheckBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <optional>

using dialdex::ModemResult;
using dialdex::PhoneTable;

namespace {

// What the status line says of a result that ends the attempt; none for the others.
std::optional<QString> attemptEndedBy(ModemResult result) {
    switch (result) {
    case ModemResult::NoDialtone:
        return QStringLiteral("No dial tone");
    case ModemResult::Error:
        return QStringLiteral("Error: the modem did not accept the dial command");
    case ModemResult::NoAnswer:
        return QStringLiteral("No answer");
    default:
        return std::nullopt;
    }
}

} // namespace

void TForm1::connectModem() {
    StatusBar = new StatusLine(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(StatusBar);
    LinkConfirm = new TLinkConfirm(this);
    m_linkNotes = new LinkNotes(this);
    connect(ModemDlg.get(), &TModemDlg::modemAnswered, this,
            guarded([this](const std::vector<ModemResult>& results) { modemAnswered(results); }));
    connect(ModemDlg.get(), &TModemDlg::modemLost, this, guarded([this](const QString& device) { modemLost(device); }));
    connect(ModemDlg.get(), &TModemDlg::dialCommandsEnabled, this,
            guarded([this](bool enabled) { enableDialCommands(enabled); }));
}

namespace {

// The entry's name: its first column, or its second when the first holds the phone numbers.
QString nameIn(const dialdex::MasterCopy& list, size_t row, int32_t phoneColumn) {
    const int32_t nameColumn = phoneColumn == 0 ? 1 : 0;
    if (row < 1 || row >= list.rows().size() || nameColumn >= list.colCount())
        return {};
    return dialdex::cellDisplayText(std::string(list[row * size_t(list.colCount()) + size_t(nameColumn)])).trimmed();
}

} // namespace

QString TForm1::entryName(int32_t row) const {
    const int32_t phone = ModemDlg->settings().phoneColumn;
    const int32_t nameColumn = phone == 0 ? 1 : 0;
    if (row < 1 || row >= m_phoneList.RowCount() || nameColumn >= m_phoneList.ColCount())
        return {};
    return dialdex::cellDisplayText(std::string(m_phoneList.CellText(nameColumn, row))).trimmed();
}

// Looked up in the whole list, whichever tab is shown.
QString TForm1::nameOfNumber(const std::string& number) const {
    const dialdex::ModemSettings modem = ModemDlg->settings();
    if (modem.phoneColumn < 0 || modem.phoneColumn >= MasterList.colCount())
        return {};
    const dialdex::DiallingRules rules = modem.diallingRules();
    const std::string wanted = dialdex::globalDigits(number, rules);
    const size_t columns = size_t(MasterList.colCount());
    for (size_t row = 1; row < MasterList.rows().size() && !wanted.empty(); ++row) {
        const std::string cell = dialdex::cellNumber(MasterList[row * columns + size_t(modem.phoneColumn)]).dialled;
        if (dialdex::globalDigits(cell, rules) == wanted)
            return nameIn(MasterList, row, modem.phoneColumn);
    }
    return {};
}

bool TForm1::dialNumber(const std::string& number, bool redial, const QString& name, const std::string& notDialled) {
    const dialdex::ModemSettings modem = ModemDlg->settings();
    const std::string dialled = dialdex::applyDiallingRules(number, modem.diallingRules());
    DialCommand = dialdex::buildDialLine(modem.dialText, modem.prefix, dialled);
    m_redials = 0;
    QString said = QStringLiteral("Dialling ") + dialdex::cellDisplayText(dialled);
    if (!name.isEmpty())
        said += QStringLiteral(" (") + name + QLatin1Char(')');
    said += QStringLiteral("\u2026");
    if (!notDialled.empty())
        said += QStringLiteral(" '") + dialdex::cellDisplayText(notDialled) + QStringLiteral("' is not dialled");
    StatusBar->say(said);
    if (redial)
        return ModemDlg->Write2Modem(DialCommand);
    return ModemDlg->WriteModem(dialdex::joinCommand({DialCommand, modem.commandModeText, modem.hangUpText}));
}

void TForm1::TelBtnClick() {
    if (EditBtn->isChecked())
        return;
    const dialdex::ModemSettings modem = ModemDlg->settings();
    if (!modem.initialiseOnlyAtStart)
        ModemDlg->InitModem();
    // The entry selected at the click is dialled, as the click asked (with redial or not), however long the start-up
    // lines take.
    const bool redial = RetryBtn->isChecked();
    std::optional<dialdex::CellNumber> number;
    QString name;
    if (modem.phoneColumn >= 0) {
        const int32_t row = m_phoneList.SelectionRect().Bottom;
        // Only the cell set reaches the modem: a list may come from other people.
        number = dialdex::cellNumber(std::string(m_phoneList.CellText(modem.phoneColumn, row)));
        name = entryName(row);
    }
    ModemDlg->afterInitialisation([this, number, redial, name] {
        // A failed initialisation has given the port warning, now or earlier.
        if (!ModemDlg->ModemReady())
            return;
        if (!number) {
            showMessage(QStringLiteral("Error"), QStringLiteral("Phone number column not defined"), MessageIcon::Stop);
            return;
        }
        dialNumber(number->dialled, redial, name, number->notDialled);
    });
}

// A link from another program comes through the instance channel, whose handler must return at once: nothing here
// waits for the user. Each link is either asked about, refused with a note, or counted as not dialled while an
// earlier one is still being dealt with, so a flood of links dials nothing unseen and opens one window at most.
void TForm1::linkArrived(const std::string& link, bool ownStart) {
    if (m_linkPending || LinkConfirm->isVisible() || m_linkNotes->busy()) {
        m_linkNotes->missed();
        return;
    }
    std::string number;
    try {
        number = dialdex::telLinkNumber(link);
    } catch (const dialdex::DialdexError& error) {
        m_linkNotes->show(QStringLiteral("Dialdex"), QString::fromStdString(error.what()) + QLatin1Char('.'), false);
        return;
    }
    if (EditBtn->isChecked()) {
        m_linkNotes->show(
            QStringLiteral("Information"),
            QStringLiteral("The list is being edited: leave edit mode and open the link again to dial it"), false);
        return;
    }
    if (!TelBtn->isEnabled()) {
        m_linkNotes->show(QStringLiteral("Warning"),
                          QString::fromStdString(dialdex::portWarningText(ModemDlg->disabledFailure())), true);
        return;
    }
    const auto dial = [this, link, ownStart] {
        m_linkPending = true;
        // Edit mode may have begun while the question was open: nothing dials in it.
        if (EditBtn->isChecked())
            m_linkNotes->show(QStringLiteral("Information"),
                              QStringLiteral("The list is being edited: leave edit mode and open the link again to "
                                             "dial it"),
                              false);
        else
            runGuarded([&] { dialLink(link, ownStart); });
        m_linkPending = false;
    };
    if (LinkConfirm->DialWithoutAsking->isChecked()) {
        // Not in the channel's handler: the dial may have to say that the modem cannot.
        m_linkPending = true;
        QTimer::singleShot(0, this, [this, dial] {
            m_linkPending = false;
            dial();
        });
        return;
    }
    const std::string dialled = dialdex::applyDiallingRules(number, ModemDlg->settings().diallingRules());
    LinkConfirm->ask(QString::fromStdString(dialled), nameOfNumber(number), dial);
}

void TForm1::refuseLinks(const QString& why) {
    if (m_linkPending || LinkConfirm->isVisible() || m_linkNotes->busy())
        m_linkNotes->missed();
    else
        m_linkNotes->show(QStringLiteral("Dialdex"), why, false);
}

// The link is refused before anything is sent. Unlike the telephone button, a link always says why it was not
// dialled: it comes from another program, where nothing shows that the modem is off.
void TForm1::dialLink(const std::string& link, bool modemJustInitialised) {
    const std::string number = dialdex::telLinkNumber(link);
    if (!TelBtn->isEnabled()) {
        m_linkNotes->show(QStringLiteral("Warning"),
                          QString::fromStdString(dialdex::portWarningText(ModemDlg->disabledFailure())), true);
        return;
    }
    const bool initialiseNow = !modemJustInitialised && !ModemDlg->settings().initialiseOnlyAtStart;
    if (initialiseNow)
        ModemDlg->InitModem();
    // A failed initialisation, now or at the start-up just made, warns about itself.
    const bool failureWarned = initialiseNow || modemJustInitialised;
    const bool redial = RetryBtn->isChecked();
    ModemDlg->afterInitialisation([this, number, failureWarned, redial] {
        if (!ModemDlg->ModemReady()) {
            if (!failureWarned)
                m_linkNotes->show(
                    QStringLiteral("Warning"),
                    QString::fromStdString(dialdex::portWarningText(ModemDlg->CommPortDrv->lastFailure())), true);
            return;
        }
        // The port may have gone since it was set up (a modem unplugged): the link hears why it was not dialled.
        if (!dialNumber(number, redial, nameOfNumber(number), {})) {
            const dialdex::PortFailure failure = ModemDlg->CommPortDrv->lastFailure();
            m_linkNotes->show(QStringLiteral("Warning"), QString::fromStdString(dialdex::portWarningText(failure)),
                              true);
            StatusBar->say(QString::fromStdString(dialdex::portFailureText(failure)));
        }
    });
}

void TForm1::RetryBtnClick() {
    RetryOn1->setChecked(RetryBtn->isChecked());
    if (!RetryBtn->isChecked() && ModemDlg->PortOpen()) {
        const dialdex::ModemSettings modem = ModemDlg->settings();
        ModemDlg->WriteModem(dialdex::joinCommand({modem.commandModeText, "AT", modem.hangUpText}));
    }
    if (RetryBtn->isChecked())
        TelBtnClick();
}

void TForm1::RetryOn1Click() {
    RetryBtn->setChecked(!RetryBtn->isChecked());
    RetryBtnClick();
}

// Only BUSY dials again, once a poll however many BUSY lines it brings; an answer that ends the attempt lets go of
// redial as the user's click would, hang-up line and all, and says why.
void TForm1::modemAnswered(const std::vector<ModemResult>& results) {
    const bool busy = std::find(results.begin(), results.end(), ModemResult::Busy) != results.end();
    if (busy && RetryBtn->isChecked()) {
        ++m_redials;
        StatusBar->say(QStringLiteral("Busy \u2014 redial %1").arg(m_redials));
        ModemDlg->Write2Modem(DialCommand);
        return;
    }
    for (const ModemResult result : results) {
        if (result == ModemResult::Busy) {
            StatusBar->say(QStringLiteral("Busy"));
        } else if (result == ModemResult::Connect) {
            StatusBar->say(QStringLiteral("Connected"));
        } else if (result == ModemResult::Ring) {
            StatusBar->say(QStringLiteral("Ring"));
        } else if (result == ModemResult::NoCarrier) {
            StatusBar->say(QStringLiteral("No carrier"));
        } else if (const std::optional<QString> why = attemptEndedBy(result)) {
            releaseRedial();
            StatusBar->say(*why);
            return;
        }
    }
}

void TForm1::modemLost(const QString& device) {
    releaseRedial();
    StatusBar->say(QStringLiteral("The modem on %1 is gone").arg(device));
}

void TForm1::releaseRedial() {
    if (!RetryBtn->isChecked())
        return;
    RetryBtn->setChecked(false);
    RetryBtnClick();
}

void TForm1::enableDialCommands(bool enabled) {
    for (QToolButton* button : {TelBtn, KeyPadBtn, RetryBtn})
        button->setEnabled(enabled);
    for (QAction* item : {Dial, RetryOn1, KeyPad1})
        item->setEnabled(enabled);
}
