// Dialling the selected entry, and redial on "BUSY".
#include "app/Form1.h"
#include "core/DialLine.h"
#include "app/ModemDlg.h"
#include "widgets/CommPort.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

void TForm1::TelBtnClick() {
    if (EditBtn->isChecked())
        return;
    if (!ModemDlg->InitOpt->isChecked())
        ModemDlg->InitModem();
    if (!ModemDlg->ModemReady)
        return;
    const int phoneColumn = ModemDlg->PhoneCol->currentIndex();
    if (phoneColumn < 0) {
        ShowMessage(QStringLiteral("Error"), QStringLiteral("Phone number column not defined"), MessageIcon::Stop);
        return;
    }
    const PhoneTable& grid = DataGrid->table();
    const std::string& number = grid.CellText(phoneColumn, grid.SelectionRect().Bottom);
    DialCommand = BuildDialLine(TModemDlg::TextOf(ModemDlg->DialSBox), TModemDlg::TextOf(ModemDlg->PrefixBox), number);
    if (RetryBtn->isChecked())
        ModemDlg->Write2Modem(DialCommand);
    else
        ModemDlg->WriteModem(
            JoinCommand({DialCommand, TModemDlg::TextOf(ModemDlg->CModeBox), TModemDlg::TextOf(ModemDlg->DialEBox)}));
}

void TForm1::RetryBtnClick() {
    RetryOn1->setChecked(RetryBtn->isChecked());
    if (!RetryBtn->isChecked() && ModemDlg->CommPortDrv->PortOpen())
        ModemDlg->WriteModem(
            JoinCommand({TModemDlg::TextOf(ModemDlg->CModeBox), "AT", TModemDlg::TextOf(ModemDlg->DialEBox)}));
    if (RetryBtn->isChecked())
        TelBtnClick();
}

void TForm1::RetryOn1Click() {
    RetryBtn->setChecked(!RetryBtn->isChecked());
    RetryBtnClick();
}
