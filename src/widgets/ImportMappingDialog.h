#pragma once

#include "core/ContactImport.h"
#include "core/ContactList.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

// Asks how the fields of a contact file go into the list: a row for each field with the column it goes to (a column
// of the list, a new column, or none) and what the first entries hold in it, and what a contact with several numbers
// gives. The dialog is the store of the choice while it is open: choice() reads its controls.
class ImportMappingDialog : public QDialog {
    Q_OBJECT

public:
    // The most entries shown.
    static constexpr int ShownEntries = 3;

    // fileName names the file in the dialog; titles are the list's column titles (cells, as bytes); initial is the
    // choice shown first (defaultChoice, or one remembered for the file's layout).
    ImportMappingDialog(const dialdex::ContactList& source, const std::vector<std::string>& titles,
                        const dialdex::ImportChoice& initial, const QString& fileName, QWidget* parent = nullptr);

    dialdex::ImportChoice choice() const;

    QTableWidget* fieldTable() const { return m_fields; }
    // The list of columns for one field.
    QComboBox* columnBox(int field) const { return m_columns[static_cast<size_t>(field)]; }

private:
    QComboBox* columnChoice(const dialdex::ContactField& field, const std::vector<std::string>& titles,
                            const std::string& initial, int row);

    QLabel* m_label;
    QTableWidget* m_fields;
    std::vector<QComboBox*> m_columns;
    QGroupBox* m_numbers;
    QRadioButton* m_rowPerNumber;
    QRadioButton* m_extraColumns;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
