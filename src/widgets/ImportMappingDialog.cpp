#include "widgets/ImportMappingDialog.h"

#include "io/CellCodec.h"
#include "widgets/DesignedLayout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

using dialdex::cellDisplayText;
using dialdex::ContactField;
using dialdex::ContactList;
using dialdex::FieldRole;
using dialdex::ImportChoice;
using dialdex::NumberLayout;

namespace {

QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// What one entry holds in one field, as the dialog shows it: its values joined, and for the number type the kinds
// of its numbers.
QString shownValues(const ContactList& source, size_t entry, size_t field) {
    const std::vector<ContactField>& fields = source.fields();
    QStringList texts;
    source.forEachValue(entry, [&](const ContactList::Value& value) {
        const ContactField& own = fields[value.field];
        if (value.field == field)
            texts << QString::fromUtf8(value.text.data(), static_cast<qsizetype>(value.text.size()));
        else if (fields[field].role == FieldRole::NumberType && own.role == FieldRole::Phone && !own.numberType.empty())
            texts << QString::fromStdString(own.numberType);
    });
    return texts.join(QStringLiteral(", "));
}

} // namespace

ImportMappingDialog::ImportMappingDialog(const ContactList& source, const std::vector<std::string>& titles,
                                         const ImportChoice& initial, const QString& fileName, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ImportDlg"));
    setWindowTitle(QStringLiteral("Import"));
    setFont(DesignedLayout::dialogFont());
    setSizeGripEnabled(false);
    // The designed places are in the designed font's pixels; the font standing in for it may be wider.
    auto* layout = new DesignedLayout(this, DialogUnits::MsSansSerif);
    layout->setClientSize(QSize(600, 344));

    const std::vector<ContactField>& fields = source.fields();
    const int entries = static_cast<int>(std::min<size_t>(ShownEntries, source.entryCount()));
    m_fields = new QTableWidget(static_cast<int>(fields.size()), 2 + entries, this);
    m_fields->setObjectName(QStringLiteral("FieldTable"));
    m_fields->setAccessibleName(QStringLiteral("Fields"));
    QStringList headers{QStringLiteral("Field"), QStringLiteral("Column")};
    for (int e = 0; e < entries; ++e)
        headers << QStringLiteral("Entry %1").arg(e + 1);
    m_fields->setHorizontalHeaderLabels(headers);
    m_fields->verticalHeader()->hide();
    m_fields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fields->setSelectionMode(QAbstractItemView::NoSelection);
    m_fields->setWordWrap(false);
    m_fields->horizontalHeader()->setStretchLastSection(true);
    layout->place(m_fields, QRect(8, 24, 584, 214));

    m_label = new QLabel(QStringLiteral("&Fields of %1 and the columns they go to:").arg(fileName), this);
    m_label->setObjectName(QStringLiteral("FieldsLabel"));
    m_label->setBuddy(m_fields);
    layout->placeLabel(m_label, QPoint(8, 6));

    for (size_t f = 0; f < fields.size(); ++f) {
        const int row = static_cast<int>(f);
        auto* title = new QTableWidgetItem(
            QString::fromUtf8(fields[f].title.data(), static_cast<qsizetype>(fields[f].title.size())));
        m_fields->setItem(row, 0, title);
        m_columns.push_back(columnChoice(fields[f], titles, f < initial.columns.size() ? initial.columns[f] : "", row));
        for (int e = 0; e < entries; ++e)
            m_fields->setItem(row, 2 + e, new QTableWidgetItem(shownValues(source, static_cast<size_t>(e), f)));
    }

    m_numbers = new QGroupBox(QStringLiteral("An entry with several numbers gives"), this);
    m_numbers->setObjectName(QStringLiteral("NumbersGroup"));
    layout->place(m_numbers, QRect(8, 246, 584, 56));
    m_rowPerNumber = new QRadioButton(QStringLiteral("a &row for each number"), m_numbers);
    m_rowPerNumber->setObjectName(QStringLiteral("RowPerNumber"));
    layout->place(m_rowPerNumber, QRect(12, 16, 560, 17));
    m_extraColumns = new QRadioButton(QStringLiteral("one row, with further numbers in &extra columns"), m_numbers);
    m_extraColumns->setObjectName(QStringLiteral("ExtraColumns"));
    layout->place(m_extraColumns, QRect(12, 34, 560, 17));
    (initial.numbers == NumberLayout::ExtraColumns ? m_extraColumns : m_rowPerNumber)->setChecked(true);
    m_numbers->setEnabled(std::any_of(fields.begin(), fields.end(),
                                      [](const ContactField& field) { return field.role == FieldRole::Phone; }));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKBtn"));
    m_ok->setDefault(true);
    layout->place(m_ok, QRect(416, 310, 84, 26));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelBtn"));
    layout->place(m_cancel, QRect(508, 310, 84, 26));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The table's columns and rows in dialog units too, so a wider font widens them.
    layout->onLayout([this, entries](const DialogUnits& units) {
        m_fields->setColumnWidth(0, units.x(130));
        m_fields->setColumnWidth(1, units.x(210));
        // What the table's frame and scroll bar leave of its designed width, shared by the entries.
        const int rest =
            units.x(584 - 340) - 2 * m_fields->frameWidth() - m_fields->verticalScrollBar()->sizeHint().width();
        for (int e = 0; e < entries; ++e)
            m_fields->setColumnWidth(2 + e, std::max(units.x(40), rest / std::max(1, entries)));
        int rowHeight = m_fields->fontMetrics().height() + 4;
        for (const QComboBox* box : m_columns)
            rowHeight = std::max(rowHeight, box->sizeHint().height());
        m_fields->verticalHeader()->setDefaultSectionSize(rowHeight);
    });

    setTabOrder(m_fields, m_rowPerNumber);
    setTabOrder(m_rowPerNumber, m_extraColumns);
    setTabOrder(m_extraColumns, m_ok);
    setTabOrder(m_ok, m_cancel);
}

QComboBox* ImportMappingDialog::columnChoice(const ContactField& field, const std::vector<std::string>& titles,
                                             const std::string& initial, int row) {
    auto* box = new QComboBox(m_fields);
    box->setObjectName(QStringLiteral("Column%1").arg(row));
    const QString fieldTitle = QString::fromUtf8(field.title.data(), static_cast<qsizetype>(field.title.size()));
    box->setAccessibleName(QStringLiteral("Column for %1").arg(fieldTitle));
    // The list's columns (each title once; an untitled one cannot be named), a new column, or none.
    std::vector<std::string> offered;
    for (const std::string& title : titles)
        if (!title.empty() && std::find(offered.begin(), offered.end(), title) == offered.end()) {
            offered.push_back(title);
            box->addItem(cellDisplayText(title), bytesOf(title));
        }
    const bool initialIsNew = !initial.empty() && std::find(offered.begin(), offered.end(), initial) == offered.end();
    const std::string newTitle = initialIsNew ? initial : field.title;
    if (std::find(offered.begin(), offered.end(), newTitle) == offered.end())
        box->addItem(QStringLiteral("New column \u201C%1\u201D").arg(cellDisplayText(newTitle)), bytesOf(newTitle));
    box->addItem(QStringLiteral("Left out"), QByteArray());
    box->setCurrentIndex(box->findData(bytesOf(initial)));
    m_fields->setCellWidget(row, 1, box);
    return box;
}

ImportChoice ImportMappingDialog::choice() const {
    ImportChoice choice;
    for (const QComboBox* box : m_columns) {
        const QByteArray bytes = box->currentData().toByteArray();
        choice.columns.emplace_back(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    choice.numbers = m_extraColumns->isChecked() ? NumberLayout::ExtraColumns : NumberLayout::RowPerNumber;
    return choice;
}
