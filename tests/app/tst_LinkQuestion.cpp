#include "app/Form1.h"
#include "app/LinkConfirm.h"
#include "app/ModemDlg.h"
#include "modemsim/SimulatedModem.h"
#include "support/ModemTesting.h"
#include "support/PtyPair.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace {

const QStringList StartLines{"AT", "AT", "ATZ", "ATC0"};

// The program in Leeds with its dialling rules, on a line to the simulated modem.
class QuestionRig {
public:
    explicit QuestionRig(const std::string& dialling = {}) {
        program.writePhoneList("Name,Phone\r\nAnn Example,0113 555 0160\r\nBob,020 7946 0018\r\n");
        program.writeSettings(modemSettings(pty.slavePath()) +
                              "[Dialling]\r\nCountryCode=44\r\nAreaCode=113\r\nInternationalPrefix=00\r\n"
                              "TrunkPrefix=0\r\nOwnArea=local\r\n" +
                              dialling);
        program.start();
    }
    TForm1& form() { return program.form(); }
    TLinkConfirm& question() { return *program.find<TLinkConfirm>("LinkConfirm"); }
    QStringList heard(int ms = 300) { return serveModem(modem, pty, ms); }
    QString note(const char* name) {
        auto* box = form().findChild<QMessageBox*>(name);
        return box && box->isVisible() ? box->text() : QString();
    }

    PtyPair pty;
    SimulatedModem modem;
    ScriptedDialogs dialogs;
    RunningProgram program;
};

} // namespace

class TestLinkQuestion : public QObject {
    Q_OBJECT

private slots:
    void linkAsksWithTheNumberAndWhoseItIs();
    void escapeCancels();
    void dialWithoutAskingIsKeptInTheSettings();
    void floodOfLinksDialsNothingUnseen_data();
    void floodOfLinksDialsNothingUnseen();
};

// The question shows the number as the dialling rules make it and the entry it belongs to; Dial dials that.
void TestLinkQuestion::linkAsksWithTheNumberAndWhoseItIs() {
    QuestionRig rig;
    QVERIFY(rig.pty.isValid());
    QCOMPARE(rig.heard(), StartLines);
    rig.form().linkArrived("tel://+44-(0)113-555-0160;isub=12;tgrp=x", false);
    QVERIFY(rig.question().isVisible());
    QVERIFY(!rig.question().isModal());
    QCOMPARE(rig.question().Question->text(), QStringLiteral("Dial 5550160 (Ann Example)?"));
    QVERIFY(rig.question().DialBtn->isDefault());
    QVERIFY(!rig.question().DialWithoutAsking->isChecked());
    QCOMPARE(rig.heard(), StartLines);

    QTest::mouseClick(rig.question().DialBtn, Qt::LeftButton);
    QVERIFY(!rig.question().isVisible());
    QCOMPARE(rig.heard(), StartLines + QStringList{"ATDT5550160;H0"});
    QVERIFY(rig.dialogs.messages().isEmpty());

    // Another country: the international prefix; a number no entry has: no name.
    rig.form().linkArrived("tel:+49-30-901820", false);
    QCOMPARE(rig.question().Question->text(), QStringLiteral("Dial 004930901820?"));
    QTest::mouseClick(rig.question().DialBtn, Qt::LeftButton);
    QCOMPARE(rig.heard(), (StartLines + QStringList{"ATDT5550160;H0", "ATDT004930901820;H0"}));
}

void TestLinkQuestion::escapeCancels() {
    QuestionRig rig;
    QVERIFY(rig.pty.isValid());
    QCOMPARE(rig.heard(), StartLines);
    rig.form().linkArrived("tel:+44 20 7946 0018", false);
    QCOMPARE(rig.question().Question->text(), QStringLiteral("Dial 02079460018 (Bob)?"));
    QTest::keyClick(&rig.question(), Qt::Key_Escape);
    QVERIFY(!rig.question().isVisible());
    QCOMPARE(rig.heard(), StartLines);
    // A later link asks again, and Cancel cancels too.
    rig.form().linkArrived("tel:+44 20 7946 0018", false);
    QVERIFY(rig.question().isVisible());
    QTest::mouseClick(rig.question().CancelBtn, Qt::LeftButton);
    QCOMPARE(rig.heard(), StartLines);
}

// Ticked once, links dial unasked from then on, and the settings file keeps it; it is off by default.
void TestLinkQuestion::dialWithoutAskingIsKeptInTheSettings() {
    {
        QuestionRig rig;
        QVERIFY(rig.pty.isValid());
        rig.form().linkArrived("tel:0113 555 0160", false);
        rig.question().DialWithoutAsking->setChecked(true);
        QTest::mouseClick(rig.question().DialBtn, Qt::LeftButton);
        rig.form().linkArrived("tel:020 7946 0018", false);
        QVERIFY(!rig.question().isVisible());
        QCOMPARE(rig.heard(), (StartLines + QStringList{"ATDT01135550160;H0", "ATDT02079460018;H0"}));
        rig.program.closeMainWindow();
        QVERIFY(rig.program.settings().find("DialLinksWithoutAsking=1\r\n") != std::string::npos);
    }
    QuestionRig later("DialLinksWithoutAsking=1\r\n");
    QVERIFY(later.question().DialWithoutAsking->isChecked());
}

void TestLinkQuestion::floodOfLinksDialsNothingUnseen_data() {
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QString>("first");
    QTest::newRow("valid links") << QByteArray("tel:+1-900-555-0100") << QString();
    QTest::newRow("refused links") << QByteArray("tel:123;H0 ATZ")
                                   << "Cannot dial tel:123;H0 ATZ: the parameter \"H0 ATZ\" is malformed.";
}

// A thousand links at once: one window for the first, one note counting the rest, nothing dialled
// unseen and no box that waits.
void TestLinkQuestion::floodOfLinksDialsNothingUnseen() {
    QFETCH(QByteArray, link);
    QFETCH(QString, first);
    QuestionRig rig;
    QVERIFY(rig.pty.isValid());
    QCOMPARE(rig.heard(), StartLines);
    // As fast as the channel hands them over, with no event between them.
    for (int i = 0; i < 1000; ++i)
        rig.form().linkArrived(link.toStdString(), false);
    QCOMPARE(rig.question().isVisible(), first.isEmpty());
    QCOMPARE(rig.note("LinkNote"), first);
    QCOMPARE(rig.note("MissedLinks"), QStringLiteral("999 more links arrived and were not dialled"));
    QCOMPARE(rig.form().findChildren<QMessageBox*>().size(), first.isEmpty() ? 1 : 2);
    QVERIFY(rig.dialogs.messages().isEmpty());
    QCOMPARE(rig.heard(), StartLines);
}

QTEST_MAIN(TestLinkQuestion)

#include "tst_LinkQuestion.moc"
