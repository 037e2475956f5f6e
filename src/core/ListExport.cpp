#include "core/ListExport.h"

#include "core/AsciiCase.h"
#include "core/AtomicFile.h"
#include "core/CsvRecords.h"
#include "core/TextEncoding.h"

#include <algorithm>
#include <vector>

namespace dialdex {

namespace {

constexpr size_t FoldAfter = 75;

// Appends a property line, folded: after every 75 bytes a line break and a blank, never inside a character.
void appendFolded(std::string& out, std::string_view line) {
    size_t room = FoldAfter;
    while (line.size() > room) {
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line.substr(0, cut));
        out.append("\r\n ");
        line.remove_prefix(cut);
        room = FoldAfter - 1;
    }
    out.append(line);
    out.append("\r\n");
}

// A text value: backslash, comma and semicolon escaped, a line break as \n, other control characters as blanks.
std::string escapedText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\\' || c == ',' || c == ';') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\r' || c == '\n') {
            out.append("\\n");
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// A parameter value in quotes, with the carets of RFC 6868 for what quotes cannot hold.
std::string quotedParameter(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '^')
            out.append("^^");
        else if (c == '"')
            out.append("^'");
        else if (c == '\n')
            out.append("^n");
        else if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F')
            out.push_back(' ');
        else
            out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// The TYPE parameter for a kind of number ("home fax" gives ";TYPE=home,fax"), or nothing when the kind is not made
// of plain words.
std::string typeParameter(std::string_view kind) {
    std::string types;
    std::string word;
    const auto flush = [&] {
        if (!word.empty())
            types += (types.empty() ? "" : ",") + word;
        word.clear();
    };
    for (const char c : kind) {
        if (c == ' ') {
            flush();
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
            word.push_back(lowerAscii(c));
        } else {
            return {};
        }
    }
    flush();
    return types.empty() ? std::string() : ";TYPE=" + types;
}

enum class ColumnUse { Name, Phone, ExtraPhone, PhoneType, Town, Organization, Email, Tab, Note, Other };

struct ExportColumn {
    int32_t col;
    ColumnUse use;
    std::string typeParameter; // for a further number
    std::string title;         // for an X-DIALDEX-COLUMN, as UTF-8
};

// What each data column is written as, in the order properties are written.
std::vector<ExportColumn> exportColumns(const ListRows& rows, int32_t phoneColumn) {
    std::vector<std::string> titles;
    for (int32_t c = 0; c < rows.colCount(); ++c)
        titles.push_back(std::string(rows.cell(c, 0)));
    const auto titled = [&](const char* wanted) {
        for (size_t c = 0; c < titles.size(); ++c)
            if (equalIgnoringAsciiCase(titles[c], wanted))
                return static_cast<int32_t>(c);
        return int32_t(-1);
    };
    if (phoneColumn < 0 || phoneColumn >= rows.colCount())
        phoneColumn = titled("Phone");
    std::vector<ColumnUse> uses(titles.size(), ColumnUse::Other);
    const auto claim = [&](int32_t col, ColumnUse use) {
        if (col >= 0 && uses[static_cast<size_t>(col)] == ColumnUse::Other)
            uses[static_cast<size_t>(col)] = use;
    };
    claim(phoneColumn, ColumnUse::Phone);
    const auto tab = std::find(titles.begin(), titles.end(), "Tab");
    if (tab != titles.end())
        claim(static_cast<int32_t>(tab - titles.begin()), ColumnUse::Tab);
    claim(titled("Name"), ColumnUse::Name);
    claim(titled("Phone type"), ColumnUse::PhoneType);
    claim(titled("Town"), ColumnUse::Town);
    claim(titled("Organization"), ColumnUse::Organization);
    claim(titled("Email"), ColumnUse::Email);
    claim(titled("Note"), ColumnUse::Note);

    std::vector<ExportColumn> columns;
    const std::string phoneTitle = phoneColumn >= 0 ? titles[static_cast<size_t>(phoneColumn)] : std::string();
    for (size_t c = 0; c < titles.size(); ++c) {
        ExportColumn column{static_cast<int32_t>(c), uses[c], {}, {}};
        const std::string& title = titles[c];
        if (column.use == ColumnUse::Other && !phoneTitle.empty()) {
            if (const std::optional<std::string> kind = furtherNumberKind(title, phoneTitle)) {
                column.use = ColumnUse::ExtraPhone;
                column.typeParameter = typeParameter(*kind);
            }
        }
        if (column.use == ColumnUse::Other)
            column.title = utf8FromCell(title);
        columns.push_back(std::move(column));
    }
    std::stable_sort(columns.begin(), columns.end(),
                     [](const ExportColumn& a, const ExportColumn& b) { return a.use < b.use; });
    return columns;
}

void appendCard(std::string& out, const ListRows& rows, int32_t row, const std::vector<ExportColumn>& columns) {
    out.append("BEGIN:VCARD\r\nVERSION:4.0\r\n");
    const auto text = [&](int32_t col) { return escapedText(utf8FromCell(rows.cell(col, row))); };
    std::string name;
    std::string phoneType;
    for (const ExportColumn& column : columns) {
        if (column.use == ColumnUse::Name)
            name = text(column.col);
        if (column.use == ColumnUse::PhoneType)
            phoneType = typeParameter(utf8FromCell(rows.cell(column.col, row)));
    }
    // Every card has a name; an entry without one has an empty one.
    appendFolded(out, "FN:" + name);
    for (const ExportColumn& column : columns) {
        if (rows.cell(column.col, row).empty())
            continue;
        const std::string value = text(column.col);
        switch (column.use) {
        case ColumnUse::Name:
        case ColumnUse::PhoneType:
            break;
        case ColumnUse::Phone:
            appendFolded(out, "TEL;VALUE=text" + phoneType + ":" + value);
            break;
        case ColumnUse::ExtraPhone:
            appendFolded(out, "TEL;VALUE=text" + column.typeParameter + ":" + value);
            break;
        case ColumnUse::Town:
            appendFolded(out, "ADR:;;;" + value + ";;;");
            break;
        case ColumnUse::Organization:
            appendFolded(out, "ORG:" + value);
            break;
        case ColumnUse::Email:
            appendFolded(out, "EMAIL:" + value);
            break;
        case ColumnUse::Tab:
            appendFolded(out, "CATEGORIES:" + value);
            break;
        case ColumnUse::Note:
            appendFolded(out, "NOTE:" + value);
            break;
        case ColumnUse::Other:
            appendFolded(out, "X-DIALDEX-COLUMN;X-TITLE=" + quotedParameter(column.title) + ":" + value);
            break;
        }
    }
    out.append("END:VCARD\r\n");
}

} // namespace

ListRows::ListRows(const PhoneTable& table, const TableFrame& frame)
    : m_table(&table), m_frame(frame), m_rowCount(std::max(0, table.RowCount() - frame.titleRow)),
      m_colCount(std::max(0, table.ColCount() - frame.firstCol)) {}

ListRows::ListRows(const MasterCopy& master)
    : m_master(&master), m_rowCount(static_cast<int32_t>(master.rows().size())), m_colCount(master.colCount()) {}

CellView ListRows::cell(int32_t col, int32_t row) const {
    if (m_table)
        return m_table->CellText(m_frame.firstCol + col, m_frame.titleRow + row);
    return m_master->rows()[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

bool ListRows::emptyRow(int32_t row) const {
    for (int32_t c = 0; c < m_colCount; ++c)
        if (!cell(c, row).empty())
            return false;
    return true;
}

std::string listVCardText(const ListRows& rows, int32_t phoneColumn) {
    const std::vector<ExportColumn> columns = exportColumns(rows, phoneColumn);
    std::string out;
    for (int32_t r = 1; r < rows.rowCount(); ++r)
        if (!rows.emptyRow(r))
            appendCard(out, rows, r, columns);
    return out;
}

std::string listCsvText(const ListRows& rows) {
    std::string out;
    std::vector<std::string> cells(static_cast<size_t>(rows.colCount()));
    std::vector<std::string_view> fields(cells.size());
    for (int32_t r = 0; r < rows.rowCount(); ++r) {
        if (r > 0 && rows.emptyRow(r))
            continue;
        for (size_t c = 0; c < cells.size(); ++c) {
            cells[c] = utf8FromCell(rows.cell(static_cast<int32_t>(c), r));
            fields[c] = cells[c];
        }
        appendCsvRecord(out, fields);
    }
    return out;
}

ReplaceReport exportVCardFile(const ListRows& rows, int32_t phoneColumn, const std::string& fileName) {
    return replaceFile(fileName, listVCardText(rows, phoneColumn));
}

ReplaceReport exportCsvFile(const ListRows& rows, const std::string& fileName) {
    return replaceFile(fileName, listCsvText(rows));
}

} // namespace dialdex
