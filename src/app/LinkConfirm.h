#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

// Asks before a link from another program dials: the number as it will be dialled and, when the list knows it,
// whose it is. Not modal, so the program goes on meanwhile; Dial is the default button, Escape cancels. Its check
// box is the setting "Dial links without asking".
class TLinkConfirm : public QDialog {
    Q_OBJECT

public:
    explicit TLinkConfirm(QWidget* parent);

    // Shows the question; dial runs when the user chooses Dial.
    void ask(const QString& number, const QString& name, std::function<void()> dial);

    QLabel* Question = nullptr;
    QCheckBox* DialWithoutAsking = nullptr;
    QPushButton* DialBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    std::function<void()> m_dial;
};
