#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

// A modeless find dialog: the text, "Match case", "Whole word", Find Next and Cancel. It searches downwards
// only, so it offers no direction.
class SearchDialog : public QDialog {
    Q_OBJECT

public:
    // The options as bits, as the dialog reports them.
    static constexpr uint8_t frMatchCase = 1;
    static constexpr uint8_t frWholeWord = 2;

    explicit SearchDialog(QWidget* parent = nullptr);

    // The search text as bytes, at most 255.
    std::string FindText() const;
    uint8_t Options() const;
    // Shows the dialog, or brings it to the front when it is open. It opens beside or below its owner window where
    // the screen allows, so it covers none of the list; else over the bottom of the owner.
    void Execute();
    // Moves the open dialog off the rectangle (a hit's row, in screen coordinates) if it covers it.
    void keepClearOf(const QRect& area);

    QLineEdit* textField() const { return m_text; }
    QCheckBox* matchCaseBox() const { return m_matchCase; }
    QCheckBox* wholeWordBox() const { return m_wholeWord; }
    QPushButton* findNextButton() const { return m_findNext; }

signals:
    // Find Next was pressed.
    void find();

private:
    QLineEdit* m_text;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWord;
    QPushButton* m_findNext;
    QPushButton* m_cancel;
};
