// The main window's commands on realistic lists of 100,000 and 1,000,000 entries (bench/RealisticList.h), through
// the real widgets with the real fonts and the real Resize, on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise (bench/xvfb.sh runs them under a real X server). A command with a reference runs it in turn with
// itself, on the same rows in the same run, and prints its time (reference_ms) and the ratio of the two:
//   insert / delete row   a std::vector of the rows' handles: one inserted or erased in the middle
//   edit mode on and off  a numbering text inserted before every row's cells, then removed
//   Sort On, back to All  std::sort of the same rows on the same keys (SortKeys) in the same order
//   find with no hit      a scan of every cell in row order with the same match
//   font change           measuring every cell, estimated from every hundredth row
//   save                  a plain buffered write of the same bytes, then fsync
//   undo / redo of a row delete   a std::vector of the rows' handles: one inserted or erased in the middle
//   import of 100,000     the core alone reading the same cards and planning their rows on the same list
//   cards
// BM_ThousandSteps makes 1,000 steps of the edit history and counts the memory they take.
// BM_FontChangeAscii is the font change on the ASCII twin of the list, for the Windows-1252 list's cost beside it.
// Start-up, peak memory and exit are measured on the whole process by bench/whole-process.sh.
#include "RealisticList.h"
#include "SampleContacts.h"
#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "app/Program.h"
#include "core/CellFinder.h"
#include "core/ContactFile.h"
#include "core/ContactImport.h"
#include "core/CsvFile.h"
#include "core/Sorting.h"
#include "io/CellCodec.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"
#include "widgets/SearchDialog.h"
#include "widgets/TabStrip.h"
#include "widgets/TableHistory.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <numeric>

#include <malloc.h>
#include <unistd.h>

using namespace dialdex;

namespace {

// Answers every question with OK and every font dialog with the next of two fonts.
class BenchDialogs : public DialogService {
public:
    MessageAnswer showMessage(QWidget*, const MessageRequest& request) override {
        return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    std::optional<QFont> chooseFont(QWidget*, const QFont& initial) override {
        QFont font = initial;
        font.setPixelSize(initial.pixelSize() == 12 ? 11 : 12);
        return font;
    }
    std::optional<FileChoice> chooseFileToOpen(QWidget*, const FileRequest&) override { return FileChoice{fileToOpen}; }
    // What every file dialog that reads a file chooses.
    static inline QString fileToOpen;
};

using benchlist::Accents;

// A control of the main window, found by its object name as the tests find it.
template <typename T> T& control(TForm1& form, const char* name) {
    return *form.findChild<T*>(QString::fromLatin1(name));
}

// A folder with the list of that many entries beside a made-up executable, written once.
const QTemporaryDir& listFolder(int32_t entries, Accents accents = Accents::Windows1252) {
    static std::map<std::pair<int32_t, Accents>, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[{entries, accents}];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const std::string text = benchlist::realisticListCsv(entries, accents);
        FILE* file = std::fopen(folder->filePath("dialdex.csv").toLocal8Bit().constData(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return *folder;
}

std::unique_ptr<Program> startProgram(int32_t entries, Accents accents = Accents::Windows1252) {
    static BenchDialogs dialogs;
    DialogService::install(&dialogs);
    auto program = std::make_unique<Program>(listFolder(entries, accents).filePath("dialdex"));
    program->show();
    QCoreApplication::processEvents();
    return program;
}

int32_t entriesOf(const benchmark::State& state) {
    return static_cast<int32_t>(state.range(0));
}

double secondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the command and, in turn with it, its reference, each first every other time so that neither always meets
// what the other left behind; prepare runs untimed before each. The benchmark's time is the command's. A reference
// that does a part of its work (one part in referenceScale) counts as that many times its time.
void timedWithReference(benchmark::State& state, const std::function<void()>& prepare,
                        const std::function<void()>& command, const std::function<void()>& reference,
                        double referenceScale = 1) {
    double commands = 0;
    double references = 0;
    bool referenceFirst = false;
    for (auto _ : state) {
        if (referenceFirst)
            references += secondsOf(reference);
        prepare();
        const double took = secondsOf([&] {
            command();
            QCoreApplication::processEvents();
        });
        if (!referenceFirst)
            references += secondsOf(reference);
        referenceFirst = !referenceFirst;
        commands += took;
        state.SetIterationTime(took);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["reference_ms"] = 1000 * referenceScale * references / runs;
    state.counters["ratio"] = commands / (referenceScale * references);
}

// The rows' texts one string per cell, as a plain C++ program would keep them.
std::vector<std::vector<std::string>> rowsAsStrings(const PhoneTable& table) {
    std::vector<std::vector<std::string>> rows(static_cast<size_t>(table.RowCount()));
    for (int32_t r = 0; r < table.RowCount(); ++r)
        for (int32_t c = 0; c < table.ColCount(); ++c)
            rows[static_cast<size_t>(r)].emplace_back(table.CellText(c, r));
    return rows;
}

// std::sort of the rows below the title in the grid's order, on the same keys as the sort, made once.
class SortReference {
public:
    SortReference(const PhoneTable& table, int16_t sortColumn) : m_keys(table, stateFor(sortColumn)) {}
    void run() {
        std::vector<SortKeys::Key> keys = m_keys.keys();
        std::sort(keys.begin(), keys.end(),
                  [this](const SortKeys::Key& a, const SortKeys::Key& b) { return m_keys.compare(a, b) < 0; });
        benchmark::DoNotOptimize(keys.data());
    }

private:
    static GridSortState stateFor(int16_t sortColumn) {
        GridSortState state;
        state.SortColumn = sortColumn;
        return state;
    }
    SortKeys m_keys;
};

// The column with 20 values (Tab), whose ties the columns to its right break.
constexpr int16_t TabColumn = 2;

void BM_StartUpInProcess(benchmark::State& state) {
    listFolder(entriesOf(state));
    for (auto _ : state) {
        auto program = startProgram(entriesOf(state));
        benchmark::DoNotOptimize(program->Form1().phoneList().RowCount());
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}

// One line of that many fields: setting the column widths (and the rest of start-up) must grow only linearly.
void BM_WideListStartUp(benchmark::State& state) {
    QTemporaryDir folder;
    std::string line;
    for (int64_t i = 0; i < state.range(0); ++i)
        line += i ? ",a" : "a";
    FILE* file = std::fopen(folder.filePath("dialdex.csv").toLocal8Bit().constData(), "wb");
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
    for (auto _ : state) {
        auto program = std::make_unique<Program>(folder.filePath("dialdex"));
        program->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(program->Form1().phoneList().ColCount());
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}

void BM_TabToNamed(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    TabStrip& tabs = control<TabStrip>(program->Form1(), "TabSet");
    for (auto _ : state) {
        state.PauseTiming();
        tabs.SetTabIndex(0);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        tabs.SetTabIndex(1);
        QCoreApplication::processEvents();
    }
}

void BM_TabToAll(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    TabStrip& tabs = control<TabStrip>(program->Form1(), "TabSet");
    for (auto _ : state) {
        state.PauseTiming();
        tabs.SetTabIndex(1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        tabs.SetTabIndex(0);
        QCoreApplication::processEvents();
    }
}

GridSortState byName() {
    GridSortState sort;
    sort.SortColumn = 0;
    sort.direction = SortDirection::sdAscending;
    return sort;
}

// The first sort of the list as loaded, by name.
void BM_SortRows(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    const PhoneTable& loaded = program->Form1().phoneList();
    for (auto _ : state) {
        state.PauseTiming();
        PhoneTable table = loaded;
        state.ResumeTiming();
        SortRows(table, byName());
        benchmark::DoNotOptimize(table.Current());
    }
}

void BM_StdSortReference(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    const PhoneTable& loaded = program->Form1().phoneList();
    std::vector<int32_t> unsorted(static_cast<size_t>(loaded.RowCount() - 1));
    std::iota(unsorted.begin(), unsorted.end(), 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int32_t> rows = unsorted;
        state.ResumeTiming();
        std::sort(rows.begin(), rows.end(), [&loaded](int32_t a, int32_t b) {
            return compareRows(loaded, a, b, 0, SortDirection::sdAscending) < 0;
        });
        benchmark::DoNotOptimize(rows.data());
    }
}

// Sort On by the Tab column, from the list in its master order each time; the reference sorts the same rows.
void BM_SortOn(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    GridView& grid = control<GridView>(form, "DataGrid");
    grid.SetSortColumn(TabColumn);
    SortReference reference(grid.table(), TabColumn);
    timedWithReference(
        state,
        [&] {
            // Sort Off, then the master order back through a tab change.
            if (form.sortActive())
                control<QToolButton>(form, "SortBtn").click();
            control<TabStrip>(form, "TabSet").SetTabIndex(1);
            control<TabStrip>(form, "TabSet").SetTabIndex(0);
            QCoreApplication::processEvents();
        },
        [&] { control<QToolButton>(form, "SortBtn").click(); }, [&] { reference.run(); });
}

// With sorting on, a named tab, then back to "All": the whole list is put back and sorted.
void BM_BackToAllSorted(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    control<GridView>(form, "DataGrid").SetSortColumn(TabColumn);
    SortReference reference(form.phoneList(), TabColumn);
    control<QToolButton>(form, "SortBtn").click();
    QCoreApplication::processEvents();
    timedWithReference(
        state,
        [&] {
            control<TabStrip>(form, "TabSet").SetTabIndex(1);
            QCoreApplication::processEvents();
        },
        [&] { control<TabStrip>(form, "TabSet").SetTabIndex(0); }, [&] { reference.run(); });
}

// Sort Off sorts the sorted list once more.
void BM_SortOff(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    control<GridView>(form, "DataGrid").SetSortColumn(TabColumn);
    SortReference reference(form.phoneList(), TabColumn);
    timedWithReference(
        state,
        [&] {
            control<QToolButton>(form, "SortBtn").click();
            QCoreApplication::processEvents();
        },
        [&] { control<QToolButton>(form, "SortBtn").click(); }, [&] { reference.run(); });
}

void BM_EditModeOnAndOff(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    std::vector<std::vector<std::string>> rows = rowsAsStrings(form.phoneList());
    timedWithReference(
        state, [] {},
        [&] {
            control<QToolButton>(form, "EditBtn").click();
            QCoreApplication::processEvents();
            control<QToolButton>(form, "EditBtn").click();
        },
        [&] {
            for (size_t r = 0; r < rows.size(); ++r)
                rows[r].insert(rows[r].begin(), std::to_string(r));
            for (auto& row : rows)
                row.erase(row.begin());
        });
}

// In edit mode, on the middle row or the third column, each command undone untimed; the reference inserts or
// erases one handle in the middle of a vector of as many rows.
template <typename Undo>
void editCommand(benchmark::State& state, const char* popupItem, Undo undo, bool onColumn, bool inserts) {
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    control<QToolButton>(form, "EditBtn").click();
    QCoreApplication::processEvents();
    PhoneTable& table = control<GridView>(form, "DataGrid").table();
    QAction& command = control<QAction>(form, popupItem);
    std::vector<TableRow> handles(static_cast<size_t>(table.RowCount()));
    for (int32_t r = 0; r < table.RowCount(); ++r)
        handles[static_cast<size_t>(r)] = table.RowCells(r).block();
    bool undone = true;
    timedWithReference(
        state,
        [&] {
            if (!undone)
                undo(table);
            QCoreApplication::processEvents();
            table.SelectCell(onColumn ? 3 : 1, onColumn ? 2 : table.RowCount() / 2);
            undone = false;
        },
        [&] { command.trigger(); },
        [&] {
            // The vector grows or shrinks by one row a run, which changes nothing that matters at these sizes.
            const auto middle = handles.begin() + static_cast<std::ptrdiff_t>(handles.size() / 2);
            if (inserts)
                benchmark::DoNotOptimize(handles.insert(middle, TableRow()));
            else
                handles.erase(middle);
        });
}

void BM_InsertRow(benchmark::State& state) {
    editCommand(
        state, "InsertRow", [](PhoneTable& table) { table.RemoveRows(table.SelectionRect().Top); }, false, true);
}

void BM_DeleteRow(benchmark::State& state) {
    editCommand(
        state, "DeleteRow", [](PhoneTable& table) { table.InsertRows(table.SelectionRect().Top); }, false, false);
}

void BM_InsertColumn(benchmark::State& state) {
    editCommand(
        state, "InsertCol", [](PhoneTable& table) { table.RemoveCol(table.SelectionRect().Left); }, true, true);
}

void BM_DeleteColumn(benchmark::State& state) {
    editCommand(
        state, "DeleteCol", [](PhoneTable& table) { table.InsertCol(table.SelectionRect().Left); }, true, false);
}

// Undo (or redo) of a Delete Row in the middle of the list, through the window's Undo (or Redo) item, the other way
// back untimed between runs; the reference erases (or inserts) one handle in the middle of a vector of as many rows.
void undoOrRedoDeleteRow(benchmark::State& state, bool redo) {
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    control<QToolButton>(form, "EditBtn").click();
    QCoreApplication::processEvents();
    PhoneTable& table = control<GridView>(form, "DataGrid").table();
    table.SelectCell(1, table.RowCount() / 2);
    control<QAction>(form, "DeleteRow").trigger();
    QCoreApplication::processEvents();
    QAction& timed = control<QAction>(form, redo ? "Redo" : "Undo");
    QAction& untimed = control<QAction>(form, redo ? "Undo" : "Redo");
    std::vector<TableRow> handles(static_cast<size_t>(table.RowCount()));
    bool taken = !redo;
    timedWithReference(
        state,
        [&] {
            if (taken)
                untimed.trigger();
            QCoreApplication::processEvents();
            taken = true;
        },
        [&] { timed.trigger(); },
        [&] {
            const auto middle = handles.begin() + static_cast<std::ptrdiff_t>(handles.size() / 2);
            if (redo)
                handles.erase(middle);
            else
                benchmark::DoNotOptimize(handles.insert(middle, TableRow()));
        });
    if (form.history().stack().count() != 1)
        state.SkipWithError("the history does not hold the one Delete Row");
}

void BM_UndoDeleteRow(benchmark::State& state) {
    undoOrRedoDeleteRow(state, false);
}

void BM_RedoDeleteRow(benchmark::State& state) {
    undoOrRedoDeleteRow(state, true);
}

size_t heapInUse() {
    return mallinfo2().uordblks;
}

// 1,000 steps through the window's commands, on rows spread over the list, a quarter each: Insert Row, Paste Row
// of a copied row, a paste into one cell, Delete Row. Counted: what the history says it holds, and how much the heap
// grew from the list in edit mode before them (the rows the steps added to the list included); then what one Delete
// Column step holds.
void BM_ThousandSteps(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    control<QToolButton>(form, "EditBtn").click();
    QCoreApplication::processEvents();
    GridView& grid = control<GridView>(form, "DataGrid");
    PhoneTable& table = grid.table();
    table.SelectCell(1, 2);
    control<QAction>(form, "CopyRow").trigger();
    QGuiApplication::clipboard()->setText(QStringLiteral("Pasted over one cell"));
    QAction* const commands[] = {&control<QAction>(form, "InsertRow"), &control<QAction>(form, "PasteRow"), nullptr,
                                 &control<QAction>(form, "DeleteRow")};
    constexpr int Steps = 1000;
    constexpr double MiB = 1 << 20;
    for (auto _ : state) {
        const size_t before = heapInUse();
        for (int i = 0; i < Steps; ++i) {
            table.SelectCell(1 + i % 3, 2 + static_cast<int32_t>(int64_t{i} * 7919 % (table.RowCount() - 3)));
            if (QAction* command = commands[i % 4])
                command->trigger();
            else
                grid.PasteAtCurrent();
        }
        QCoreApplication::processEvents();
        state.counters["steps"] = form.history().stack().count();
        state.counters["history_MiB"] = static_cast<double>(form.history().memoryBytes()) / MiB;
        state.counters["heap_growth_MiB"] = (static_cast<double>(heapInUse()) - static_cast<double>(before)) / MiB;
        // Beside them, one step that must hold a whole column of the list.
        const size_t held = form.history().memoryBytes();
        table.SelectCell(3, 2);
        control<QAction>(form, "DeleteCol").trigger();
        state.counters["delete_column_MiB"] = static_cast<double>(form.history().memoryBytes() - held) / MiB;
    }
}

// The font command with a font one pixel larger, then smaller again: every row height and column width anew. The
// reference measures every cell of every hundredth row, counted a hundred times.
void fontChange(benchmark::State& state, Accents accents) {
    auto program = startProgram(entriesOf(state), accents);
    TForm1& form = program->Form1();
    const PhoneTable& table = form.phoneList();
    timedWithReference(
        state, [] {}, [&] { control<QAction>(form, "Font").trigger(); },
        [&] {
            const GridView& grid = control<GridView>(form, "DataGrid");
            const QFontMetrics metrics(grid.font(), &grid);
            int widest = 0;
            for (int32_t r = 0; r < table.RowCount(); r += 100)
                for (int32_t c = 0; c < table.ColCount(); ++c)
                    widest = std::max(widest, metrics.horizontalAdvance(cellDisplayText(table.CellText(c, r))));
            benchmark::DoNotOptimize(widest);
        },
        100);
}

void BM_FontChange(benchmark::State& state) {
    fontChange(state, Accents::Windows1252);
}

void BM_FontChangeAscii(benchmark::State& state) {
    fontChange(state, Accents::Ascii);
}

void BM_FindNoHit(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    GridView& grid = control<GridView>(program->Form1(), "DataGrid");
    const PhoneTable& table = grid.table();
    timedWithReference(
        state, [] {}, [&] { benchmark::DoNotOptimize(grid.FindFirstCell("no such text", 0)); },
        [&] {
            bool found = false;
            for (int32_t r = table.FixedRows(); r < table.RowCount(); ++r)
                for (int32_t c = table.FixedCols(); c < table.ColCount(); ++c)
                    found = found || cellMatches(table.CellText(c, r), "no such text", 0);
            benchmark::DoNotOptimize(found);
        });
}

// The save, and its reference (a plain buffered write of the same bytes, then fsync) taken in turn with it, so
// that both see the same state of the machine and its disk. The time is the save's; "reference" is the write's,
// and "ratio" the sum of the saves over the sum of the writes.
void BM_Save(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    const std::string bytes = csvText(form.phoneList());
    const QByteArray path = listFolder(entriesOf(state)).filePath("reference.csv").toLocal8Bit();
    const auto write = [&] {
        FILE* file = std::fopen(path.constData(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fflush(file);
        ::fsync(fileno(file));
        std::fclose(file);
    };
    double saves = 0;
    double writes = 0;
    bool writeFirst = false;
    for (auto _ : state) {
        // Each goes first every other time, so neither is always the one that meets what the other left the disk.
        if (writeFirst)
            writes += secondsOf(write);
        const double save = secondsOf([&form] { control<QToolButton>(form, "SaveBtn").click(); });
        if (!writeFirst)
            writes += secondsOf(write);
        writeFirst = !writeFirst;
        saves += save;
        state.SetIterationTime(save);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["reference_ms"] = 1000 * writes / runs;
    state.counters["ratio"] = saves / writes;
}

// 100,000 cards imported in edit mode through the File menu, the layout's question answered once before; each import
// is undone untimed.
void BM_ImportCards(benchmark::State& state) {
    constexpr int Cards = 100000;
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    const QString path = listFolder(entriesOf(state)).filePath("cards.vcf");
    {
        const std::string cards = benchcontacts::sampleCards(Cards);
        FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
        std::fwrite(cards.data(), 1, cards.size(), file);
        std::fclose(file);
    }
    BenchDialogs::fileToOpen = path;
    control<QToolButton>(form, "EditBtn").click();
    QCoreApplication::processEvents();
    QAction& import = control<QAction>(form, "Import");
    QAction& undo = control<QAction>(form, "Undo");
    const int32_t rowsBefore = form.phoneList().RowCount();
    const int32_t phoneColumn = form.modemDialog().settings().phoneColumn;
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    import.trigger();
    timedWithReference(
        state,
        [&] {
            undo.trigger();
            QCoreApplication::processEvents();
        },
        [&] { import.trigger(); },
        [&] {
            const ContactList contacts = readContactFile(path.toStdString());
            const std::vector<std::string> titles = listTitles(form.phoneList(), {1, 1});
            benchmark::DoNotOptimize(planImport(form.phoneList(), {1, 1}, phoneColumn, contacts,
                                                defaultChoice(contacts, titles, phoneColumn))
                                         .rows.data());
        });
    state.counters["rows_added"] = form.phoneList().RowCount() - rowsBefore;
}

void sizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void withReference(benchmark::internal::Benchmark* bench) {
    bench->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
}

} // namespace

BENCHMARK(BM_StartUpInProcess)->Apply(sizes);
BENCHMARK(BM_WideListStartUp)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TabToNamed)->Apply(sizes);
BENCHMARK(BM_TabToAll)->Apply(sizes);
BENCHMARK(BM_SortRows)->Apply(sizes);
BENCHMARK(BM_StdSortReference)->Apply(sizes);
// Also at 2,000,000 entries, where the sort must grow no faster than n log n.
BENCHMARK(BM_SortOn)->Apply(withReference)->Arg(2000000);
BENCHMARK(BM_BackToAllSorted)->Apply(withReference);
BENCHMARK(BM_SortOff)->Apply(withReference);
BENCHMARK(BM_EditModeOnAndOff)->Apply(withReference);
BENCHMARK(BM_InsertRow)->Apply(withReference);
BENCHMARK(BM_DeleteRow)->Apply(withReference);
BENCHMARK(BM_InsertColumn)->Apply(withReference);
BENCHMARK(BM_DeleteColumn)->Apply(withReference);
BENCHMARK(BM_UndoDeleteRow)->Apply(withReference);
BENCHMARK(BM_RedoDeleteRow)->Apply(withReference);
BENCHMARK(BM_ThousandSteps)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_FontChange)->Apply(withReference);
BENCHMARK(BM_FontChangeAscii)->Apply(withReference);
BENCHMARK(BM_FindNoHit)->Apply(withReference);
BENCHMARK(BM_ImportCards)->Apply(withReference);
BENCHMARK(BM_Save)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
