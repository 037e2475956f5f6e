#pragma once

#include "core/AtomicFile.h"
#include "core/ContactImport.h"
#include "core/MasterCopy.h"
#include "core/PhoneTable.h"

#include <cstdint>
#include <string>

namespace dialdex {

// The list written for other programs: as vCard 4.0 or as RFC 4180 CSV, both in UTF-8 (a cell that is not UTF-8 is
// taken as Windows-1252, as it is shown). The list's own file is CsvFile's.

// The rows to write: a table seen through its frame (the grid, showing one tab or the whole list), or the whole
// list as the master copy holds it. Row 0 holds the titles; columns are the data columns.
class ListRows {
public:
    explicit ListRows(const PhoneTable& table, const TableFrame& frame = {});
    explicit ListRows(const MasterCopy& master);

    int32_t rowCount() const { return m_rowCount; }
    int32_t colCount() const { return m_colCount; }
    CellView cell(int32_t col, int32_t row) const;
    // True when the row holds no text in any data column.
    bool emptyRow(int32_t row) const;

private:
    const PhoneTable* m_table = nullptr;
    const MasterCopy* m_master = nullptr;
    TableFrame m_frame;
    int32_t m_rowCount = 0;
    int32_t m_colCount = 0;
};

// One card for each row below the titles that holds any text. The phone column (phoneColumn, a data column, or the
// column titled "Phone" when it is -1) is TEL; the columns the import makes are the properties they came from:
// "Name" FN, "Tab" CATEGORIES, "Town" the locality of ADR, "Organization" ORG, "Email" EMAIL, "Note" NOTE, the
// phone column's further numbers ("Phone (work)", "Phone 2") more TEL, with the kind of number as TYPE, as is
// "Phone type" for the phone column's. Every other column is an X-DIALDEX-COLUMN property that names the column
// in its X-TITLE parameter. Lines end in CR LF and are folded after 75 bytes, never inside a character.
std::string listVCardText(const ListRows& rows, int32_t phoneColumn);

// Every row that holds any text, the titles first, as RFC 4180 records: separated by commas, ended by CR LF, fields
// with a comma, a quote or a line break in quotes with their quotes doubled.
std::string listCsvText(const ListRows& rows);

// Replace the file with that text (replaceFile): on any failure WriteError ("Unable to write to <fileName>") is
// thrown and the old file is left as it was. The report says what of the old file the new one could not keep.
ReplaceReport exportVCardFile(const ListRows& rows, int32_t phoneColumn, const std::string& fileName);
ReplaceReport exportCsvFile(const ListRows& rows, const std::string& fileName);

} // namespace dialdex
