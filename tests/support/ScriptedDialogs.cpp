#include "support/ScriptedDialogs.h"

ScriptedDialogs::ScriptedDialogs() {
    DialogService::install(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    DialogService::install(nullptr);
}

QStringList ScriptedDialogs::texts() const {
    QStringList result;
    for (const MessageRequest& message : m_messages)
        result << message.text;
    return result;
}

MessageAnswer ScriptedDialogs::showMessage(QWidget*, const MessageRequest& request) {
    m_messages.append(request);
    if (!m_answers.empty()) {
        const MessageAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    switch (request.buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
    case MessageButtons::OverwriteCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    }
    return MessageAnswer::Ok;
}

std::optional<QFont> ScriptedDialogs::chooseFont(QWidget*, const QFont&) {
    ++m_fontDialogs;
    if (m_fonts.empty())
        return std::nullopt;
    const QFont font = m_fonts.front();
    m_fonts.pop_front();
    return font;
}

std::optional<FileChoice> ScriptedDialogs::nextFile(const FileRequest& request, bool save) {
    m_fileDialogs.append({request, save});
    if (m_files.empty())
        return std::nullopt;
    const FileChoice file = m_files.front();
    m_files.pop_front();
    return file;
}

std::optional<FileChoice> ScriptedDialogs::chooseFileToOpen(QWidget*, const FileRequest& request) {
    return nextFile(request, false);
}

std::optional<FileChoice> ScriptedDialogs::chooseFileToSave(QWidget*, const FileRequest& request) {
    return nextFile(request, true);
}

std::optional<int> ScriptedDialogs::chooseItem(QWidget*, const ChoiceRequest& request) {
    m_choices.append(request);
    if (m_items.empty())
        return std::nullopt;
    const int index = m_items.front();
    m_items.pop_front();
    return index;
}
