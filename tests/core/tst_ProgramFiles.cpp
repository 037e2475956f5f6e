#include "core/ProgramFiles.h"

#include <QtTest>

using namespace dialdex;

class TestProgramFiles : public QObject {
    Q_OBJECT

private slots:
    void fileBesideExecutable_data();
    void fileBesideExecutable();
};

void TestProgramFiles::fileBesideExecutable_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no extension") << "/opt/dialdex/dialdex"
                                  << ".csv"
                                  << "/opt/dialdex/dialdex.csv";
    QTest::newRow("settings file") << "/opt/dialdex/dialdex"
                                   << ".INI"
                                   << "/opt/dialdex/dialdex.INI";
    QTest::newRow("dot in a folder name") << "/home/a.b/dialdex"
                                          << ".csv"
                                          << "/home/a.b/dialdex.csv";
    QTest::newRow("extension replaced") << "/x/dialdex.bin"
                                        << ".csv"
                                        << "/x/dialdex.csv";
    QTest::newRow("only the last extension") << "/x/dial.dex.bin"
                                             << ".INI"
                                             << "/x/dial.dex.INI";
    QTest::newRow("trailing dot") << "/x/dialdex."
                                  << ".csv"
                                  << "/x/dialdex.csv";
    QTest::newRow("hidden file keeps its name") << "/x/.hidden"
                                                << ".csv"
                                                << "/x/.hidden.csv";
    QTest::newRow("hidden file with extension") << "/x/.hidden.bin"
                                                << ".csv"
                                                << "/x/.hidden.csv";
    QTest::newRow("drive-letter path") << "C:\\DIAL\\DIALDEX.EXE"
                                       << ".csv"
                                       << "C:\\DIAL\\DIALDEX.csv";
    QTest::newRow("dot before backslash") << "C:\\DIAL.V1\\DIALDEX"
                                          << ".INI"
                                          << "C:\\DIAL.V1\\DIALDEX.INI";
    QTest::newRow("drive and name only") << "C:DIALDEX"
                                         << ".csv"
                                         << "C:DIALDEX.csv";
    QTest::newRow("bare name") << "dialdex"
                               << ".csv"
                               << "dialdex.csv";
    const QString longFolder = "/" + QString(300, 'd') + "/dialdex";
    QTest::newRow("long path is not cut") << longFolder + ".bin"
                                          << ".csv" << longFolder + ".csv";
}

void TestProgramFiles::fileBesideExecutable() {
    QFETCH(QString, executable);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(dialdex::fileBesideExecutable(executable.toStdString(), extension.toStdString())),
             expected);
}

QTEST_APPLESS_MAIN(TestProgramFiles)
#include "tst_ProgramFiles.moc"
