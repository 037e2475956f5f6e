// Dialling the selected entry, and redial on "BUSY".
#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "core/DialLine.h"
#include "widgets/CommPort.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

using dialdex::PhoneTable;

void TForm1::TelBtnClick() {
    if (EditBtn->isChecked())
        return;
    if (!ModemDlg->InitOpt->isChecked())
        ModemDlg->InitModem();
    if (!ModemDlg->ModemReady)
        return;
    const int phoneColumn = ModemDlg->PhoneCol->currentIndex();
    if (phoneColumn < 0) {
        showMessage(QStringLiteral("Error"), QStringLiteral("Phone number column not defined"), MessageIcon::Stop);
        return;
    }
    const PhoneTable& grid = DataGrid->table();
    const std::string& number = grid.CellText(phoneColumn, grid.SelectionRect().Bottom);
    DialCommand =
        dialdex::buildDialLine(TModemDlg::TextOf(ModemDlg->DialSBox), TModemDlg::TextOf(ModemDlg->PrefixBox), number);
    if (RetryBtn->isChecked())
        ModemDlg->Write2Modem(DialCommand);
    else
        ModemDlg->WriteModem(dialdex::joinCommand(
            {DialCommand, TModemDlg::TextOf(ModemDlg->CModeBox), TModemDlg::TextOf(ModemDlg->DialEBox)}));
}

void TForm1::RetryBtnClick() {
    RetryOn1->setChecked(RetryBtn->isChecked());
    if (!RetryBtn->isChecked() && ModemDlg->CommPortDrv->PortOpen())
        ModemDlg->WriteModem(
            dialdex::joinCommand({TModemDlg::TextOf(ModemDlg->CModeBox), "AT", TModemDlg::TextOf(ModemDlg->DialEBox)}));
    if (RetryBtn->isChecked())
        TelBtnClick();
}

void TForm1::RetryOn1Click() {
    RetryBtn->setChecked(!RetryBtn->isChecked());
    RetryBtnClick();
}
