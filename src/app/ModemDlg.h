#pragma once

#include "core/ModemAnswer.h"
#include "core/ModemSettings.h"
#include "core/PortFailure.h"
#include "core/SettingsTable.h"

#include <QDialog>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TPortDlg;
class TDiallingRulesDlg;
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
    // Opens the port dialog for the port chosen in ComPort.
    QPushButton* PortBtn = nullptr;
    TPortDlg* PortDlg = nullptr;
    // Opens the dialling rules, whose controls are part of the modem setup.
    QPushButton* RulesBtn = nullptr;
    TDiallingRulesDlg* DiallingRulesDlg = nullptr;
    std::unique_ptr<dialdex::SerialLink> CommPortDrv;

    // The settings as the controls hold them now.
    dialdex::ModemSettings settings() const;
    // The outcome of the last InitModem.
    bool ModemReady() const { return m_modemReady; }
    // Start-up lines, their pauses or what waits for them are still to come.
    bool initialising() const { return !m_steps.empty() || m_pause.isActive() || m_runningStep; }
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
    void PortBtnClick();
    void RulesBtnClick();

    // One command line in its own opening of the port: open, send, close (the bytes still go out), so that no
    // other program is kept from the modem between commands. False when the port cannot be opened or the line
    // cannot be queued.
    bool WriteModem(const std::string& text);
    // One command line on a port that stays open afterwards (opened when it is not), so that the modem's answers
    // are read: the redial's dial line.
    bool Write2Modem(const std::string& text);
    // The start-up lines AT, AT, ATZ and AT plus the initialisation text, each by WriteModem and each followed by a
    // pause for modems that take their time (a second after ATZ, 100 ms after the others), from a timer, so the
    // window goes on meanwhile; a line that could not be sent needs no pause. ModemReady tells whether the last
    // two went out, and a failure gives the port warning.
    void InitModem();
    // How long each start-up line waits for the modem to listen again: after ATZ many real modems ignore what
    // comes for most of a second. For the start-ups begun from then on, in every modem setup: tests that are not
    // about slow modems shorten them, as they shorten the receive poll.
    struct StartUpPauses {
        int afterResetMs = 1000;
        int afterLineMs = 100;
    };
    static void setStartUpPauses(StartUpPauses pauses);
    // Runs once the start-up lines asked for so far have gone out and their pauses are over: at once when none
    // are on their way.
    void afterInitialisation(std::function<void()> step);
    // The port warning: "Com port could not be initialised" and a second line with the device and the cause.
    void warnPortNotInitialised(const dialdex::PortFailure& failure);
    // The same, for the port's last failure.
    void warnPortNotInitialised();
    // Why the chosen port is not used: "Enable Modem" is not ticked.
    dialdex::PortFailure disabledFailure() const;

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
    // The port went away while it was open (the modem was unplugged): the modem is not ready any more.
    void modemLost(const QString& device);
    // The result codes the modem sent in one poll's bytes, read by the one answer reader.
    void modemAnswered(const std::vector<dialdex::ModemResult>& results);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CommPortDrvReceiveData(const QByteArray& data);
    void CommPortDrvSendStalled();
    void CommPortDrvPortLost();
    void PortDlgAccepted();
    QWidget* controlOf(const dialdex::Setting& setting) const;
    bool sendLine(const std::string& text);
    // A step of the start-up and what waits for it: pauseMs after it, when it sent something.
    void queueStep(std::function<bool()> step, int pauseMs);
    void runSteps();

    bool m_modemReady = false;
    dialdex::ModemAnswerReader m_answers;
    struct Step {
        std::function<bool()> run;
        int pauseMs;
    };
    std::deque<Step> m_steps;
    QTimer m_pause;
    bool m_runningStep = false;
};
