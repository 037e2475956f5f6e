#include "support/ModemRig.h"

#include "app/Form1.h"
#include "app/KeyPad.h"
#include "app/ModemDlg.h"
#include "app/SingleInstance.h"
#include "io/SerialLink.h"

#include <QAction>
#include <QTest>
#include <QTimer>
#include <QToolButton>

ModemRig::ModemRig(const std::string& modemKeys, const std::string& list, const QString& com1) {
    const bool enabledGiven = modemKeys.find("Enabled=") != std::string::npos;
    m_program.writePhoneList(list);
    m_program.writeSettings(modemSettings(com1.isEmpty() ? modem.slavePath() : com1,
                                          enabledGiven ? modemKeys : "Enabled=1\r\n" + modemKeys));
}

ModemRig::~ModemRig() = default;

bool ModemRig::start(const QByteArray& startLines) {
    m_program.start();
    port().SetComPortPollingDelay(PollMs);
    return modem.read(static_cast<int>(startLines.size())) == startLines && modem.readFor(50).isEmpty();
}

void ModemRig::startAsEntry(const QStringList& arguments) {
    const QString executable = m_program.folder().executablePath();
    m_instance = std::make_unique<SingleInstance>(executable, QStringList{executable} + arguments);
    m_program.start();
    port().SetComPortPollingDelay(PollMs);
    m_instance->serve(form());
}

QStringList ModemRig::heardAfter(int ms, int untilLines) {
    return serveModem(modem.hayes, modem, ms, untilLines);
}

void ModemRig::whileKeyPadOpen(const std::function<void()>& steps, bool fromMenu) {
    TKeyPad& pad = keyPad();
    bool ran = false;
    QTimer::singleShot(0, &pad, [&] {
        ran = true;
        if (QTest::qWaitFor([&] { return pad.isVisible(); }))
            steps();
        if (pad.isVisible())
            pad.close();
    });
    if (fromMenu)
        m_program.trigger("KeyPad1");
    else
        m_program.click("KeyPadBtn");
    QVERIFY2(ran, "the keypad did not open");
    QVERIFY(!pad.isVisible());
}

TForm1& ModemRig::form() {
    return m_program.form();
}

TModemDlg& ModemRig::dialog() {
    return m_program.modemDialog();
}

dialdex::SerialLink& ModemRig::port() {
    return *dialog().CommPortDrv;
}

TKeyPad& ModemRig::keyPad() {
    return m_program.program().KeyPad();
}
