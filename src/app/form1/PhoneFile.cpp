// The phone list file: loading at start-up and the save command.
#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/FileIdentity.h"
#include "core/MasterCopy.h"
#include "core/ReadBack.h"
#include "core/WriteError.h"
#include "io/CellCodec.h"
#include "io/FileChangeWatcher.h"
#include "widgets/BusyCursor.h"
#include "widgets/DialogService.h"
#include "widgets/ErrorBoundary.h"
#include "widgets/GridView.h"
#include "widgets/StatusLine.h"
#include "widgets/TabStrip.h"
#include "widgets/TableHistory.h"

#include <QApplication>
#include <QScrollBar>
#include <QStringList>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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
            m_listForm = dialdex::ReadCsvFile(m_phoneList, phoneListFileName(), &m_listIdentity);
        } catch (const dialdex::ListLoadError& error) {
            m_listLoad.add(error.cause());
            throw;
        }
        loaded = true;
    });
    return loaded;
}

void TForm1::SaveBtnClick() {
    // The one check of every save: what is known of the file, and whether another program has changed it since.
    checkListFileOnDisk(dialdex::FileLook::Thorough);
    const std::string refusal = m_listLoad.saveRefusal(phoneListFileName());
    if (!refusal.empty()) {
        showMessage(QStringLiteral("Warning"), QString::fromStdString(refusal), MessageIcon::Warning);
        return;
    }
    const std::string question = m_listLoad.saveQuestion(phoneListFileName());
    if (!question.empty() &&
        showMessage(QStringLiteral("Confirm"), QString::fromStdString(question), MessageIcon::Question,
                    MessageButtons::OverwriteCancel) != MessageAnswer::Overwrite)
        return;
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
    m_listIdentity = readBack.replaced.written;
    m_listLoad.remove(dialdex::ListLoadState::Cause::ChangedOnDisk);
    warnOfWhatWasNotKept(phoneListFileName(), readBack.replaced);
    // The file keeps its old form, which cannot hold every cell; the list on screen is still whole, so the user can
    // mend what would change before it is lost.
    if (!readBack.clean())
        showMessage(QStringLiteral("Warning"), readBackWarning(phoneListFileName(), m_phoneList, readBack),
                    MessageIcon::Warning);
}

void TForm1::checkListFileOnDisk(dialdex::FileLook look) {
    const dialdex::FileCheck check =
        dialdex::checkFile(phoneListFileName(), m_listIdentity, dialdex::MaxListFileSize, look);
    if (check.changed) {
        m_listLoad.add(dialdex::ListLoadState::Cause::ChangedOnDisk);
        return;
    }
    m_listIdentity = check.now;
    m_listLoad.remove(dialdex::ListLoadState::Cause::ChangedOnDisk);
}

void TForm1::listFileChanged() {
    // A question or a dialog is open: the list is not changed under it, and is looked at once it has gone.
    if (QApplication::activeModalWidget()) {
        m_listWatcher->tellAgainLater();
        return;
    }
    const bool known = m_listLoad.holds(dialdex::ListLoadState::Cause::ChangedOnDisk);
    checkListFileOnDisk(dialdex::FileLook::Quick);
    if (!m_listLoad.holds(dialdex::ListLoadState::Cause::ChangedOnDisk))
        return;
    if (ListChanged) {
        if (!known)
            StatusBar->say(QString::fromStdString(phoneListFileName()) +
                           QStringLiteral(" was changed on disk by another program; saving will ask before writing "
                                          "over it"));
        return;
    }
    reloadPhoneList();
}

namespace {

// The row of the view holding the entry's texts, the one nearest to where it was when several do; -1 for none.
int32_t rowOfEntry(const dialdex::PhoneTable& table, const std::vector<std::string>& entry, int32_t near) {
    int32_t found = -1;
    for (int32_t r = table.FixedRows(); r < table.RowCount(); ++r) {
        bool same = table.ColCount() == static_cast<int32_t>(entry.size());
        for (int32_t c = 0; c < table.ColCount() && same; ++c)
            same = table.CellText(c, r) == entry[static_cast<size_t>(c)];
        if (same && (found < 0 || std::abs(r - near) < std::abs(found - near)))
            found = r;
    }
    return found;
}

} // namespace

void TForm1::reloadPhoneList() {
    const QString fileName = QString::fromStdString(phoneListFileName());
    // What the user was looking at, to be found again in the list as it is now.
    const int tab = TabSet->TabIndex();
    const std::string tabName = tab > 0 ? TabSet->Tabs()[static_cast<size_t>(tab)] : std::string();
    const dialdex::GridCoord current = m_phoneList.Current();
    std::vector<std::string> entry;
    if (current.row >= m_phoneList.FixedRows() && current.row < m_phoneList.RowCount())
        for (int32_t c = 0; c < m_phoneList.ColCount(); ++c)
            entry.emplace_back(m_phoneList.CellText(c, current.row));
    const int32_t top = DataGrid->TopVisibleRow();
    const int left = DataGrid->horizontalScrollBar()->value();

    dialdex::PhoneTable read;
    dialdex::FileIdentity identity;
    dialdex::CsvFileForm form;
    try {
        const BusyCursor busy;
        form = dialdex::ReadCsvFile(read, phoneListFileName(), &identity);
    } catch (const dialdex::DialdexError& error) {
        // Not read whole: the list on screen stays as it is, and a save asks before it writes over the file.
        StatusBar->say(fileName +
                       QStringLiteral(" was changed on disk by another program, and cannot be read again: ") +
                       QString::fromStdString(error.what()));
        return;
    }
    m_history->untracked([&] {
        const dialdex::PhoneTable::UpdateHold hold(m_phoneList);
        const dialdex::MasterCopy rows(read);
        m_phoneList.SetColCount(read.ColCount());
        m_phoneList.SetRowCount(read.RowCount());
        m_phoneList.assignRows(0, rows.rows().data(), rows.rows().size());
        m_phoneList.forgetCellsBeyondCounts();
    });
    m_listLoad = dialdex::ListLoadState();
    m_listForm = form;
    m_listIdentity = identity;
    m_listLoaded = true;
    SaveGrid();
    RefreshPhoneCol(ModemDlg->phoneColText());
    RefreshTabs();
    const std::vector<std::string>& tabs = TabSet->Tabs();
    const auto named = std::find(tabs.begin() + 1, tabs.end(), tabName);
    if (!tabName.empty() && named != tabs.end())
        TabSet->SetTabIndex(static_cast<int>(named - tabs.begin()));
    // The steps before were made on the list as it was; none of them fits the one read now.
    m_history->clear();
    m_masterListStep = m_history->index();
    Resize();
    // The entry where it is now; when it has gone, the place it was at.
    int32_t row = rowOfEntry(m_phoneList, entry, current.row);
    if (row < 0)
        row = std::min(current.row, m_phoneList.RowCount() - 1);
    if (row >= m_phoneList.FixedRows())
        m_phoneList.SelectCell(std::clamp(current.col, m_phoneList.FixedCols(), m_phoneList.ColCount() - 1), row);
    DataGrid->SetTopVisibleRow(std::min(top, m_phoneList.RowCount() - 1));
    DataGrid->horizontalScrollBar()->setValue(left);
    StatusBar->say(fileName + QStringLiteral(" was changed on disk by another program and has been read again"));
}
