#include "app/ToolIcons.h"
#include "modemsim/SimulatedModem.h"
#include "support/ModemTesting.h"
#include "support/PtyPair.h"
#include "support/ScratchFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QtTest>

#include <memory>

#include <csignal>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run {
    int exitCode = -1; // -1: it did not end normally in time
    QByteArray output;
};

Run run(const QString& program, const QStringList& arguments, int timeoutMs = 60000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    result.output = process.readAll();
    return result;
}

// A program's standard output alone, for tools that say other things on their error output.
Run runForOutput(const QString& program, const QStringList& arguments, int timeoutMs = 120000) {
    QProcess process;
    process.start(program, arguments);
    Run result;
    if (process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    else
        process.kill();
    process.waitForFinished();
    result.output = process.readAllStandardOutput();
    return result;
}

const QString AppId = QStringLiteral("org.dialdex.dialdex");
const QStringList Programs{"dialdex", "dialdex-modemsim", "dialdex-setting"};
const QStringList IconSizes{"16", "22", "24", "32", "48", "64", "128", "256"};

QStringList expectedFiles() {
    QStringList files{"usr/share/applications/" + AppId + ".desktop",
                      "usr/share/metainfo/" + AppId + ".metainfo.xml",
                      "usr/share/icons/hicolor/scalable/apps/dialdex.svg",
                      "usr/share/dialdex/examples/dialdex.csv",
                      "usr/share/doc/dialdex/copyright",
                      "usr/share/doc/dialdex/changelog.Debian.gz",
                      "usr/share/lintian/overrides/dialdex"};
    for (const QString& program : Programs)
        files << "usr/bin/" + program << "usr/share/man/man1/" + program + ".1.gz";
    for (const QString& size : IconSizes)
        files << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/dialdex.png").arg(size);
    files.sort();
    return files;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A gzip file's text, and whether it was made as Debian wants: the most compression, no name or time stored.
QByteArray gunzipped(const QString& path, bool& compressedAsDebianDoes) {
    const QByteArray bytes = readAll(path);
    const bool gzip = bytes.size() > 10 && bytes.startsWith("\x1f\x8b\x08");
    // Header: flags (no name, no comment), four bytes of time, extra flags (2: slowest, most compression).
    compressedAsDebianDoes = gzip && bytes[3] == 0 && bytes.mid(4, 4) == QByteArray(4, '\0') && bytes[8] == 2;
    return run("gzip", {"-dc", path}).output;
}

// A roff text as it reads, near enough to search: escaped dashes are dashes.
QString manText(const QByteArray& roff) {
    return QString::fromUtf8(roff).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

// What readelf says about a program: its sections, its dynamic section, its program headers and its symbols.
QByteArray elfFacts(const QString& path) {
    QByteArray facts;
    for (const char* what : {"-S", "-d", "-l", "--dyn-syms"})
        facts += run("readelf", {what, "-W", path}).output;
    return facts;
}

// Built with the hardening flags and installed stripped, without the compiler's notes.
void expectHardenedAndStripped(const QString& path) {
    const QByteArray facts = elfFacts(path);
    QVERIFY2(facts.contains("DYN (Position-Independent Executable file)"), qPrintable(path));
    QVERIFY2(facts.contains("GNU_RELRO"), qPrintable(path));
    QVERIFY2(facts.contains("BIND_NOW"), qPrintable(path));
    QVERIFY2(facts.contains("__stack_chk_fail"), qPrintable(path));
    // The sanitizer tree and a Debug build have no fortified calls.
    if (DIALDEX_FORTIFIED)
        QVERIFY2(QRegularExpression("__\\w+_chk@").match(QString::fromLatin1(facts)).hasMatch(), qPrintable(path));
    for (const char* section : {" .symtab ", " .debug_info ", " .comment ", " .note "})
        QVERIFY2(!facts.contains(section), qPrintable(path + " has" + section));
}

// The names a Depends field lists, without versions or alternatives.
QStringList dependencyNames(const QByteArray& depends) {
    QStringList names;
    for (const QString& item : QString::fromUtf8(depends).split(',', Qt::SkipEmptyParts))
        names << item.split('|').first().split('(').first().trimmed();
    names.sort();
    return names;
}

// The keys of a desktop file's [Desktop Entry] group, read as a launcher reads them.
QMap<QString, QString> desktopEntry(const QString& path) {
    QFile file(path);
    QMap<QString, QString> keys;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('['))
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.contains('='))
            keys.insert(line.section('=', 0, 0).trimmed(), line.section('=', 1).trimmed());
    }
    return keys;
}

QImage straight(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

void writeFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes.data(), static_cast<qint64>(bytes.size())) > 0,
             qPrintable(path));
}

// Where the program under test lies.
enum class Layout {
    LockedBin,      // the package's /usr/bin, which the user may not write to
    WritableBin,    // the package's /usr/bin run by root, who may
    HomePrefix,     // `cmake --install --strip` into ~/.local
    PortableFolder, // the program alone in a folder of the user's
};

// The package unpacked afresh (or the build installed into the home) and its program started as the launcher
// starts it, against the simulated modem; a home of its own supplies the user's folders and a runtime folder of its
// own the socket.
class InstalledRun {
public:
    InstalledRun(const QString& package, Layout layout) : m_root(m_unpacked.path()) {
        m_valid = run("dpkg-deb", {"-x", package, m_root}).exitCode == 0;
        m_exec = desktopEntry(m_root + "/usr/share/applications/" + AppId + ".desktop").value("Exec").split(' ');
        m_bin = m_root + "/usr/bin";
        switch (layout) {
        case Layout::LockedBin:
            m_valid = m_valid && ::chmod(m_bin.toLocal8Bit().constData(), 0555) == 0;
            break;
        case Layout::WritableBin:
            break;
        case Layout::HomePrefix: {
            const QString prefix = m_home.path() + "/.local";
            const Run installed = run(QStringLiteral(DIALDEX_CMAKE),
                                      {"--install", QStringLiteral(DIALDEX_BUILD_DIR), "--prefix", prefix, "--strip"});
            m_valid = m_valid && installed.exitCode == 0;
            m_bin = prefix + "/bin";
            break;
        }
        case Layout::PortableFolder:
            m_bin = m_portable.path();
            m_valid = m_valid && QFile::copy(m_root + "/usr/bin/dialdex", m_bin + "/dialdex");
            break;
        }
        m_valid = m_valid && ::chmod(m_runtime.path().toLocal8Bit().constData(), 0700) == 0 && pty.isValid();
    }
    ~InstalledRun() {
        for (auto& process : m_processes) {
            process->kill();
            process->waitForFinished();
        }
    }

    bool isValid() const { return m_valid; }
    QString binFolder() const { return m_bin; }
    ScratchFolder& home() { return m_home; }

    // Starts the launcher's command with %u replaced by the link, or dropped without one.
    QProcess& start(const QString& link = QString()) {
        QStringList arguments;
        for (const QString& word : m_exec.mid(1))
            if (word != "%u" || !link.isEmpty())
                arguments << (word == "%u" ? link : word);
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", m_home.path());
        environment.remove("XDG_DATA_HOME");
        environment.remove("XDG_CONFIG_HOME");
        environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStandardPaths::findExecutable(m_exec.first(), {binFolder()}), arguments);
        m_processes.push_back(std::move(process));
        return *m_processes.back();
    }

    // Plays the modem until it has heard count lines or the time is up; every line heard so far.
    QStringList hear(int count, int timeoutMs = 15000) { return serveModem(modem, pty, timeoutMs, count); }

    static bool ends(QProcess& process, int timeoutMs = 15000) {
        QElapsedTimer waited;
        waited.start();
        while (process.state() != QProcess::NotRunning && waited.elapsed() < timeoutMs)
            QTest::qWait(10);
        return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    PtyPair pty;
    SimulatedModem modem;

private:
    ScratchFolder m_unpacked;
    QString m_root;
    QString m_bin;
    bool m_valid = false;
    QStringList m_exec;
    ScratchFolder m_home;
    ScratchFolder m_portable;
    ScratchFolder m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// The package installed on this machine with apt, a user made for the test, and both taken away again however the
// test ends. Only for root, and only where no Dialdex is installed already: the machine is left as it was found.
class SystemInstall {
public:
    explicit SystemInstall(const QString& package) {
        m_user = QStringLiteral("dialdex-test-%1").arg(::getpid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DEBIAN_FRONTEND", "noninteractive");
        m_apt.setProcessEnvironment(environment);
        m_installed = apt({"install", "-y", "-q", "--no-install-recommends", package});
        m_userMade = m_installed && run("useradd", {"--create-home", "--shell", "/bin/sh", m_user}).exitCode == 0;
        const passwd* entry = m_userMade ? ::getpwnam(m_user.toLocal8Bit().constData()) : nullptr;
        if (entry) {
            m_uid = entry->pw_uid;
            m_gid = entry->pw_gid;
            m_home = QString::fromLocal8Bit(entry->pw_dir);
        }
        // The user's runtime folder, as a login would make it, for the program's socket.
        m_runtime = m_unused.path() + "/runtime";
        m_valid = entry && QDir().mkpath(m_runtime) &&
                  ::chown(m_runtime.toLocal8Bit().constData(), m_uid, m_gid) == 0 &&
                  ::chmod(m_runtime.toLocal8Bit().constData(), 0700) == 0 &&
                  ::chmod(m_unused.path().toLocal8Bit().constData(), 0755) == 0;
    }
    ~SystemInstall() {
        endUsersProcesses();
        if (m_userMade)
            run("userdel", {"--remove", m_user});
        if (m_installed)
            remove();
    }

    bool isValid() const { return m_valid; }
    QString home() const { return m_home; }
    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }

    // A command run as the new user in a desktop session of its own; the program's windows are offscreen.
    QProcess& start(const QString& program, const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment;
        environment.insert("HOME", m_home);
        environment.insert("USER", m_user);
        environment.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
        environment.insert("XDG_RUNTIME_DIR", m_runtime);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // xdg-open looks for the handler of a link only in a graphical session; the program itself stays offscreen.
        environment.insert("DISPLAY", ":0");
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setWorkingDirectory(m_home);
        process->start("setpriv", QStringList{"--reuid", QString::number(m_uid), "--regid", QString::number(m_gid),
                                              "--init-groups", "--", program} +
                                      arguments);
        m_processes.push_back(std::move(process));
        return *m_processes.back();
    }
    Run runAsUser(const QString& program, const QStringList& arguments) {
        QProcess& process = start(program, arguments);
        Run result;
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
            result.exitCode = process.exitCode();
        result.output = process.readAll();
        return result;
    }

    // Every process of the test's user ends: the program that xdg-open started is not its child.
    void endUsersProcesses() {
        if (!m_userMade)
            return;
        const Run listed = run("pgrep", {"-u", m_user});
        for (const QByteArray& pid : listed.output.split('\n'))
            if (!pid.trimmed().isEmpty())
                ::kill(static_cast<pid_t>(pid.trimmed().toInt()), SIGKILL);
        for (auto& process : m_processes)
            process->waitForFinished(5000);
    }

    bool remove() {
        m_installed = !apt({"remove", "-y", "-q", "dialdex"});
        return !m_installed;
    }

private:
    bool apt(const QStringList& arguments) {
        // Another apt on the machine is waited for, not failed on.
        m_apt.start("apt-get", QStringList{"-o", "DPkg::Lock::Timeout=120"} + arguments);
        const bool done =
            m_apt.waitForFinished(240000) && m_apt.exitStatus() == QProcess::NormalExit && m_apt.exitCode() == 0;
        if (!done)
            qWarning("apt-get %s: %s", qPrintable(arguments.join(' ')), m_apt.readAll().constData());
        return done;
    }

    QProcess m_apt;
    QString m_user;
    QString m_home;
    QString m_runtime;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_installed = false;
    bool m_userMade = false;
    bool m_valid = false;
    ScratchFolder m_unused;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace

Q_DECLARE_METATYPE(Layout)

class TestDebianPackage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void packageDependsOnTheLibrariesItLinks();
    void packageHoldsTheProgramsAndTheirDesktopFiles();
    void programsAreHardenedAndStripped();
    void lintianFindsNothing();
    void copyrightFileQuotesTheLicence();
    void oneVersionEverywhere();
    void manualPagesDescribeTheCommandLines();
    void helpTriesTheInstalledPrograms();
    void launcherHandlesPhoneLinks();
    void appStreamDataValidates();
    void iconsAreTheProgramsOwnAtEverySize();
    void installedProgramDialsLinksAgainstTheSimulatedModem_data();
    void installedProgramDialsLinksAgainstTheSimulatedModem();
    void aptInstallsItForANewUserAndRemovesItWhole();

private:
    QString unpacked(const QString& path) const { return m_root + "/" + path; }
    QByteArray field(const char* name) const;

    ScratchFolder m_work;
    QString m_package;
    QString m_root;
};

QByteArray TestDebianPackage::field(const char* name) const {
    return run("dpkg-deb", {"-f", m_package, name}).output.trimmed();
}

void TestDebianPackage::initTestCase() {
    const Run made = run(QStringLiteral(DIALDEX_CPACK),
                         {"--config", QStringLiteral(DIALDEX_CPACK_CONFIG), "-G", "DEB", "-B", m_work.path() + "/out"});
    QVERIFY2(made.exitCode == 0, made.output.constData());
    const QStringList packages = QDir(m_work.path() + "/out").entryList({"*.deb"}, QDir::Files);
    // The project's version with the package's own revision.
    QCOMPARE(packages, QStringList{"dialdex_" DIALDEX_VERSION "-1_amd64.deb"});
    m_package = m_work.path() + "/out/" + packages.first();
    m_root = m_work.path() + "/root";
    const Run extracted = run("dpkg-deb", {"-x", m_package, m_root});
    QVERIFY2(extracted.exitCode == 0, extracted.output.constData());
}

void TestDebianPackage::packageDependsOnTheLibrariesItLinks() {
    const Run fields = run("dpkg-deb", {"-f", m_package, "Package", "Version", "Architecture", "Section"});
    QCOMPARE(fields.exitCode, 0);
    QCOMPARE(fields.output,
             QByteArray("Package: dialdex\nVersion: " DIALDEX_VERSION "-1\nArchitecture: amd64\nSection: comm\n"));

    const Run depends = run("dpkg-deb", {"-f", m_package, "Depends"});
    QCOMPARE(depends.exitCode, 0);
    const QStringList names = dependencyNames(depends.output);
    for (const char* library : {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6network6"})
        QVERIFY2(names.contains(library), qPrintable(library + (" missing from " + names.join(", "))));
    // Nothing that is only needed to build or test.
    for (const QString& name : names)
        QVERIFY2(!name.endsWith("-dev") && !name.contains("test") && !name.contains("svg"), qPrintable(name));
}

void TestDebianPackage::packageHoldsTheProgramsAndTheirDesktopFiles() {
    QStringList files;
    for (QDirIterator it(m_root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(m_root).relativeFilePath(it.next());
    files.sort();
    // The help is compiled into the program, so no copy of it is installed.
    QCOMPARE(files, expectedFiles());
    for (const QString& program : Programs)
        QVERIFY(QFileInfo(unpacked("usr/bin/" + program)).isExecutable());
    QCOMPARE(QFileInfo(unpacked("usr/share/dialdex/examples/dialdex.csv")).size(),
             QFileInfo(QStringLiteral(DIALDEX_SOURCE_DIR "/examples/dialdex.csv")).size());

    // Real addresses, not the placeholders of a template.
    QCOMPARE(field("Homepage"), QByteArray("https://dialdex.org"));
    QCOMPARE(field("Maintainer"), QByteArray("The Dialdex developers <developers@dialdex.org>"));
    for (const QString& path :
         {unpacked("usr/share/metainfo/" + AppId + ".metainfo.xml"), unpacked("usr/share/doc/dialdex/copyright")})
        QVERIFY2(!readAll(path).contains("example."), qPrintable(path));
}

void TestDebianPackage::programsAreHardenedAndStripped() {
    for (const QString& program : Programs)
        expectHardenedAndStripped(unpacked("usr/bin/" + program));
}

void TestDebianPackage::lintianFindsNothing() {
    const QString lintian = QStandardPaths::findExecutable("lintian");
    if (lintian.isEmpty())
        QSKIP("lintian is not installed (scripts/install-deps installs it)");
    // Every tag, down to the pedantic and informational ones; the only tag overridden is named in the package.
    const Run checked = runForOutput(lintian, {"--pedantic", "--display-info", m_package});
    QCOMPARE(checked.exitCode, 0);
    QStringList tags = QString::fromUtf8(checked.output).split('\n', Qt::SkipEmptyParts);
    if (!DIALDEX_FORTIFIED)
        tags.removeIf([](const QString& tag) { return tag.contains(" hardening-no-fortify-functions "); });
    QVERIFY2(tags.isEmpty(), qPrintable(tags.join('\n')));
}

void TestDebianPackage::copyrightFileQuotesTheLicence() {
    const QByteArray licence = readAll(QStringLiteral(DIALDEX_SOURCE_DIR "/LICENSE"));
    QVERIFY(licence.startsWith("MIT License\n\nCopyright (c) 2026 The Dialdex developers\n"));

    const QStringList lines = QString::fromUtf8(readAll(unpacked("usr/share/doc/dialdex/copyright"))).split('\n');
    QCOMPARE(lines.value(0),
             QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
    for (const char* line : {"Upstream-Name: Dialdex", "Source: https://dialdex.org", "Files: *",
                             "Copyright: 2026 The Dialdex developers", "License: Expat"})
        QVERIFY2(lines.contains(line), line);
    // The licence text follows its name, each line indented by one blank and an empty line written as " .".
    QString quoted;
    for (const QString& line : lines.mid(lines.indexOf("License: Expat") + 1)) {
        if (!line.startsWith(' '))
            break;
        quoted += (line == " ." ? QString() : line.mid(1)) + '\n';
    }
    const QString permission = QString::fromUtf8(licence).section("Permission is hereby granted", 1);
    QCOMPARE(quoted, "Permission is hereby granted" + permission);
}

void TestDebianPackage::oneVersionEverywhere() {
    const QString version = QStringLiteral(DIALDEX_VERSION);
    QCOMPARE(field("Version"), QByteArray(DIALDEX_VERSION "-1"));

    const Run printed = runForOutput(unpacked("usr/bin/dialdex"), {"--version"});
    QCOMPARE(printed.exitCode, 0);
    QCOMPARE(printed.output.split('\n').first(), QByteArray("dialdex " DIALDEX_VERSION));

    const QRegularExpression releaseTag("<release version=\"([^\"]+)\" date=\"([^\"]+)\"");
    const QRegularExpressionMatch release =
        releaseTag.match(QString::fromUtf8(readAll(unpacked("usr/share/metainfo/" + AppId + ".metainfo.xml"))));
    QVERIFY(release.hasMatch());
    QCOMPARE(release.captured(1), version);
    const QDate released = QDate::fromString(release.captured(2), Qt::ISODate);
    QVERIFY(released.isValid());

    for (const QString& program : Programs) {
        bool compressed = false;
        const QString page = manText(gunzipped(unpacked("usr/share/man/man1/" + program + ".1.gz"), compressed));
        QVERIFY2(compressed, qPrintable(program));
        const QRegularExpressionMatch title =
            QRegularExpression("^\\.TH \\S+ 1 \"([^\"]+)\" \"Dialdex ([^\"]+)\"").match(page);
        QVERIFY2(title.hasMatch(), qPrintable(page.left(200)));
        QCOMPARE(title.captured(1), released.toString(Qt::ISODate));
        QCOMPARE(title.captured(2), version);
    }

    bool compressed = false;
    const QString changelog =
        QString::fromUtf8(gunzipped(unpacked("usr/share/doc/dialdex/changelog.Debian.gz"), compressed));
    QVERIFY(compressed);
    QVERIFY2(changelog.startsWith("dialdex (" + version + "-1) unstable; urgency=medium\n"), qPrintable(changelog));
    // The latest entry is the release's, on its day.
    const QRegularExpressionMatch signedOff =
        QRegularExpression("\n -- The Dialdex developers <developers@dialdex.org>  \\w{3}, (\\d\\d \\w{3} \\d{4}) ")
            .match(changelog);
    QVERIFY2(signedOff.hasMatch(), qPrintable(changelog));
    QCOMPARE(QLocale::c().toDate(signedOff.captured(1), "dd MMM yyyy"), released);
}

void TestDebianPackage::manualPagesDescribeTheCommandLines() {
    struct Page {
        QString program;
        QStringList arguments; // what makes the program print its options
        QStringList mentions;  // what the page must say besides them
    };
    const QList<Page> pages{
        {"dialdex",
         {"--help"},
         {".SH SYNOPSIS", ".SH OPTIONS", ".SH LINKS", ".SH FILES", ".SH ENVIRONMENT", ".SH EXIT STATUS", "[Ports]",
          "XDG_DATA_HOME", "XDG_CONFIG_HOME", "dialdex.csv", "dialdex.INI", "tel:", "callto:"}},
        {"dialdex-modemsim", {"--help"}, {".SH SYNOPSIS", ".SH OPTIONS", ".SH EXIT STATUS"}},
        {"dialdex-setting", {"--help"}, {".SH SYNOPSIS", ".SH EXIT STATUS", "SECTION", "KEY", "VALUE"}},
    };
    for (const Page& page : pages) {
        bool compressed = false;
        const QString text = manText(gunzipped(unpacked("usr/share/man/man1/" + page.program + ".1.gz"), compressed));
        QVERIFY2(text.contains(".SH NAME\n" + page.program + " - "), qPrintable(page.program));
        QStringList mentions = page.mentions;
        // Every option the program's own help lists.
        const Run help = runForOutput(unpacked("usr/bin/" + page.program), page.arguments);
        QCOMPARE(help.exitCode, 0);
        const QRegularExpression option("(?:^|[ ,])(--?[a-z][a-z-]*)");
        for (auto it = option.globalMatch(QString::fromUtf8(help.output)); it.hasNext();)
            mentions << it.next().captured(1);
        for (const QString& mention : mentions)
            QVERIFY2(text.contains(mention), qPrintable(page.program + ": " + mention));
    }

    bool compressed = false;
    const QString dialdex = manText(gunzipped(unpacked("usr/share/man/man1/dialdex.1.gz"), compressed));
    // The keys of [Ports] with their defaults.
    for (int port = 1; port <= 4; ++port) {
        const QString key = QStringLiteral(".B COM%1\nDefault\n.IR /dev/ttyS%2 .").arg(port).arg(port - 1);
        QVERIFY2(dialdex.contains(key), qPrintable(key));
    }
    // Exit status 0, 1 and 2.
    for (const char* status : {".B 0\n", ".B 1\n", ".B 2\n"})
        QVERIFY2(dialdex.section(".SH EXIT STATUS", 1).contains(status), status);
}

void TestDebianPackage::helpTriesTheInstalledPrograms() {
    // The help's recipe for trying Dialdex without a modem, as the program shows it.
    const QString help = QString::fromUtf8(readAll(QStringLiteral(DIALDEX_SOURCE_DIR "/resources/help/index.html")));
    const QString recipe = help.section("<h2 id=\"simulator\">", 1).section("<pre>", 1).section("</pre>", 0, 0);
    const QStringList commands = recipe.trimmed().split('\n');
    QCOMPARE(commands.size(), 3);
    for (const QString& command : commands) {
        const QString program = command.section(' ', 0, 0);
        QVERIFY2(QFileInfo(unpacked("usr/bin/" + program)).isExecutable(), qPrintable(command));
    }
    // The settings file is the one the installed program reads.
    QCOMPARE(commands[1].section(' ', 1, 1), QStringLiteral("~/.config/dialdex/dialdex.INI"));
}

void TestDebianPackage::launcherHandlesPhoneLinks() {
    const QString desktopFile = unpacked("usr/share/applications/" + AppId + ".desktop");
    const Run validated = run("desktop-file-validate", {desktopFile});
    QVERIFY2(validated.exitCode == 0 && validated.output.isEmpty(), validated.output.constData());

    const QMap<QString, QString> entry = desktopEntry(desktopFile);
    QCOMPARE(entry.value("Name"), QStringLiteral("Dialdex"));
    QCOMPARE(entry.value("GenericName"), QStringLiteral("Phone Dialer"));
    QCOMPARE(entry.value("Exec"), QStringLiteral("dialdex %u"));
    QCOMPARE(entry.value("Icon"), QStringLiteral("dialdex"));
    QCOMPARE(entry.value("MimeType").split(';', Qt::SkipEmptyParts),
             (QStringList{"x-scheme-handler/tel", "x-scheme-handler/callto"}));
    QVERIFY(entry.value("Categories").split(';').contains("Office"));
}

void TestDebianPackage::appStreamDataValidates() {
    const QString metainfo = unpacked("usr/share/metainfo/" + AppId + ".metainfo.xml");
    const Run validated = run("appstreamcli", {"validate", "--no-net", "--pedantic", metainfo});
    QVERIFY2(validated.exitCode == 0, validated.output.constData());

    QFile file(metainfo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    for (const char* part :
         {"<release version=\"" DIALDEX_VERSION "\"", "<launchable type=\"desktop-id\">org.dialdex.dialdex.desktop<",
          "<project_license>MIT</project_license>", "<url type=\"homepage\">https://dialdex.org</url>",
          "<content_rating type=\"oars-1.1\"", "<screenshot type=\"default\">", "<summary>", "<description>"})
        QVERIFY2(xml.contains(part), part);
    // The release says what it brings.
    const QString release = QString::fromUtf8(xml).section("<release ", 1).section("</release>", 0, 0);
    QVERIFY2(release.contains("<description>") && release.contains("<li>"), qPrintable(release));
}

void TestDebianPackage::iconsAreTheProgramsOwnAtEverySize() {
    for (const QString& size : IconSizes) {
        const QImage installed(unpacked(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/dialdex.png").arg(size)));
        QVERIFY2(!installed.isNull(), qPrintable(size));
        QCOMPARE(installed.size(), QSize(size.toInt(), size.toInt()));
        QCOMPARE(straight(installed), straight(programIconImage(size.toInt())));
    }

    QSvgRenderer svg(unpacked("usr/share/icons/hicolor/scalable/apps/dialdex.svg"));
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBox(), QRect(0, 0, 32, 32));
    // The same drawing: its shape covers the pixels the 64 pixel icon covers.
    QImage drawn(64, 64, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();
    const QImage icon = straight(programIconImage(64));
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            differing += std::abs(qAlpha(drawn.pixel(x, y)) - qAlpha(icon.pixel(x, y))) > 128;
    QVERIFY2(differing < 64, qPrintable(QString::number(differing)));
}

void TestDebianPackage::installedProgramDialsLinksAgainstTheSimulatedModem_data() {
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("filesBeside");
    // An installed program keeps the files in ~/.local/share and ~/.config, whether or not it may write beside
    // itself; so does one whose folder cannot take them.
    QTest::newRow("package, /usr/bin locked") << Layout::LockedBin << false;
    QTest::newRow("package run by root, /usr/bin writable") << Layout::WritableBin << false;
    QTest::newRow("installed into ~/.local") << Layout::HomePrefix << false;
    // The program alone in a folder the user can write to keeps them beside it.
    QTest::newRow("portable folder") << Layout::PortableFolder << true;
}

void TestDebianPackage::installedProgramDialsLinksAgainstTheSimulatedModem() {
    QFETCH(Layout, layout);
    QFETCH(bool, filesBeside);
    InstalledRun installed(m_package, layout);
    QVERIFY(installed.isValid());
    ScratchFolder& home = installed.home();
    const std::string list = "Name,Phone\r\nZoe,0123 456\r\n";
    // Links dial unasked here: nobody is at this program's window to answer its question.
    const std::string settings =
        modemSettings(installed.pty.slavePath(), "Enabled=1\r\n") + "[Dialling]\r\nDialLinksWithoutAsking=1\r\n";
    const QStringList programs = QDir(installed.binFolder()).entryList(QDir::Files);
    if (filesBeside) {
        writeFile(installed.binFolder() + "/dialdex.csv", list);
        writeFile(installed.binFolder() + "/dialdex.INI", settings);
    } else {
        QVERIFY(QDir().mkpath(home.path() + "/.local/share/dialdex") &&
                QDir().mkpath(home.path() + "/.config/dialdex"));
        home.writeFile(".local/share/dialdex/dialdex.csv", list);
        home.writeFile(".config/dialdex/dialdex.INI", settings);
    }

    QProcess& first = installed.start("tel:+44-113-555-0160");
    const QStringList startLines{"AT", "AT", "ATZ", "ATC0"};
    QCOMPARE(installed.hear(5), startLines + QStringList{"ATDT+441135550160;H0"});

    // Later starts hand over to the running copy and end.
    QVERIFY(InstalledRun::ends(installed.start("callto://+1 914 555 0101")));
    QVERIFY(InstalledRun::ends(installed.start()));
    const QStringList dialled{"ATDT+441135550160;H0", "ATDT+19145550101;H0"};
    QCOMPARE(installed.hear(6), startLines + dialled);
    QCOMPARE(first.state(), QProcess::Running);

    QStringList besideProgram = QDir(installed.binFolder()).entryList(QDir::Files);
    besideProgram.sort();
    QStringList expected = programs;
    if (filesBeside)
        expected << "dialdex.INI"
                 << "dialdex.csv";
    expected.sort();
    QCOMPARE(besideProgram, expected);
    QCOMPARE(home.exists(".config"), !filesBeside);
    if (layout == Layout::HomePrefix) {
        // The README's `cmake --install --strip` installs the programs as the package has them.
        QCOMPARE(programs, Programs);
        for (const QString& program : Programs)
            expectHardenedAndStripped(installed.binFolder() + "/" + program);
    }
}

void TestDebianPackage::aptInstallsItForANewUserAndRemovesItWhole() {
    if (::geteuid() != 0)
        QSKIP("installing the package on the machine needs root");
    for (const char* tool : {"apt-get", "useradd", "userdel", "setpriv", "pgrep", "xdg-open", "xdg-mime"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(
                qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps installs xdg-utils)").arg(tool)));
    if (run("dpkg-query", {"-W", "-f=${Status}", "dialdex"}).output.contains("installed"))
        QSKIP("a Dialdex package is installed on this machine already; it is left alone");
    QStringList packaged;
    for (QDirIterator it(m_root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        packaged << "/" + QDir(m_root).relativeFilePath(it.next());

    SystemInstall installed(m_package);
    QVERIFY(installed.isValid());
    for (const QString& file : packaged)
        QVERIFY2(QFile::exists(file), qPrintable(file));

    // The user's first start: the example list is copied into the user's data folder and loaded, and the start
    // waits on the box that says so.
    QProcess& first = installed.start("dialdex", {});
    const QString list = installed.home() + "/.local/share/dialdex/dialdex.csv";
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(list).size() > 0, 15000);
    QCOMPARE(readAll(list), readAll("/usr/share/dialdex/examples/dialdex.csv"));
    QVERIFY2(first.state() == QProcess::Running, first.readAll().constData());
    QCOMPARE(QFileInfo(list).ownerId(), installed.uid());
    installed.endUsersProcesses();

    // The package's launcher as the user's handler of tel: links, and a link clicked through xdg-open dials.
    PtyPair pty;
    SimulatedModem modem;
    QVERIFY(pty.isValid());
    QVERIFY(::chown(pty.slavePath().toLocal8Bit().constData(), installed.uid(), installed.gid()) == 0);
    // The link dials unasked here, so that the modem hears it; the question has tests of its own.
    const Run set = installed.runAsUser("dialdex-setting", {installed.home() + "/.config/dialdex/dialdex.INI",
                                                            "Ports/COM1=" + pty.slavePath(), "Modem/Enabled=1",
                                                            "Dialling/DialLinksWithoutAsking=1"});
    QVERIFY2(set.exitCode == 0, set.output.constData());
    QVERIFY(installed.runAsUser("xdg-mime", {"default", AppId + ".desktop", "x-scheme-handler/tel"}).exitCode == 0);
    QCOMPARE(installed.runAsUser("xdg-mime", {"query", "default", "x-scheme-handler/tel"}).output.trimmed(),
             (AppId + ".desktop").toUtf8());
    QProcess& opened = installed.start("xdg-open", {"tel:+44-113-555-0160"});
    const QStringList heard = serveModem(modem, pty, 20000, 5);
    QVERIFY2(heard == (QStringList{"AT", "AT", "ATZ", "ATC0", "ATDT+441135550160;H0"}),
             qPrintable(heard.join('|') + "\n" + QString::fromUtf8(opened.readAll())));
    installed.endUsersProcesses();

    // Removed, it leaves none of its files and nothing beside them.
    QVERIFY(installed.remove());
    for (const QString& file : packaged)
        QVERIFY2(!QFile::exists(file), qPrintable(file));
    for (const char* left :
         {"/usr/bin/dialdex.INI", "/usr/bin/dialdex.csv", "/usr/share/dialdex", "/usr/share/doc/dialdex"})
        QVERIFY2(!QFileInfo::exists(left), left);
    QVERIFY(!run("dpkg-query", {"-W", "-f=${Status}", "dialdex"}).output.contains(" installed"));
}

QTEST_MAIN(TestDebianPackage)

#include "tst_DebianPackage.moc"
