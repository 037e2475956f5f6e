#include "widgets/DialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

class QtDialogs : public DialogService {
public:
    MessageAnswer showMessage(QWidget* parent, const MessageRequest& request) override {
        QMessageBox box(qtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton, parent);
        // Messages quote cells and typed text, which are never markup.
        box.setTextFormat(Qt::PlainText);
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* yes = nullptr;
        switch (request.buttons) {
        case MessageButtons::Ok:
            ok = box.addButton(QMessageBox::Ok);
            break;
        case MessageButtons::YesNo:
            yes = box.addButton(QMessageBox::Yes);
            box.setEscapeButton(box.addButton(QMessageBox::No));
            break;
        case MessageButtons::OkCancel:
            ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
            cancel = box.addButton(QStringLiteral("&Cancel"), QMessageBox::RejectRole);
            box.setEscapeButton(cancel);
            break;
        case MessageButtons::OverwriteCancel:
            // Enter keeps what another program saved; writing over it takes a deliberate choice.
            ok = box.addButton(QStringLiteral("&Overwrite"), QMessageBox::DestructiveRole);
            cancel = box.addButton(QStringLiteral("&Cancel"), QMessageBox::RejectRole);
            box.setDefaultButton(cancel);
            box.setEscapeButton(cancel);
            break;
        }
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (request.buttons == MessageButtons::YesNo)
            return clicked == yes ? MessageAnswer::Yes : MessageAnswer::No;
        if (request.buttons == MessageButtons::OkCancel)
            return clicked == ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
        if (request.buttons == MessageButtons::OverwriteCancel)
            return clicked == ok ? MessageAnswer::Overwrite : MessageAnswer::Cancel;
        return MessageAnswer::Ok;
    }

    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    }

    std::optional<FileChoice> chooseFileToOpen(QWidget* parent, const FileRequest& request) override {
        QString filter = request.filters.value(0);
        const QString name =
            QFileDialog::getOpenFileName(parent, request.caption, request.folder, request.filters.join(";;"), &filter);
        return fileChoice(request, name, filter);
    }

    std::optional<FileChoice> chooseFileToSave(QWidget* parent, const FileRequest& request) override {
        QString filter = request.filters.value(0);
        const QString name =
            QFileDialog::getSaveFileName(parent, request.caption, request.folder, request.filters.join(";;"), &filter);
        return fileChoice(request, name, filter);
    }

    std::optional<int> chooseItem(QWidget* parent, const ChoiceRequest& request) override {
        bool ok = false;
        const QString item =
            QInputDialog::getItem(parent, request.caption, request.label, request.items, 0, false, &ok);
        return ok ? std::optional<int>(static_cast<int>(request.items.indexOf(item))) : std::nullopt;
    }

private:
    static std::optional<FileChoice> fileChoice(const FileRequest& request, const QString& name,
                                                const QString& filter) {
        if (name.isEmpty())
            return std::nullopt;
        return FileChoice{name, std::max(0, static_cast<int>(request.filters.indexOf(filter)))};
    }
};

QtDialogs qtDialogs;
DialogService* installed = nullptr;

} // namespace

DialogService& DialogService::current() {
    return installed ? *installed : qtDialogs;
}

void DialogService::install(DialogService* service) {
    installed = service;
}

MessageAnswer showMessage(const QString& caption, const QString& text, MessageIcon icon, MessageButtons buttons) {
    return DialogService::current().showMessage(QApplication::activeWindow(), {caption, text, icon, buttons});
}
