#pragma once

#include "support/ModemLine.h"
#include "support/ModemTesting.h"
#include "support/RunningProgram.h"
#include "support/SampleLists.h"
#include "support/ScriptedDialogs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class SingleInstance;
class TForm1;
class TKeyPad;
class TModemDlg;
namespace dialdex {
class SerialLink;
}

// A rig's receive poll, in milliseconds.
constexpr int PollMs = 50;
// Long enough for several polls, so an answer that would be acted upon surely has been.
constexpr int QuietMs = 6 * PollMs;

// The program on a line with the simulated modem on it (a ModemLine as COM1, unless com1 names another device),
// the modem enabled unless the modem keys say otherwise; the receive poll is made quick, so answers are seen
// without waiting two seconds. The one rig of the dialling, keypad, modem setup and link tests.
class ModemRig {
public:
    // modemKeys: key lines of the "Modem" section.
    explicit ModemRig(const std::string& modemKeys = {}, const std::string& list = oneNumber, const QString& com1 = {});
    ~ModemRig();

    // Starts the program and reads its start-up lines; false when they did not come as expected, or more came.
    bool start(const QByteArray& startLines = defaultInitLines);
    // Starts the program as its entry does: this start's own arguments (a link to dial) first, then the windows,
    // which then answer later starts. The test reads what the modem heard with heardAfter.
    void startAsEntry(const QStringList& arguments = {});
    // Plays the modem for ms (or until it has heard untilLines lines) and gives every line it has heard.
    QStringList heardAfter(int ms = QuietMs, int untilLines = -1);

    // Opens the keypad as the user does (its button, or its menu item) and runs the steps inside its modal run. A
    // keypad the steps leave open is closed afterwards, so a failing step cannot leave the test waiting for ever.
    void whileKeyPadOpen(const std::function<void()>& steps, bool fromMenu = false);

    RunningProgram& program() { return m_program; }
    TForm1& form();
    TModemDlg& dialog();
    dialdex::SerialLink& port();
    TKeyPad& keyPad();
    // The program entry's single-instance channel, once startAsEntry has made it.
    SingleInstance* instance() { return m_instance.get(); }

    ModemLine modem;
    ScriptedDialogs dialogs;

private:
    RunningProgram m_program;
    std::unique_ptr<SingleInstance> m_instance;
};
