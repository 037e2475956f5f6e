#include "core/MasterCopy.h"

#include <stdexcept>

namespace dialdex {

MasterCopy::MasterCopy(const PhoneTable& table) : m_colCount(table.ColCount()) {
    const auto cols = static_cast<size_t>(m_colCount);
    m_rows.reserve(static_cast<size_t>(table.RowCount()));
    for (int32_t r = 0; r < table.RowCount(); ++r) {
        const TableRow& row = table.RowCells(r);
        // Only the cells of the columns belong to the list; a row holding more keeps them to itself.
        m_rows.push_back(row.size() > cols ? row.firstCells(cols) : row);
    }
}

void MasterCopy::clear() {
    m_rows.clear();
    m_colCount = 0;
}

CellView MasterCopy::operator[](size_t index) const {
    const auto cols = static_cast<size_t>(m_colCount);
    if (cols == 0 || index >= size())
        return {};
    return m_rows[index / cols][index % cols];
}

std::string MasterCopy::at(size_t index) const {
    if (index >= size())
        throw std::out_of_range("MasterCopy::at");
    return (*this)[index];
}

bool MasterCopy::operator==(const MasterCopy& other) const {
    if (m_colCount != other.m_colCount || m_rows.size() != other.m_rows.size())
        return false;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].sameAs(other.m_rows[r]))
            continue;
        for (size_t c = 0; c < static_cast<size_t>(m_colCount); ++c)
            if (m_rows[r][c] != other.m_rows[r][c])
                return false;
    }
    return true;
}

void MasterCopy::abandonRows() {
    dialdex::abandonRows(m_rows);
}

} // namespace dialdex
