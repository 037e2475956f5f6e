#include "core/MasterCopy.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace dialdex {

namespace {

// The rows of the table from 0 to RowCount-1 with the cells of its columns: the table's own row wherever it holds no
// cell beyond them (which the table knows without a look at its rows), a new one otherwise.
class TableRowsAsListed {
public:
    explicit TableRowsAsListed(const PhoneTable& table)
        : m_table(table), m_cols(static_cast<size_t>(table.ColCount())),
          m_shared(!table.mayHoldCellsBeyondCols() && table.RowCells(0).blockStart() == 0) {}
    size_t size() const { return static_cast<size_t>(m_table.RowCount()); }
    // The table's row itself, when the list takes it as it is.
    const TableRow* shared(size_t r) const {
        return m_shared ? &m_table.RowCells(static_cast<int32_t>(r)).block() : nullptr;
    }
    TableRow listed(size_t r) const {
        const RowView row = m_table.RowCells(static_cast<int32_t>(r));
        // Only the cells of the columns belong to the list; a row holding more keeps them to itself.
        return row.size() > m_cols ? row.firstCells(m_cols) : row.toRow();
    }

private:
    const PhoneTable& m_table;
    size_t m_cols;
    bool m_shared;
};

// Rows removed from the table in one place, beyond which the rows kept no longer find their old selves.
constexpr size_t RemovedLookAhead = 16;

} // namespace

MasterCopy::MasterCopy(const PhoneTable& table) : m_colCount(table.ColCount()) {
    const TableRowsAsListed rows(table);
    m_rows.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        m_rows.push_back(rows.listed(r));
}

void MasterCopy::update(const PhoneTable& table) {
    const TableRowsAsListed rows(table);
    // A table that holds the very rows held here (edit mode left without a change) leaves everything as it is.
    if (m_colCount == table.ColCount() && m_rows.size() == rows.size()) {
        size_t same = 0;
        while (same < m_rows.size() && rows.shared(same) && m_rows[same].sameAs(*rows.shared(same)))
            ++same;
        if (same == m_rows.size())
            return;
    }
    std::vector<TableRow> old = std::exchange(m_rows, {});
    m_colCount = table.ColCount();
    m_rows.reserve(rows.size());
    // Walks the old rows beside the table's: a row that stands next in both is moved over as it is, one the table
    // left out is passed over, one it holds anew is taken from it. Only rows taken anew or left over are touched.
    size_t next = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const TableRow* same = rows.shared(r);
        size_t found = old.size();
        for (size_t i = next; same && i < std::min(old.size(), next + RemovedLookAhead + 1); ++i)
            if (old[i].sameAs(*same)) {
                found = i;
                break;
            }
        if (found < old.size()) {
            m_rows.push_back(std::move(old[found]));
            next = found + 1;
        } else {
            m_rows.push_back(rows.listed(r));
        }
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
