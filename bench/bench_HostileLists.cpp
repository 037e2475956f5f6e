// Start-up of the whole program on hostile phone lists: wide, tall, empty lines, huge fields, NUL bytes, at sizes up
// to 16 MiB, and real lists of the same sizes. Each start runs in a process of its own (offscreen), from the creation
// of the windows to the first painted window; the peak memory is the process's own, from the system. Every shape
// must either load or be refused within 2 s and 1 GiB (counter within_bounds = 1), and a real list must load in
// time linear in its size (compare us_per_MiB across sizes).
//
//     build/bench/bench_HostileLists --benchmark_counters_tabular=true
#include "SampleList.h"

#include "app/Form1.h"
#include "app/Program.h"
#include "core/CsvFile.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr double SecondsBound = 2.0;
constexpr double MiBBound = 1024.0;
// A start that goes wrong must not take the machine with it.
constexpr rlim_t AddressSpaceCap = rlim_t(6) << 30;
constexpr unsigned SecondsCap = 60;

constexpr size_t KiB = 1024;
constexpr size_t MiB = 1024 * KiB;

std::string repeated(const std::string& unit, size_t bytes) {
    std::string text;
    text.reserve(bytes + unit.size());
    while (text.size() + unit.size() <= bytes)
        text += unit;
    return text;
}

// A list whose every entry names a tab of its own: a "Tab" column of that many distinct names.
std::string distinctTabs(size_t tabs) {
    std::string text = "Name,Tab\r\n";
    for (size_t n = 0; n < tabs; ++n)
        text += "a,t" + std::to_string(n) + "\r\n";
    return text;
}

// A made-up list of about that many bytes, the way people keep them.
std::string realList(size_t bytes) {
    const int32_t entries = static_cast<int32_t>(std::max<size_t>(1, bytes / 130));
    return dialdex::csvText(makeSampleList(entries));
}

struct Shape {
    const char* name;
    std::function<std::string(size_t)> make;
    // A shape whose bytes do not depend on the size asked for is started once.
    bool sized = true;
};

const Shape Shapes[] = {
    {"wide", [](size_t n) { return repeated("a,", n); }},
    {"wide at the column limit", [](size_t n) { return repeated(repeated("a,", 2 * 32765) + "a\r\n", n); }},
    {"tall", [](size_t n) { return repeated("a\r\n", n); }},
    {"empty lines", [](size_t n) { return repeated("\r\n", n); }},
    {"LF lines", [](size_t n) { return repeated("\n", n); }},
    {"wide line, then empty lines", [](size_t n) { return repeated(",", n / 2) + "x\r\n" + repeated("\r\n", n / 2); }},
    {"square at the cell limit", [](size_t) { return repeated(",", 4095) + "x\r\n" + repeated("\r\n", 2 * 4095); },
     false},
    {"one huge field", [](size_t n) { return repeated("x", n); }},
    {"huge quoted fields", [](size_t n) { return repeated("\"" + repeated("y", n / 4) + "\",", n); }},
    {"NULs", [](size_t n) { return std::string(n, '\0'); }},
    {"NULs and commas", [](size_t n) { return repeated(std::string("\0,", 2), n); }},
    // About ten bytes a tab.
    {"distinct tabs", [](size_t n) { return distinctTabs(n / 10); }},
    {"16k distinct tabs", [](size_t) { return distinctTabs(16384); }, false},
    {"real list", realList},
};

struct Outcome {
    double seconds = 0;
    double peakMiB = 0;
    int32_t rows = 0;
    int32_t cols = 0;
    bool refused = false;
    bool finished = false;
};

// Answers every message box at once, noting whether the list was refused.
class Answers : public DialogService {
public:
    MessageAnswer showMessage(QWidget*, const MessageRequest& request) override {
        refused = refused || request.text.contains("too big to load") || request.text.contains("not a regular file");
        return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    bool refused = false;
};

Outcome startOn(const fs::path& folder) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        rlimit cap{AddressSpaceCap, AddressSpaceCap};
        setrlimit(RLIMIT_AS, &cap);
        alarm(SecondsCap);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Qt's remarks about the offscreen platform would break up the table.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        int argc = 1;
        char name[] = "bench_HostileLists";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        Answers answers;
        DialogService::install(&answers);
        const auto started = std::chrono::steady_clock::now();
        Outcome outcome;
        {
            Program program(QString::fromStdString((folder / "dialdex").string()));
            program.show();
            QCoreApplication::processEvents();
            // The first picture of the window, the grid's cells included.
            (void)program.Form1().grab();
            outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            outcome.rows = program.Form1().phoneList().RowCount();
            outcome.cols = program.Form1().phoneList().ColCount();
            outcome.refused = answers.refused;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        outcome.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        outcome.finished = true;
        (void)!write(pipeFds[1], &outcome, sizeof outcome);
        // The program's exit path is not what is measured here.
        _exit(0);
    }
    close(pipeFds[1]);
    Outcome outcome;
    const bool got = read(pipeFds[0], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got)
        outcome = {};
    return outcome;
}

void BM_StartOn(benchmark::State& state, const Shape& shape, size_t bytes) {
    const fs::path folder = fs::temp_directory_path() / ("dialdex-hostile-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string list = shape.make(bytes);
    std::ofstream(folder / "dialdex.csv", std::ios::binary) << list;
    Outcome outcome;
    for (auto _ : state) {
        outcome = startOn(folder);
        state.SetIterationTime(outcome.finished ? outcome.seconds : SecondsCap);
    }
    fs::remove_all(folder);
    state.counters["MiB_file"] = static_cast<double>(list.size()) / MiB;
    state.counters["peak_MiB"] = outcome.peakMiB;
    state.counters["rows"] = outcome.rows;
    state.counters["cols"] = outcome.cols;
    state.counters["refused"] = outcome.refused ? 1 : 0;
    state.counters["us_per_MiB"] = outcome.seconds * 1e6 / (static_cast<double>(list.size()) / MiB);
    state.counters["within_bounds"] =
        outcome.finished && outcome.seconds <= SecondsBound && outcome.peakMiB <= MiBBound ? 1 : 0;
}

const bool registered = [] {
    for (const Shape& shape : Shapes)
        for (const size_t bytes : {64 * KiB, 1 * MiB, 16 * MiB})
            if (shape.sized || bytes == 64 * KiB)
                benchmark::RegisterBenchmark(
                    (std::string(shape.name) + "/" + std::to_string(bytes / KiB) + "KiB").c_str(), BM_StartOn, shape,
                    bytes)
                    ->UseManualTime()
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
