#pragma once

#include "core/ContactList.h"
#include "core/PhoneTable.h"
#include "core/TableFrame.h"
#include "core/TableRow.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dialdex {

// Contacts put into the list: the fields of a source matched to the list's columns, the rows they give and the
// change to the table that adds them, worked out first and made in one step (so it can be undone in one).

// What a contact with several numbers gives.
enum class NumberLayout {
    // A row for each number in the phone column, the contact's other cells repeated on each.
    RowPerNumber,
    // One row: the first number in the phone column, each further one in a column of its own, titled after the
    // phone column and the kind of number ("Phone (work)"), or numbered ("Phone 2").
    ExtraColumns,
};

// How the fields of a source go into the list's columns.
struct ImportChoice {
    // For each field of the source, the title of the column it goes to: the title of a column of the list, a title
    // no column has (a column of that title is added), or empty to leave the field out. Several fields may go to
    // one column: numbers are never run together (see NumberLayout), other texts are joined, names by a blank and
    // the rest by ", ".
    std::vector<std::string> columns;
    NumberLayout numbers = NumberLayout::RowPerNumber;

    bool operator==(const ImportChoice& o) const { return columns == o.columns && numbers == o.numbers; }
};

// The titles of the list's data columns (the text of the title row from the frame's first column on).
std::vector<std::string> listTitles(const PhoneTable& table, const TableFrame& frame);

// The choice offered first: numbers go to the phone column (phoneColumn, a data column, or -1: the column titled
// "Phone", or a new one), a whole name to "Name" (name parts only when no whole name comes), the first town to
// "Town", the first group to "Tab", the number type to "Phone type", and every other field to the column of its
// title or a new one. Titles are compared without regard to ASCII case, except "Tab", which is the tab column only
// as written. A field that no entry fills is left out.
ImportChoice defaultChoice(const ContactList& source, const std::vector<std::string>& titles, int32_t phoneColumn);

// Names the layout of a source, so that a choice made for it can be offered again for the next file of the same
// layout: "vCard" for every vCard file (their fields are named the same), "CSV " and 16 hex digits for a CSV file,
// from its titles (compared without regard to ASCII case and blanks around them).
std::string sourceLayout(const ContactList& source);

// The choice as settings: one (key, value) per field, the field's key with the column's title or empty, and the key
// "Numbers" with "rows" or "columns". Keys are letters, digits, blanks and "()-._%"; no value is longer than 255 bytes.
std::vector<std::pair<std::string, std::string>> choiceSettings(const ContactList& source, const ImportChoice& choice);
// The choice those settings give for the source; a field whose key has no setting (setting gives nothing) keeps its
// value in defaults.
ImportChoice choiceFromSettings(const ContactList& source, ImportChoice defaults,
                                const std::function<std::optional<std::string>(const std::string& key)>& setting);

struct ImportCounts {
    int64_t entries = 0;       // entries in the source
    int64_t imported = 0;      // entries that gave rows
    int64_t rows = 0;          // rows added
    int64_t alreadyListed = 0; // entries left out because the list holds every number of theirs already
    int64_t withoutNumber = 0; // entries left out for holding no number (when fields go to a phone column)
    int64_t empty = 0;         // entries left out for holding nothing that goes into the list
    int64_t numbersListed = 0; // further numbers of imported entries left out because the list holds them
    int64_t cutCells = 0;      // cells cut to the 255 bytes a cell holds
};

// The change an import makes to a table, worked out by planImport for that table as it stands.
struct ImportPlan {
    TableFrame frame;
    int32_t colCountBefore = 0;
    int32_t rowCountBefore = 0;
    // Columns that get a title: columns the list leaves unused (no title, no text) first, then new ones after its
    // last column, by table column.
    std::vector<std::pair<int32_t, std::string>> titledColumns;
    // Where rows[0] goes: right after the last row that holds any text, so an empty list's empty rows are used.
    int32_t firstRow = 0;
    // Whole table rows: the frame's columns empty, then the data columns.
    std::vector<TableRow> rows;
    ImportCounts counts;

    int32_t colCountAfter() const;
    int32_t rowCountAfter() const;
};

// The title of the n-th column (from 1) for further numbers of a kind of the column titled base: "Phone (work)",
// "Phone (work) 2", and for numbers of no kind (n from 2) "Phone 2".
std::string furtherNumberTitle(std::string_view base, std::string_view kind, int n);
// When title is one of those titles for the column titled base, the kind of number it names (or an empty text);
// else nothing.
std::optional<std::string> furtherNumberKind(std::string_view title, std::string_view base);

// The numbers a number is compared by: digits, "+", "*", "#" and letters (in upper case) only, so "0221 98-76"
// and "022198/76" are the same. Numbers without a digit are never taken as the same.
std::string numberKey(std::string_view number);

// What adding the source's entries to the table with the choice would change. Each entry gives rows as the choice
// says; a number that the list (or an entry before it) already holds is left out, and an entry left with no number
// is left out. The phone column is phoneColumn (a data column) when a number goes there, else the first column a
// number goes to. Throws DialdexError when the list would be too big with the rows (listLimitExceeded).
ImportPlan planImport(const PhoneTable& table, const TableFrame& frame, int32_t phoneColumn, const ContactList& source,
                      const ImportChoice& choice);

// Makes the change, as one change notice. The table must be as the plan found it. Edit mode's numbering cells of new
// rows and columns are left empty, for the caller to label.
void applyImport(PhoneTable& table, const ImportPlan& plan);
// Takes it back: the table is as it was before applyImport.
void revertImport(PhoneTable& table, const ImportPlan& plan);

// What the import did, for the user: entries imported and rows added, then the entries left out and why, the numbers
// left out and the cells cut ("Imported 3 of 5 entries as 4 rows.\nLeft out: 1 entry already in the list, 1 entry
// without a phone number.").
std::string importReport(const ImportCounts& counts);

} // namespace dialdex
