#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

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

// A file to read or to write: the dialog's caption, the folder it opens in and its filters ("vCard files (*.vcf)"),
// the first one chosen first.
struct FileRequest {
    QString caption;
    QString folder;
    QStringList filters;
};

// The file chosen, and the filter it was chosen under (an index into the request's filters).
struct FileChoice {
    QString fileName;
    int filter = 0;
};

// One of a few items, offered in a list.
struct ChoiceRequest {
    QString caption;
    QString label;
    QStringList items;
};

// Every modal question the program asks goes through here, so tests can answer them without a screen.
class DialogService {
public:
    virtual ~DialogService() = default;
    virtual MessageAnswer showMessage(QWidget* parent, const MessageRequest& request) = 0;
    // The font the user chose; nothing when the dialog is cancelled.
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;
    // The file to read, or to write (the dialog asks before an existing file is replaced); nothing when the dialog
    // is cancelled, as a service that shows none answers.
    virtual std::optional<FileChoice> chooseFileToOpen(QWidget*, const FileRequest&) { return std::nullopt; }
    virtual std::optional<FileChoice> chooseFileToSave(QWidget*, const FileRequest&) { return std::nullopt; }
    // The index of the item chosen; nothing when cancelled.
    virtual std::optional<int> chooseItem(QWidget*, const ChoiceRequest&) { return std::nullopt; }

    static DialogService& current();
    // Replaces the Qt dialogs (nullptr puts them back); the caller keeps ownership.
    static void install(DialogService* service);
};

MessageAnswer showMessage(const QString& caption, const QString& text, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok);
