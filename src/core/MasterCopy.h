#pragma once

#include "core/PhoneTable.h"
#include "core/TableRow.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dialdex {

// The full list as it stood when it was taken from a table: every cell of RowCount rows and ColCount columns, read
// as one list of texts, row by row, titles first (cell (c, r) is text r * ColCount + c). It shares the table's rows
// instead of copying their cells, and keeps them when the table changes them later.
class MasterCopy {
public:
    MasterCopy() = default;
    explicit MasterCopy(const PhoneTable& table);
    // Becomes MasterCopy(table), keeping what it holds of every row that still stands in the table (with rows
    // inserted, removed or changed between them), so that taking a table that changed in a few rows costs those rows
    // and no look into the others.
    void update(const PhoneTable& table);

    size_t size() const { return m_rows.size() * static_cast<size_t>(m_colCount); }
    bool empty() const { return size() == 0; }
    void clear();
    CellView operator[](size_t index) const;
    // Throws std::out_of_range past the end.
    std::string at(size_t index) const;

    int32_t colCount() const { return m_colCount; }
    const std::vector<TableRow>& rows() const { return m_rows; }

    bool operator==(const MasterCopy& other) const;
    bool operator!=(const MasterCopy& other) const { return !(*this == other); }

    // Lets go of the rows without freeing them, for a process that is about to end.
    void abandonRows();

private:
    std::vector<TableRow> m_rows;
    int32_t m_colCount = 0;
};

} // namespace dialdex
