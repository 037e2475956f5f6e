// Dialling the selected entry or a link from another program, and redial on "BUSY".
#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "core/DialLine.h"
#include "core/ModemAnswer.h"
#include "core/TelLink.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"

#include <QAction>
#include <QToolButton>
#include <algorithm>
#include <optional>

using dialdex::PhoneTable;

void TForm1::dialNumber(const std::string& number, bool redial) {
    const dialdex::ModemSettings modem = ModemDlg->settings();
    DialCommand = dialdex::buildDialLine(modem.dialText, modem.prefix, number);
    if (redial)
        ModemDlg->Write2Modem(DialCommand);
    else
        ModemDlg->WriteModem(dialdex::joinCommand({DialCommand, modem.commandModeText, modem.hangUpText}));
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
    std::optional<std::string> number;
    if (modem.phoneColumn >= 0) {
        number = m_phoneList.CellText(modem.phoneColumn, m_phoneList.SelectionRect().Bottom);
    }
    ModemDlg->afterInitialisation([this, number, redial] {
        // A failed initialisation has given the port warning, now or earlier.
        if (!ModemDlg->ModemReady())
            return;
        if (!number) {
            showMessage(QStringLiteral("Error"), QStringLiteral("Phone number column not defined"), MessageIcon::Stop);
            return;
        }
        dialNumber(*number, redial);
    });
}

// The link is refused before anything is sent. Unlike the telephone button, a link always says why it was not
// dialled: it comes from another program, where nothing shows that the modem is off.
void TForm1::dialLink(const std::string& link, bool modemJustInitialised) {
    const std::string number = dialdex::telLinkNumber(link);
    if (!TelBtn->isEnabled()) {
        ModemDlg->warnModemDisabled();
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
                ModemDlg->warnPortNotInitialised();
            return;
        }
        dialNumber(number, redial);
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

// However many BUSY lines a poll brings, the dial line goes out again once.
void TForm1::redialOnBusy(const std::vector<dialdex::ModemResult>& results) {
    const bool busy = std::find(results.begin(), results.end(), dialdex::ModemResult::Busy) != results.end();
    if (RetryBtn->isChecked() && busy)
        ModemDlg->Write2Modem(DialCommand);
}

void TForm1::enableDialCommands(bool enabled) {
    for (QToolButton* button : {TelBtn, KeyPadBtn, RetryBtn})
        button->setEnabled(enabled);
    for (QAction* item : {Dial, RetryOn1, KeyPad1})
        item->setEnabled(enabled);
}
