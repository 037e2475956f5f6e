// The check after every save of which cells the file cannot hold, beside the save itself, on lists of 100,000 and
// 1,000,000 entries that hold no such cell (the common case: no row is read back). The writer notes the rows to check
// as it passes them, so BM_SaveAndCheck is to be compared with BM_Save.
#include "SampleList.h"

#include "core/CsvFile.h"
#include "core/PhoneTable.h"
#include "core/ReadBack.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

using namespace dialdex;

namespace {

const PhoneTable& sampleList(int32_t entries) {
    static std::map<int32_t, PhoneTable> lists;
    auto found = lists.find(entries);
    if (found == lists.end())
        found = lists.emplace(entries, makeSampleList(entries)).first;
    return found->second;
}

std::string scratchFile() {
    return (std::filesystem::temp_directory_path() / ("dialdex-bench-" + std::to_string(::getpid()) + ".csv")).string();
}

void BM_Save(benchmark::State& state) {
    const PhoneTable& table = sampleList(static_cast<int32_t>(state.range(0)));
    const std::string path = scratchFile();
    for (auto _ : state)
        WriteCsvFile(table, path);
    std::filesystem::remove(path);
}
BENCHMARK(BM_Save)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveAndCheck(benchmark::State& state) {
    const PhoneTable& table = sampleList(static_cast<int32_t>(state.range(0)));
    const std::string path = scratchFile();
    for (auto _ : state) {
        const ReadBackReport report = writeAndCheckReadBack(table, path);
        benchmark::DoNotOptimize(report.changedCells);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveAndCheck)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The check alone.
void BM_CheckReadBack(benchmark::State& state) {
    const PhoneTable& table = sampleList(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        const ReadBackReport report = checkReadBack(table);
        benchmark::DoNotOptimize(report.changedCells);
    }
}
BENCHMARK(BM_CheckReadBack)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every hundredth entry holds a quote, so its row is written and read back.
void BM_CheckReadBackWithQuotes(benchmark::State& state) {
    PhoneTable table = makeSampleList(static_cast<int32_t>(state.range(0)));
    for (int32_t r = 1; r < table.RowCount(); r += 100)
        table.SetCellText(6, r, "said \"call after 6\"");
    for (auto _ : state) {
        const ReadBackReport report = checkReadBack(table);
        benchmark::DoNotOptimize(report.changedCells);
    }
}
BENCHMARK(BM_CheckReadBackWithQuotes)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
