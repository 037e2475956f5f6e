#include "app/DiallingRulesDlg.h"
#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "support/ModemLine.h"
#include "support/ModemTesting.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

constexpr int QuietMs = 300;

const std::string List = "Name,Phone\r\nAnn,+44 (0)113 555 0160\r\nBob,+44 20 7946 0018\r\nCarl,+49 30 901820\r\n"
                         "Dora,0113 496 0000\r\n";

} // namespace

class TestDiallingRulesSetup : public QObject {
    Q_OBJECT

private slots:
    void withoutRulesCellsAreDialledAsTheyStand();
    void rulesSetInTheDialogAreUsedAndKept();
    void cancelPutsTheRulesBack();
};

// No rules set (the default): a cell is dialled as it stands, "(0)" and all; the prefix for 0 still applies.
void TestDiallingRulesSetup::withoutRulesCellsAreDialledAsTheyStand() {
    ModemLine line;
    QVERIFY(line.isValid());
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(List);
    program.writeSettings(modemSettings(line.slavePath(), "Enabled=1\r\nPrefix=9\r\n"));
    program.start();
    COMPARE_RECEIVED(line, defaultInitLines);
    for (const auto& [row, dialled] :
         {std::pair<int, QByteArray>{1, "ATDT+44 (0)113 555 0160;H0\r"}, {4, "ATDT90113 496 0000;H0\r"}}) {
        program.clickCell(0, row);
        program.click("TelBtn");
        COMPARE_RECEIVED(line, dialled);
    }
    QCOMPARE(line.readFor(QuietMs), QByteArray());
}

// The rules typed into the dialog are used at the next dial, before the prefix for 0, and written at the close
// into a section of their own.
void TestDiallingRulesSetup::rulesSetInTheDialogAreUsedAndKept() {
    ModemLine line;
    QVERIFY(line.isValid());
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(List);
    program.writeSettings(modemSettings(line.slavePath(), "Enabled=1\r\nPrefix=9\r\n"));
    program.start();
    COMPARE_RECEIVED(line, defaultInitLines);

    TModemDlg& modem = program.modemDialog();
    program.trigger("Modem");
    QVERIFY(QTest::qWaitForWindowExposed(&modem));
    QCOMPARE(modem.RulesBtn->text(), QStringLiteral("Dialling rules\u2026"));
    QTest::mouseClick(modem.RulesBtn, Qt::LeftButton);
    TDiallingRulesDlg& rules = *modem.DiallingRulesDlg;
    QTRY_VERIFY(rules.isVisible());
    QCOMPARE(rules.InternationalBox->text(), QStringLiteral("00"));
    QCOMPARE(rules.TrunkBox->text(), QStringLiteral("0"));
    QTest::keyClicks(rules.CountryBox, "44");
    QTest::keyClicks(rules.AreaBox, "113x");
    QCOMPARE(rules.AreaBox->text(), QStringLiteral("113"));
    rules.OwnAreaBox->setCurrentIndex(rules.OwnAreaBox->findText("without the area code"));
    QTest::mouseClick(rules.OKbtn, Qt::LeftButton);
    QVERIFY(!rules.isVisible());
    modem.close();
    COMPARE_RECEIVED(line, defaultInitLines);

    const std::pair<int, QByteArray> dials[] = {
        {1, "ATDT555 0160;H0\r"},        // own area: the local number
        {2, "ATDT9020 7946 0018;H0\r"},  // own country: trunk prefix, then the prefix for 0
        {3, "ATDT90049 30 901820;H0\r"}, // abroad: international prefix
        {4, "ATDT90113 496 0000;H0\r"},  // no "+": as it stands
    };
    for (const auto& [row, dialled] : dials) {
        program.clickCell(0, row);
        program.click("TelBtn");
        COMPARE_RECEIVED(line, dialled);
    }
    program.closeMainWindow();
    const std::string settings = program.settings();
    for (const char* key : {"[Dialling]\r\n", "CountryCode=44\r\n", "AreaCode=113\r\n", "InternationalPrefix=00\r\n",
                            "TrunkPrefix=0\r\n", "OwnArea=local\r\n", "DialLinksWithoutAsking=0\r\n"})
        QVERIFY2(settings.find(key) != std::string::npos, key);
}

void TestDiallingRulesSetup::cancelPutsTheRulesBack() {
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(List);
    program.writeSettings("[Dialling]\r\nCountryCode=1\r\nAreaCode=212\r\nOwnArea=area\r\n");
    program.start();
    TModemDlg& modem = program.modemDialog();
    QCOMPARE(modem.settings().countryCode, std::string("1"));
    QCOMPARE(modem.settings().ownArea, std::string("area"));
    QTest::mouseClick(modem.RulesBtn, Qt::LeftButton);
    TDiallingRulesDlg& rules = *modem.DiallingRulesDlg;
    QTRY_VERIFY(rules.isVisible());
    QCOMPARE(rules.OwnAreaBox->currentText(), QStringLiteral("with the area code"));
    rules.CountryBox->setText("49");
    rules.OwnAreaBox->setCurrentIndex(0);
    QTest::mouseClick(rules.CancelBtn, Qt::LeftButton);
    QCOMPARE(modem.settings().countryCode, std::string("1"));
    QCOMPARE(modem.settings().ownArea, std::string("area"));
}

QTEST_MAIN(TestDiallingRulesSetup)

#include "tst_DiallingRulesSetup.moc"
