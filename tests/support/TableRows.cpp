#include "TableRows.h"

#include "support/core/TableRows.h"

#include <string>
#include <vector>

using namespace dialdex;

// The rows are read and written by the core helpers; these only carry them between Qt and standard strings.
namespace {

QStringList qStringList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts)
        list << QString::fromStdString(text);
    return list;
}

} // namespace

PhoneTable tableFromRows(const QStringList& rows) {
    std::vector<std::string> texts;
    for (const QString& row : rows)
        texts.push_back(row.toStdString());
    return testsupport::tableFromRows(texts);
}

QStringList rowsOf(const PhoneTable& table) {
    return qStringList(testsupport::rowsOf(table));
}

QStringList columnOf(const PhoneTable& table, int32_t col) {
    return qStringList(testsupport::columnOf(table, col));
}
