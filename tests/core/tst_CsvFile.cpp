#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/ListLoadState.h"
#include "core/PhoneTable.h"
#include "core/WriteError.h"
#include "support/core/CaseName.h"
#include "support/core/ChildProcess.h"
#include "support/core/CountingObserver.h"
#include "support/core/FailingReads.h"
#include "support/core/TableRows.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::TempProgramFolder;

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Every cell inside the counts, so that a comparison also checks ColCount and RowCount.
Rows rowsOf(const PhoneTable& t) {
    Rows rows(static_cast<size_t>(t.RowCount()));
    for (int32_t r = 0; r < t.RowCount(); ++r)
        for (int32_t c = 0; c < t.ColCount(); ++c)
            rows[static_cast<size_t>(r)].push_back(t.CellText(c, r));
    return rows;
}

// A printable form for failure messages: one line per row, each cell in brackets.
std::string shown(const Rows& rows) {
    std::string out;
    for (const auto& row : rows) {
        for (const auto& cell : row)
            out += '[' + cell + ']';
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

std::string longLine(int fields, int width, const std::string& separatorInCell = "") {
    std::string line;
    for (int i = 0; i < fields; ++i) {
        std::string cell = "f" + std::to_string(i) + separatorInCell;
        cell.resize(static_cast<size_t>(width), 'x');
        line += (i ? "," : "") + cell;
    }
    return line;
}

// The rows longLine(100, 12) reads as: its fields, and the empty entry row the reading adds.
Rows longLineRows() {
    Rows wide(2);
    for (int i = 0; i < 100; ++i) {
        std::string cell = "f" + std::to_string(i);
        cell.resize(12, 'x');
        wide[0].push_back(cell);
        wide[1].push_back("");
    }
    return wide;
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

struct ReadCase {
    const char* name;
    std::string input;
    Rows expected;
};

const ReadCase ReadCases[] = {
    {"plain lines", "Name,Town\r\nAnn,Leeds\r\n", Rows{{"Name", "Town"}, {"Ann", "Leeds"}}},
    {"quoted field with comma", "a,\"b,c\",d\r\n", Rows{{"a", "b,c", "d"}, {"", "", ""}}},
    {"empty quoted fields", "\"\",x,\"\"\r\n", Rows{{"", "x", ""}, {"", "", ""}}},
    {"closing quote is followed by a non-quote", "\"a\"b\",c\r\n", Rows{{"a", "c"}, {"", ""}}},
    {"doubled quote inside quoted text", "\"a\"\"b\",c\r\n", Rows{{"a\"", "c"}, {"", ""}}},
    {"quote run before the closing quote collapses", "\"a\"\"\",b\r\n", Rows{{"a\"", "b"}, {"", ""}}},
    {"plain field keeps its quotes", "a\"\"b,c\r\n", Rows{{"a\"\"b", "c"}, {"", ""}}},
    {"last field loses one outer quote each side", "x,\"y\"\r\n", Rows{{"x", "y"}, {"", ""}}},
    {"last field quote runs collapse", "x,a\"\"\"b\r\n", Rows{{"x", "a\"b"}, {"", ""}}},
    {"last field of four quotes", "x,\"\"\"\"\r\n", Rows{{"x", "\""}, {"", ""}}},
    {"trailing comma adds no field", "a,b,\r\nc\r\n", Rows{{"a", "b"}, {"c", ""}}},
    {"commas only", ",,\r\n", Rows{{"", ""}, {"", ""}}},
    {"blank line is an empty row", "a\r\n\r\nb\r\n", Rows{{"a"}, {""}, {"b"}}},
    {"Ctrl-Z between lines ends the file",
     "a\r\nb\r\nc\r\n\x1A"
     "d\r\n",
     Rows{{"a"}, {"b"}, {"c"}}},
    {"Ctrl-Z inside a line ends line and file",
     "a\r\nb\r\nc,d\x1A"
     "e,f\r\ng\r\n",
     Rows{{"a", ""}, {"b", ""}, {"c", "d"}}},
    {"CR alone ends a line", "a\rb\rc", Rows{{"a"}, {"b"}, {"c"}}},
    {"LF after CR LF starts the next cell", "a\r\n\nb\r\n", Rows{{"a"}, {"\nb"}}},
    {"CR CR LF holds an empty line", "a\r\r\nb", Rows{{"a"}, {""}, {"b"}}},
    {"LF alone ends a line", "a,b\nc,d\n", Rows{{"a", "b"}, {"c", "d"}}},
    {"LF inside a quoted field stays in it", "\"a\nb\",c\r\n", Rows{{"a\nb", "c"}, {"", ""}}},
    {"LF in a list with CR LF is part of its cell", "Name,Note\r\nAnn,first\nsecond\r\nBob,x\n\r\n",
     Rows{{"Name", "Note"}, {"Ann", "first\nsecond"}, {"Bob", "x\n"}}},
    {"LF and CR LF mixed", "Name,Town\nAnn,Leeds\r\nBob,York\r",
     Rows{{"Name", "Town\nAnn", "Leeds"}, {"Bob", "York", ""}}},
    {"CR alone ends a line in a list with CR LF", "a\r\nb\rc\r\n", Rows{{"a"}, {"b"}, {"c"}}},
    {"CR LF after the Ctrl-Z does not count",
     "a\nb\x1A"
     "c\r\n",
     Rows{{"a"}, {"b"}}},
    {"last line without line end", "a\r\nb,c", Rows{{"a", ""}, {"b", "c"}}},
    {"unterminated quote reads empty and the line goes on", "\"abc,def,ghi\r\n",
     Rows{{"", "def", "ghi"}, {"", "", ""}}},
    {"unterminated quote in the last field", "x,\"abc\r\n", Rows{{"x", "abc"}, {"", ""}}},
    {"title only", "Name,Phone\r\n", Rows{{"Name", "Phone"}, {"", ""}}},
    {"empty file", "", Rows{{""}, {""}}},
    {"Ctrl-Z only", "\x1A", Rows{{""}, {""}}},
    {"field over 255 characters is cut", std::string(300, 'x') + ",y\r\n",
     Rows{{std::string(255, 'x'), "y"}, {"", ""}}},
    {"line over 1000 characters keeps every field", longLine(100, 12) + "\r\n", longLineRows()},
};

class CsvRead : public testing::TestWithParam<ReadCase> {};

TEST_P(CsvRead, GivesTheseRows) {
    const ReadCase& c = GetParam();
    PhoneTable t;
    dialdex::readCsvText(t, c.input);
    EXPECT_EQ(shown(rowsOf(t)), shown(c.expected));
    EXPECT_EQ(t.FixedRows(), 1);
    EXPECT_EQ(t.FixedCols(), 0);
}

INSTANTIATE_TEST_SUITE_P(, CsvRead, testing::ValuesIn(ReadCases), CaseName());

struct LineEndCase {
    const char* name;
    std::string input;
};

// The same three rows with every kind of line end the desktop's programs write.
const LineEndCase LineEndCases[] = {
    {"CR LF", "Name,Town\r\nAnn,Leeds\r\nBob,York\r\n"},
    {"CR LF, no final break", "Name,Town\r\nAnn,Leeds\r\nBob,York"},
    {"CR", "Name,Town\rAnn,Leeds\rBob,York\r"},
    {"CR, no final break", "Name,Town\rAnn,Leeds\rBob,York"},
    {"LF", "Name,Town\nAnn,Leeds\nBob,York\n"},
    {"LF, no final break", "Name,Town\nAnn,Leeds\nBob,York"},
    {"LF and CR", "Name,Town\nAnn,Leeds\rBob,York\r"},
    {"mixed, no final break", "Name,Town\rAnn,Leeds\nBob,York"},
    {"LF then Ctrl-Z", "Name,Town\nAnn,Leeds\nBob,York\n\x1A"
                       "Cid,Rome\n"},
};

class CsvLineEnds : public testing::TestWithParam<LineEndCase> {};

TEST_P(CsvLineEnds, GiveTheSameRows) {
    PhoneTable t;
    dialdex::readCsvText(t, GetParam().input);
    EXPECT_EQ(shown(rowsOf(t)), shown(Rows{{"Name", "Town"}, {"Ann", "Leeds"}, {"Bob", "York"}}));
}

INSTANTIATE_TEST_SUITE_P(, CsvLineEnds, testing::ValuesIn(LineEndCases), CaseName());

TEST(CsvFile, OwnFilesReadAsBefore) {
    // What the program writes ends every line in CR LF; reading it back and writing again gives the same bytes.
    const std::string written = "Name,Town,Phone\r\nAnn,\"Leeds, West\",555 0134\r\n\"\",\"\",\"\"\r\n";
    PhoneTable t;
    dialdex::readCsvText(t, written);
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_EQ(dialdex::csvText(t), written);
}

TEST(CsvFile, ReadKeepsLargerCountsAndOtherCells) {
    PhoneTable t;
    t.SetColCount(5);
    t.SetRowCount(10);
    t.SetFixedCols(1);
    t.SetCellText(3, 0, "keep");
    t.SetCellText(1, 1, "old");
    t.SetCellText(0, 1, "replaced");
    t.SetCellText(2, 0, "emptied");
    dialdex::readCsvText(t, "a,b,\"\"\r\nc\r\n");
    EXPECT_EQ(t.ColCount(), 5);
    EXPECT_EQ(t.RowCount(), 10);
    EXPECT_EQ(t.FixedCols(), 1);
    EXPECT_EQ(t.FixedRows(), 1);
    EXPECT_EQ(t.CellText(0, 0), "a");
    EXPECT_EQ(t.CellText(1, 0), "b");
    EXPECT_EQ(t.CellText(2, 0), "");
    EXPECT_EQ(t.CellText(3, 0), "keep");
    EXPECT_EQ(t.CellText(0, 1), "c");
    EXPECT_EQ(t.CellText(1, 1), "old");
}

TEST(CsvFile, ReadSendsOneNotice) {
    PhoneTable t;
    testsupport::CountingObserver notices;
    t.addObserver(&notices);
    dialdex::readCsvText(t, "Name,Town,Phone\r\nAnn,Leeds,555 0134\r\nBob,York,555 0188\r\n");
    EXPECT_EQ(notices.structures, 1);
    EXPECT_EQ(notices.cells, 0);
    EXPECT_EQ(t.RowCount(), 3);
}

struct MissingFileCase {
    const char* name;
    bool asFolder;
};

const MissingFileCase MissingFileCases[] = {
    {"no such file", false},
    {"a folder of that name", true},
};

class CsvReadMissingFile : public testing::TestWithParam<MissingFileCase> {};

TEST_P(CsvReadMissingFile, FailsAndLeavesTheTable) {
    TempProgramFolder folder;
    if (GetParam().asFolder) {
        ASSERT_TRUE(folder.makeFolder("dialdex.csv"));
    }
    const std::string path = folder.phoneListPath();
    PhoneTable t;
    try {
        ReadCsvFile(t, path);
        FAIL() << "no error raised";
    } catch (const DialdexError& e) {
        EXPECT_EQ(std::string(e.what()), "File " + path + " not found");
    }
    EXPECT_EQ(shown(rowsOf(t)), shown(Rows{{""}, {""}}));
}

INSTANTIATE_TEST_SUITE_P(, CsvReadMissingFile, testing::ValuesIn(MissingFileCases), CaseName());

std::string commas(size_t count) {
    return std::string(count, ',') + "x\r\n";
}

std::string emptyLines(size_t count) {
    std::string lines;
    for (size_t i = 0; i < count; ++i)
        lines += "\r\n";
    return lines;
}

const char* const utf16Refusal =
    " is UTF-16 text, which Dialdex cannot read: save it again as CSV with the character set UTF-8";

// The text in UTF-16 with the low byte first, as Windows programs write it.
std::string utf16Le(const std::string& ascii) {
    std::string out;
    for (const char c : ascii)
        out += std::string{c, '\0'};
    return out;
}

struct RefusedFileCase {
    const char* name;
    // Puts something at path in its own way.
    void (*make)(const std::string& path);
    std::string refusal;
};

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

const RefusedFileCase RefusedFileCases[] = {
    {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, " is not a regular file"},
    {"a link to an endless device", [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
     " is not a regular file"},
    {"a link to the empty device", [](const std::string& path) { fs::create_symlink("/dev/null", path); },
     " is not a regular file"},
    {"one column too many", [](const std::string& path) { writeBytes(path, commas(32766)); },
     " is too big to load: more than 32,766 columns"},
    {"a wide line times many empty lines",
     [](const std::string& path) { writeBytes(path, commas(20000) + emptyLines(20000)); },
     " is too big to load: more than 16,777,216 cells (rows times columns)"},
    {"one row too many at 4096 columns",
     [](const std::string& path) { writeBytes(path, commas(4095) + emptyLines(4096)); },
     " is too big to load: more than 16,777,216 cells (rows times columns)"},
    {"empty lines beyond the cells", [](const std::string& path) { writeBytes(path, std::string(16777217, '\n')); },
     " is too big to load: more than 16,777,216 cells (rows times columns)"},
    {"columns on both sides of a line feed in a list with CR LF",
     [](const std::string& path) { writeBytes(path, std::string(20000, ',') + "\n" + commas(20000)); },
     " is too big to load: more than 32,766 columns"},
    {"UTF-16 with its byte order mark",
     [](const std::string& path) { writeBytes(path, std::string("\xFF\xFEN\0a\0m\0e\0\r\0\n\0", 14)); }, utf16Refusal},
    {"UTF-16 big-endian with its byte order mark",
     [](const std::string& path) { writeBytes(path, std::string("\xFE\xFF\0N\0a", 6)); }, utf16Refusal},
    {"UTF-16 without a byte order mark",
     [](const std::string& path) { writeBytes(path, utf16Le("Name,Phone\r\nAnn,555 0134\r\n")); }, utf16Refusal},
    {"UTF-16 of letters that are no Latin ones",
     [](const std::string& path) {
         // "Имя,Телефон" and a line of digits: only the comma, the digits and the line ends hold a NUL.
         writeBytes(path, std::string("\x18\x04\x3C\x04\x4F\x04,\0\x22\x04\x35\x04\x3B\x04\x35\x04\x44\x04"
                                      "\x3E\x04\x3D\x04\r\0\n\0",
                                      26) +
                              utf16Le("x,555 0134\r\n"));
     },
     utf16Refusal},
    {"a file beyond 512 MiB",
     [](const std::string& path) {
         writeBytes(path, "Name\r\n");
         fs::resize_file(path, (uintmax_t(512) << 20) + 1);
     },
     " is too big to load: more than 512 MiB"},
};

class CsvReadRefused : public testing::TestWithParam<RefusedFileCase> {};

TEST_P(CsvReadRefused, NamesTheFileAndTheLimitAndLeavesTheTable) {
    TempProgramFolder folder;
    const std::string path = folder.phoneListPath();
    GetParam().make(path);
    PhoneTable t;
    testsupport::CountingObserver notices;
    t.addObserver(&notices);
    try {
        ReadCsvFile(t, path);
        FAIL() << "no error raised";
    } catch (const ListLoadError& e) {
        EXPECT_EQ(std::string(e.what()), "File " + path + GetParam().refusal);
        EXPECT_EQ(e.cause(), ListLoadState::Cause::NotLoaded);
    }
    EXPECT_EQ(shown(rowsOf(t)), shown(Rows{{""}, {""}}));
    EXPECT_EQ(notices.structures + notices.cells, 0);
}

INSTANTIATE_TEST_SUITE_P(, CsvReadRefused, testing::ValuesIn(RefusedFileCases), CaseName());

TEST(CsvFile, ListsAtTheLimitsLoad) {
    PhoneTable wide;
    dialdex::readCsvText(wide, commas(32765));
    EXPECT_EQ(wide.ColCount(), 32766);
    EXPECT_EQ(wide.CellText(32765, 0), "x");

    PhoneTable square;
    dialdex::readCsvText(square, commas(4095) + emptyLines(4095));
    EXPECT_EQ(square.ColCount(), 4096);
    EXPECT_EQ(square.RowCount(), 4096);
}

TEST(CsvFile, QuotedCommasDoNotCountAsColumns) {
    // One field holding 40,000 commas: a single column, well within the limits.
    PhoneTable t;
    dialdex::readCsvText(t, "\"" + std::string(40000, ',') + "\",b\r\n");
    EXPECT_EQ(t.ColCount(), 2);
    EXPECT_EQ(t.CellText(0, 0), std::string(255, ','));
    EXPECT_EQ(t.CellText(1, 0), "b");
}

TEST(CsvFile, TextBeyondTheLimitsIsRefusedAsAList) {
    PhoneTable t;
    try {
        dialdex::readCsvText(t, commas(40000));
        FAIL() << "no error raised";
    } catch (const DialdexError& e) {
        EXPECT_EQ(std::string(e.what()), "The list is too big to load: more than 32,766 columns");
    }
    EXPECT_EQ(t.ColCount(), 1);
}

struct ShapeCase {
    const char* name;
    std::string input;
    int64_t rows;
    int64_t cols;
};

const ShapeCase ShapeCases[] = {
    {"empty", "", 0, 0},
    {"one empty line", "\r\n", 1, 0},
    {"trailing comma", "a,b,\r\nc", 2, 2},
    {"quoted comma", "\"a,b\",c\nd", 2, 2},
    {"unterminated quote", "\"abc,def,ghi", 1, 3},
    {"Ctrl-Z ends the count", "a,b,c\r\n\x1A,,,,,\r\n", 1, 3},
    {"every line end of a list without CR LF", "a\rb\nc\rd", 4, 1},
    {"CR LF and CR end lines where CR LF is", "a\rb\nc\r\nd", 3, 1},
    {"LF inside a cell of a list with CR LF", "a,b\nc,d\r\n", 1, 3},
};

class CsvShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(CsvShapes, AgreeWithWhatIsRead) {
    const ShapeCase& c = GetParam();
    const CsvShape shape = dialdex::csvShape(c.input);
    EXPECT_EQ(shape.rows, c.rows);
    EXPECT_EQ(shape.cols, c.cols);
    PhoneTable t;
    dialdex::readCsvText(t, c.input);
    EXPECT_EQ(t.RowCount(), std::max<int64_t>(2, c.rows));
    EXPECT_EQ(t.ColCount(), std::max<int64_t>(1, c.cols));
}

INSTANTIATE_TEST_SUITE_P(, CsvShapes, testing::ValuesIn(ShapeCases), CaseName());

TEST(CsvFile, ReadErrorAfterOpeningLeavesTheTable) {
    // Opening this file works, but reading its first bytes fails with an I/O error.
    PhoneTable t;
    t.SetCellText(0, 0, "Name");
    try {
        ReadCsvFile(t, "/proc/self/mem");
        FAIL() << "no error raised";
    } catch (const DialdexError& e) {
        EXPECT_EQ(std::string(e.what()), "File /proc/self/mem cannot be read: input/output error");
    }
    EXPECT_EQ(shown(rowsOf(t)), shown(Rows{{"Name"}, {""}}));
}

struct FileFormCase {
    const char* name;
    std::string bytes;
    Rows expected;
    bool byteOrderMark;
};

const FileFormCase FileFormCases[] = {
    {"a UTF-8 byte order mark is not part of the first title", "\xEF\xBB\xBFName,Tab\r\nAnn,Home\r\n",
     Rows{{"Name", "Tab"}, {"Ann", "Home"}}, true},
    {"a byte order mark alone", "\xEF\xBB\xBF", Rows{{""}, {""}}, true},
    {"a byte order mark inside the first title stays", "Na\xEF\xBB\xBFme\r\n", Rows{{"Na\xEF\xBB\xBFme"}, {""}}, false},
    {"a Ctrl-Z at the very end", "Name\r\nAnn\r\n\x1A", Rows{{"Name"}, {"Ann"}}, false},
    {"a Ctrl-Z followed by line ends and more Ctrl-Zs", "Name\r\nAnn\x1A\r\n\x1A\x1A\n", Rows{{"Name"}, {"Ann"}},
     false},
    {"stray NUL bytes are no UTF-16", std::string("Na\0me,Ph\0one\r\nAnn,555\r\n", 23),
     Rows{{std::string("Na\0me", 5), std::string("Ph\0one", 6)}, {"Ann", "555"}}, false},
    {"NUL bytes everywhere are no UTF-16", std::string(8, '\0'), Rows{{std::string(8, '\0')}, {""}}, false},
};

class CsvFileForms : public testing::TestWithParam<FileFormCase> {};

TEST_P(CsvFileForms, ReadWithoutAWord) {
    const FileFormCase& c = GetParam();
    TempProgramFolder folder;
    folder.writeFile("dialdex.csv", c.bytes);
    PhoneTable t;
    const CsvFileForm form = ReadCsvFile(t, folder.phoneListPath());
    EXPECT_EQ(shown(rowsOf(t)), shown(c.expected));
    EXPECT_EQ(form.byteOrderMark, c.byteOrderMark);
}

INSTANTIATE_TEST_SUITE_P(, CsvFileForms, testing::ValuesIn(FileFormCases), CaseName());

TEST(CsvFile, ByteOrderMarkIsWrittenBackWhenTheFileHadOne) {
    TempProgramFolder folder;
    const std::string path = folder.phoneListPath();
    const std::string withMark = "\xEF\xBB\xBFName,Tab\r\nAnn,Home\r\n";
    folder.writeFile("dialdex.csv", withMark);
    PhoneTable t;
    const CsvFileForm form = ReadCsvFile(t, path);
    WriteCsvFile(t, path, form);
    EXPECT_EQ(folder.readFile("dialdex.csv"), withMark);
    WriteCsvFile(t, path);
    EXPECT_EQ(folder.readFile("dialdex.csv"), withMark.substr(3));
}

struct PartialReadCase {
    const char* name;
    std::string bytes;
    Rows stored;
    std::string message;
};

const PartialReadCase PartialReadCases[] = {
    {"a Ctrl-Z inside a line",
     "Name,Town\r\nAnn,Le\x1A"
     "eds\r\nBob,York\r\n",
     Rows{{"Name", "Town"}, {"Ann", "Le"}},
     " was read only in part: 2 rows, up to a Ctrl-Z in line 2 with more text after it"},
    {"a Ctrl-Z at the start of a line",
     "Name\r\nAnn\r\n\x1A"
     "Bob\r\n",
     Rows{{"Name"}, {"Ann"}}, " was read only in part: 2 rows, up to a Ctrl-Z in line 3 with more text after it"},
    {"a Ctrl-Z in a list of LF line ends", "Name\nAnn\nBob\n\x1A\nCid\n", Rows{{"Name"}, {"Ann"}, {"Bob"}},
     " was read only in part: 3 rows, up to a Ctrl-Z in line 4 with more text after it"},
    {"a Ctrl-Z first",
     "\x1A"
     "Name\r\n",
     Rows{{""}, {""}}, " was read only in part: 0 rows, up to a Ctrl-Z in line 1 with more text after it"},
    {"text after several Ctrl-Zs", "Name\r\n\x1A\x1A\r\nx", Rows{{"Name"}, {""}},
     " was read only in part: 1 row, up to a Ctrl-Z in line 2 with more text after it"},
};

class CsvPartialRead : public testing::TestWithParam<PartialReadCase> {};

TEST_P(CsvPartialRead, KeepsWhatWasReadAndSaysHowMuch) {
    const PartialReadCase& c = GetParam();
    TempProgramFolder folder;
    folder.writeFile("dialdex.csv", c.bytes);
    const std::string path = folder.phoneListPath();
    PhoneTable t;
    try {
        ReadCsvFile(t, path);
        FAIL() << "no error raised";
    } catch (const ListLoadError& e) {
        EXPECT_EQ(std::string(e.what()), "File " + path + c.message);
        EXPECT_EQ(e.cause(), ListLoadState::Cause::ReadInPart);
    }
    EXPECT_EQ(shown(rowsOf(t)), shown(c.stored));
}

INSTANTIATE_TEST_SUITE_P(, CsvPartialRead, testing::ValuesIn(PartialReadCases), CaseName());

TEST(CsvFile, ReadErrorPartWayKeepsTheWholeLinesReadAndSaysHowMany) {
    TempProgramFolder folder;
    folder.writeFile("dialdex.csv", testsupport::twentyByteLines(20000));
    const std::string path = folder.phoneListPath();
    PhoneTable t;
    // The file is read 64 KiB at a time: two good reads give 131,072 bytes, that is 6,553 whole lines of 20.
    testsupport::FailingReads failing(path, 2);
    try {
        ReadCsvFile(t, path);
        FAIL() << "no error raised";
    } catch (const ListLoadError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "File " + path + " was read only in part: 6,553 rows, up to a read error: input/output error");
        EXPECT_EQ(e.cause(), ListLoadState::Cause::ReadInPart);
    }
    EXPECT_EQ(failing.failures(), 1);
    EXPECT_EQ(t.RowCount(), 6553);
    EXPECT_EQ(t.CellText(0, 6552), "Entry 106552");
    EXPECT_EQ(t.CellText(1, 6552), "555 1");
}

TEST(CsvFile, ReadErrorBeforeAWholeLineReadsNothing) {
    TempProgramFolder folder;
    folder.writeFile("dialdex.csv", std::string(70000, 'x') + "\r\nAnn\r\n");
    const std::string path = folder.phoneListPath();
    PhoneTable t;
    testsupport::FailingReads failing(path, 1);
    try {
        ReadCsvFile(t, path);
        FAIL() << "no error raised";
    } catch (const ListLoadError& e) {
        EXPECT_EQ(std::string(e.what()), "File " + path + " cannot be read: input/output error");
        EXPECT_EQ(e.cause(), ListLoadState::Cause::NotLoaded);
    }
    EXPECT_EQ(shown(rowsOf(t)), shown(Rows{{""}, {""}}));
}

TEST(CsvFile, ListThatMayNotBeReadIsNotTakenForAMissingOne) {
    TempProgramFolder folder;
    folder.writeFile("dialdex.csv", "Name\r\nAnn\r\n");
    const std::string path = folder.phoneListPath();
    ASSERT_EQ(chmod(path.c_str(), 0200), 0);
    ASSERT_EQ(chmod(folder.path().c_str(), 0711), 0);
    const std::string outcome = testsupport::inChildProcess([&]() -> std::string {
        if (geteuid() == 0 && !testsupport::becomeNobody())
            return "skip: cannot give up the right to read any file";
        PhoneTable t;
        try {
            ReadCsvFile(t, path);
            return "no error raised";
        } catch (const ListLoadError& e) {
            if (e.cause() != ListLoadState::Cause::NotLoaded)
                return "not a list that was not loaded";
            if (t.RowCount() != 2 || !t.CellText(0, 0).empty())
                return "the table was touched";
            return e.what();
        }
    });
    if (outcome.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << outcome.substr(6);
    EXPECT_EQ(outcome, "File " + path + " cannot be read: permission denied");
}

TEST(CsvFileStart, TellsAByteOrderMarkFromUtf16) {
    EXPECT_EQ(csvFileStart("\xEF\xBB\xBFName").byteOrderMarkLength, 3u);
    EXPECT_FALSE(csvFileStart("\xEF\xBB\xBFName").utf16);
    EXPECT_EQ(csvFileStart("Name").byteOrderMarkLength, 0u);
    EXPECT_TRUE(csvFileStart("\xFF\xFE").utf16);
    EXPECT_TRUE(csvFileStart(utf16Le("Name,Phone")).utf16);
    EXPECT_TRUE(csvFileStart(utf16Le("Name,Phone").substr(1)).utf16);
    // Windows-1252 text, letters of every kind but NUL, is never taken for UTF-16.
    std::string everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    EXPECT_FALSE(csvFileStart(everyByte + everyByte).utf16);
    // A UTF-16 look far in the file does not count; only the first bytes tell.
    EXPECT_FALSE(csvFileStart(std::string(CsvFileStartBytes, 'x') + utf16Le("Name,Phone")).utf16);
}

struct WriteCase {
    const char* name;
    Rows rows;
    std::string expected;
};

const WriteCase WriteCases[] = {
    {"designed table", Rows{{""}, {""}}, "\"\"\r\n\"\"\r\n"},
    {"field forms", Rows{{"a", "b,c", "", "x\"y"}, {"", "", "", ""}}, "a,\"b,c\",\"\",x\"y\r\n\"\",\"\",\"\",\"\"\r\n"},
    {"quotes are not doubled", Rows{{"\"q\"", ",", "\"a,b\""}}, "\"q\",\",\",\"\"a,b\"\"\r\n"},
    {"255-character cell with comma keeps its closing quote", Rows{{"x", "," + std::string(254, 'y')}},
     "x,\"," + std::string(254, 'y') + "\"\r\n"},
    {"line feed written as it is", Rows{{"a\nb"}}, "a\nb\r\n"},
};

class CsvWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(CsvWrite, GivesThisText) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(dialdex::csvText(tableOf(c.rows)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(, CsvWrite, testing::ValuesIn(WriteCases), CaseName());

TEST(CsvFile, WriteCoversCountsNotStoredCells) {
    PhoneTable t;
    t.SetColCount(3);
    t.SetCellText(0, 1, "a");
    t.SetCellText(5, 0, "beyond the columns");
    t.SetCellText(0, 4, "beyond the rows");
    EXPECT_EQ(dialdex::csvText(t), "\"\",\"\",\"\"\r\na,\"\",\"\"\r\n");
}

struct ReadWriteCase {
    const char* name;
    std::string input;
    std::string expected;
};

const ReadWriteCase ReadWriteCases[] = {
    {"title only gains an empty entry row", "Name,Phone\r\n", "Name,Phone\r\n\"\",\"\"\r\n"},
    {"quoted middle field comes back as written", "Ann,\"Leeds, West\",555 0134\r\nBob,York,555 0188\r\n",
     "Ann,\"Leeds, West\",555 0134\r\nBob,York,555 0188\r\n"},
    {"short lines are filled with empty fields", "a,b,c\r\nd\r\n\r\n", "a,b,c\r\nd,\"\",\"\"\r\n\"\",\"\",\"\"\r\n"},
};

class CsvReadThenWrite : public testing::TestWithParam<ReadWriteCase> {};

TEST_P(CsvReadThenWrite, GivesThisText) {
    const ReadWriteCase& c = GetParam();
    PhoneTable t;
    dialdex::readCsvText(t, c.input);
    EXPECT_EQ(dialdex::csvText(t), c.expected);
}

INSTANTIATE_TEST_SUITE_P(, CsvReadThenWrite, testing::ValuesIn(ReadWriteCases), CaseName());

struct RoundTripCase {
    const char* name;
    Rows rows;
};

// Forty columns of 30-odd characters each, so that one line runs far past 255 characters.
Rows wideRows() {
    Rows wide(3);
    for (int c = 0; c < 40; ++c) {
        wide[0].push_back("Title " + std::to_string(c));
        wide[1].push_back(std::string(30, static_cast<char>('a' + c % 26)) + ", " + std::to_string(c));
        wide[2].push_back(c % 3 ? std::string(25, 'z') : std::string());
    }
    return wide;
}

const std::string LongComma = std::string(127, 'a') + "," + std::string(127, 'b');

const RoundTripCase RoundTripCases[] = {
    {"commas in every column",
     Rows{{"Name, first", "Town,", "Phone, home"}, {"a,b", ",c", ","}, {"Ann", "Leeds", "555 0134, 555 0135"}}},
    {"empty cells", Rows{{"A", "", "C"}, {"", "", ""}, {"x", "", ""}}},
    {"255-character cells with comma", Rows{{"Name", "Note", "Other"}, {LongComma, "x", LongComma}}},
    {"line far over 255 characters", wideRows()},
    {"8-bit bytes and control characters",
     Rows{{"Name", "Ort"}, {"M\xfcller", "K\xc3\xb6ln\tNord\x7f"}, {"\x01\x7f\xff", "\x1b\x19\x1b"}}},
};

class CsvRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(CsvRoundTrip, ThroughTheFileGivesTheSameRows) {
    const RoundTripCase& c = GetParam();
    TempProgramFolder folder;
    const std::string path = folder.phoneListPath();
    WriteCsvFile(tableOf(c.rows), path);
    PhoneTable loaded;
    ReadCsvFile(loaded, path);
    EXPECT_EQ(shown(rowsOf(loaded)), shown(c.rows));
}

INSTANTIATE_TEST_SUITE_P(, CsvRoundTrip, testing::ValuesIn(RoundTripCases), CaseName());

TEST(CsvFile, WriteReplacesContentAndKeepsMode) {
    TempProgramFolder folder;
    folder.writeFile("dialdex.csv", "old content that is longer than the new one\r\n");
    const std::string path = folder.phoneListPath();
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    const PhoneTable t = tableOf({{"Name", "Phone"}, {"Ann", "555 0134"}});
    WriteCsvFile(t, path);

    EXPECT_EQ(folder.readFile("dialdex.csv"), "Name,Phone\r\nAnn,555 0134\r\n");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0640));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"dialdex.csv"});
}

TEST(CsvFile, WriteOfNewFileFollowsUmask) {
    TempProgramFolder folder;
    const std::string path = folder.phoneListPath();
    const mode_t oldMask = umask(027);
    WriteCsvFile(PhoneTable(), path);
    umask(oldMask);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0640));
    EXPECT_EQ(folder.readFile("dialdex.csv"), "\"\"\r\n\"\"\r\n");
}

TEST(CsvFile, WriteFollowsSymlink) {
    TempProgramFolder folder;
    ASSERT_TRUE(folder.makeFolder("lists"));
    folder.writeFile("lists/phones.csv", "old\r\n");
    std::error_code error;
    fs::create_symlink(folder.filePath("lists/phones.csv"), folder.phoneListPath(), error);
    ASSERT_FALSE(error) << error.message();

    WriteCsvFile(tableOf({{"Name"}, {"Ann"}}), folder.phoneListPath());

    EXPECT_TRUE(fs::is_symlink(folder.phoneListPath()));
    EXPECT_EQ(folder.readFile("lists/phones.csv"), "Name\r\nAnn\r\n");
    EXPECT_EQ(folder.entries("lists"), std::vector<std::string>{"phones.csv"});
}

TEST(CsvFile, WriteWithLongestName) {
    TempProgramFolder folder;
    const std::string name = std::string(251, 'd') + ".csv";
    WriteCsvFile(tableOf({{"Name"}, {"Ann"}}), folder.filePath(name));
    EXPECT_EQ(folder.readFile(name), "Name\r\nAnn\r\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{name});
}

struct WriteFailureCase {
    const char* name;
    std::string fileName;
};

const WriteFailureCase WriteFailureCases[] = {
    {"folder does not exist", "missing/dialdex.csv"},
    {"target is a folder", "dialdex.csv"},
};

class CsvWriteFailure : public testing::TestWithParam<WriteFailureCase> {};

TEST_P(CsvWriteFailure, RaisesWriteErrorAndChangesNothing) {
    TempProgramFolder folder;
    ASSERT_TRUE(folder.makeFolder("dialdex.csv"));
    folder.writeFile("dialdex.csv/inside", "kept");
    const std::vector<std::string> before = folder.entries();
    const std::string path = folder.filePath(GetParam().fileName);

    try {
        WriteCsvFile(tableOf({{"Name"}, {"Ann"}}), path);
        FAIL() << "no error raised";
    } catch (const WriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_EQ(folder.entries(), before);
    EXPECT_EQ(folder.readFile("dialdex.csv/inside"), "kept");
}

INSTANTIATE_TEST_SUITE_P(, CsvWriteFailure, testing::ValuesIn(WriteFailureCases), CaseName());

TEST(CsvFile, WriteFailureKeepsOldFile) {
    TempProgramFolder folder;
    const std::string old = "Name,Phone\r\nAnn,555 0134\r\n";
    folder.writeFile("dialdex.csv", old);
    const std::string path = folder.phoneListPath();
    Rows rows{{"Name", "Phone"}};
    for (int i = 0; i < 1000; ++i)
        rows.push_back({"Entry " + std::to_string(i), "555 " + std::to_string(1000 + i)});
    const PhoneTable t = tableOf(rows);

    {
        FileSizeLimit limit(4096);
        try {
            WriteCsvFile(t, path);
            FAIL() << "no error raised";
        } catch (const WriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
        }
    }
    EXPECT_EQ(folder.readFile("dialdex.csv"), old);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"dialdex.csv"});
}

TEST(CsvFile, WriteRefusesReadOnlyFile) {
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser may write any file";
    TempProgramFolder folder;
    folder.writeFile("dialdex.csv", "old\r\n");
    const std::string path = folder.phoneListPath();
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_THROW(WriteCsvFile(PhoneTable(), path), WriteError);
    EXPECT_EQ(folder.readFile("dialdex.csv"), "old\r\n");
}

TEST(CsvFile, ExampleListIsInWrittenForm) {
    const std::string path = DIALDEX_EXAMPLES_DIR "/dialdex.csv";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    PhoneTable t;
    ReadCsvFile(t, path);
    EXPECT_EQ(t.ColCount(), 4);
    EXPECT_EQ(t.CellText(3, 0), "Tab");
    EXPECT_EQ(dialdex::csvText(t), content);
}

} // namespace
