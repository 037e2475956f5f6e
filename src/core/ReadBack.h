#pragma once

#include "core/AtomicFile.h"
#include "core/CsvFile.h"
#include "core/PhoneTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dialdex {

// A cell the list file cannot hold exactly, and the text reading the file gives for it.
struct ReadBackCell {
    int32_t col = 0;
    int32_t row = 0;
    std::string readBack;
};

// What the list file will give back for a table, where it differs from the table.
struct ReadBackReport {
    // How many cells will read back differently.
    size_t changedCells = 0;
    // The first few of them, row by row.
    std::vector<ReadBackCell> first;
    // Some cell holds a line break: its row is split, and the rows after it move down.
    bool rowsSplit = false;
    // The row of the first cell that holds a Ctrl-Z, where reading ends; -1 when none does.
    int32_t endsAtRow = -1;
    // The load limit the table is beyond ("more than 32,766 columns"): it will not load at all. Empty when it fits.
    std::string beyondLimits;
    // The file begins the way UTF-16 text does (its first cells hold NUL bytes), so it will be refused as such.
    bool readsAsUtf16 = false;
    // What the saved file could not keep of the old one's (writeAndCheckReadBack only); reading back does not
    // depend on it.
    ReplaceReport replaced;

    bool clean() const {
        return changedCells == 0 && !rowsSplit && endsAtRow < 0 && beyondLimits.empty() && !readsAsUtf16;
    }
};

// Which cells of the table would come back different from the file WriteCsvFile writes in the form, and as what:
// the format never doubles quotes and has no way to hold a CR or a Ctrl-Z in a cell, and the file's first bytes are
// read for what they tell of the file. Only a row with a cell holding a quote or a control character can change
// (and the first row, by its first bytes), so only such rows are written and read back, by the program's own
// writer and reader.
ReadBackReport checkReadBack(const PhoneTable& table, size_t examples = 5, const CsvFileForm& form = {});

// WriteCsvFile and checkReadBack at once: the writer notes the rows worth a look as it passes them, so the check
// after it reads only those rows, and the save takes hardly longer for it. Throws as WriteCsvFile does.
ReadBackReport writeAndCheckReadBack(const PhoneTable& table, const std::string& fileName, size_t examples = 5,
                                     const CsvFileForm& form = {});

} // namespace dialdex
