#pragma once

#include <QStatusBar>
#include <QStringList>

class QLabel;

// A line at the bottom of a window that says what has just happened. It is announced to screen readers as it
// changes (its accessible name is the message, and each change is an alert, as a live region's would be), keeps
// its last messages, with their times, in its tool tip, and never takes the focus.
class StatusLine : public QStatusBar {
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent = nullptr);

    void say(const QString& message);
    QString message() const;
    // The messages said so far, oldest first, at most MaxHistory of them.
    const QStringList& history() const { return m_history; }

    static constexpr int MaxHistory = 10;

private:
    QLabel* m_label;
    QStringList m_history;
};
