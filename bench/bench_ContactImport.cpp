// Imports of other programs' contacts: 100,000 vCards and a mail program's CSV export of 100,000 entries read,
// matched and added to a list (each must take at most 2 s: within_bounds = 1), the list exported as vCard and CSV,
// and hostile files at the size an import reads, each in a process of its own, which must be imported or refused
// within 2 s and 1 GiB.
//
//     build/bench/bench_ContactImport --benchmark_counters_tabular=true
#include "SampleContacts.h"
#include "SampleList.h"

#include "core/ContactFile.h"
#include "core/ContactImport.h"
#include "core/DialdexError.h"
#include "core/ListExport.h"
#include "core/PhoneTable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace dialdex;

namespace {

constexpr int Entries = 100000;
constexpr double SecondsBound = 2.0;
constexpr double MiBBound = 1024.0;
constexpr double MiB = 1024.0 * 1024.0;
// Run as "bench_ContactImport --import FILE", the program imports the file and ends: 0 imported, 1 refused.
constexpr const char* ImportOption = "--import";

std::string scratchFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("dialdex-bench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Reads the file and adds its entries to a list of the usual columns, as the choice offered first says.
int32_t importFile(const std::string& path) {
    PhoneTable table;
    table.SetColCount(4);
    const char* const titles[] = {"Name", "Phone", "Town", "Tab"};
    for (int32_t c = 0; c < 4; ++c)
        table.SetCellText(c, 0, titles[c]);
    const ContactList contacts = readContactFile(path);
    const ImportPlan plan = planImport(table, {}, 1, contacts, defaultChoice(contacts, listTitles(table, {}), 1));
    applyImport(table, plan);
    return table.RowCount();
}

void importBenchmark(benchmark::State& state, const std::string& name, const std::string& text) {
    const std::string path = scratchFile(name);
    writeFile(path, text);
    double slowest = 0;
    int32_t rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rows = importFile(path);
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::filesystem::remove(path);
    state.counters["entries"] = Entries;
    state.counters["rows"] = rows;
    state.counters["MiB_file"] = static_cast<double>(text.size()) / MiB;
    state.counters["within_bounds"] = slowest <= SecondsBound ? 1 : 0;
}

void BM_ImportVCards(benchmark::State& state) {
    static const std::string cards = benchcontacts::sampleCards(Entries);
    importBenchmark(state, "cards.vcf", cards);
}
BENCHMARK(BM_ImportVCards)->Unit(benchmark::kMillisecond);

void BM_ImportMailProgramCsv(benchmark::State& state) {
    static const std::string csv = benchcontacts::sampleCsv(Entries);
    importBenchmark(state, "contacts.csv", csv);
}
BENCHMARK(BM_ImportMailProgramCsv)->Unit(benchmark::kMillisecond);

void BM_ExportVCards(benchmark::State& state) {
    static const PhoneTable table = makeSampleList(Entries);
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = listVCardText(ListRows(table), 2);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_ExportVCards)->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State& state) {
    static const PhoneTable table = makeSampleList(Entries);
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = listCsvText(ListRows(table));
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

// Files at the size an import reads (just below it), each made of one piece repeated.
struct Hostile {
    const char* name;
    const char* extension;
    std::function<std::string()> head;
    std::string piece;
    std::string tail;
};

const Hostile hostiles[] = {
    {"tiny cards", "vcf", [] { return std::string(); }, "BEGIN:VCARD\r\nTEL:1\r\nEND:VCARD\r\n", {}},
    {"one endless folded line",
     "vcf",
     [] { return std::string("BEGIN:VCARD\r\nNOTE:x"); },
     "\r\n " + std::string(72, 'y'),
     {}},
    {"one card of numbers", "vcf", [] { return std::string("BEGIN:VCARD\r\n"); }, "TEL:0123456789\r\n", {}},
    {"a photo of the whole size", "vcf", [] { return std::string("BEGIN:VCARD\r\nFN:Ann\r\nPHOTO;ENCODING=b:"); },
     std::string(1000, 'A'), "\r\nTEL:1\r\nEND:VCARD\r\n"},
    {"wide CSV records of short values",
     "csv",
     [] {
         std::string titles;
         for (int c = 0; c < 1000; ++c)
             titles += "T" + std::to_string(c) + ",";
         return titles + "\r\n";
     },
     "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z,",
     {}},
    {"one quoted CSV field of the whole size",
     "csv",
     [] { return std::string("Name,Note\r\nAnn,\""); },
     std::string(1000, 'x'),
     {}},
};

void BM_HostileFile(benchmark::State& state) {
    const Hostile& hostile = hostiles[state.range(0)];
    state.SetLabel(hostile.name);
    std::string text = hostile.head();
    const size_t size = static_cast<size_t>(MaxImportFileSize) - 4096;
    while (text.size() + hostile.piece.size() + hostile.tail.size() < size)
        text += hostile.piece;
    text += hostile.tail;
    const std::string path = scratchFile(std::string("hostile.") + hostile.extension);
    writeFile(path, text);
    text = std::string();
    double seconds = 0;
    double peakMiB = 0;
    int refused = 0;
    for (auto _ : state) {
        // A fresh process of this program, which tells its own peak memory: a forked one would count ours too.
        int report[2];
        if (::pipe(report) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(report[1], 1);
            ::execl("/proc/self/exe", "bench_ContactImport", ImportOption, path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(report[1]);
        char told[64] = {};
        const ssize_t got = ::read(report[0], told, sizeof told - 1);
        ::close(report[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peakMiB = got > 0 ? std::atof(told) / 1024.0 : 0;
        refused = WIFEXITED(status) && WEXITSTATUS(status) == 1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
            state.SkipWithError("the import died");
    }
    std::filesystem::remove(path);
    state.counters["MiB_file"] = static_cast<double>(size) / MiB;
    state.counters["peak_MiB"] = peakMiB;
    state.counters["refused"] = refused;
    state.counters["within_bounds"] = seconds <= SecondsBound && peakMiB <= MiBBound ? 1 : 0;
}
BENCHMARK(BM_HostileFile)
    ->DenseRange(0, static_cast<int>(std::size(hostiles)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

// The most memory this process has held, in KiB, as the system counts it.
long peakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == ImportOption) {
        int outcome = 0;
        try {
            importFile(argv[2]);
        } catch (const DialdexError&) {
            outcome = 1;
        }
        std::printf("%ld\n", peakKiB());
        return outcome;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
