#include "SampleList.h"

#include "core/CsvFile.h"
#include "core/PhoneTable.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace dialdex;

namespace {

constexpr int32_t entries = 100000;

const PhoneTable& sampleList() {
    static const PhoneTable table = makeSampleList(entries);
    return table;
}

const std::string& sampleText() {
    static const std::string text = dialdex::csvText(sampleList());
    return text;
}

std::string scratchFile() {
    return (std::filesystem::temp_directory_path() / ("dialdex-bench-" + std::to_string(::getpid()) + ".csv")).string();
}

void BM_ReadCsvText(benchmark::State& state) {
    const std::string& text = sampleText();
    for (auto _ : state) {
        PhoneTable table;
        dialdex::readCsvText(table, text);
        benchmark::DoNotOptimize(table.RowCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadCsvText)->Unit(benchmark::kMillisecond);

void BM_CsvText(benchmark::State& state) {
    const PhoneTable& table = sampleList();
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = dialdex::csvText(table);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_CsvText)->Unit(benchmark::kMillisecond);

void BM_ReadCsvFile(benchmark::State& state) {
    const std::string path = scratchFile();
    WriteCsvFile(sampleList(), path);
    for (auto _ : state) {
        PhoneTable table;
        ReadCsvFile(table, path);
        benchmark::DoNotOptimize(table.RowCount());
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sampleText().size()));
}
BENCHMARK(BM_ReadCsvFile)->Unit(benchmark::kMillisecond);

// Includes the flush to disk that every save makes.
void BM_WriteCsvFile(benchmark::State& state) {
    const std::string path = scratchFile();
    for (auto _ : state)
        WriteCsvFile(sampleList(), path);
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sampleText().size()));
}
BENCHMARK(BM_WriteCsvFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
