// A search that finds nothing scans every cell of the largest list: matched byte for byte, by what the cells show
// (plain ASCII cells are taken as they are), and by what they show when every name is an old Windows-1252 cell.
#include "SampleList.h"

#include "core/CellFinder.h"
#include "io/CellCodec.h"

#include <benchmark/benchmark.h>

using dialdex::cellShownAsUtf8;

namespace {

constexpr int32_t LargestList = 16368 / 8 - 1;

void runFailedSearch(benchmark::State& state, const dialdex::PhoneTable& table, bool shownText) {
    dialdex::CellFinder finder;
    if (shownText)
        finder.setShownText(cellShownAsUtf8);
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.FindFirstCell(table, "Zebedee", 0));
}

void BM_FindByBytes(benchmark::State& state) {
    runFailedSearch(state, makeSampleList(LargestList), false);
}
BENCHMARK(BM_FindByBytes)->Unit(benchmark::kMicrosecond);

void BM_FindByShownText(benchmark::State& state) {
    runFailedSearch(state, makeSampleList(LargestList), true);
}
BENCHMARK(BM_FindByShownText)->Unit(benchmark::kMicrosecond);

void BM_FindByShownTextOldNames(benchmark::State& state) {
    dialdex::PhoneTable table = makeSampleList(LargestList);
    for (int32_t row = 1; row < table.RowCount(); ++row)
        table.SetCellText(0, row, table.CellText(0, row) + " M\xfcller");
    runFailedSearch(state, table, true);
}
BENCHMARK(BM_FindByShownTextOldNames)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
