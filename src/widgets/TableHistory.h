#pragma once

#include "core/ContactImport.h"
#include "core/PhoneTable.h"
#include "core/TableEdit.h"
#include "core/TableFrame.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

// The undo history of a table: each step is a command on a QUndoStack holding what one user action changed
// (dialdex::TableEdit, recorded from the table's notices), so undo and redo take the table back and forth a step at
// a time. The history follows the table only where its owner says so; there every change must be made as a step,
// and one that is not clears the history, whose steps could no longer be taken back over it. Unlimited until its
// steps hold MemoryLimit bytes; then the oldest go.
class TableHistory : public QObject {
    Q_OBJECT

public:
    static constexpr size_t MemoryLimit = size_t(100) << 20;
    // The frame the table's list is in now, which each step is recorded and made in.
    using FrameOf = std::function<dialdex::TableFrame()>;

    TableHistory(dialdex::PhoneTable& table, FrameOf frame, QObject* parent = nullptr,
                 size_t memoryLimit = MemoryLimit);
    ~TableHistory() override;

    QUndoStack& stack() { return m_stack; }
    const QUndoStack& stack() const { return m_stack; }

    // Runs change as one step of that name while the history follows the table, else only runs it. A step made
    // inside another is part of it; one that changes nothing is not kept. A change that fails part-way is kept as far
    // as it went, so it can be taken back.
    void record(const QString& name, const std::function<void()>& change);
    // Makes the import as part of the step being recorded, kept as its plan.
    void applyImport(const std::shared_ptr<const dialdex::ImportPlan>& plan);
    // Runs change as no step and without clearing anything: what the owner does to show the list another way (edit
    // mode's numbering, a tab's view).
    void untracked(const std::function<void()>& change);

    void setFollowing(bool following);
    bool following() const { return m_following; }

    void undo();
    void redo();
    // Undoes steps until index steps are left done; the others can be redone.
    void undoTo(int index);
    int index() const { return m_stack.index(); }
    void clear();

    // What the steps hold, in bytes.
    size_t memoryBytes() const { return m_bytes; }

signals:
    // A step was made, undone or redone, or the steps were cleared: what undo and redo would take has changed.
    void stepsChanged();

private:
    class Step;
    void push(const QString& name, dialdex::TableEdit edit);
    void apply(const std::function<void()>& change);
    void throwFailure();
    void keepWithinMemory();
    void watchForUnrecordedChanges();

    dialdex::PhoneTable& m_table;
    FrameOf m_frame;
    dialdex::TableEditRecorder m_recorder;
    bool m_following = false;
    int m_untrackedDepth = 0;
    // While the stack is built anew, its commands neither undo nor redo.
    bool m_rebuilding = false;
    std::exception_ptr m_failure;
    const size_t m_memoryLimit;
    size_t m_bytes = 0;
    // Last, so that its commands go first, while what they count still exists.
    QUndoStack m_stack;
};
