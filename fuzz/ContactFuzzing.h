#pragma once

#include "FuzzSupport.h"

#include "core/ContactFile.h"
#include "core/ContactImport.h"
#include "core/DialdexError.h"
#include "core/ListExport.h"
#include "core/PhoneTable.h"
#include "core/ShortText.h"
#include "core/TextEncoding.h"
#include "core/VCardReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What every contact file the import reads must hold to: refused with a message that names the file and a line, or
// read into values a cell can hold, planned and applied to a list and taken back whole, and written out again in a
// form that reads back.
namespace fuzzsupport {

constexpr const char* ContactFileName = "File fuzz";

inline std::vector<std::string> tableRows(const dialdex::PhoneTable& table) {
    std::vector<std::string> rows;
    for (int32_t r = 0; r < table.RowCount(); ++r) {
        std::string row;
        for (int32_t c = 0; c < table.ColCount(); ++c)
            row.append(table.CellText(c, r)).push_back('\x1F');
        rows.push_back(row);
    }
    return rows;
}

inline void checkValues(const dialdex::ContactList& contacts) {
    int64_t lastLine = 0;
    for (size_t e = 0; e < contacts.entryCount(); ++e) {
        check(contacts.entryLine(e) > lastLine);
        lastLine = contacts.entryLine(e);
        contacts.forEachValue(e, [&](const dialdex::ContactList::Value& v) {
            check(v.field < contacts.fields().size());
            check(!v.text.empty() && v.text.size() <= dialdex::MaxTextLength);
            check(dialdex::isValidUtf8(v.text));
            for (const char c : v.text)
                check(static_cast<unsigned char>(c) >= 0x20 && c != '\x7F');
        });
    }
}

inline void checkContactFile(std::string_view bytes, bool vCardExpected) {
    using namespace dialdex;
    std::optional<ContactList> read;
    try {
        read.emplace(readContactText(bytes, ContactFileName, vCardExpected));
    } catch (const DialdexError& error) {
        const std::string message = error.what();
        check(message.rfind(std::string(ContactFileName) + ", line ", 0) == 0);
        return;
    }
    const ContactList& contacts = *read;
    checkValues(contacts);

    // Into a list of one entry, the numbers as the input's size chooses, in edit mode or not.
    const bool editing = bytes.size() % 3 == 0;
    PhoneTable table;
    if (editing) {
        table.SetColCount(3);
        table.SetRowCount(3);
        table.SetCellText(1, 0, "1");
        table.SetCellText(2, 0, "2");
        table.SetCellText(0, 1, "1");
        table.SetCellText(0, 2, "2");
    } else {
        table.SetColCount(2);
    }
    const TableFrame frame = editing ? TableFrame{1, 1} : TableFrame{};
    table.SetCellText(frame.firstCol, frame.titleRow, "Name");
    table.SetCellText(frame.firstCol + 1, frame.titleRow, "Phone");
    table.SetCellText(frame.firstCol, frame.titleRow + 1, "Old");
    table.SetCellText(frame.firstCol + 1, frame.titleRow + 1, "0221 1");
    const std::vector<std::string> before = tableRows(table);
    ImportChoice choice = defaultChoice(contacts, listTitles(table, frame), 1);
    check(choice.columns.size() == contacts.fields().size());
    if (bytes.size() % 2)
        choice.numbers = NumberLayout::ExtraColumns;
    std::optional<ImportPlan> plan;
    try {
        plan.emplace(planImport(table, frame, 1, contacts, choice));
    } catch (const DialdexError&) {
        check(tableRows(table) == before);
        return;
    }
    const ImportCounts& counts = plan->counts;
    check(counts.entries == static_cast<int64_t>(contacts.entryCount()));
    check(counts.imported + counts.alreadyListed + counts.withoutNumber + counts.empty == counts.entries);
    check(counts.rows >= counts.imported && counts.rows == static_cast<int64_t>(plan->rows.size()));
    applyImport(table, *plan);
    check(table.RowCount() == plan->rowCountAfter() && table.ColCount() == plan->colCountAfter());
    // Every row read back out of the list's cells is whole and within a cell's bytes.
    for (int32_t r = 0; r < table.RowCount(); ++r)
        for (int32_t c = 0; c < table.ColCount(); ++c)
            check(table.CellText(c, r).size() <= MaxTextLength);

    // Written out and read again, as far as a card may hold a row's cells.
    if (static_cast<int64_t>(table.RowCount()) * table.ColCount() <= (1 << 16) &&
        static_cast<size_t>(table.ColCount()) <= MaxCardValues) {
        const ListRows rows(table, frame);
        int64_t entries = 0;
        for (int32_t r = 1; r < rows.rowCount(); ++r)
            entries += !rows.emptyRow(r);
        const ContactList cards = readContactText(listVCardText(rows, 1), ContactFileName, true);
        check(static_cast<int64_t>(cards.entryCount()) == entries);
        checkValues(cards);
        // Titles that look like a number or a mail address read as an entry of a file without a title line.
        const ContactList records = readContactText(listCsvText(rows), ContactFileName);
        const auto recordCount = static_cast<int64_t>(records.entryCount());
        check(recordCount == entries || recordCount == entries + 1);
    }
    revertImport(table, *plan);
    check(tableRows(table) == before);
}

} // namespace fuzzsupport
