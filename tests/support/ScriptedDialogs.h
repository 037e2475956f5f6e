#pragma once

#include "widgets/DialogService.h"

#include <QList>

#include <deque>
#include <optional>
#include <utility>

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

    // The next file dialog returns this file, chosen under that filter; without one the dialog counts as cancelled.
    void queueFile(const QString& fileName, int filter = 0) { m_files.push_back({fileName, filter}); }
    // The next choice of items returns this index; without one the choice counts as cancelled.
    void queueItem(int index) { m_items.push_back(index); }

    const QList<MessageRequest>& messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }
    int fontDialogsShown() const { return m_fontDialogs; }
    // The file dialogs shown, and whether each was one to save.
    const QList<std::pair<FileRequest, bool>>& fileDialogs() const { return m_fileDialogs; }
    const QList<ChoiceRequest>& choices() const { return m_choices; }

    MessageAnswer showMessage(QWidget* parent, const MessageRequest& request) override;
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
    std::optional<FileChoice> chooseFileToOpen(QWidget* parent, const FileRequest& request) override;
    std::optional<FileChoice> chooseFileToSave(QWidget* parent, const FileRequest& request) override;
    std::optional<int> chooseItem(QWidget* parent, const ChoiceRequest& request) override;

private:
    QList<MessageRequest> m_messages;
    std::deque<MessageAnswer> m_answers;
    std::deque<QFont> m_fonts;
    int m_fontDialogs = 0;
    std::optional<FileChoice> nextFile(const FileRequest& request, bool save);
    std::deque<FileChoice> m_files;
    QList<std::pair<FileRequest, bool>> m_fileDialogs;
    std::deque<int> m_items;
    QList<ChoiceRequest> m_choices;
};
