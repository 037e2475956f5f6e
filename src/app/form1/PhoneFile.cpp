// The phone list file: loading at start-up and the save command.
#include "app/Form1.h"
#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/WriteError.h"
#include "widgets/DialogService.h"
#include "widgets/ErrorBoundary.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"

#include <QToolButton>

using dialdex::WriteError;

bool TForm1::LoadPhoneList() {
    // A missing or refused list (the first start, a list too big to hold) is reported, and start-up goes on with the
    // empty table so that a new list can be built and saved.
    bool loaded = false;
    runGuarded([&] {
        dialdex::ReadCsvFile(DataGrid->table(), PhoneListFileName());
        loaded = true;
    });
    return loaded;
}

void TForm1::SaveBtnClick() {
    if (EditBtn->isChecked()) {
        EditBtn->setChecked(false);
        EditBtnClick();
    }
    TabSet->SetTabIndex(0);
    try {
        dialdex::WriteCsvFile(DataGrid->table(), PhoneListFileName());
    } catch (const WriteError& error) {
        // Nothing is lost silently: the list stays changed, so closing asks again.
        showMessage(QStringLiteral("Error"), QString::fromStdString(error.what()), MessageIcon::Stop);
        return;
    }
    ListChanged = false;
}
