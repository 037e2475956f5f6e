#pragma once

#include "core/ColumnFitting.h"
#include "core/PhoneTable.h"
#include "core/TableObserver.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace dialdex {

// The widest text of each column of a table, kept as the table changes, so that fitting the columns after a change
// costs what the change touched: a text put in can only widen its column and is measured only when its bound could
// beat the widest; a text taken out matters only when it was as wide as the widest, and a column left without any
// text known to reach its width is measured again, alone. Rows that change places, and fixed counts, change no
// column's texts. A change of many rows at once, and any other reset, has every column measured again. Changes
// made while the table holds its notices are followed one by one. The widths are always those of measuring every text.
// The widest before the last widening is kept too, so that a text put in and taken out again costs no measuring.
class KeptColumnWidths : public TableObserver {
public:
    explicit KeptColumnWidths(PhoneTable& table);
    ~KeptColumnWidths() override;
    KeptColumnWidths(const KeptColumnWidths&) = delete;
    KeptColumnWidths& operator=(const KeptColumnWidths&) = delete;

    // Texts are measured with this from now on (a new font): every column is measured again at the next widths().
    void setMeasure(const TextMeasure& measure);
    // measureColumnWidths of the table with the measure set last.
    std::vector<int> widths();

    void cellAboutToChange(int32_t col, int32_t row) override;
    void cellChanged(int32_t col, int32_t row) override;
    void tableAboutToChange(const TableChange& change) override;
    void tableChanged(const TableChange& change) override;
    bool followsHeldChanges() const override { return true; }

private:
    struct Column {
        ColumnWidest widest;
        // What the widest was before the last text that widened the column, while it is still known to hold:
        // taking that text out again (an inserted row deleted) then needs no measuring.
        ColumnWidest before;
        bool known = false;
    };

    void forget();
    bool fewRows(int32_t count) const;
    void takeOut(size_t col, std::string_view text);
    void putIn(size_t col, std::string_view text);
    void takeOutRows(int32_t first, int32_t count);
    void putInRows(int32_t first, int32_t count);
    // The text's bound in whole pixels, as a measured width is rounded; none where it must be measured.
    std::optional<int64_t> boundOf(std::string_view text);

    PhoneTable& m_table;
    TextMeasure m_measure;
    std::optional<WidthBounds> m_bounds;
    std::vector<Column> m_columns;
};

} // namespace dialdex
