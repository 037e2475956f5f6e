// The main window's commands on a list of 100,000 entries, through the real widgets on the offscreen
// platform: start-up (load, master list, tabs, measuring), tab changes, sorting, edit mode and saving.
#include "SampleList.h"
#include "app/Form1.h"
#include "app/Program.h"
#include "core/CsvFile.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <memory>

using namespace dialdex;

namespace {

constexpr int32_t Entries = 100000;

// A folder with the sample list beside a made-up executable, written once for all benchmarks.
const QTemporaryDir& listFolder() {
    static QTemporaryDir folder;
    static const bool written = [] {
        WriteCsvFile(MakeSampleList(Entries), folder.filePath("dialdex.csv").toStdString());
        return true;
    }();
    (void)written;
    return folder;
}

std::unique_ptr<Program> startProgram() {
    auto program = std::make_unique<Program>(listFolder().filePath("dialdex"));
    program->show();
    QCoreApplication::processEvents();
    return program;
}

void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        auto program = startProgram();
        benchmark::DoNotOptimize(program->Form1().DataGrid->table().RowCount());
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

void BM_TabChange(benchmark::State& state) {
    auto program = startProgram();
    TabStrip& tabs = *program->Form1().TabSet;
    for (auto _ : state) {
        tabs.SetTabIndex(1);
        tabs.SetTabIndex(0);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_TabChange)->Unit(benchmark::kMillisecond);

void BM_SortCommand(benchmark::State& state) {
    auto program = startProgram();
    TForm1& form = program->Form1();
    for (auto _ : state) {
        form.SortBtn->click();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SortCommand)->Unit(benchmark::kMillisecond);

void BM_EditModeInAndOut(benchmark::State& state) {
    auto program = startProgram();
    TForm1& form = program->Form1();
    for (auto _ : state) {
        form.EditBtn->click();
        form.EditBtn->click();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_EditModeInAndOut)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    auto program = startProgram();
    TForm1& form = program->Form1();
    for (auto _ : state)
        form.SaveBtn->click();
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
