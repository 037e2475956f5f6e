#include "app/ToolIcons.h"
#include "modemsim/SimulatedModem.h"
#include "support/ModemTesting.h"
#include "support/PtyPair.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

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

const QStringList IconSizes{"16", "22", "24", "32", "48", "64", "128", "256"};

QStringList expectedFiles() {
    QStringList files{"usr/bin/dialdex",
                      "usr/share/applications/org.example.dialdex.desktop",
                      "usr/share/metainfo/org.example.dialdex.metainfo.xml",
                      "usr/share/icons/hicolor/scalable/apps/dialdex.svg",
                      "usr/share/dialdex/help/index.html",
                      "usr/share/dialdex/examples/dialdex.csv"};
    for (const QString& size : IconSizes)
        files << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/dialdex.png").arg(size);
    files.sort();
    return files;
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

// The package unpacked afresh and its program started as the launcher starts it, against the simulated modem; a
// home of its own supplies the user's folders and a runtime folder of its own the socket.
class InstalledRun {
public:
    explicit InstalledRun(const QString& package) : m_root(m_unpacked.path()) {
        m_valid = run("dpkg-deb", {"-x", package, m_root}).exitCode == 0;
        m_exec = desktopEntry(m_root + "/usr/share/applications/org.example.dialdex.desktop").value("Exec").split(' ');
        m_valid = m_valid && ::chmod(m_runtime.path().toLocal8Bit().constData(), 0700) == 0 && pty.isValid();
    }
    ~InstalledRun() {
        for (auto& process : m_processes) {
            process->kill();
            process->waitForFinished();
        }
    }

    bool isValid() const { return m_valid; }
    QString binFolder() const { return m_root + "/usr/bin"; }
    TempProgramFolder& home() { return m_home; }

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
    TempProgramFolder m_unpacked;
    QString m_root;
    bool m_valid = false;
    QStringList m_exec;
    TempProgramFolder m_home;
    TempProgramFolder m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace

class TestDebianPackage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void packageDependsOnTheLibrariesItLinks();
    void packageHoldsTheProgramAndItsDesktopFiles();
    void launcherHandlesPhoneLinks();
    void appStreamDataValidates();
    void iconsAreTheProgramsOwnAtEverySize();
    void installedProgramDialsLinksAgainstTheSimulatedModem_data();
    void installedProgramDialsLinksAgainstTheSimulatedModem();

private:
    QString unpacked(const QString& path) const { return m_root + "/" + path; }

    TempProgramFolder m_work;
    QString m_package;
    QString m_root;
};

void TestDebianPackage::initTestCase() {
    const Run made = run(QStringLiteral(DIALDEX_CPACK),
                         {"--config", QStringLiteral(DIALDEX_CPACK_CONFIG), "-G", "DEB", "-B", m_work.path() + "/out"});
    QVERIFY2(made.exitCode == 0, made.output.constData());
    const QStringList packages = QDir(m_work.path() + "/out").entryList({"*.deb"}, QDir::Files);
    QCOMPARE(packages, QStringList{"dialdex_1.06_amd64.deb"});
    m_package = m_work.path() + "/out/" + packages.first();
    m_root = m_work.path() + "/root";
    const Run extracted = run("dpkg-deb", {"-x", m_package, m_root});
    QVERIFY2(extracted.exitCode == 0, extracted.output.constData());
}

void TestDebianPackage::packageDependsOnTheLibrariesItLinks() {
    const Run fields = run("dpkg-deb", {"-f", m_package, "Package", "Version", "Architecture", "Section"});
    QCOMPARE(fields.exitCode, 0);
    QCOMPARE(fields.output, QByteArray("Package: dialdex\nVersion: 1.06\nArchitecture: amd64\nSection: comm\n"));

    const Run depends = run("dpkg-deb", {"-f", m_package, "Depends"});
    QCOMPARE(depends.exitCode, 0);
    const QStringList names = dependencyNames(depends.output);
    for (const char* library : {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6network6"})
        QVERIFY2(names.contains(library), qPrintable(library + (" missing from " + names.join(", "))));
    // Nothing that is only needed to build or test.
    for (const QString& name : names)
        QVERIFY2(!name.endsWith("-dev") && !name.contains("test") && !name.contains("svg"), qPrintable(name));
}

void TestDebianPackage::packageHoldsTheProgramAndItsDesktopFiles() {
    QStringList files;
    for (QDirIterator it(m_root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(m_root).relativeFilePath(it.next());
    files.sort();
    QCOMPARE(files, expectedFiles());
    QVERIFY(QFileInfo(unpacked("usr/bin/dialdex")).isExecutable());
    QCOMPARE(QFileInfo(unpacked("usr/share/dialdex/examples/dialdex.csv")).size(),
             QFileInfo(QStringLiteral(DIALDEX_SOURCE_DIR "/examples/dialdex.csv")).size());
}

void TestDebianPackage::launcherHandlesPhoneLinks() {
    const QString desktopFile = unpacked("usr/share/applications/org.example.dialdex.desktop");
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
    const QString metainfo = unpacked("usr/share/metainfo/org.example.dialdex.metainfo.xml");
    const Run validated = run("appstreamcli", {"validate", "--no-net", "--pedantic", metainfo});
    QVERIFY2(validated.exitCode == 0, validated.output.constData());

    QFile file(metainfo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    for (const char* part :
         {"<release version=\"1.06\"", "<launchable type=\"desktop-id\">org.example.dialdex.desktop<",
          "<content_rating type=\"oars-1.1\"", "<screenshot type=\"default\">", "<summary>", "<description>"})
        QVERIFY2(xml.contains(part), part);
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
    QTest::addColumn<bool>("systemInstall");
    // The program's folder cannot take its files: they are the user's, in ~/.local/share and ~/.config.
    QTest::newRow("system install") << true;
    // A copy the user can write to keeps them beside it.
    QTest::newRow("copy in a writable folder") << false;
}

void TestDebianPackage::installedProgramDialsLinksAgainstTheSimulatedModem() {
    QFETCH(bool, systemInstall);
    InstalledRun installed(m_package);
    QVERIFY(installed.isValid());
    TempProgramFolder& home = installed.home();
    const std::string list = "Name,Phone\r\nZoe,0123 456\r\n";
    const std::string settings = modemSettings(installed.pty.slavePath());
    if (systemInstall) {
        for (const char* folder : {".local", ".local/share", ".local/share/dialdex", ".config", ".config/dialdex"})
            QVERIFY(home.makeFolder(folder));
        home.writeFile(".local/share/dialdex/dialdex.csv", list);
        home.writeFile(".config/dialdex/dialdex.INI", settings);
        QVERIFY(::chmod(installed.binFolder().toLocal8Bit().constData(), 0555) == 0);
    } else {
        writeFile(installed.binFolder() + "/dialdex.csv", list);
        writeFile(installed.binFolder() + "/dialdex.INI", settings);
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
    QStringList expected{"dialdex"};
    if (!systemInstall)
        expected << "dialdex.INI"
                 << "dialdex.csv";
    expected.sort();
    QCOMPARE(besideProgram, expected);
    QCOMPARE(home.exists(".local"), systemInstall);
}

QTEST_MAIN(TestDebianPackage)

#include "tst_DebianPackage.moc"
