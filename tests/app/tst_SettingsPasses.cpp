#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "core/FontValue.h"
#include "core/IniFile.h"
#include "io/CommPort.h"
#include "support/RunningProgram.h"
#include "support/SampleLists.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace dialdex;

namespace {

// The key lines of a settings file in order, as "Section/Key=value".
QStringList keyLines(const std::string& text) {
    QStringList result;
    QString section;
    for (const QString& line : QString::fromStdString(text).split("\r\n")) {
        if (line.startsWith('['))
            section = line.mid(1, line.size() - 2);
        else if (line.contains('='))
            result << section + "/" + line;
    }
    return result;
}

QStringList keysOnly(const QStringList& lines) {
    QStringList keys;
    for (const QString& line : lines)
        keys << line.section('=', 0, 0);
    return keys;
}

} // namespace

class TestSettingsPasses : public QObject {
    Q_OBJECT

private slots:
    void noSettingsFileGivesDefaults();
    void storedValuesReachTheirControls();
    void integerValuesFollowTheReadingRule_data();
    void integerValuesFollowTheReadingRule();
    void fontValueIsAppliedWholeOrNotAtAll_data();
    void fontValueIsAppliedWholeOrNotAtAll();
    void closeWritesEveryKeyAndKeepsTheRest();
    void closeWritesWhatTheControlsHold();
    void closingInEditModeWritesTheShiftedSortColumn();
    void readOnlySettingsFileIsReported();
};

void TestSettingsPasses::noSettingsFileGivesDefaults() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(twoTabbedEntries);
    TForm1& form = program.form();
    TModemDlg& modem = program.modemDialog();

    QCOMPARE(form.pos(), QPoint(0, 0));
    QCOMPARE(form.height(), 200);
    QVERIFY(form.width() <= 400);
    QCOMPARE(program.grid().gridFont(), DesignedGridFont);
    QCOMPARE(modem.InitBox->text(), QStringLiteral("C0"));
    QCOMPARE(modem.DialSBox->text(), QStringLiteral("DT"));
    QCOMPARE(modem.DialEBox->text(), QStringLiteral("H0"));
    QCOMPARE(modem.CModeBox->text(), QStringLiteral(";"));
    QCOMPARE(modem.PrefixBox->text(), QString());
    QVERIFY(modem.InitOpt->isChecked());
    QVERIFY(!modem.ModemEnable->isChecked());
    QCOMPARE(modem.ComPort->currentText(), QStringLiteral("Com1"));
    QCOMPARE(modem.BaudRate->currentText(), QStringLiteral("1200"));
    QCOMPARE(modem.PhoneCol->currentText(), QStringLiteral("Phone"));
    QVERIFY(!form.sortActive());
    QVERIFY(!program.button("SortBtn")->isChecked());
    QVERIFY(!program.menuItem("SortOn")->isChecked());
    QCOMPARE(program.grid().SortDirection(), SortDirection::sdDescending);
    QCOMPARE(program.grid().SortColumn(), 0);
    QCOMPARE(modem.CommPortDrv->devicePaths()[0], QStringLiteral("/dev/ttyS0"));
    QCOMPARE(modem.CommPortDrv->devicePaths()[3], QStringLiteral("/dev/ttyS3"));
}

void TestSettingsPasses::storedValuesReachTheirControls() {
    ScriptedDialogs dialogs;
    RunningProgram program =
        startProgram(twoTabbedEntries, "[Modem]\r\nColumn=Name\r\nCom=2\r\nBaud=7\r\nInit=E1V1\r\nStart=DP\r\nEnd=H\r\n"
                                       "StartInit=0\r\nCommandMode=,\r\nPrefix=9\r\n"
                                       "[Sort]\r\nOn=2\r\nDown=0\r\nColumn=1\r\n[Ports]\r\nCOM3=/dev/ttyACM0\r\n");
    TForm1& form = program.form();
    TModemDlg& modem = program.modemDialog();

    QCOMPARE(modem.PhoneCol->currentText(), QStringLiteral("Name"));
    QCOMPARE(modem.ComPort->currentText(), QStringLiteral("Com3"));
    // An index outside the list leaves the list without a selection.
    QCOMPARE(modem.BaudRate->currentIndex(), -1);
    QCOMPARE(modem.InitBox->text(), QStringLiteral("E1V1"));
    QCOMPARE(modem.DialSBox->text(), QStringLiteral("DP"));
    QCOMPARE(modem.DialEBox->text(), QStringLiteral("H"));
    QCOMPARE(modem.CModeBox->text(), QStringLiteral(","));
    QCOMPARE(modem.PrefixBox->text(), QStringLiteral("9"));
    QVERIFY(!modem.InitOpt->isChecked());
    QVERIFY(form.sortActive());
    QVERIFY(program.button("SortBtn")->isChecked());
    QVERIFY(program.menuItem("SortOn")->isChecked());
    QVERIFY(program.grid().SortShow());
    QCOMPARE(program.grid().SortDirection(), SortDirection::sdAscending);
    QCOMPARE(program.grid().SortColumn(), 1);
    QCOMPARE(form.savedSortColumn(), 1);
    QCOMPARE(modem.CommPortDrv->devicePaths()[2], QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(modem.CommPortDrv->devicePaths()[1], QStringLiteral("/dev/ttyS1"));
}

void TestSettingsPasses::integerValuesFollowTheReadingRule_data() {
    QTest::addColumn<QString>("height");
    QTest::addColumn<int>("expected");
    QTest::newRow("0x") << "0x190" << 400;
    QTest::newRow("0X") << "0X190" << 400;
    QTest::newRow("dollar") << "$190" << 400;
    QTest::newRow("leading blanks") << "   400" << 400;
    QTest::newRow("letters after digits") << "400px" << 200;
    QTest::newRow("empty") << "" << 200;
}

void TestSettingsPasses::integerValuesFollowTheReadingRule() {
    QFETCH(QString, height);
    QFETCH(int, expected);
    ScriptedDialogs dialogs;
    RunningProgram program =
        startProgram(twoTabbedEntries, "[Window]\r\nHeight=" + height.toStdString() + "\r\nTop=65636\r\n");
    QCOMPARE(program.form().height(), expected);
    // Only the low 16 bits of a stored integer are used.
    QCOMPARE(program.form().y(), 100);
}

void TestSettingsPasses::fontValueIsAppliedWholeOrNotAtAll_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("applied");
    QTest::newRow("whole value") << "DejaVu Sans,clnavy,10,d,zb" << true;
    QTest::newRow("no comma") << "DejaVu Sans" << false;
    QTest::newRow("colour out of range") << "DejaVu Sans,$03000000,10,d," << false;
    QTest::newRow("size not a number") << "DejaVu Sans,clNavy,ten,d," << false;
}

void TestSettingsPasses::fontValueIsAppliedWholeOrNotAtAll() {
    QFETCH(QString, value);
    QFETCH(bool, applied);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(twoTabbedEntries, "[Window]\r\nFont=" + value.toStdString() + "\r\n");
    const FontValue& font = program.grid().gridFont();
    if (!applied) {
        QCOMPARE(font, DesignedGridFont);
        QVERIFY(dialogs.messages().isEmpty());
        return;
    }
    QCOMPARE(QString::fromStdString(font.name), QStringLiteral("DejaVu Sans"));
    QCOMPARE(font.colour, clNavy);
    QCOMPARE(font.height, 13);
    QCOMPARE(font.style, FontStyle::Bold);
    QCOMPARE(program.grid().font().pixelSize(), 13);
    QVERIFY(program.grid().font().bold());
    QCOMPARE(program.grid().textColour(), QColor(0, 0, 0x80));
    program.closeMainWindow();
    QVERIFY(keyLines(program.settings()).contains("Window/Font=DejaVu Sans,clNavy,10,d,b"));
}

void TestSettingsPasses::closeWritesEveryKeyAndKeepsTheRest() {
    ScriptedDialogs dialogs;
    RunningProgram program =
        startProgram(twoTabbedEntries, "; written by hand\r\n[Window]\r\nTop=10\r\nMine=keep me\r\n[Extra]\r\nA=1\r\n");
    program.closeMainWindow();

    const std::string text = program.settings();
    QVERIFY(text.rfind("; written by hand\r\n", 0) == 0);
    const QStringList lines = keyLines(text);
    QVERIFY(lines.contains("Window/Mine=keep me"));
    QVERIFY(lines.contains("Extra/A=1"));
    QStringList written = keysOnly(lines);
    written.removeAll("Window/Mine");
    written.removeAll("Extra/A");
    QCOMPARE(written, (QStringList{"Window/Top",
                                   "Window/Left",
                                   "Window/Width",
                                   "Window/Height",
                                   "Window/Font",
                                   "Modem/Column",
                                   "Modem/Com",
                                   "Modem/Baud",
                                   "Modem/Init",
                                   "Modem/Start",
                                   "Modem/End",
                                   "Modem/StartInit",
                                   "Modem/Enabled",
                                   "Modem/CommandMode",
                                   "Modem/Prefix",
                                   "Sort/On",
                                   "Sort/Down",
                                   "Sort/Column",
                                   "Ports/COM1",
                                   "Ports/COM2",
                                   "Ports/COM3",
                                   "Ports/COM4",
                                   "Ports/COM1Flow",
                                   "Ports/COM2Flow",
                                   "Ports/COM3Flow",
                                   "Ports/COM4Flow",
                                   "Ports/COM1Format",
                                   "Ports/COM2Format",
                                   "Ports/COM3Format",
                                   "Ports/COM4Format",
                                   "Dialling/CountryCode",
                                   "Dialling/AreaCode",
                                   "Dialling/InternationalPrefix",
                                   "Dialling/TrunkPrefix",
                                   "Dialling/OwnArea",
                                   "Dialling/DialLinksWithoutAsking"}));
}

void TestSettingsPasses::closeWritesWhatTheControlsHold() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(twoTabbedEntries, "[Window]\r\nTop=30\r\nLeft=40\r\n[Modem]\r\nCom=9\r\n");
    TForm1& form = program.form();
    TModemDlg& modem = program.modemDialog();
    modem.PrefixBox->setText(QStringLiteral(" 9 "));
    modem.InitOpt->setChecked(false);
    modem.PhoneCol->setCurrentIndex(0);
    modem.BaudRate->setCurrentIndex(2);
    program.closeMainWindow();

    const IniFile ini(program.folder().settingsPath().toStdString());
    QCOMPARE(ini.ReadInteger("Window", "Top", -1), 30);
    QCOMPARE(ini.ReadInteger("Window", "Left", -1), 40);
    QCOMPARE(ini.ReadInteger("Window", "Width", -1), form.width());
    QCOMPARE(ini.ReadInteger("Window", "Height", -1), form.height());
    QCOMPARE(ini.ReadString("Window", "Font", ""), std::string("MS Sans Serif,clBlack,8,d,"));
    QCOMPARE(ini.ReadString("Modem", "Column", ""), std::string("Name"));
    QCOMPARE(ini.ReadInteger("Modem", "Com", 0), -1);
    QCOMPARE(ini.ReadInteger("Modem", "Baud", 0), 2);
    // Blanks around a value come back as written.
    QCOMPARE(ini.ReadString("Modem", "Prefix", ""), std::string(" 9 "));
    QCOMPARE(ini.ReadString("Modem", "StartInit", ""), std::string("0"));
    QCOMPARE(ini.ReadString("Modem", "Enabled", ""), std::string("0"));
    QCOMPARE(ini.ReadString("Sort", "On", ""), std::string("0"));
    QCOMPARE(ini.ReadString("Sort", "Down", ""), std::string("1"));
    QCOMPARE(ini.ReadString("Ports", "COM1", ""), std::string("/dev/ttyS0"));
}

void TestSettingsPasses::closingInEditModeWritesTheShiftedSortColumn() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(twoTabbedEntries);
    program.click("EditBtn");
    program.closeMainWindow();
    const IniFile ini(program.folder().settingsPath().toStdString());
    QCOMPARE(ini.ReadInteger("Sort", "Column", -1), 1);
}

void TestSettingsPasses::readOnlySettingsFileIsReported() {
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(twoTabbedEntries);
    const std::string stored = "[Window]\r\nTop=5\r\n";
    program.writeSettings(stored);
    QVERIFY(QFile::setPermissions(program.folder().settingsPath(), QFile::ReadOwner | QFile::ReadGroup));
    program.start();
    program.closeMainWindow();
    QCOMPARE(dialogs.texts(), QStringList{"Unable to write to " + program.folder().settingsPath() + "."});
    QVERIFY(!program.form().isVisible());
    QCOMPARE(program.settings(), stored);
}

QTEST_MAIN(TestSettingsPasses)
#include "tst_SettingsPasses.moc"
