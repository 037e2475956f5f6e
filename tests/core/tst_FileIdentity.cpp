#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/FileIdentity.h"
#include "core/PhoneTable.h"
#include "support/core/CaseName.h"
#include "support/core/TableRows.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::TempProgramFolder;

namespace {

constexpr int64_t MaxSize = 1 << 20;

TEST(ContentHash, IsTheSameHoweverTheBytesAreSplit) {
    const std::string bytes = "Name,Town,Phone\r\nAda,London,555 0101\r\nBob,Paris,555 0102\r\n";
    const uint64_t whole = contentHash(bytes);
    for (size_t a = 0; a <= bytes.size(); a += 3)
        for (size_t b = a; b <= bytes.size(); b += 5) {
            ContentHash pieces;
            pieces.add(std::string_view(bytes).substr(0, a));
            pieces.add(std::string_view(bytes).substr(a, b - a));
            pieces.add(std::string_view(bytes).substr(b));
            ASSERT_EQ(pieces.value(), whole) << a << " " << b;
        }
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string changed = bytes;
        changed[i] ^= 1;
        EXPECT_NE(contentHash(changed), whole) << i;
    }
    EXPECT_NE(contentHash(bytes + '\0'), whole);
    EXPECT_NE(contentHash(""), contentHash(std::string(1, '\0')));
}

const std::string listBytes = "Name,Phone\r\nAda,555 1\r\n";

void rewriteInPlace(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void replaceByRename(const std::string& path, const std::string& bytes) {
    rewriteInPlace(path + ".new", bytes);
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
}

// Writes the bytes into the file itself and gives it back the times it had, as a copy that keeps times does.
void rewriteKeepingTimes(const std::string& path, const std::string& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    rewriteInPlace(path, bytes);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct ChangeCase {
    const char* name;
    std::function<void(const std::string& path)> change;
    bool changed;
    // Whether a quick look, at what the system tells of the file, sees it too.
    bool seenQuickly = true;
};

const ChangeCase ChangeCases[] = {
    {"nothing done", [](const std::string&) {}, false},
    {"rewritten in place", [](const std::string& p) { rewriteInPlace(p, "Name,Phone\r\nBob,555 2\r\n"); }, true},
    {"rewritten in place as long as before",
     [](const std::string& p) { rewriteInPlace(p, "Name,Phone\r\nAda,555 9\r\n"); }, true},
    {"replaced by rename", [](const std::string& p) { replaceByRename(p, "Name,Phone\r\nBob,555 2\r\n"); }, true},
    {"replaced by rename with the same bytes", [](const std::string& p) { replaceByRename(p, listBytes); }, false},
    {"rewritten with the same bytes a second later",
     [](const std::string& p) {
         rewriteInPlace(p, listBytes);
         struct stat info {};
         ::stat(p.c_str(), &info);
         const struct utimbuf later { info.st_atime + 1, info.st_mtime + 1 };
         ::utime(p.c_str(), &later);
     },
     false},
    {"removed", [](const std::string& p) { std::remove(p.c_str()); }, true},
    {"rewritten in place with its times put back",
     [](const std::string& p) { rewriteKeepingTimes(p, "Name,Phone\r\nAda,555 9\r\n"); }, true, false},
    {"rewritten with the same bytes and its times put back",
     [](const std::string& p) { rewriteKeepingTimes(p, listBytes); }, false},
};

class FileChanges : public testing::TestWithParam<ChangeCase> {};

// What was read is noted; a later look tells another program's change from the same bytes written again.
TEST_P(FileChanges, AreToldByTheFileAndItsBytes) {
    const TempProgramFolder folder;
    folder.writeFile("dialdex.csv", listBytes);
    PhoneTable table;
    FileIdentity read;
    ReadCsvFile(table, folder.phoneListPath(), &read);
    ASSERT_TRUE(read.exists);
    EXPECT_EQ(read.contentHash, contentHash(listBytes));

    GetParam().change(folder.phoneListPath());
    const FileCheck check = checkFile(folder.phoneListPath(), read, MaxSize, FileLook::Thorough);
    EXPECT_EQ(check.changed, GetParam().changed);
    if (GetParam().seenQuickly) {
        EXPECT_EQ(checkFile(folder.phoneListPath(), read, MaxSize, FileLook::Quick).changed, GetParam().changed);
    }
    // Unchanged, the file as it is now is noted instead, and the next look needs no read of its bytes.
    if (!check.changed) {
        EXPECT_TRUE(checkFile(folder.phoneListPath(), check.now, MaxSize).now.sameFileAs(check.now));
    }
}

INSTANTIATE_TEST_SUITE_P(FileIdentity, FileChanges, testing::ValuesIn(ChangeCases), CaseName());

TEST(FileIdentity, ASavedFileIsTheOneNoted) {
    const TempProgramFolder folder;
    const PhoneTable table = testsupport::tableFromRows({"Name|Phone", "Ada|555 1"});
    const ReplaceReport report = WriteCsvFile(table, folder.phoneListPath());
    ASSERT_TRUE(report.written.exists);
    EXPECT_EQ(report.written.contentHash, contentHash(folder.readFile("dialdex.csv")));
    PhoneTable read;
    FileIdentity readBack;
    ReadCsvFile(read, folder.phoneListPath(), &readBack);
    EXPECT_TRUE(readBack.sameFileAs(report.written));
    EXPECT_FALSE(checkFile(folder.phoneListPath(), report.written, MaxSize).changed);
}

TEST(FileIdentity, AFileThatWasNotThereIsChangedOnlyOnceItIs) {
    const TempProgramFolder folder;
    PhoneTable table;
    FileIdentity read;
    read.exists = true;
    EXPECT_THROW(ReadCsvFile(table, folder.phoneListPath(), &read), DialdexError);
    EXPECT_FALSE(read.exists);
    EXPECT_FALSE(checkFile(folder.phoneListPath(), read, MaxSize).changed);
    folder.writeFile("dialdex.csv", listBytes);
    EXPECT_TRUE(checkFile(folder.phoneListPath(), read, MaxSize).changed);
}

} // namespace
