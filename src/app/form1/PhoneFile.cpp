// The phone list file: loading at start-up and the save command.
#include "app/Form1.h"
#include "core/CsvFile.h"
#include "core/ReadBack.h"
#include "core/WriteError.h"
#include "io/CellCodec.h"
#include "widgets/BusyCursor.h"
#include "widgets/DialogService.h"
#include "widgets/ErrorBoundary.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"

#include <QStringList>
#include <QToolButton>

using dialdex::cellDisplayText;

using dialdex::WriteError;

namespace {

constexpr size_t ReadBackExamples = 5;

// A cell as the user finds it: "Row 3, Name" (the column by its title when it has one), or "Titles, column 2".
QString cellPlace(const dialdex::PhoneTable& table, const dialdex::ReadBackCell& cell) {
    const QString row = cell.row == 0 ? QStringLiteral("Titles") : QStringLiteral("Row %1").arg(cell.row);
    const std::string& title = table.CellText(cell.col, 0);
    if (cell.row == 0 || title.empty())
        return row + QStringLiteral(", column %1").arg(cell.col + 1);
    return row + ", " + cellDisplayText(title);
}

QString readBackWarning(const std::string& fileName, const dialdex::PhoneTable& table,
                        const dialdex::ReadBackReport& report) {
    const QString saved = QStringLiteral("Saved to ") + QString::fromStdString(fileName);
    if (!report.beyondLimits.empty())
        return saved + QStringLiteral(", but the list is too big to load again: ") +
               QString::fromStdString(report.beyondLimits);
    QStringList lines;
    if (report.changedCells > 0) {
        lines << saved + (report.changedCells == 1
                              ? QStringLiteral(", but 1 cell will read back differently:")
                              : QStringLiteral(", but %1 cells will read back differently:").arg(report.changedCells));
        for (const dialdex::ReadBackCell& cell : report.first)
            lines << cellPlace(table, cell) + ": \"" + cellDisplayText(cell.readBack) + "\"";
        if (report.changedCells > report.first.size())
            lines << QStringLiteral("and %1 more.").arg(report.changedCells - report.first.size());
    } else {
        lines << saved + QStringLiteral(", but the list will read back differently.");
    }
    if (report.rowsSplit)
        lines << QStringLiteral("A line break in a cell splits its row in two.");
    if (report.endsAtRow >= 0)
        lines << QStringLiteral("The list will end at row %1, where a cell holds a Ctrl-Z.").arg(report.endsAtRow);
    return lines.join('\n');
}

} // namespace

bool TForm1::LoadPhoneList() {
    // A missing or refused list (the first start, a list too big to hold) is reported, and start-up goes on with the
    // empty table so that a new list can be built and saved.
    bool loaded = false;
    runGuarded([&] {
        const BusyCursor busy;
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
    prepareFolderFor(PhoneListFileName());
    dialdex::ReadBackReport readBack;
    try {
        const BusyCursor busy;
        readBack = dialdex::writeAndCheckReadBack(DataGrid->table(), PhoneListFileName(), ReadBackExamples);
    } catch (const WriteError& error) {
        // Nothing is lost silently: the list stays changed, so closing asks again.
        showMessage(QStringLiteral("Error"), QString::fromStdString(error.what()), MessageIcon::Stop);
        return;
    }
    ListChanged = false;
    // The file keeps its old form, which cannot hold every cell; the list on screen is still whole, so the user can
    // mend what would change before it is lost.
    if (!readBack.clean())
        showMessage(QStringLiteral("Warning"), readBackWarning(PhoneListFileName(), DataGrid->table(), readBack),
                    MessageIcon::Warning);
}
