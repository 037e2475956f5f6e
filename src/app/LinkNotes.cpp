#include "app/LinkNotes.h"

#include <QMessageBox>

LinkNotes::LinkNotes(QWidget* window) : QObject(window), m_window(window) {}

bool LinkNotes::busy() const {
    return m_note && m_note->isVisible();
}

QMessageBox* LinkNotes::note(const char* name, const QString& caption, const QString& text, bool warning) {
    auto* box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::Information, caption, text,
                                QMessageBox::Ok, m_window);
    box->setObjectName(QString::fromLatin1(name));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

void LinkNotes::show(const QString& caption, const QString& text, bool warning) {
    if (m_note)
        m_note->close();
    m_note = note("LinkNote", caption, text, warning);
}

void LinkNotes::missed() {
    // Counted from the first that was missed since the note about them was last closed.
    if (!m_missedNote)
        m_missed = 0;
    ++m_missed;
    const QString text = QStringLiteral("%1 more link%2 arrived and %3 not dialled")
                             .arg(m_missed)
                             .arg(m_missed == 1 ? QString() : QStringLiteral("s"))
                             .arg(m_missed == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    if (m_missedNote)
        m_missedNote->setText(text);
    else
        m_missedNote = note("MissedLinks", QStringLiteral("Information"), text, false);
}
