#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "app/PortDlg.h"
#include "core/SerialDevices.h"
#include "io/CommPort.h"
#include "modemsim/SimulatedModem.h"
#include "support/ModemTesting.h"
#include "support/PtyPair.h"
#include "support/RunningProgram.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <termios.h>

namespace {

const std::string phoneList = "Name,Phone\r\nZoe,0123 456\r\nYan,555 1234\r\n";
const QStringList StartLines{"AT", "AT", "ATZ", "ATC0"};

// The simulated modem served from the event loop in real time, so that what it hears, and when, is what a modem
// on the line would.
class LiveModem {
public:
    LiveModem() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { hayes.service(pty.masterFd()); });
        m_timer.start(2);
    }
    QStringList heard() const {
        QStringList lines;
        for (const std::string& line : hayes.lines())
            lines << QString::fromStdString(line);
        return lines;
    }

    PtyPair pty{PtyPair::SlaveMode::Default};
    SimulatedModem hayes;

private:
    QTimer m_timer;
};

dialdex::CommPort& commPort(RunningProgram& program) {
    return *static_cast<dialdex::CommPort*>(program.modemDialog().CommPortDrv.get());
}

} // namespace

class TestModemPort : public QObject {
    Q_OBJECT

private slots:
    void slowModemHearsEveryStartUpLine();
    void modemThatTakesNothingIsWarnedAboutOnce();
    void portDialogSetsDeviceFlowAndFormat();
    void portSettingsAreReadAtStart();
    void lockFolderThatCannotBeWrittenIsSaidOnce();
};

// A modem deaf for 800 ms after ATZ still hears the initialisation and the dial line, the window goes on meanwhile,
// and the entry selected at the click is the one dialled.
void TestModemPort::slowModemHearsEveryStartUpLine() {
    LiveModem modem;
    QVERIFY(modem.pty.isValid());
    modem.hayes.setResetTime(std::chrono::milliseconds(800));
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.startUpPauses = {};
    program.writePhoneList(phoneList);
    program.writeSettings(modemSettings(modem.pty.slavePath(), "Enabled=1\r\nStartInit=0\r\n"));
    program.start();
    QTRY_COMPARE(modem.heard(), StartLines);
    QVERIFY(program.modemDialog().ModemReady());

    // The click returns while the start-up lines are still on their way, and the window goes on meanwhile.
    program.clickCell(0, 1);
    program.click("TelBtn");
    QVERIFY(program.modemDialog().initialising());
    program.clickCell(0, 2);
    QVERIFY(program.modemDialog().initialising());
    QTRY_COMPARE_WITH_TIMEOUT(modem.heard(), StartLines + StartLines + QStringList{"ATDT0123 456;H0"}, 10000);
    QVERIFY(dialogs.messages().isEmpty());
}

// A line that takes no byte (CTS never raised): the start-up says so once, naming the cause, and nothing is dialled.
void TestModemPort::modemThatTakesNothingIsWarnedAboutOnce() {
    PtyPair line;
    QVERIFY(line.isValid());
    line.stopOutput(true);
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(phoneList);
    program.writeSettings(modemSettings(line.slavePath()));
    QElapsedTimer started;
    started.start();
    program.start();
    const QString warning =
        portWarning(line.slavePath(), "the modem does not accept data (check the cable and the flow control setting)");
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.texts(), QStringList{warning}, 10000);
    QVERIFY(!program.modemDialog().ModemReady());
    QTest::qWait(500);
    QCOMPARE(dialogs.messages().size(), 1);

    line.stopOutput(false);
    QCOMPARE(line.readFor(200), QByteArray());
    program.clickCell(0, 1);
    program.click("TelBtn");
    QCOMPARE(line.readFor(300), QByteArray());
}

// The port dialog shows the chosen port's device, flow control and data format; OK hands them to the port, the
// modem setup's close uses them, and the settings file gets them only when the program closes.
void TestModemPort::portDialogSetsDeviceFlowAndFormat() {
    PtyPair first;
    PtyPair second;
    QVERIFY(first.isValid() && second.isValid());
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(phoneList);
    program.writeSettings(modemSettings(first.slavePath()));
    program.start();
    COMPARE_RECEIVED(first, defaultInitLines);
    const std::string settingsBefore = program.settings();

    TModemDlg& modem = program.modemDialog();
    program.trigger("Modem");
    QVERIFY(QTest::qWaitForWindowExposed(&modem));
    QTest::mouseClick(modem.PortBtn, Qt::LeftButton);
    TPortDlg* port = modem.PortDlg;
    QVERIFY(port);
    QTRY_VERIFY(port->isVisible());
    QCOMPARE(port->windowTitle(), QStringLiteral("Com1 Port"));
    QCOMPARE(port->DeviceBox->currentText(), first.slavePath());
    QCOMPARE(port->FlowBox->currentText(), QStringLiteral("RTS/CTS"));
    QCOMPARE(port->FormatBox->currentText(), QStringLiteral("8N1"));
    QStringList offered;
    for (int i = 0; i < port->DeviceBox->count(); ++i)
        offered << port->DeviceBox->itemText(i);
    QStringList present;
    for (const std::string& device : dialdex::serialDeviceChoices())
        present << QString::fromStdString(device);
    QCOMPARE(offered, present);

    // Cancel keeps everything.
    port->FlowBox->setCurrentIndex(port->FlowBox->findText("none"));
    QTest::mouseClick(port->CancelBtn, Qt::LeftButton);
    QCOMPARE(modem.CommPortDrv->portLines()[0].flow, dialdex::FlowControl::RtsCts);

    QTest::mouseClick(modem.PortBtn, Qt::LeftButton);
    QTRY_VERIFY(port->isVisible());
    port->DeviceBox->lineEdit()->selectAll();
    QTest::keyClicks(port->DeviceBox->lineEdit(), second.slavePath());
    port->FlowBox->setCurrentIndex(port->FlowBox->findText("XON/XOFF"));
    port->FormatBox->setCurrentIndex(port->FormatBox->findText("7E1"));
    QTest::mouseClick(port->OKbtn, Qt::LeftButton);
    QVERIFY(!port->isVisible());
    QCOMPARE(program.settings(), settingsBefore);

    modem.close();
    COMPARE_RECEIVED(second, defaultInitLines);
    QCOMPARE(first.readFor(100), QByteArray());
    QCOMPARE(second.lineSettings().c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    QCOMPARE(second.lineSettings().c_cflag & CRTSCTS, tcflag_t(0));

    program.closeMainWindow();
    const std::string written = program.settings();
    QVERIFY(written.find("COM1=" + second.slavePath().toStdString() + "\r\n") != std::string::npos);
    QVERIFY(written.find("COM1Flow=XON/XOFF\r\n") != std::string::npos);
    QVERIFY(written.find("COM1Format=7E1\r\n") != std::string::npos);
    QVERIFY(written.find("COM2Flow=RTS/CTS\r\n") != std::string::npos);
}

// Each port's line as the settings file gives it; a value that does not read gives the default.
void TestModemPort::portSettingsAreReadAtStart() {
    PtyPair line;
    QVERIFY(line.isValid());
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(phoneList);
    program.writeSettings("[Ports]\r\nCOM1=" + line.slavePath().toStdString() +
                          "\r\nCOM1Flow=none\r\nCOM1Format=7O2\r\nCOM2Flow=sideways\r\nCOM2Format=9Z9\r\n"
                          "[Modem]\r\nEnabled=1\r\n");
    program.start();
    COMPARE_RECEIVED(line, defaultInitLines);
    const termios settings = line.lineSettings();
    QCOMPARE(settings.c_cflag & (CRTSCTS | CSTOPB | PARODD), tcflag_t(CSTOPB | PARODD));
    const auto& lines = program.modemDialog().CommPortDrv->portLines();
    QCOMPARE(lines[1].flow, dialdex::FlowControl::RtsCts);
    QVERIFY(lines[1].format == dialdex::DataFormat());
}

void TestModemPort::lockFolderThatCannotBeWrittenIsSaidOnce() {
    PtyPair line;
    QVERIFY(line.isValid());
    ScratchFolder folder;
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(phoneList);
    program.writeSettings(modemSettings(line.slavePath(), "Enabled=0\r\n"));
    program.start();
    commPort(program).setLockFolder(folder.path() + "/absent");
    TModemDlg& modem = program.modemDialog();
    for (int i = 0; i < 2; ++i) {
        program.trigger("Modem");
        modem.ModemEnable->setChecked(true);
        modem.close();
        COMPARE_RECEIVED(line, defaultInitLines);
        QTRY_VERIFY(!modem.initialising());
    }
    QCOMPARE(dialogs.texts(), QStringList{line.slavePath() + " is used without a lock file: the lock folder " +
                                          folder.path() + "/absent cannot be written"});
}

QTEST_MAIN(TestModemPort)

#include "tst_ModemPort.moc"
