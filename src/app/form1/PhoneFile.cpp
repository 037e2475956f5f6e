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
#include "widgets/TableHistory.h"

#include <QStringList>
#include <QToolButton>
#include <QUndoStack>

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
    if (report.readsAsUtf16)
        return saved + QStringLiteral(", but the list will not load again: its first bytes read as UTF-16 text");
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

bool TForm1::loadPhoneList() {
    // A missing or refused list (the first start, a list too big to hold) is reported, and start-up goes on with the
    // empty table so that a new list can be built; a list that is there but not in the table whole is kept from
    // being saved over.
    bool loaded = false;
    runGuarded([&] {
        const BusyCursor busy;
        try {
            m_listForm = dialdex::ReadCsvFile(m_phoneList, phoneListFileName());
        } catch (const dialdex::ListLoadError& error) {
            m_listLoad.add(error.cause());
            throw;
        }
        loaded = true;
    });
    return loaded;
}

void TForm1::SaveBtnClick() {
    // The one check of every save: what the load made of the file.
    const std::string refusal = m_listLoad.saveRefusal(phoneListFileName());
    if (!refusal.empty()) {
        showMessage(QStringLiteral("Warning"), QString::fromStdString(refusal), MessageIcon::Warning);
        return;
    }
    if (EditBtn->isChecked()) {
        EditBtn->setChecked(false);
        EditBtnClick();
    }
    TabSet->SetTabIndex(0);
    prepareFolderFor(phoneListFileName());
    dialdex::ReadBackReport readBack;
    try {
        const BusyCursor busy;
        readBack = dialdex::writeAndCheckReadBack(m_phoneList, phoneListFileName(), ReadBackExamples, m_listForm);
    } catch (const WriteError& error) {
        // A list that cannot be written is the save's own answer, given as its "Error" message rather than the error
        // box of a command gone wrong. Nothing is lost silently: the list stays changed, so closing asks again.
        showMessage(QStringLiteral("Error"), QString::fromStdString(error.what()), MessageIcon::Stop);
        return;
    }
    ListChanged = false;
    m_history->stack().setClean();
    warnOfWhatWasNotKept(phoneListFileName(), readBack.replaced);
    // The file keeps its old form, which cannot hold every cell; the list on screen is still whole, so the user can
    // mend what would change before it is lost.
    if (!readBack.clean())
        showMessage(QStringLiteral("Warning"), readBackWarning(phoneListFileName(), m_phoneList, readBack),
                    MessageIcon::Warning);
}
