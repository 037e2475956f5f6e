#pragma once

#include <QFont>
#include <QString>

#include <optional>

class QWidget;

enum class MessageIcon { Information, Warning, Stop, Question };
// OverwriteCancel has Cancel as its default button.
enum class MessageButtons { Ok, YesNo, OkCancel, OverwriteCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No, Overwrite };

struct MessageRequest {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

// Every modal question the program asks goes through here, so tests can answer them without a screen.
class DialogService {
public:
    virtual ~DialogService() = default;
    virtual MessageAnswer showMessage(QWidget* parent, const MessageRequest& request) = 0;
    // The font the user chose; nothing when the dialog is cancelled.
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;

    static DialogService& current();
    // Replaces the Qt dialogs (nullptr puts them back); the caller keeps ownership.
    static void install(DialogService* service);
};

MessageAnswer showMessage(const QString& caption, const QString& text, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok);
