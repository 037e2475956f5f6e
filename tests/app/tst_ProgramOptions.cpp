#include <QDir>
#include <QProcess>
#include <QtTest>

namespace {

struct Ended {
    bool normally = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The real program run with the arguments where no window can be opened: no display, and the X11 platform asked
// for, which ends the program at once if it tries.
Ended runProgram(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    process.setProcessEnvironment(environment);
    // A start that fails may leave a core file: not in the build tree.
    process.setWorkingDirectory(QDir::tempPath());
    process.start(QStringLiteral(DIALDEX_PROGRAM), arguments);
    Ended ended;
    ended.normally = process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit;
    if (!ended.normally) {
        process.kill();
        process.waitForFinished();
    }
    ended.exitCode = process.exitCode();
    ended.out = process.readAllStandardOutput();
    ended.err = process.readAllStandardError();
    return ended;
}

} // namespace

class TestProgramOptions : public QObject {
    Q_OBJECT

private slots:
    void helpAndVersionPrintWithoutADisplay_data();
    void helpAndVersionPrintWithoutADisplay();
    void unknownOptionIsAUsageError_data();
    void unknownOptionIsAUsageError();
    void withoutAnOptionTheWindowIsWanted();
};

void TestProgramOptions::helpAndVersionPrintWithoutADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("lines"); // lines the output must hold
    const QStringList help{"Usage: dialdex [OPTION]... [LINK]", "  -h, --help     print this help and end",
                           "      --version  print the version and end"};
    QTest::newRow("--help") << QStringList{"--help"} << help;
    QTest::newRow("-h") << QStringList{"-h"} << help;
    QTest::newRow("help after a link") << QStringList{"tel:123", "--help"} << help;
    QTest::newRow("--version") << QStringList{"--version"}
                               << QStringList{"dialdex " DIALDEX_VERSION, "Copyright (c) 2026 The Dialdex developers"};
}

void TestProgramOptions::helpAndVersionPrintWithoutADisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);
    const Ended ended = runProgram(arguments);
    QVERIFY(ended.normally);
    QCOMPARE(ended.exitCode, 0);
    QCOMPARE(ended.err, QByteArray());
    const QStringList printed = QString::fromUtf8(ended.out).split('\n');
    for (const QString& line : lines)
        QVERIFY2(printed.contains(line), qPrintable(line + " not in:\n" + ended.out));
}

void TestProgramOptions::unknownOptionIsAUsageError_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("option");
    QTest::newRow("long") << QStringList{"--bogus"} << "--bogus";
    QTest::newRow("short, before a link") << QStringList{"-x", "tel:123"} << "-x";
    QTest::newRow("a Qt option") << QStringList{"-style", "fusion"} << "-style";
}

void TestProgramOptions::unknownOptionIsAUsageError() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, option);
    const Ended ended = runProgram(arguments);
    QVERIFY(ended.normally);
    QCOMPARE(ended.exitCode, 2);
    QCOMPARE(ended.out, QByteArray());
    QCOMPARE(QString::fromUtf8(ended.err),
             "dialdex: unknown option '" + option + "'\nTry 'dialdex --help' for more information.\n");
}

void TestProgramOptions::withoutAnOptionTheWindowIsWanted() {
    // The same start with a link goes on to the window system, which is missing here: the options above really
    // ended the program before it.
    const Ended ended = runProgram({"--", "--help"});
    QVERIFY(ended.exitCode != 0 || !ended.normally);
    QVERIFY2(ended.err.contains("platform plugin"), ended.err.constData());
    QVERIFY2(!ended.out.contains("Usage:"), ended.out.constData());
}

QTEST_MAIN(TestProgramOptions)

#include "tst_ProgramOptions.moc"
