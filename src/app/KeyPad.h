#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class TModemDlg;

// Sends further digits to the modem during a call, lists what was sent and hangs up when it closes.
class TKeyPad : public QDialog {
    Q_OBJECT

public:
    explicit TKeyPad(TModemDlg& modem, QWidget* parent = nullptr);

    static const QString Prompt;

    QFrame* Bevel1 = nullptr;
    QListWidget* HistoryBox = nullptr;
    QLineEdit* Keys = nullptr;
    QPushButton* SendBtn = nullptr;
    QPushButton* CloseBtn = nullptr;

    void FormActivate();
    void SendBtnClick();
    void CloseBtnClick();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    // The history's background and text, from the palette's button colours, again whenever the palette changes.
    void colourHistory();

    TModemDlg& m_modem;
};
