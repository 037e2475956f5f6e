// The phone list file: loading at start-up and the save command.
#include "app/Form1.h"
#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/WriteError.h"
#include "widgets/BusyCursor.h"
#include "widgets/DialogService.h"
#include "widgets/ErrorBoundary.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"

#include <QToolButton>

using dialdex::WriteError;

void TForm1::LoadPhoneList() {
    // A missing list (the first start) is reported, and start-up goes on with the empty table so that a
    // new list can be built and saved.
    runGuarded([this] {
        const BusyCursor busy;
        dialdex::ReadCsvFile(DataGrid->table(), PhoneListFileName());
    });
}

void TForm1::SaveBtnClick() {
    if (EditBtn->isChecked()) {
        EditBtn->setChecked(false);
        EditBtnClick();
    }
    TabSet->SetTabIndex(0);
    prepareFolderFor(PhoneListFileName());
    try {
        const BusyCursor busy;
        dialdex::WriteCsvFile(DataGrid->table(), PhoneListFileName());
    } catch (const WriteError& error) {
        // Nothing is lost silently: the list stays changed, so closing asks again.
        showMessage(QStringLiteral("Error"), QString::fromStdString(error.what()), MessageIcon::Stop);
        return;
    }
    ListChanged = false;
}
