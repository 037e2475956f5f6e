#include "core/ContactImport.h"

#include "core/AsciiCase.h"
#include "core/Blanks.h"
#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/ShortText.h"
#include "core/TextEncoding.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace dialdex {

namespace {

constexpr const char* NumberTypeTitle = "Phone type";

// The title among titles that equals the wanted one without regard to ASCII case, or the wanted one itself.
std::string columnTitled(const std::vector<std::string>& titles, const std::string& wanted) {
    for (const std::string& title : titles)
        if (!title.empty() && equalIgnoringAsciiCase(title, wanted))
            return title;
    return wanted;
}

bool hasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

uint64_t fnv1a(std::string_view text, uint64_t hash = 1469598103934665603ULL) {
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string plural(int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Works out one import: the columns the fields go to, the rows each entry gives. A column that is not there yet is
// made when a row first puts a text in it, so a field that no imported entry fills adds none.
class ImportPlanner {
public:
    ImportPlanner(const PhoneTable& table, const TableFrame& frame, int32_t phoneColumn, const ContactList& source,
                  const ImportChoice& choice)
        : m_table(table), m_frame(frame), m_source(source), m_choice(choice), m_titles(listTitles(table, frame)) {
        m_plan.frame = frame;
        m_plan.colCountBefore = table.ColCount();
        m_plan.rowCountBefore = table.RowCount();
        for (size_t c = 0; c < m_titles.size(); ++c)
            if (!m_titles[c].empty())
                m_columnByTitle.emplace(m_titles[c], static_cast<int32_t>(c));
        findUnusedColumns();
        resolveFields(phoneColumn);
        collectListedNumbers();
    }

    ImportPlan plan() {
        m_plan.counts.entries = static_cast<int64_t>(m_source.entryCount());
        for (size_t e = 0; e < m_source.entryCount(); ++e)
            entry(e);
        checkSize();
        return std::move(m_plan);
    }

private:
    struct Piece {
        uint32_t field;
        std::string_view text;
        bool cut;
    };
    struct Cell {
        std::string text;
        bool cut = false;
    };

    int32_t dataCols() const { return static_cast<int32_t>(m_titles.size()); }
    int32_t originalDataCols() const { return m_plan.colCountBefore - m_frame.firstCol; }

    // The row after the last that holds text, and the columns that have neither a title nor a text: a new column
    // takes their place first.
    void findUnusedColumns() {
        std::vector<bool> used(m_titles.size(), false);
        int32_t lastText = m_frame.titleRow;
        for (int32_t r = m_frame.titleRow + 1; r < m_table.RowCount(); ++r) {
            const RowView cells = m_table.RowCells(r);
            bool any = false;
            for (size_t c = 0; c < m_titles.size(); ++c) {
                const bool text = !cells[static_cast<size_t>(m_frame.firstCol) + c].empty();
                used[c] = used[c] || text;
                any = any || text;
            }
            if (any)
                lastText = r;
        }
        m_plan.firstRow = lastText + 1;
        for (size_t c = 0; c < m_titles.size(); ++c)
            if (m_titles[c].empty() && !used[c])
                m_unused.push_back(static_cast<int32_t>(c));
    }

    // The data column titled so, made when there is none.
    int32_t columnFor(const std::string& title) {
        const auto found = m_columnByTitle.find(title);
        if (found != m_columnByTitle.end())
            return found->second;
        int32_t col;
        if (m_nextUnused < m_unused.size()) {
            col = m_unused[m_nextUnused++];
            m_titles[static_cast<size_t>(col)] = title;
        } else {
            if (m_plan.colCountBefore + (dataCols() - originalDataCols()) >= MaxListColumns)
                tooBig(listLimitExceeded(1, MaxListColumns + 1));
            col = dataCols();
            m_titles.push_back(title);
        }
        m_columnByTitle.emplace(title, col);
        m_plan.titledColumns.emplace_back(m_frame.firstCol + col, title);
        return col;
    }

    int32_t columnOf(uint32_t field) {
        if (m_fieldCol[field] < 0)
            m_fieldCol[field] = columnFor(m_fieldTarget[field]);
        return m_fieldCol[field];
    }

    void resolveFields(int32_t phoneColumn) {
        const std::vector<ContactField>& fields = m_source.fields();
        m_fieldTarget.assign(fields.size(), std::string());
        m_fieldCol.assign(fields.size(), -1);
        m_main.assign(fields.size(), false);
        for (size_t f = 0; f < fields.size() && f < m_choice.columns.size(); ++f) {
            m_fieldTarget[f] = std::string(shortText(m_choice.columns[f]));
            const std::string& target = m_fieldTarget[f];
            if (target.empty())
                continue;
            if (fields[f].role == FieldRole::Phone &&
                std::find(m_numberTitles.begin(), m_numberTitles.end(), target) == m_numberTitles.end())
                m_numberTitles.push_back(target);
            if (fields[f].role == FieldRole::NumberType)
                m_typeField = static_cast<int32_t>(f);
        }
        // The phone column the caller names, when numbers go there; else the first that numbers go to.
        const bool named = phoneColumn >= 0 && phoneColumn < dataCols() &&
                           std::find(m_numberTitles.begin(), m_numberTitles.end(),
                                     m_titles[static_cast<size_t>(phoneColumn)]) != m_numberTitles.end();
        const std::string phoneTitle = named                    ? m_titles[static_cast<size_t>(phoneColumn)]
                                       : m_numberTitles.empty() ? ""
                                                                : m_numberTitles.front();
        for (size_t f = 0; f < fields.size(); ++f) {
            m_main[f] = fields[f].role == FieldRole::Phone && !phoneTitle.empty() && m_fieldTarget[f] == phoneTitle;
            if (m_main[f] && named)
                m_fieldCol[f] = phoneColumn;
        }
    }

    // The numbers the list holds already, in the columns numbers go to and the columns of their further numbers.
    void collectListedNumbers() {
        std::vector<int32_t> cols;
        for (int32_t c = 0; c < originalDataCols(); ++c) {
            const std::string& title = m_titles[static_cast<size_t>(c)];
            if (std::any_of(m_numberTitles.begin(), m_numberTitles.end(), [&](const std::string& n) {
                    return title == n || furtherNumberKind(title, n).has_value();
                }))
                cols.push_back(c);
        }
        for (int32_t r = m_frame.titleRow + 1; r < m_table.RowCount(); ++r) {
            const RowView cells = m_table.RowCells(r);
            for (const int32_t c : cols) {
                const std::string key = numberKey(cells[static_cast<size_t>(m_frame.firstCol + c)]);
                if (hasDigit(key))
                    m_listed.insert(key);
            }
        }
    }

    // False when the list holds the number already; else it holds it from now on.
    bool newNumber(std::string_view number) {
        const std::string key = numberKey(number);
        return !hasDigit(key) || m_listed.insert(key).second;
    }

    void entry(size_t e) {
        m_pieces.clear();
        m_source.forEachValue(e, [&](const ContactList::Value& v) {
            if (v.field < m_fieldTarget.size() && !m_fieldTarget[v.field].empty())
                m_pieces.push_back({v.field, v.text, v.cut});
        });
        const std::vector<ContactField>& fields = m_source.fields();
        // The entry's numbers, those the list holds left out.
        bool hadNumber = false;
        int64_t listedNumbers = 0;
        m_mainNumbers.clear();
        m_otherNumbers.clear();
        for (const Piece& piece : m_pieces) {
            if (fields[piece.field].role != FieldRole::Phone)
                continue;
            hadNumber = true;
            if (!newNumber(piece.text))
                ++listedNumbers;
            else
                (m_main[piece.field] ? m_mainNumbers : m_otherNumbers).push_back(piece);
        }
        ImportCounts& counts = m_plan.counts;
        if (m_pieces.empty()) {
            ++counts.empty;
            return;
        }
        if (hadNumber && m_mainNumbers.empty() && m_otherNumbers.empty()) {
            ++counts.alreadyListed;
            return;
        }
        if (!hadNumber && !m_numberTitles.empty()) {
            ++counts.withoutNumber;
            return;
        }
        counts.numbersListed += listedNumbers;
        ++counts.imported;

        // The other texts, joined where several go to one column.
        m_base.clear();
        for (const Piece& piece : m_pieces) {
            const FieldRole role = fields[piece.field].role;
            if (role == FieldRole::Phone)
                continue;
            Cell& cell = cellOf(m_base, columnOf(piece.field));
            if (!cell.text.empty())
                cell.text += role == FieldRole::Name || role == FieldRole::NamePart ? " " : ", ";
            cell.text += piece.text;
            cell.cut = cell.cut || piece.cut;
        }
        if (m_choice.numbers == NumberLayout::RowPerNumber && m_mainNumbers.size() > 1) {
            for (const Piece& number : m_mainNumbers)
                addRow(&number, &number + 1);
        } else {
            addRow(m_mainNumbers.data(), m_mainNumbers.data() + m_mainNumbers.size());
        }
    }

    // One row: the entry's other texts, the first of the numbers for the phone column there and the rest, like
    // every number for another column after its first, in further columns.
    void addRow(const Piece* mainBegin, const Piece* mainEnd) {
        m_row = m_base;
        m_nextFurther.clear();
        const auto put = [&](const Piece& number) {
            int32_t col = columnOf(number.field);
            if (!cellOf(m_row, col).text.empty())
                col = furtherColumn(number);
            Cell& cell = cellOf(m_row, col);
            cell.text = number.text;
            cell.cut = number.cut;
        };
        std::for_each(mainBegin, mainEnd, put);
        std::for_each(m_otherNumbers.begin(), m_otherNumbers.end(), put);
        if (m_typeField >= 0 && mainBegin != mainEnd) {
            const std::string& kind = m_source.fields()[mainBegin->field].numberType;
            if (!kind.empty())
                cellOf(m_row, columnOf(static_cast<uint32_t>(m_typeField))).text = kind;
        }
        storeRow();
    }

    static Cell& cellOf(std::vector<Cell>& row, int32_t col) {
        if (static_cast<size_t>(col) >= row.size())
            row.resize(static_cast<size_t>(col) + 1);
        return row[static_cast<size_t>(col)];
    }

    // The column for a further number: "Phone (work)", "Phone (work) 2", ... or "Phone 2", "Phone 3", ..., the first
    // of them this row leaves empty.
    int32_t furtherColumn(const Piece& number) {
        // A copy: making a column adds a title.
        const std::string base = m_titles[static_cast<size_t>(columnOf(number.field))];
        // Cut so that the whole title fits a cell with its number: titles must differ for the search to end.
        const std::string kind(cutUtf8(m_source.fields()[number.field].numberType, MaxTextLength / 2));
        // Where this row's search for the kind stopped, so a contact with many numbers is not searched anew for each.
        int& next = m_nextFurther.try_emplace(base + '\n' + kind, kind.empty() ? 2 : 1).first->second;
        for (;; ++next) {
            const std::string suffix = furtherNumberTitle({}, kind, next);
            const int32_t col = columnFor(std::string(cutUtf8(base, MaxTextLength - suffix.size())) + suffix);
            if (cellOf(m_row, col).text.empty())
                return col;
        }
    }

    void storeRow() {
        m_texts.assign(static_cast<size_t>(m_frame.firstCol), std::string_view());
        for (Cell& cell : m_row) {
            if (cell.text.size() > MaxTextLength) {
                cell.text.resize(cutUtf8(cell.text, MaxTextLength).size());
                cell.cut = true;
            }
            m_plan.counts.cutCells += cell.cut;
            m_texts.push_back(cell.text);
        }
        while (m_texts.size() > static_cast<size_t>(m_frame.firstCol) && m_texts.back().empty())
            m_texts.pop_back();
        m_plan.rows.emplace_back(m_texts.data(), m_texts.size());
        ++m_plan.counts.rows;
        // Checked as the rows come, so that no file can make more of them than a full list holds.
        const int64_t rows = m_plan.firstRow + static_cast<int64_t>(m_plan.rows.size());
        if (rows * (m_frame.firstCol + dataCols()) > MaxListCells)
            tooBig(listLimitExceeded(rows, m_frame.firstCol + dataCols()));
    }

    void checkSize() {
        const std::string refusal = listLimitExceeded(m_plan.rowCountAfter(), m_plan.colCountAfter());
        if (!refusal.empty())
            tooBig(refusal);
    }

    [[noreturn]] static void tooBig(const std::string& limit) {
        throw DialdexError("The list would be too big with these entries: " + limit);
    }

    const PhoneTable& m_table;
    const TableFrame m_frame;
    const ContactList& m_source;
    const ImportChoice& m_choice;
    std::vector<std::string> m_titles;
    std::unordered_map<std::string, int32_t> m_columnByTitle;
    std::vector<int32_t> m_unused;
    size_t m_nextUnused = 0;
    // For each field: the title of its column (empty: left out), the column once it is known, and whether its
    // numbers go to the phone column.
    std::vector<std::string> m_fieldTarget;
    std::vector<int32_t> m_fieldCol;
    std::vector<bool> m_main;
    std::vector<std::string> m_numberTitles;
    int32_t m_typeField = -1;
    std::unordered_set<std::string> m_listed;
    ImportPlan m_plan;
    // Kept from entry to entry so their room is reused.
    std::vector<Piece> m_pieces;
    std::vector<Piece> m_mainNumbers;
    std::vector<Piece> m_otherNumbers;
    std::vector<Cell> m_base;
    std::vector<Cell> m_row;
    std::unordered_map<std::string, int> m_nextFurther;
    std::vector<std::string_view> m_texts;
};

} // namespace

int32_t ImportPlan::colCountAfter() const {
    int32_t cols = colCountBefore;
    for (const auto& [col, title] : titledColumns)
        cols = std::max(cols, col + 1);
    return cols;
}

int32_t ImportPlan::rowCountAfter() const {
    return std::max<int32_t>(rowCountBefore, firstRow + static_cast<int32_t>(rows.size()));
}

std::vector<std::string> listTitles(const PhoneTable& table, const TableFrame& frame) {
    std::vector<std::string> titles;
    for (int32_t c = frame.firstCol; c < table.ColCount(); ++c)
        titles.emplace_back(table.CellText(c, frame.titleRow));
    return titles;
}

ImportChoice defaultChoice(const ContactList& source, const std::vector<std::string>& titles, int32_t phoneColumn) {
    const std::vector<ContactField>& fields = source.fields();
    std::vector<bool> filled(fields.size(), false);
    for (size_t e = 0; e < source.entryCount(); ++e)
        source.forEachValue(e, [&](const ContactList::Value& v) { filled[v.field] = true; });
    bool anyNumber = false;
    bool wholeName = false;
    for (size_t f = 0; f < fields.size(); ++f) {
        anyNumber = anyNumber || (filled[f] && fields[f].role == FieldRole::Phone);
        wholeName = wholeName || (filled[f] && fields[f].role == FieldRole::Name);
    }
    const std::string phoneTitle =
        phoneColumn >= 0 && static_cast<size_t>(phoneColumn) < titles.size() && !titles[phoneColumn].empty()
            ? titles[static_cast<size_t>(phoneColumn)]
            : columnTitled(titles, "Phone");
    ImportChoice choice;
    bool nameTaken = false;
    bool townTaken = false;
    bool tabTaken = false;
    for (size_t f = 0; f < fields.size(); ++f) {
        const ContactField& field = fields[f];
        std::string target;
        const auto first = [&](bool& taken, const std::string& title) {
            const bool firstOfRole = !taken;
            taken = true;
            return firstOfRole ? title : columnTitled(titles, field.title);
        };
        switch (field.role) {
        case FieldRole::Phone:
            target = phoneTitle;
            break;
        case FieldRole::NumberType:
            target = anyNumber ? columnTitled(titles, NumberTypeTitle) : std::string();
            break;
        case FieldRole::Name:
            target = first(nameTaken, columnTitled(titles, "Name"));
            break;
        case FieldRole::NamePart:
            target = wholeName ? std::string() : columnTitled(titles, "Name");
            break;
        case FieldRole::Town:
            target = first(townTaken, columnTitled(titles, "Town"));
            break;
        case FieldRole::Tab:
            target = first(tabTaken, "Tab");
            break;
        case FieldRole::Other:
            target = columnTitled(titles, field.title);
            break;
        }
        if (!filled[f] && field.role != FieldRole::NumberType)
            target.clear();
        choice.columns.push_back(std::string(shortText(target)));
    }
    return choice;
}

std::string sourceLayout(const ContactList& source) {
    if (source.format() == ContactList::Format::VCard)
        return "vCard";
    uint64_t hash = fnv1a({});
    for (const ContactField& field : source.fields()) {
        std::string folded;
        for (const char c : trimBlanks(field.title))
            folded.push_back(upperAscii(c));
        hash = fnv1a(folded + '\n', hash);
    }
    static const char hex[] = "0123456789abcdef";
    std::string id = "CSV ";
    for (int shift = 60; shift >= 0; shift -= 4)
        id.push_back(hex[(hash >> shift) & 15]);
    return id;
}

std::vector<std::pair<std::string, std::string>> choiceSettings(const ContactList& source, const ImportChoice& choice) {
    std::vector<std::pair<std::string, std::string>> settings;
    const std::vector<ContactField>& fields = source.fields();
    for (size_t f = 0; f < fields.size(); ++f)
        settings.emplace_back(fields[f].key, f < choice.columns.size() ? choice.columns[f] : std::string());
    settings.emplace_back("Numbers", choice.numbers == NumberLayout::ExtraColumns ? "columns" : "rows");
    return settings;
}

ImportChoice choiceFromSettings(const ContactList& source, ImportChoice defaults,
                                const std::function<std::optional<std::string>(const std::string& key)>& setting) {
    const std::vector<ContactField>& fields = source.fields();
    defaults.columns.resize(fields.size());
    for (size_t f = 0; f < fields.size(); ++f)
        if (const std::optional<std::string> value = setting(fields[f].key))
            defaults.columns[f] = std::string(shortText(*value));
    if (const std::optional<std::string> numbers = setting("Numbers")) {
        if (*numbers == "columns")
            defaults.numbers = NumberLayout::ExtraColumns;
        else if (*numbers == "rows")
            defaults.numbers = NumberLayout::RowPerNumber;
    }
    return defaults;
}

std::string furtherNumberTitle(std::string_view base, std::string_view kind, int n) {
    std::string title(base);
    if (!kind.empty())
        title.append(" (").append(kind).append(")");
    if (kind.empty() || n > 1)
        title.append(" ").append(std::to_string(n));
    return title;
}

std::optional<std::string> furtherNumberKind(std::string_view title, std::string_view base) {
    if (title.size() < base.size() + 2 || title.substr(0, base.size()) != base || title[base.size()] != ' ')
        return std::nullopt;
    std::string_view rest = title.substr(base.size() + 1);
    if (allDigits(rest))
        return std::string();
    if (rest.front() != '(')
        return std::nullopt;
    const size_t close = rest.rfind(')');
    if (close == std::string_view::npos || close < 2)
        return std::nullopt;
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty() && !(after.front() == ' ' && allDigits(after.substr(1))))
        return std::nullopt;
    return std::string(rest.substr(1, close - 1));
}

std::string numberKey(std::string_view number) {
    std::string key;
    for (const char c : number) {
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#')
            key.push_back(c);
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            key.push_back(upperAscii(c));
    }
    return key;
}

ImportPlan planImport(const PhoneTable& table, const TableFrame& frame, int32_t phoneColumn, const ContactList& source,
                      const ImportChoice& choice) {
    return ImportPlanner(table, frame, phoneColumn, source, choice).plan();
}

void applyImport(PhoneTable& table, const ImportPlan& plan) {
    PhoneTable::UpdateHold hold(table);
    // Inserted rather than counted in, so that no text a table keeps beyond its counts shows in them.
    while (table.ColCount() < plan.colCountAfter())
        table.InsertCol(table.ColCount());
    for (const auto& [col, title] : plan.titledColumns)
        table.SetCellText(col, plan.frame.titleRow, title);
    if (plan.rowCountAfter() > table.RowCount())
        table.InsertRows(table.RowCount(), plan.rowCountAfter() - table.RowCount());
    const auto keptRows = static_cast<size_t>(std::max(0, plan.rowCountBefore - plan.firstRow));
    if (plan.frame.firstCol > 0) {
        // Rows the list had keep their own numbering cells.
        std::vector<std::string_view> texts;
        for (size_t i = 0; i < std::min(keptRows, plan.rows.size()); ++i) {
            const int32_t row = plan.firstRow + static_cast<int32_t>(i);
            const RowView existing = table.RowCells(row);
            std::vector<std::string> frameCells;
            for (int32_t c = 0; c < plan.frame.firstCol; ++c)
                frameCells.emplace_back(existing[static_cast<size_t>(c)]);
            texts.assign(frameCells.begin(), frameCells.end());
            for (size_t c = static_cast<size_t>(plan.frame.firstCol); c < static_cast<size_t>(table.ColCount()); ++c)
                texts.push_back(plan.rows[i][c]);
            table.setRowTexts(row, texts);
        }
        if (plan.rows.size() > keptRows)
            table.assignRows(plan.firstRow + static_cast<int32_t>(keptRows), plan.rows.data() + keptRows,
                             plan.rows.size() - keptRows);
        return;
    }
    table.assignRows(plan.firstRow, plan.rows.data(), plan.rows.size());
}

void revertImport(PhoneTable& table, const ImportPlan& plan) {
    PhoneTable::UpdateHold hold(table);
    const int32_t keptEnd = std::min(plan.rowCountBefore, plan.firstRow + static_cast<int32_t>(plan.rows.size()));
    for (int32_t row = plan.firstRow; row < keptEnd; ++row) {
        std::vector<std::string> frameCells;
        for (int32_t c = 0; c < plan.frame.firstCol; ++c)
            frameCells.emplace_back(table.CellText(c, row));
        std::vector<std::string_view> texts(frameCells.begin(), frameCells.end());
        texts.resize(static_cast<size_t>(table.ColCount()));
        table.setRowTexts(row, texts);
    }
    if (table.RowCount() > plan.rowCountBefore)
        table.RemoveRows(plan.rowCountBefore, table.RowCount() - plan.rowCountBefore);
    while (table.ColCount() > plan.colCountBefore)
        table.RemoveCol(table.ColCount() - 1);
    for (const auto& [col, title] : plan.titledColumns)
        if (col < plan.colCountBefore)
            table.SetCellText(col, plan.frame.titleRow, {});
}

std::string importReport(const ImportCounts& counts) {
    std::string report = counts.imported == 0 ? "No entries imported"
                                              : "Imported " + std::to_string(counts.imported) + " of " +
                                                    plural(counts.entries, "entry", "entries") + " as " +
                                                    plural(counts.rows, "row", "rows");
    report += ".";
    std::vector<std::string> reasons;
    if (counts.alreadyListed)
        reasons.push_back(plural(counts.alreadyListed, "entry", "entries") + " already in the list");
    if (counts.withoutNumber)
        reasons.push_back(plural(counts.withoutNumber, "entry", "entries") + " without a phone number");
    if (counts.empty)
        reasons.push_back(plural(counts.empty, "entry", "entries") + " with nothing to import");
    if (counts.numbersListed)
        reasons.push_back(plural(counts.numbersListed, "number", "numbers") + " already in the list");
    if (!reasons.empty()) {
        report += "\nLeft out: ";
        for (size_t i = 0; i < reasons.size(); ++i)
            report += (i ? ", " : "") + reasons[i];
        report += ".";
    }
    if (counts.cutCells)
        report += "\n" + plural(counts.cutCells, "text was", "texts were") + " cut to " +
                  std::to_string(MaxTextLength) + " bytes.";
    return report;
}

} // namespace dialdex
