// Undo and redo of what edit mode changed: each command, commit, paste, drag and sort is one step of the history.
#include "app/Form1.h"
#include "widgets/GridView.h"
#include "widgets/TableHistory.h"

#include <QAction>
#include <QToolButton>
#include <QUndoStack>

void TForm1::UndoClick() {
    // Outside edit mode the list is not edited; an open cell editor undoes its own typing.
    if (!EditBtn->isChecked() || DataGrid->editingCell())
        return;
    m_history->undo();
    Resize();
}

void TForm1::RedoClick() {
    if (!EditBtn->isChecked() || DataGrid->editingCell())
        return;
    m_history->redo();
    Resize();
}

void TForm1::updateUndoItems() {
    const QUndoStack& steps = m_history->stack();
    const bool editing = EditBtn->isChecked();
    Undo->setText(steps.canUndo() ? QStringLiteral("&Undo ") + steps.undoText() : QStringLiteral("&Undo"));
    Redo->setText(steps.canRedo() ? QStringLiteral("&Redo ") + steps.redoText() : QStringLiteral("&Redo"));
    Undo->setEnabled(editing && steps.canUndo());
    Redo->setEnabled(editing && steps.canRedo());
}

dialdex::TableFrame TForm1::listFrame() const {
    // Edit mode's numbering column is the only fixed column the table ever has.
    const int32_t numbering = m_phoneList.FixedCols() > 0 ? 1 : 0;
    return {numbering, numbering};
}
