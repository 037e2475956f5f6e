#pragma once

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialling rules: what a global number (+44 ...) becomes on the user's line. Part of the modem setup: its
// controls hold the rules while the program runs, and the modem setup reads and writes them with its own.
class TDiallingRulesDlg : public QDialog {
    Q_OBJECT

public:
    explicit TDiallingRulesDlg(QWidget* parent);

    // Shows the rules; Cancel puts back what they were when shown.
    void showRules();

    QLabel* Label1 = nullptr;
    QLineEdit* CountryBox = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* AreaBox = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* InternationalBox = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* TrunkBox = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* OwnAreaBox = nullptr;
    QPushButton* OKbtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void reject() override;

private:
    std::vector<QString> m_shown;
    int m_shownOwnArea = 0;
};
