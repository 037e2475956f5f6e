#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

// What links from other programs have to say, one note at a time and never modal: a flood of links must neither
// nest windows nor hold up the channel they come through. Links that arrive while a note or a question about an
// earlier link is open are counted in one more note, "N more links arrived and were not dialled".
class LinkNotes : public QObject {
    Q_OBJECT

public:
    explicit LinkNotes(QWidget* window);

    // A note is open.
    bool busy() const;
    // Shows a note (caption and text as a message box has them); the window goes on meanwhile.
    void show(const QString& caption, const QString& text, bool warning);
    // One more link was not dialled.
    void missed();
    int missedCount() const { return m_missed; }

private:
    QMessageBox* note(const char* name, const QString& caption, const QString& text, bool warning);

    QWidget* m_window;
    QPointer<QMessageBox> m_note;
    QPointer<QMessageBox> m_missedNote;
    int m_missed = 0;
};
