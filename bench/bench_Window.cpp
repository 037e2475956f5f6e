// The main window's commands on realistic lists of 100,000 and 1,000,000 entries (bench/RealisticList.h), through
// the real widgets on the offscreen platform with the real fonts and the real Resize. Each goal that is a ratio has
// its reference here too, run on the same rows in the same process:
//   BM_SortRows          against BM_StdSortReference (std::sort of the same rows with the same comparison)
//   BM_Save              against a plain buffered write of the same bytes, then fsync, taken in turn with it
// Start-up, peak memory and exit are measured on the whole process by bench/whole-process.sh.
#include "RealisticList.h"
#include "app/Form1.h"
#include "app/Program.h"
#include "core/CsvFile.h"
#include "core/Sorting.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"
#include "widgets/SearchDialog.h"
#include "widgets/TabStrip.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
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
};

// A folder with the list of that many entries beside a made-up executable, written once.
const QTemporaryDir& listFolder(int32_t entries) {
    static std::map<int32_t, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[entries];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const std::string text = benchlist::realisticListCsv(entries);
        FILE* file = std::fopen(folder->filePath("dialdex.csv").toLocal8Bit().constData(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return *folder;
}

std::unique_ptr<Program> startProgram(int32_t entries) {
    static BenchDialogs dialogs;
    DialogService::install(&dialogs);
    auto program = std::make_unique<Program>(listFolder(entries).filePath("dialdex"));
    program->show();
    QCoreApplication::processEvents();
    return program;
}

int32_t entriesOf(const benchmark::State& state) {
    return static_cast<int32_t>(state.range(0));
}

void BM_StartUpInProcess(benchmark::State& state) {
    listFolder(entriesOf(state));
    for (auto _ : state) {
        auto program = startProgram(entriesOf(state));
        benchmark::DoNotOptimize(program->Form1().DataGrid->table().RowCount());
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
        benchmark::DoNotOptimize(program->Form1().DataGrid->table().ColCount());
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}

void BM_TabToNamed(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    TabStrip& tabs = *program->Form1().TabSet;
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
    TabStrip& tabs = *program->Form1().TabSet;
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
    const PhoneTable& loaded = program->Form1().DataGrid->table();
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
    const PhoneTable& loaded = program->Form1().DataGrid->table();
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

// The sort command as the user gives it, repainting included; every other click sorts a sorted list.
void BM_SortCommand(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    for (auto _ : state) {
        form.SortBtn->click();
        QCoreApplication::processEvents();
    }
}

void BM_EditModeOnAndOff(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    for (auto _ : state) {
        form.EditBtn->click();
        QCoreApplication::processEvents();
        form.EditBtn->click();
        QCoreApplication::processEvents();
    }
}

// In edit mode, on the middle row or the third column, each command undone untimed.
template <typename Command, typename Undo>
void editCommand(benchmark::State& state, Command command, Undo undo, bool onColumn) {
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    form.EditBtn->click();
    QCoreApplication::processEvents();
    PhoneTable& table = form.DataGrid->table();
    for (auto _ : state) {
        table.SelectCell(onColumn ? 3 : 1, onColumn ? 2 : table.RowCount() / 2);
        command(form);
        QCoreApplication::processEvents();
        state.PauseTiming();
        undo(form);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_InsertRow(benchmark::State& state) {
    editCommand(
        state, [](TForm1& form) { form.InsertRowClick(); },
        [](TForm1& form) { form.DataGrid->table().RemoveRows(form.DataGrid->table().SelectionRect().Top); }, false);
}

void BM_DeleteRow(benchmark::State& state) {
    editCommand(
        state, [](TForm1& form) { form.DeleteRowClick(); },
        [](TForm1& form) { form.DataGrid->table().InsertRows(form.DataGrid->table().SelectionRect().Top); }, false);
}

void BM_InsertColumn(benchmark::State& state) {
    editCommand(
        state, [](TForm1& form) { form.InsertColClick(); },
        [](TForm1& form) { form.DataGrid->table().RemoveCol(form.DataGrid->table().SelectionRect().Left); }, true);
}

void BM_DeleteColumn(benchmark::State& state) {
    editCommand(
        state, [](TForm1& form) { form.DeleteColClick(); },
        [](TForm1& form) { form.DataGrid->table().InsertCol(form.DataGrid->table().SelectionRect().Left); }, true);
}

// The font command with a font one pixel larger, then smaller again: every row height and column width anew.
void BM_FontChange(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    for (auto _ : state) {
        form.FontClick();
        QCoreApplication::processEvents();
    }
}

void BM_FindNoHit(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    GridView& grid = *program->Form1().DataGrid;
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.FindFirstCell("no such text", 0));
}

// The save, and its reference (a plain buffered write of the same bytes, then fsync) taken in turn with it, so
// that both see the same state of the machine and its disk. The time is the save's; "reference" is the write's,
// and "ratio" the sum of the saves over the sum of the writes.
void BM_Save(benchmark::State& state) {
    auto program = startProgram(entriesOf(state));
    TForm1& form = program->Form1();
    const std::string bytes = csvText(form.DataGrid->table());
    const QByteArray path = listFolder(entriesOf(state)).filePath("reference.csv").toLocal8Bit();
    const auto secondsOf = [](auto&& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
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
        const double save = secondsOf([&form] { form.SaveBtnClick(); });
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

void sizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_StartUpInProcess)->Apply(sizes);
BENCHMARK(BM_WideListStartUp)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TabToNamed)->Apply(sizes);
BENCHMARK(BM_TabToAll)->Apply(sizes);
BENCHMARK(BM_SortRows)->Apply(sizes);
BENCHMARK(BM_StdSortReference)->Apply(sizes);
BENCHMARK(BM_SortCommand)->Apply(sizes);
BENCHMARK(BM_EditModeOnAndOff)->Apply(sizes);
BENCHMARK(BM_InsertRow)->Apply(sizes);
BENCHMARK(BM_DeleteRow)->Apply(sizes);
BENCHMARK(BM_InsertColumn)->Apply(sizes);
BENCHMARK(BM_DeleteColumn)->Apply(sizes);
BENCHMARK(BM_FontChange)->Apply(sizes);
BENCHMARK(BM_FindNoHit)->Apply(sizes);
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
