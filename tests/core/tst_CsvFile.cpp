#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/PhoneTable.h"
#include "support/CountingObserver.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dialdex;

using Rows = std::vector<std::vector<std::string>>;
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(Rows)

namespace {

// Every cell inside the counts, so that a comparison also checks ColCount and RowCount.
Rows rowsOf(const PhoneTable& t) {
    Rows rows(static_cast<size_t>(t.RowCount()));
    for (int32_t r = 0; r < t.RowCount(); ++r)
        for (int32_t c = 0; c < t.ColCount(); ++c)
            rows[static_cast<size_t>(r)].push_back(t.CellText(c, r));
    return rows;
}

// A printable form for failure messages: one line per row, each cell in brackets.
QByteArray shown(const Rows& rows) {
    QByteArray out;
    for (const auto& row : rows) {
        for (const auto& cell : row)
            out += '[' + QByteArray::fromStdString(cell) + ']';
        out += '\n';
    }
    return out;
}

PhoneTable tableOf(const Rows& rows) {
    PhoneTable t;
    size_t cols = 1;
    for (const auto& row : rows)
        cols = std::max(cols, row.size());
    t.SetColCount(static_cast<int32_t>(cols));
    t.SetRowCount(static_cast<int32_t>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            t.SetCellText(static_cast<int32_t>(c), static_cast<int32_t>(r), rows[r][c]);
    return t;
}

QByteArray bytes(const std::string& s) {
    return QByteArray::fromStdString(s);
}

QStringList folderEntries(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::string longLine(int fields, int width, const std::string& separatorInCell = "") {
    std::string line;
    for (int i = 0; i < fields; ++i) {
        std::string cell = "f" + std::to_string(i) + separatorInCell;
        cell.resize(static_cast<size_t>(width), 'x');
        line += (i ? "," : "") + cell;
    }
    return line;
}

// Lets a file grow to a few kilobytes only, the way a nearly full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class TestCsvFile : public QObject {
    Q_OBJECT

private slots:
    void readText_data();
    void readText();
    void readKeepsLargerCountsAndOtherCells();
    void readSendsOneNotice();
    void readMissingFile_data();
    void readMissingFile();
    void readErrorAfterOpening();
    void writeText_data();
    void writeText();
    void writeCoversCountsNotStoredCells();
    void readThenWrite_data();
    void readThenWrite();
    void roundTripThroughFile_data();
    void roundTripThroughFile();
    void writeFileReplacesContentAndKeepsMode();
    void writeFileNewFileFollowsUmask();
    void writeFileFollowsSymlink();
    void writeFileWithLongestName();
    void writeFailure_data();
    void writeFailure();
    void writeFailureKeepsOldFile();
    void writeRefusesReadOnlyFile();
    void exampleListIsInWrittenForm();
};

void TestCsvFile::readText_data() {
    QTest::addColumn<std::string>("input");
    QTest::addColumn<Rows>("expected");

    QTest::newRow("plain lines") << std::string("Name,Town\r\nAnn,Leeds\r\n")
                                 << Rows{{"Name", "Town"}, {"Ann", "Leeds"}};
    QTest::newRow("quoted field with comma") << std::string("a,\"b,c\",d\r\n") << Rows{{"a", "b,c", "d"}, {"", "", ""}};
    QTest::newRow("empty quoted fields") << std::string("\"\",x,\"\"\r\n") << Rows{{"", "x", ""}, {"", "", ""}};
    QTest::newRow("closing quote is followed by a non-quote")
        << std::string("\"a\"b\",c\r\n") << Rows{{"a", "c"}, {"", ""}};
    QTest::newRow("doubled quote inside quoted text")
        << std::string("\"a\"\"b\",c\r\n") << Rows{{"a\"", "c"}, {"", ""}};
    QTest::newRow("quote run before the closing quote collapses")
        << std::string("\"a\"\"\",b\r\n") << Rows{{"a\"", "b"}, {"", ""}};
    QTest::newRow("plain field keeps its quotes") << std::string("a\"\"b,c\r\n") << Rows{{"a\"\"b", "c"}, {"", ""}};
    QTest::newRow("last field loses one outer quote each side")
        << std::string("x,\"y\"\r\n") << Rows{{"x", "y"}, {"", ""}};
    QTest::newRow("last field quote runs collapse") << std::string("x,a\"\"\"b\r\n") << Rows{{"x", "a\"b"}, {"", ""}};
    QTest::newRow("last field of four quotes") << std::string("x,\"\"\"\"\r\n") << Rows{{"x", "\""}, {"", ""}};
    QTest::newRow("trailing comma adds no field") << std::string("a,b,\r\nc\r\n") << Rows{{"a", "b"}, {"c", ""}};
    QTest::newRow("commas only") << std::string(",,\r\n") << Rows{{"", ""}, {"", ""}};
    QTest::newRow("blank line is an empty row") << std::string("a\r\n\r\nb\r\n") << Rows{{"a"}, {""}, {"b"}};
    QTest::newRow("Ctrl-Z between lines ends the file") << std::string("a\r\nb\r\nc\r\n\x1A"
                                                                       "d\r\n")
                                                        << Rows{{"a"}, {"b"}, {"c"}};
    QTest::newRow("Ctrl-Z inside a line ends line and file") << std::string("a\r\nb\r\nc,d\x1A"
                                                                            "e,f\r\ng\r\n")
                                                             << Rows{{"a", ""}, {"b", ""}, {"c", "d"}};
    QTest::newRow("CR alone ends a line") << std::string("a\rb\rc") << Rows{{"a"}, {"b"}, {"c"}};
    QTest::newRow("only one LF after CR is skipped") << std::string("a\r\n\nb\r\n") << Rows{{"a"}, {"\nb"}};
    QTest::newRow("CR CR LF holds an empty line") << std::string("a\r\r\nb") << Rows{{"a"}, {""}, {"b"}};
    QTest::newRow("LF-only file reads as one line")
        << std::string("a,b\nc,d\n") << Rows{{"a", "b\nc", "d\n"}, {"", "", ""}};
    QTest::newRow("last line without line end") << std::string("a\r\nb,c") << Rows{{"a", ""}, {"b", "c"}};
    QTest::newRow("unterminated quote reads empty and the line goes on")
        << std::string("\"abc,def,ghi\r\n") << Rows{{"", "def", "ghi"}, {"", "", ""}};
    QTest::newRow("unterminated quote in the last field") << std::string("x,\"abc\r\n") << Rows{{"x", "abc"}, {"", ""}};
    QTest::newRow("title only") << std::string("Name,Phone\r\n") << Rows{{"Name", "Phone"}, {"", ""}};
    QTest::newRow("empty file") << std::string() << Rows{{""}, {""}};
    QTest::newRow("Ctrl-Z only") << std::string("\x1A") << Rows{{""}, {""}};
    QTest::newRow("field over 255 characters is cut") << std::string(300, 'x') + ",y\r\n"
                                                      << Rows{{std::string(255, 'x'), "y"}, {"", ""}};

    Rows wide(2);
    for (int i = 0; i < 100; ++i) {
        std::string cell = "f" + std::to_string(i);
        cell.resize(12, 'x');
        wide[0].push_back(cell);
        wide[1].push_back("");
    }
    QTest::newRow("line over 1000 characters keeps every field") << longLine(100, 12) + "\r\n" << wide;
}

void TestCsvFile::readText() {
    QFETCH(std::string, input);
    QFETCH(Rows, expected);
    PhoneTable t;
    dialdex::readCsvText(t, input);
    QCOMPARE(shown(rowsOf(t)), shown(expected));
    QCOMPARE(t.FixedRows(), 1);
    QCOMPARE(t.FixedCols(), 0);
}

void TestCsvFile::readKeepsLargerCountsAndOtherCells() {
    PhoneTable t;
    t.SetColCount(5);
    t.SetRowCount(10);
    t.SetFixedCols(1);
    t.SetCellText(3, 0, "keep");
    t.SetCellText(1, 1, "old");
    t.SetCellText(0, 1, "replaced");
    t.SetCellText(2, 0, "emptied");
    dialdex::readCsvText(t, "a,b,\"\"\r\nc\r\n");
    QCOMPARE(t.ColCount(), 5);
    QCOMPARE(t.RowCount(), 10);
    QCOMPARE(t.FixedCols(), 1);
    QCOMPARE(t.FixedRows(), 1);
    QCOMPARE(bytes(t.CellText(0, 0)), QByteArray("a"));
    QCOMPARE(bytes(t.CellText(1, 0)), QByteArray("b"));
    QCOMPARE(bytes(t.CellText(2, 0)), QByteArray());
    QCOMPARE(bytes(t.CellText(3, 0)), QByteArray("keep"));
    QCOMPARE(bytes(t.CellText(0, 1)), QByteArray("c"));
    QCOMPARE(bytes(t.CellText(1, 1)), QByteArray("old"));
}

void TestCsvFile::readSendsOneNotice() {
    PhoneTable t;
    CountingObserver notices;
    t.addObserver(&notices);
    dialdex::readCsvText(t, "Name,Town,Phone\r\nAnn,Leeds,555 0134\r\nBob,York,555 0188\r\n");
    QCOMPARE(notices.structures, 1);
    QCOMPARE(notices.cells, 0);
    QCOMPARE(t.RowCount(), 3);
}

void TestCsvFile::readMissingFile_data() {
    QTest::addColumn<bool>("asDirectory");
    QTest::newRow("no such file") << false;
    QTest::newRow("a folder of that name") << true;
}

void TestCsvFile::readMissingFile() {
    QFETCH(bool, asDirectory);
    TempProgramFolder folder;
    if (asDirectory)
        QVERIFY(QDir(folder.path()).mkdir("dialdex.csv"));
    const std::string path = folder.phoneListPath().toStdString();
    PhoneTable t;
    try {
        ReadCsvFile(t, path);
        QFAIL("no error raised");
    } catch (const DialdexError& e) {
        QCOMPARE(QString::fromStdString(e.what()), QString::fromStdString("File " + path + " not found"));
    }
    QCOMPARE(shown(rowsOf(t)), shown(Rows{{""}, {""}}));
}

void TestCsvFile::readErrorAfterOpening() {
    // Opening this file works, but reading its first bytes fails with an I/O error.
    PhoneTable t;
    t.SetCellText(0, 0, "Name");
    try {
        ReadCsvFile(t, "/proc/self/mem");
        QFAIL("no error raised");
    } catch (const DialdexError& e) {
        QCOMPARE(QString::fromStdString(e.what()), QString::fromStdString(std::strerror(EIO)));
    }
    QCOMPARE(shown(rowsOf(t)), shown(Rows{{"Name"}, {""}}));
}

void TestCsvFile::writeText_data() {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<std::string>("expected");

    QTest::newRow("designed table") << Rows{{""}, {""}} << std::string("\"\"\r\n\"\"\r\n");
    QTest::newRow("field forms") << Rows{{"a", "b,c", "", "x\"y"}, {"", "", "", ""}}
                                 << std::string("a,\"b,c\",\"\",x\"y\r\n\"\",\"\",\"\",\"\"\r\n");
    QTest::newRow("quotes are not doubled")
        << Rows{{"\"q\"", ",", "\"a,b\""}} << std::string("\"q\",\",\",\"\"a,b\"\"\r\n");
    QTest::newRow("255-character cell with comma keeps its closing quote")
        << Rows{{"x", "," + std::string(254, 'y')}} << "x,\"," + std::string(254, 'y') + "\"\r\n";
    QTest::newRow("line feed written as it is") << Rows{{"a\nb"}} << std::string("a\nb\r\n");
}

void TestCsvFile::writeText() {
    QFETCH(Rows, rows);
    QFETCH(std::string, expected);
    QCOMPARE(bytes(dialdex::csvText(tableOf(rows))), bytes(expected));
}

void TestCsvFile::writeCoversCountsNotStoredCells() {
    PhoneTable t;
    t.SetColCount(3);
    t.SetCellText(0, 1, "a");
    t.SetCellText(5, 0, "beyond the columns");
    t.SetCellText(0, 4, "beyond the rows");
    QCOMPARE(bytes(dialdex::csvText(t)), QByteArray("\"\",\"\",\"\"\r\na,\"\",\"\"\r\n"));
}

void TestCsvFile::readThenWrite_data() {
    QTest::addColumn<std::string>("input");
    QTest::addColumn<std::string>("expected");
    QTest::newRow("title only gains an empty entry row")
        << std::string("Name,Phone\r\n") << std::string("Name,Phone\r\n\"\",\"\"\r\n");
    QTest::newRow("quoted middle field comes back as written")
        << std::string("Ann,\"Leeds, West\",555 0134\r\nBob,York,555 0188\r\n")
        << std::string("Ann,\"Leeds, West\",555 0134\r\nBob,York,555 0188\r\n");
    QTest::newRow("short lines are filled with empty fields")
        << std::string("a,b,c\r\nd\r\n\r\n") << std::string("a,b,c\r\nd,\"\",\"\"\r\n\"\",\"\",\"\"\r\n");
}

void TestCsvFile::readThenWrite() {
    QFETCH(std::string, input);
    QFETCH(std::string, expected);
    PhoneTable t;
    dialdex::readCsvText(t, input);
    QCOMPARE(bytes(dialdex::csvText(t)), bytes(expected));
}

void TestCsvFile::roundTripThroughFile_data() {
    QTest::addColumn<Rows>("rows");

    QTest::newRow("commas in every column")
        << Rows{{"Name, first", "Town,", "Phone, home"}, {"a,b", ",c", ","}, {"Ann", "Leeds", "555 0134, 555 0135"}};
    QTest::newRow("empty cells") << Rows{{"A", "", "C"}, {"", "", ""}, {"x", "", ""}};
    const std::string longComma = std::string(127, 'a') + "," + std::string(127, 'b');
    QTest::newRow("255-character cells with comma") << Rows{{"Name", "Note", "Other"}, {longComma, "x", longComma}};
    Rows wide(3);
    for (int c = 0; c < 40; ++c) {
        wide[0].push_back("Title " + std::to_string(c));
        wide[1].push_back(std::string(30, static_cast<char>('a' + c % 26)) + ", " + std::to_string(c));
        wide[2].push_back(c % 3 ? std::string(25, 'z') : std::string());
    }
    QTest::newRow("line far over 255 characters") << wide;
    QTest::newRow("8-bit bytes and line feeds")
        << Rows{{"Name", "Ort"}, {"M\xfcller", "K\xc3\xb6ln\nNord"}, {"\x01\x7f\xff", ""}};
}

void TestCsvFile::roundTripThroughFile() {
    QFETCH(Rows, rows);
    TempProgramFolder folder;
    const std::string path = folder.phoneListPath().toStdString();
    WriteCsvFile(tableOf(rows), path);
    PhoneTable loaded;
    ReadCsvFile(loaded, path);
    QCOMPARE(shown(rowsOf(loaded)), shown(rows));
}

void TestCsvFile::writeFileReplacesContentAndKeepsMode() {
    TempProgramFolder folder;
    folder.writeFile("dialdex.csv", "old content that is longer than the new one\r\n");
    const std::string path = folder.phoneListPath().toStdString();
    QCOMPARE(chmod(path.c_str(), 0640), 0);

    const PhoneTable t = tableOf({{"Name", "Phone"}, {"Ann", "555 0134"}});
    WriteCsvFile(t, path);

    QCOMPARE(bytes(folder.readFile("dialdex.csv")), QByteArray("Name,Phone\r\nAnn,555 0134\r\n"));
    struct stat info {};
    QCOMPARE(stat(path.c_str(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QCOMPARE(folderEntries(folder.path()), QStringList{"dialdex.csv"});
}

void TestCsvFile::writeFileNewFileFollowsUmask() {
    TempProgramFolder folder;
    const std::string path = folder.phoneListPath().toStdString();
    const mode_t oldMask = umask(027);
    WriteCsvFile(PhoneTable(), path);
    umask(oldMask);
    struct stat info {};
    QCOMPARE(stat(path.c_str(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QCOMPARE(bytes(folder.readFile("dialdex.csv")), QByteArray("\"\"\r\n\"\"\r\n"));
}

void TestCsvFile::writeFileFollowsSymlink() {
    TempProgramFolder folder;
    QVERIFY(QDir(folder.path()).mkdir("lists"));
    folder.writeFile("lists/phones.csv", "old\r\n");
    QVERIFY(QFile::link(folder.path() + "/lists/phones.csv", folder.phoneListPath()));

    WriteCsvFile(tableOf({{"Name"}, {"Ann"}}), folder.phoneListPath().toStdString());

    QVERIFY(QFileInfo(folder.phoneListPath()).isSymLink());
    QCOMPARE(bytes(folder.readFile("lists/phones.csv")), QByteArray("Name\r\nAnn\r\n"));
    QCOMPARE(folderEntries(folder.path() + "/lists"), QStringList{"phones.csv"});
}

void TestCsvFile::writeFileWithLongestName() {
    TempProgramFolder folder;
    const QString name = QString(251, 'd') + ".csv";
    WriteCsvFile(tableOf({{"Name"}, {"Ann"}}), (folder.path() + "/" + name).toStdString());
    QCOMPARE(bytes(folder.readFile(name)), QByteArray("Name\r\nAnn\r\n"));
    QCOMPARE(folderEntries(folder.path()), QStringList{name});
}

void TestCsvFile::writeFailure_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("folder does not exist") << "missing/dialdex.csv";
    QTest::newRow("target is a folder") << "dialdex.csv";
}

void TestCsvFile::writeFailure() {
    QFETCH(QString, name);
    TempProgramFolder folder;
    QVERIFY(QDir(folder.path()).mkdir("dialdex.csv"));
    folder.writeFile("dialdex.csv/inside", "kept");
    const QStringList before = folderEntries(folder.path());
    const std::string path = (folder.path() + "/" + name).toStdString();

    try {
        WriteCsvFile(tableOf({{"Name"}, {"Ann"}}), path);
        QFAIL("no error raised");
    } catch (const WriteError& e) {
        QCOMPARE(QString::fromStdString(e.what()), QString::fromStdString("Unable to write to " + path));
    }
    QCOMPARE(folderEntries(folder.path()), before);
    QCOMPARE(bytes(folder.readFile("dialdex.csv/inside")), QByteArray("kept"));
}

void TestCsvFile::writeFailureKeepsOldFile() {
    TempProgramFolder folder;
    const std::string old = "Name,Phone\r\nAnn,555 0134\r\n";
    folder.writeFile("dialdex.csv", old);
    const std::string path = folder.phoneListPath().toStdString();
    Rows rows{{"Name", "Phone"}};
    for (int i = 0; i < 1000; ++i)
        rows.push_back({"Entry " + std::to_string(i), "555 " + std::to_string(1000 + i)});
    const PhoneTable t = tableOf(rows);

    {
        FileSizeLimit limit(4096);
        try {
            WriteCsvFile(t, path);
            QFAIL("no error raised");
        } catch (const WriteError& e) {
            QCOMPARE(QString::fromStdString(e.what()), QString::fromStdString("Unable to write to " + path));
        }
    }
    QCOMPARE(bytes(folder.readFile("dialdex.csv")), bytes(old));
    QCOMPARE(folderEntries(folder.path()), QStringList{"dialdex.csv"});
}

void TestCsvFile::writeRefusesReadOnlyFile() {
    if (geteuid() == 0)
        QSKIP("the superuser may write any file");
    TempProgramFolder folder;
    folder.writeFile("dialdex.csv", "old\r\n");
    const std::string path = folder.phoneListPath().toStdString();
    QCOMPARE(chmod(path.c_str(), 0444), 0);
    QVERIFY_THROWS_EXCEPTION(WriteError, WriteCsvFile(PhoneTable(), path));
    QCOMPARE(bytes(folder.readFile("dialdex.csv")), QByteArray("old\r\n"));
}

void TestCsvFile::exampleListIsInWrittenForm() {
    const QString path = QFINDTESTDATA("../../examples/dialdex.csv");
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    PhoneTable t;
    ReadCsvFile(t, path.toStdString());
    QCOMPARE(t.ColCount(), 4);
    QCOMPARE(bytes(t.CellText(3, 0)), QByteArray("Tab"));
    QCOMPARE(bytes(dialdex::csvText(t)), content);
}

QTEST_APPLESS_MAIN(TestCsvFile)
#include "tst_CsvFile.moc"
