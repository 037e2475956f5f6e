#include "core/TableRow.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace dialdex;

namespace {

using Cells = std::vector<std::string>;

// What a row shows: its cells up to the last one that is not empty.
Cells shown(const Cells& cells) {
    Cells out = cells;
    while (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

Cells shown(const TableRow& row) {
    Cells out;
    for (const std::string_view cell : row)
        out.emplace_back(cell);
    return shown(out);
}

TableRow rowOf(const Cells& cells) {
    std::vector<std::string_view> texts(cells.begin(), cells.end());
    return TableRow(texts.data(), texts.size());
}

// What the row notes of its bytes must be what its cells hold, after any edit.
void expectMarks(const TableRow& row, const Cells& cells) {
    std::string all;
    for (const std::string& cell : cells)
        all += cell;
    EXPECT_EQ(row.holdsQuoteOrControl(), all.find_first_of("\"\n") != std::string::npos);
    EXPECT_EQ(row.holdsComma(), all.find(',') != std::string::npos);
}

// Random edits on a row and on plain strings side by side; copies taken on the way must keep what they held.
void editAtRandom(size_t maxCells, size_t maxLength, unsigned seed) {
    std::mt19937 random(seed);
    const auto text = [&](bool mayBeEmpty) {
        const size_t length = random() % (maxLength + 1);
        if (length == 0 && !mayBeEmpty)
            return std::string("x");
        std::string t(length, 'a');
        for (char& c : t)
            c = static_cast<char>("ab,\"\xC3\xA9 z\n"[random() % 9]);
        return t;
    };
    Cells model;
    TableRow row;
    std::vector<std::pair<TableRow, Cells>> copies;
    for (int step = 0; step < 400; ++step) {
        const size_t col = random() % (maxCells + 2);
        switch (random() % 6) {
        case 0: {
            const std::string t = text(true);
            row.setCell(col, t);
            if (model.size() <= col)
                model.resize(col + 1);
            model[col] = t;
            break;
        }
        case 1: {
            // Half the time the new cell comes empty, as a new column's does.
            const std::string t = random() % 2 ? text(true) : std::string();
            if (t.empty())
                row.insertCell(col);
            else
                row.insertCell(col, t);
            if (col < model.size()) {
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(col), t);
            } else if (!t.empty()) {
                model.resize(col + 1);
                model[col] = t;
            }
            break;
        }
        case 2:
            row.removeCell(col);
            if (col < model.size())
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(col));
            break;
        case 3: {
            const size_t to = random() % (maxCells + 2);
            row.moveCell(col, to);
            if (model.size() > std::min(col, to)) {
                if (model.size() < std::max(col, to) + 1)
                    model.resize(std::max(col, to) + 1);
                const std::string moved = model[col];
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(col));
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), moved);
            }
            break;
        }
        case 4: {
            const size_t count = random() % (maxCells + 1);
            Cells texts;
            for (size_t i = 0; i < count; ++i)
                texts.push_back(text(true));
            std::vector<std::string_view> views(texts.begin(), texts.end());
            row.setCells(views.data(), views.size());
            if (model.size() < count)
                model.resize(count);
            std::copy(texts.begin(), texts.end(), model.begin());
            break;
        }
        default:
            copies.emplace_back(row, model);
            break;
        }
        // A cell taken from the row itself.
        if (step % 7 == 0 && row.size() > 1) {
            const std::string from(row[0]);
            const size_t last = row.size() - 1;
            row.setCell(last, row[0]);
            model.resize(std::max(model.size(), last + 1));
            model[last] = from;
        }
        ASSERT_EQ(shown(row), shown(model)) << "step " << step;
        expectMarks(row, model);
    }
    for (const auto& [copy, cells] : copies) {
        EXPECT_EQ(shown(copy), shown(cells));
        expectMarks(copy, cells);
    }
}

TEST(TableRow, EditsMatchPlainStrings) {
    editAtRandom(12, 20, 1);  // one packed block
    editAtRandom(12, 255, 2); // rows of long cells
    editAtRandom(300, 3, 3);  // rows that grow past the packed width and back
}

TEST(TableRow, RowsOfManyBytesKeepEveryCell) {
    Cells cells(400, std::string(255, 'q'));
    cells[399] = "last";
    TableRow row = rowOf(Cells(cells.begin(), cells.begin() + 250)); // more bytes than 16-bit offsets reach
    EXPECT_EQ(shown(row), Cells(cells.begin(), cells.begin() + 250));
    row = rowOf(cells);
    row.setCell(0, "first");
    cells[0] = "first";
    EXPECT_EQ(shown(row), cells);
}

TEST(TableRow, CopiesShareUntilOneChanges) {
    TableRow a = rowOf({"Ann", "Rome", "555"});
    TableRow b = a;
    EXPECT_TRUE(a.sameAs(b));
    b.setCell(1, "Oslo");
    EXPECT_FALSE(a.sameAs(b));
    EXPECT_EQ(shown(a), (Cells{"Ann", "Rome", "555"}));
    EXPECT_EQ(shown(b), (Cells{"Ann", "Oslo", "555"}));
    EXPECT_EQ(shown(a.firstCells(2)), (Cells{"Ann", "Rome"}));
    a.clearFirst(2);
    EXPECT_EQ(shown(a), (Cells{"", "", "555"}));
    EXPECT_EQ(a[7], "");
}

} // namespace

TEST(TableRow, QuotesAndControlCharactersAreFoundAnywhere) {
    struct Case {
        std::string bytes;
        bool found;
    };
    const std::string plain = "Anna Smith, Leeds! 0113 \xC3\xA9\xFF~";
    const Case cases[] = {
        {"", false},
        {plain, false},
        {plain + "\"", true},
        {"\"" + plain, true},
        {plain.substr(0, 9) + "\r" + plain.substr(9), true},
        {plain.substr(0, 3) + "\n" + plain.substr(3), true},
        {plain + "\x1A", true},
        {plain.substr(0, 16) + "\t" + plain.substr(16), true},
        {std::string(40, '\x80') + "\x1F", true},
        {std::string(40, ' '), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(holdsQuoteOrControl(c.bytes), c.found);
        const std::vector<std::string_view> oneCell{c.bytes};
        EXPECT_EQ(TableRow(oneCell.data(), oneCell.size()).holdsQuoteOrControl(), c.found);
    }
}
