#pragma once

#include "widgets/DialogService.h"

#include <QList>

#include <deque>
#include <optional>

// Answers the program's modal questions without showing them, and records what was asked. Installed for
// its lifetime.
class ScriptedDialogs : public DialogService {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // The next question gets this answer; without one, Ok, Cancel or No (whichever the buttons offer).
    void queueAnswer(MessageAnswer answer) { m_answers.push_back(answer); }
    // The next font dialog returns this font; without one the dialog counts as cancelled.
    void queueFont(const QFont& font) { m_fonts.push_back(font); }

    const QList<MessageRequest>& messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }
    int fontDialogsShown() const { return m_fontDialogs; }

    MessageAnswer showMessage(QWidget* parent, const MessageRequest& request) override;
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;

private:
    QList<MessageRequest> m_messages;
    std::deque<MessageAnswer> m_answers;
    std::deque<QFont> m_fonts;
    int m_fontDialogs = 0;
};
