#include "widgets/TableHistory.h"

#include <QUndoCommand>

#include <algorithm>
#include <utility>
#include <vector>

using dialdex::TableEdit;

class TableHistory::Step : public QUndoCommand {
public:
    Step(TableHistory& history, const QString& name, std::shared_ptr<const TableEdit> edit)
        : QUndoCommand(name), m_history(history), m_edit(std::move(edit)), m_bytes(m_edit->memoryBytes()) {
        m_history.m_bytes += m_bytes;
    }
    ~Step() override { m_history.m_bytes -= m_bytes; }

    // The stack redoes a command as it is pushed; a step is pushed once it has been made.
    void redo() override {
        if (std::exchange(m_made, false) || m_history.m_rebuilding)
            return;
        m_history.apply([this] { m_edit->redo(m_history.m_table, m_history.m_frame()); });
    }
    void undo() override {
        if (m_history.m_rebuilding)
            return;
        m_history.apply([this] { m_edit->undo(m_history.m_table, m_history.m_frame()); });
    }

    const std::shared_ptr<const TableEdit>& edit() const { return m_edit; }
    size_t bytes() const { return m_bytes; }

private:
    TableHistory& m_history;
    std::shared_ptr<const TableEdit> m_edit;
    const size_t m_bytes;
    bool m_made = true;
};

TableHistory::TableHistory(dialdex::PhoneTable& table, FrameOf frame, QObject* parent, size_t memoryLimit)
    : QObject(parent), m_table(table), m_frame(std::move(frame)), m_recorder(table), m_memoryLimit(memoryLimit) {
    // A change the history has not seen leaves its steps unable to take the table back.
    m_recorder.setUnrecordedHandler([this] { clear(); });
    connect(&m_stack, &QUndoStack::indexChanged, this, &TableHistory::stepsChanged);
    connect(&m_stack, &QUndoStack::canUndoChanged, this, &TableHistory::stepsChanged);
    connect(&m_stack, &QUndoStack::canRedoChanged, this, &TableHistory::stepsChanged);
    connect(&m_stack, &QUndoStack::undoTextChanged, this, &TableHistory::stepsChanged);
    connect(&m_stack, &QUndoStack::redoTextChanged, this, &TableHistory::stepsChanged);
}

TableHistory::~TableHistory() {
    // The stack's last signals, as it lets go of its steps, are nobody's business.
    m_stack.disconnect(this);
}

void TableHistory::record(const QString& name, const std::function<void()>& change) {
    if (!m_following || m_untrackedDepth > 0 || m_recorder.recording()) {
        change();
        return;
    }
    m_recorder.begin(m_frame());
    try {
        change();
    } catch (...) {
        push(name, m_recorder.finish());
        throw;
    }
    push(name, m_recorder.finish());
}

void TableHistory::applyImport(const std::shared_ptr<const dialdex::ImportPlan>& plan) {
    m_recorder.applyImport(plan);
}

void TableHistory::untracked(const std::function<void()>& change) {
    ++m_untrackedDepth;
    watchForUnrecordedChanges();
    try {
        change();
    } catch (...) {
        --m_untrackedDepth;
        watchForUnrecordedChanges();
        throw;
    }
    --m_untrackedDepth;
    watchForUnrecordedChanges();
}

void TableHistory::setFollowing(bool following) {
    m_following = following;
    watchForUnrecordedChanges();
}

void TableHistory::watchForUnrecordedChanges() {
    m_recorder.setWatching(m_following && m_untrackedDepth == 0);
}

void TableHistory::push(const QString& name, TableEdit edit) {
    if (edit.empty())
        return;
    m_stack.push(new Step(*this, name, std::make_shared<const TableEdit>(std::move(edit))));
    keepWithinMemory();
}

// The table changes through the steps themselves, which the history must not take for changes of their own.
void TableHistory::apply(const std::function<void()>& change) {
    try {
        untracked(change);
    } catch (...) {
        m_failure = std::current_exception();
    }
}

void TableHistory::throwFailure() {
    if (!m_failure)
        return;
    // A step that failed part-way has left the table where no step fits it any more.
    const std::exception_ptr failure = std::exchange(m_failure, nullptr);
    clear();
    std::rethrow_exception(failure);
}

void TableHistory::undo() {
    if (!m_stack.canUndo())
        return;
    m_stack.undo();
    throwFailure();
}

void TableHistory::redo() {
    if (!m_stack.canRedo())
        return;
    m_stack.redo();
    throwFailure();
}

void TableHistory::undoTo(int index) {
    if (index < m_stack.index()) {
        m_stack.setIndex(std::max(index, 0));
        throwFailure();
    }
}

void TableHistory::clear() {
    if (m_stack.count() > 0)
        m_stack.clear();
}

// The stack can only drop its commands all at once, so the steps kept are put on a new one, none of them undone or
// redone on the way. It is built anew only once the steps are well below the limit, not at every step beyond it.
void TableHistory::keepWithinMemory() {
    if (m_bytes <= m_memoryLimit)
        return;
    const int count = m_stack.count();
    const int index = m_stack.index();
    const int clean = m_stack.cleanIndex();
    const auto stepAt = [this](int i) { return static_cast<const Step*>(m_stack.command(i)); };
    // The oldest done steps go first; undone ones (the newest first) only when those are not enough. The step just
    // made always stays.
    int first = 0;
    int last = count;
    size_t kept = m_bytes;
    const size_t goal = m_memoryLimit / 4 * 3;
    while (kept > goal && first < index - 1) {
        kept -= stepAt(first)->bytes();
        ++first;
    }
    while (kept > goal && last > std::max(index, first + 1)) {
        --last;
        kept -= stepAt(last)->bytes();
    }
    std::vector<std::pair<QString, std::shared_ptr<const TableEdit>>> steps;
    for (int i = first; i < last; ++i)
        steps.emplace_back(stepAt(i)->text(), stepAt(i)->edit());
    m_rebuilding = true;
    m_stack.clear();
    for (auto& [name, edit] : steps)
        m_stack.push(new Step(*this, name, std::move(edit)));
    const int newIndex = std::clamp(index - first, 0, m_stack.count());
    // A new stack counts as clean where it starts; a clean point that went with the dropped steps is none.
    if (clean >= first && clean <= last) {
        m_stack.setIndex(clean - first);
        m_stack.setClean();
    } else {
        m_stack.resetClean();
    }
    m_stack.setIndex(newIndex);
    m_rebuilding = false;
}
