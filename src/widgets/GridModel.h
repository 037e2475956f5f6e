#pragma once

#include "core/PhoneTable.h"
#include "widgets/EditStep.h"

#include <QAbstractTableModel>

// Shows the non-fixed cells of a dialdex::PhoneTable to a QTableView; the first fixed row and column become the
// view's headers. Model row r, column c is table cell (c + FixedCols, r + FixedRows).
class GridModel : public QAbstractTableModel, private dialdex::TableObserver {
    Q_OBJECT

public:
    explicit GridModel(dialdex::PhoneTable& table, QObject* parent = nullptr);
    ~GridModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void setEditable(bool editable);
    // A commit from the editor runs as a step of this name.
    void setEditStep(EditStep step) { m_editStep = std::move(step); }
    dialdex::GridCoord tableCoord(const QModelIndex& index) const;
    QModelIndex modelIndex(dialdex::GridCoord cell) const;

signals:
    void selectionMoved();

private:
    void cellChanged(int32_t col, int32_t row) override;
    void tableAboutToChange(const dialdex::TableChange& change) override;
    void tableChanged(const dialdex::TableChange& change) override;
    void selectionChanged() override;
    void rowsChanged(int32_t first, int32_t count);

    dialdex::PhoneTable& m_table;
    bool m_editable = false;
    EditStep m_editStep;
};
