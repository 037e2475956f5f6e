// Kills the program at random moments while it saves the phone list and while it writes the settings at close, and
// checks after every kill that each file is whole: the old one or the new one, never a mix or a part. Then starts the
// program again and checks that no temporary file is left beside them.
//
//     build/tools/dialdex-killtest [--kills N] [--entries N] [--seed N]
//
// Each run of the program is the real one (its windows on Qt's offscreen platform, its files in a folder of its own)
// in a child process, which this program kills with SIGKILL.
#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "app/Program.h"
#include "core/CsvFile.h"
#include "core/FileReading.h"
#include "core/PhoneTable.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using dialdex::PhoneTable;

namespace {

struct Options {
    int kills = 50;
    int entries = 20000;
    unsigned seed = std::random_device()();
};

std::string contentOf(const fs::path& path) {
    std::string content;
    dialdex::readRegularFile(path.string(), int64_t(1) << 30, content);
    return content;
}

void put(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Everything in the folder but the two files.
std::vector<std::string> strays(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "dialdex.csv" && name != "dialdex.INI")
            names.push_back(name);
    }
    return names;
}

// Answers every message box at once, as a user who clicks the first button would.
class Answers : public DialogService {
public:
    MessageAnswer showMessage(QWidget*, const MessageRequest& request) override {
        return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
};

// A child process running the program in folder; steps gets the running program and a way to tell the parent a
// number. The child never ends by itself: the parent kills it.
class ProgramRun {
public:
    ProgramRun(const fs::path& folder, const std::function<void(Program&, const std::function<void(int)>&)>& steps) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("pipe");
            std::exit(2);
        }
        std::fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
            int argc = 1;
            char name[] = "dialdex";
            char* argv[] = {name, nullptr};
            QApplication app(argc, argv);
            Answers answers;
            DialogService::install(&answers);
            Program program(QString::fromStdString((folder / "dialdex").string()));
            program.show();
            QCoreApplication::processEvents();
            const int out = fds[1];
            steps(program, [out](int value) { (void)!write(out, &value, sizeof value); });
            for (;;)
                pause();
        }
        close(fds[1]);
        m_fd = fds[0];
    }
    ~ProgramRun() {
        kill();
        close(m_fd);
    }

    // The next number the child told, or nothing when it has gone quiet for timeout.
    std::optional<int> next(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        pollfd pfd{m_fd, POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(timeout.count())) != 1)
            return std::nullopt;
        int value = 0;
        if (read(m_fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value))
            return std::nullopt;
        return value;
    }

    void kill() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
};

std::string versionOf(const PhoneTable& base, int version) {
    PhoneTable table;
    table.SetColCount(base.ColCount());
    table.SetRowCount(base.RowCount());
    for (int32_t r = 0; r < base.RowCount(); ++r)
        for (int32_t c = 0; c < base.ColCount(); ++c)
            table.SetCellText(c, r, base.CellText(c, r));
    table.SetCellText(0, 1, "version " + std::to_string(version));
    return dialdex::csvText(table);
}

int failures = 0;

void fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++failures;
}

// Starts the program on the folder and checks that no temporary is left once it is up.
void checkNextStart(const fs::path& folder, const std::string& round) {
    ProgramRun run(folder, [](Program&, const std::function<void(int)>& tell) { tell(1); });
    if (!run.next())
        return fail(round + ": the next start did not come up");
    for (const std::string& name : strays(folder))
        fail(round + ": left after the next start: " + name);
}

void killDuringSaves(const Options& options, std::mt19937& random, const fs::path& folder) {
    PhoneTable base;
    std::string list = "Name,Town,Phone,Tab\r\n";
    for (int i = 0; i < options.entries; ++i)
        list += "Entry " + std::to_string(i) + ",Town " + std::to_string(i % 97) + ",555 " + std::to_string(i) +
                (i % 3 ? ",Work\r\n" : ",Home\r\n");
    dialdex::readCsvText(base, list);

    int old = 0;
    int whole = 0;
    int leftBeforeRestart = 0;
    std::chrono::duration<double> saveTime{0.01};
    for (int round = 1; round <= options.kills; ++round) {
        put(folder / "dialdex.csv", versionOf(base, 0));
        ProgramRun run(folder, [](Program& program, const std::function<void(int)>& tell) {
            TForm1& form = program.Form1();
            // The list is changed behind the window's back, and saved with its button.
            PhoneTable& list = form.findChild<GridView*>(QStringLiteral("DataGrid"))->table();
            QToolButton& saveButton = *form.findChild<QToolButton*>(QStringLiteral("SaveBtn"));
            for (int version = 1;; ++version) {
                list.SetCellText(0, 1, "version " + std::to_string(version));
                tell(version);
                saveButton.click();
                tell(-version);
            }
        });
        // Let the saves settle into their pace, then kill at a random moment of one.
        const auto first = run.next();
        const auto started = std::chrono::steady_clock::now();
        const auto done = run.next();
        if (!first || !done)
            return fail("the program did not save");
        if (round == 1)
            saveTime = std::chrono::steady_clock::now() - started;
        std::uniform_real_distribution<double> moment(0.0, 1.2 * saveTime.count());
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        run.kill();
        int begun = -*done;
        int completed = -*done;
        while (const auto told = run.next(std::chrono::milliseconds(0))) {
            if (*told > 0)
                begun = *told;
            else
                completed = -*told;
        }
        const std::string content = contentOf(folder / "dialdex.csv");
        const std::string label = "save round " + std::to_string(round);
        if (content == versionOf(base, completed))
            ++old, ++whole;
        else if (begun > completed && content == versionOf(base, begun))
            ++whole;
        else
            fail(label + ": the list is neither the last saved nor the one being saved (" +
                 std::to_string(content.size()) + " bytes)");
        leftBeforeRestart += static_cast<int>(strays(folder).size());
        checkNextStart(folder, label);
    }
    std::printf("saves:  %d kills, %d lists whole (%d as last saved, %d as being saved), %d temporaries left by a "
                "kill, all gone at the next start\n",
                options.kills, whole, old, whole - old, leftBeforeRestart);
}

void killDuringClose(const Options& options, std::mt19937& random, const fs::path& folder) {
    const std::string oldSettings = "; kept by hand\r\n[Window]\r\nTop=20\r\nLeft=30\r\n[Modem]\r\nInit=old\r\n";
    const auto closeWithChanges = [](Program& program, const std::function<void(int)>& tell) {
        TForm1& form = program.Form1();
        form.move(123, 45);
        form.modemDialog().InitBox->setText(QStringLiteral("changed at close"));
        tell(1);
        form.close();
        tell(2);
    };

    // One close to its end shows what the new file is, and how long the close takes.
    put(folder / "dialdex.INI", oldSettings);
    std::string newSettings;
    std::chrono::duration<double> closeTime{};
    {
        ProgramRun run(folder, closeWithChanges);
        if (!run.next())
            return fail("the program did not start");
        const auto started = std::chrono::steady_clock::now();
        if (!run.next())
            return fail("the program did not close");
        closeTime = std::chrono::steady_clock::now() - started;
        newSettings = contentOf(folder / "dialdex.INI");
    }
    if (newSettings == oldSettings)
        return fail("the close wrote nothing");

    int old = 0;
    int fresh = 0;
    int leftBeforeRestart = 0;
    std::uniform_real_distribution<double> moment(0.0, 1.2 * closeTime.count());
    for (int round = 1; round <= options.kills; ++round) {
        put(folder / "dialdex.INI", oldSettings);
        const std::string list = contentOf(folder / "dialdex.csv");
        ProgramRun run(folder, closeWithChanges);
        if (!run.next())
            return fail("the program did not start");
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        run.kill();
        const std::string content = contentOf(folder / "dialdex.INI");
        const std::string label = "close round " + std::to_string(round);
        if (content == oldSettings)
            ++old;
        else if (content == newSettings)
            ++fresh;
        else
            fail(label + ": the settings are neither the old nor the new file:\n" + content);
        if (contentOf(folder / "dialdex.csv") != list)
            fail(label + ": the list changed");
        leftBeforeRestart += static_cast<int>(strays(folder).size());
        checkNextStart(folder, label);
    }
    std::printf("closes: %d kills, settings whole every time (%d old, %d new), %d temporaries left by a kill, all "
                "gone at the next start\n",
                options.kills, old, fresh, leftBeforeRestart);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--kills")
            options.kills = value;
        else if (name == "--entries")
            options.entries = value;
        else if (name == "--seed")
            options.seed = static_cast<unsigned>(value);
    }
    std::printf("seed %u\n", options.seed);
    std::mt19937 random(options.seed);
    const fs::path folder = fs::temp_directory_path() / ("dialdex-killtest-" + std::to_string(getpid()));
    fs::create_directories(folder);
    killDuringSaves(options, random, folder);
    killDuringClose(options, random, folder);
    fs::remove_all(folder);
    if (failures > 0) {
        std::printf("%d failures\n", failures);
        return 1;
    }
    std::printf("every file whole after every kill\n");
    return 0;
}
