// Sorting and column measuring on a generated list of 100,000 entries with 8 columns.
#include "core/ColumnFitting.h"
#include "core/PhoneTable.h"
#include "core/Sorting.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

using namespace dialdex;

namespace {

constexpr int32_t Entries = 100000;
constexpr int32_t Columns = 8;

// Names and towns repeat as in a real list; column 6 holds the same text in every row.
const PhoneTable& generatedList() {
    static const PhoneTable table = [] {
        const char* first[] = {"Anna", "Bernd", "Clara", "david", "Emil", "Frida", "Gustav", "hanna", "Ida", "Jonas"};
        const char* towns[] = {"Berlin", "Hamburg", "Munich", "Cologne", "Frankfurt", "Stuttgart", "", "Bonn"};
        std::mt19937 random(42);
        PhoneTable t;
        t.SetColCount(Columns);
        t.SetRowCount(Entries + 1);
        const char* titles[] = {"Name", "First", "Town", "Street", "Phone", "Fax", "Tab", "Note"};
        for (int32_t c = 0; c < Columns; ++c)
            t.SetCellText(c, 0, titles[c]);
        for (int32_t r = 1; r <= Entries; ++r) {
            t.SetCellText(0, r, "Name" + std::to_string(random() % 30000));
            t.SetCellText(1, r, first[random() % 10]);
            t.SetCellText(2, r, towns[random() % 8]);
            t.SetCellText(3, r, "Street " + std::to_string(random() % 500));
            t.SetCellText(4, r, "0" + std::to_string(100000000 + random() % 900000000));
            t.SetCellText(5, r, random() % 3 ? "" : "0" + std::to_string(random()));
            t.SetCellText(6, r, "Friends");
            t.SetCellText(7, r, std::to_string(r));
        }
        t.SelectCell(0, Entries / 2);
        return t;
    }();
    return table;
}

void sortBench(benchmark::State& state, int16_t column, SortDirection direction) {
    GridSortState sort;
    sort.SortColumn = column;
    sort.direction = direction;
    for (auto _ : state) {
        state.PauseTiming();
        PhoneTable table = generatedList();
        state.ResumeTiming();
        SortRows(table, sort);
        benchmark::DoNotOptimize(table.Current());
    }
    state.SetItemsProcessed(state.iterations() * Entries);
}

void BM_SortNameAscending(benchmark::State& state) {
    sortBench(state, 0, SortDirection::sdAscending);
}
void BM_SortNameDescending(benchmark::State& state) {
    sortBench(state, 0, SortDirection::sdDescending);
}
void BM_SortTownAscending(benchmark::State& state) {
    sortBench(state, 2, SortDirection::sdAscending);
}
// Every row ties on the sort column and on nothing after it but the last column, which never breaks a tie.
void BM_SortEqualColumn(benchmark::State& state) {
    sortBench(state, 6, SortDirection::sdAscending);
}
void BM_SortEqualColumnDescending(benchmark::State& state) {
    sortBench(state, 6, SortDirection::sdDescending);
}

void BM_SortAlreadySorted(benchmark::State& state) {
    PhoneTable sorted = generatedList();
    SortRows(sorted, GridSortState{});
    for (auto _ : state) {
        state.PauseTiming();
        PhoneTable table = sorted;
        state.ResumeTiming();
        SortRows(table, GridSortState{});
        benchmark::DoNotOptimize(table.Current());
    }
    state.SetItemsProcessed(state.iterations() * Entries);
}

void BM_MeasureColumnWidths(benchmark::State& state) {
    const PhoneTable& table = generatedList();
    // Cheap stand-in for font metrics, so the benchmark shows the scan and the cache.
    const auto measure = [](const std::string& text) { return static_cast<int>(text.size()) * 7; };
    for (auto _ : state)
        benchmark::DoNotOptimize(dialdex::measureColumnWidths(table, measure));
    state.SetItemsProcessed(state.iterations() * Entries * Columns);
}

} // namespace

BENCHMARK(BM_SortNameAscending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNameDescending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTownAscending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEqualColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEqualColumnDescending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAlreadySorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureColumnWidths)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
