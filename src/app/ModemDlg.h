#pragma once

#include "core/ModemSettings.h"
#include "core/SettingsTable.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
namespace dialdex {
class SerialLink;
}

// The modem setup dialog. Its controls are the only store of the modem settings while the program runs; it owns
// the serial port and the modem command operations. It tells the main window through its signals and is read
// through settings(), never by its controls.
class TModemDlg : public QDialog {
    Q_OBJECT

public:
    explicit TModemDlg(std::unique_ptr<dialdex::SerialLink> port);
    ~TModemDlg() override;

    QFrame* Bevel1 = nullptr;
    QCheckBox* ModemEnable = nullptr;
    QCheckBox* InitOpt = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* PhoneCol = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComPort = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* BaudRate = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* InitBox = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* DialSBox = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* CModeBox = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* DialEBox = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* PrefixBox = nullptr;
    QPushButton* OKbtn = nullptr;
    std::unique_ptr<dialdex::SerialLink> CommPortDrv;

    // The settings as the controls hold them now.
    dialdex::ModemSettings settings() const;
    // The outcome of the last InitModem.
    bool ModemReady() const { return m_modemReady; }
    bool PortOpen() const;

    // Phone Column choices: the titles as bytes, so a title is found again byte for byte.
    void clearPhoneColumns();
    void addPhoneColumn(const std::string& title);
    void selectPhoneColumn(int index);
    std::string phoneColText() const;

    // Enables or disables the dialling commands as "Enable Modem" says and, when enabled, sets the port and its
    // speed from the controls and initialises the modem (InitModem).
    void InitComDrv();
    void OKBtnClick();
    void FormClose();

    // One command line in its own opening of the port: open, send, close (the bytes still go out), so that no
    // other program is kept from the modem between commands. False when the port cannot be opened or the line
    // cannot be queued.
    bool WriteModem(const std::string& text);
    // One command line on a port that stays open afterwards (opened when it is not), so that the modem's answers
    // are read: the redial's dial line.
    bool Write2Modem(const std::string& text);
    // The start-up lines AT, AT, ATZ and AT plus the initialisation text, each by WriteModem; ModemReady tells
    // whether the last two went out, and a failure gives the port warning.
    void InitModem();
    // The warning a failed initialisation gives; dialling a link gives it too when the modem cannot dial.
    void warnPortNotInitialised();

    // A control's text as the bytes that go to the modem and the settings file.
    static std::string textOf(const QLineEdit* edit);
    static void setTextOf(QLineEdit* edit, const std::string& bytes);

    // The settings the modem setup holds: those whose table row names one of its controls, and the devices
    // behind the ports. A setting it does not hold is a fault of the program (std::logic_error).
    std::optional<dialdex::SettingValue> settingValue(const dialdex::Setting& setting) const;
    void applySetting(const dialdex::Setting& setting, const dialdex::SettingValue& value);

signals:
    // The dialling commands follow "Enable Modem" at every InitComDrv.
    void dialCommandsEnabled(bool enabled);
    // What the modem sent, one poll's bytes.
    void modemAnswered(const QByteArray& data);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CommPortDrvReceiveData(const QByteArray& data);
    QWidget* controlOf(const dialdex::Setting& setting) const;

    bool m_modemReady = false;
};
