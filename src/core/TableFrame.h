#pragma once

#include <cstdint>

namespace dialdex {

// Where the list lies in a table: its title row and its first column. Edit mode puts a numbering row and column
// before them (1, 1); outside it both are 0.
struct TableFrame {
    int32_t titleRow = 0;
    int32_t firstCol = 0;

    bool operator==(const TableFrame& o) const { return titleRow == o.titleRow && firstCol == o.firstCol; }
    bool operator!=(const TableFrame& o) const { return !(*this == o); }
};

} // namespace dialdex
