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

using dialdex::PhoneTable;

bool TForm1::modemReadyToDial() {
    if (!ModemDlg->settings().initialiseOnlyAtStart)
        ModemDlg->InitModem();
    return ModemDlg->ModemReady();
}

void TForm1::dialNumber(const std::string& number) {
    const dialdex::ModemSettings modem = ModemDlg->settings();
    DialCommand = dialdex::buildDialLine(modem.dialText, modem.prefix, number);
    if (RetryBtn->isChecked())
        ModemDlg->Write2Modem(DialCommand);
    else
        ModemDlg->WriteModem(dialdex::joinCommand({DialCommand, modem.commandModeText, modem.hangUpText}));
}

void TForm1::TelBtnClick() {
    if (EditBtn->isChecked())
        return;
    if (!modemReadyToDial())
        return;
    const dialdex::ModemSettings modem = ModemDlg->settings();
    if (modem.phoneColumn < 0) {
        showMessage(QStringLiteral("Error"), QStringLiteral("Phone number column not defined"), MessageIcon::Stop);
        return;
    }
    dialNumber(m_phoneList.CellText(modem.phoneColumn, m_phoneList.SelectionRect().Bottom));
}

// The link is refused before anything is sent. Unlike the telephone button, a link always says why it was not
// dialled: it comes from another program, where nothing shows that the modem is off.
void TForm1::dialLink(const std::string& link, bool modemJustInitialised) {
    const std::string number = dialdex::telLinkNumber(link);
    if (!TelBtn->isEnabled()) {
        ModemDlg->warnPortNotInitialised();
        return;
    }
    if (!modemJustInitialised && !ModemDlg->settings().initialiseOnlyAtStart) {
        if (!modemReadyToDial())
            return;
    } else if (!ModemDlg->ModemReady()) {
        // A failed initialisation at start-up has just warned about itself.
        if (!modemJustInitialised)
            ModemDlg->warnPortNotInitialised();
        return;
    }
    dialNumber(number);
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

void TForm1::redialOnBusy(const QByteArray& answer) {
    if (RetryBtn->isChecked() && dialdex::answerIsBusy(std::string_view(answer.constData(), answer.size())))
        ModemDlg->Write2Modem(DialCommand);
}

void TForm1::enableDialCommands(bool enabled) {
    for (QToolButton* button : {TelBtn, KeyPadBtn, RetryBtn})
        button->setEnabled(enabled);
    for (QAction* item : {Dial, RetryOn1, KeyPad1})
        item->setEnabled(enabled);
}
