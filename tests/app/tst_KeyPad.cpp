#include "app/Form1.h"
#include "app/KeyPad.h"
#include "app/ModemDlg.h"
#include "io/CommPort.h"
#include "support/ModemLine.h"
#include "support/ModemRig.h"
#include "support/ModemTesting.h"
#include "support/PtyPair.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "widgets/DialogUnits.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using dialdex::SerialLink;

namespace {

const QString prompt = QStringLiteral("Type Numbers here then <CR>");

QStringList historyOf(const TKeyPad& keyPad) {
    QStringList items;
    for (int i = 0; i < keyPad.HistoryBox->count(); ++i)
        items << keyPad.HistoryBox->item(i)->text();
    return items;
}

enum class SendBy { Enter, Button };

void sendField(TKeyPad& keyPad, SendBy how) {
    if (how == SendBy::Enter)
        QTest::keyClick(keyPad.Keys, Qt::Key_Return);
    else
        QTest::mouseClick(keyPad.SendBtn, Qt::LeftButton);
}

enum class CloseBy { CloseButton, Escape, CloseBox };

} // namespace

class TestKeyPad : public QObject {
    Q_OBJECT

private slots:
    void keyPadWindow_data();
    void keyPadWindow();
    void opensModalWithThePrompt_data();
    void opensModalWithThePrompt();
    void tabOrder();
    void send_data();
    void send();
    void sendsInARowAndStartsAfreshEachOpening();
    void everyCloseHangsUp_data();
    void everyCloseHangsUp();
    void sendDuringRedialEndsListening_data();
    void sendDuringRedialEndsListening();
    void sendsWhateverTheModemState_data();
    void sendsWhateverTheModemState();
};

void TestKeyPad::keyPadWindow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Bevel1") << "Bevel1"
                            << "QFrame" << QRect(8, 16, 289, 257) << ""
                            << "";
    QTest::newRow("HistoryBox") << "HistoryBox"
                                << "QListWidget" << QRect(24, 24, 257, 185) << ""
                                << "";
    QTest::newRow("Keys") << "Keys"
                          << "QLineEdit" << QRect(24, 232, 257, 24) << ""
                          << "";
    QTest::newRow("SendBtn") << "SendBtn"
                             << "QPushButton" << QRect(40, 288, 89, 33) << "Send"
                             << "Same as enter key";
    QTest::newRow("CloseBtn") << "CloseBtn"
                              << "QPushButton" << QRect(176, 288, 89, 33) << "Close"
                              << "Sends Dial End as well";
}

void TestKeyPad::keyPadWindow() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QString, hint);

    ModemRig rig;
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    TKeyPad& keyPad = rig.keyPad();
    // Created hidden at start.
    QVERIFY(!keyPad.isVisible());
    QCOMPARE(keyPad.windowTitle(), QStringLiteral("KeyPad"));
    // The designed places and outer size, in dialog units of the font the keypad is shown in; until a window
    // manager has framed it, the outer size is all its own.
    const DialogUnits units(keyPad.font(), DialogUnits::System);
    QCOMPARE(keyPad.minimumSize(), units.size(315, 362));
    QCOMPARE(keyPad.maximumSize(), units.size(315, 362));
    QCOMPARE(keyPad.font().family(), QStringLiteral("System"));
    QCOMPARE(keyPad.font().pixelSize(), 13);

    auto* control = keyPad.findChild<QWidget*>(name);
    QVERIFY(control);
    QVERIFY(control->inherits(kind.toLatin1().constData()));
    QCOMPARE(control->geometry(), units.rect(place));
    QCOMPARE(control->toolTip(), hint);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), text);
        // Send is the default button, so Enter in the field presses it.
        QCOMPARE(button->isDefault(), name == "SendBtn");
    }
    QCOMPARE(rig.modem.readFor(50), QByteArray());
}

void TestKeyPad::opensModalWithThePrompt_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("KeyPadBtn") << false;
    QTest::newRow("KeyPad menu item") << true;
}

void TestKeyPad::opensModalWithThePrompt() {
    QFETCH(bool, fromMenu);

    ModemRig rig;
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    TKeyPad& keyPad = rig.keyPad();
    bool wasModal = false;
    QString text;
    QString selected;
    QWidget* focus = nullptr;
    int items = -1;
    QPoint centre;
    QSize outer;
    rig.whileKeyPadOpen(
        [&] {
            outer = keyPad.frameGeometry().size();
            wasModal = QApplication::activeModalWidget() == &keyPad;
            text = keyPad.Keys->text();
            selected = keyPad.Keys->selectedText();
            focus = keyPad.focusWidget();
            items = keyPad.HistoryBox->count();
            centre = keyPad.frameGeometry().center();
        },
        fromMenu);
    QVERIFY(wasModal);
    QCOMPARE(text, prompt);
    // Selected with the focus, so the first key typed replaces it.
    QCOMPARE(selected, prompt);
    QCOMPARE(focus, keyPad.Keys);
    QCOMPARE(items, 0);
    // Its designed size is its outer size, the frame included.
    QCOMPARE(outer, DialogUnits(keyPad.font(), DialogUnits::System).size(315, 362));
    QVERIFY(!keyPad.windowIcon().isNull());
    const QPoint screenCentre = keyPad.screen()->availableGeometry().center();
    QVERIFY2((centre - screenCentre).manhattanLength() <= 2, "the keypad is centred on the screen");
    // Opening and closing without a send still hangs up.
    COMPARE_RECEIVED(rig.modem, "ATH0\r");
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
}

void TestKeyPad::tabOrder() {
    ModemRig rig;
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    TKeyPad& keyPad = rig.keyPad();
    QList<QWidget*> order;
    rig.whileKeyPadOpen([&] {
        order << keyPad.focusWidget();
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(keyPad.focusWidget(), Qt::Key_Tab);
            order << keyPad.focusWidget();
        }
    });
    QCOMPARE(order, (QList<QWidget*>{keyPad.Keys, keyPad.HistoryBox, keyPad.SendBtn, keyPad.CloseBtn, keyPad.Keys}));
}

void TestKeyPad::send_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<SendBy>("how");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("fieldAfter");
    // "\b" stands for the Backspace key: it removes the selected prompt.
    QTest::newRow("prompt untouched, Enter") << "" << SendBy::Enter << QByteArray() << QStringList() << prompt;
    QTest::newRow("prompt untouched, Send") << "" << SendBy::Button << QByteArray() << QStringList() << prompt;
    QTest::newRow("prompt typed again") << "\b" + prompt << SendBy::Enter << QByteArray() << QStringList() << prompt;
    QTest::newRow("digits, Enter") << "123" << SendBy::Enter << QByteArray("ATDT123;\r") << QStringList{"123"} << "";
    QTest::newRow("digits, Send") << "123" << SendBy::Button << QByteArray("ATDT123;\r") << QStringList{"123"} << "";
    QTest::newRow("letters, blanks, punctuation")
        << "9W 12,3#*p" << SendBy::Enter << QByteArray("ATDT9W 12,3#*p;\r") << QStringList{"9W 12,3#*p"} << "";
    QTest::newRow("empty field") << "\b" << SendBy::Button << QByteArray("ATDT;\r") << QStringList{""} << "";
}

void TestKeyPad::send() {
    QFETCH(QString, typed);
    QFETCH(SendBy, how);
    QFETCH(QByteArray, line);
    QFETCH(QStringList, history);
    QFETCH(QString, fieldAfter);

    ModemRig rig;
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    TKeyPad& keyPad = rig.keyPad();
    rig.whileKeyPadOpen([&] {
        if (typed.startsWith('\b')) {
            QTest::keyClick(keyPad.Keys, Qt::Key_Backspace);
            QCOMPARE(keyPad.Keys->text(), QString());
        }
        QTest::keyClicks(keyPad.Keys, typed.startsWith('\b') ? typed.mid(1) : typed);
        sendField(keyPad, how);
        COMPARE_RECEIVED(rig.modem, line);
        QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
        QCOMPARE(historyOf(keyPad), history);
        QCOMPARE(keyPad.HistoryBox->currentRow(), int(history.size()) - 1);
        QCOMPARE(keyPad.Keys->text(), fieldAfter);
        // Each line goes out in an opening of its own.
        QVERIFY(!rig.port().PortOpen());
    });
    COMPARE_RECEIVED(rig.modem, "ATH0\r");
    QVERIFY(rig.dialogs.messages().isEmpty());
}

void TestKeyPad::sendsInARowAndStartsAfreshEachOpening() {
    ModemRig rig("Start=DP\r\nCommandMode=;;\r\nEnd=H9\r\n");
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    TKeyPad& keyPad = rig.keyPad();
    rig.whileKeyPadOpen([&] {
        QTest::keyClicks(keyPad.Keys, "123");
        QTest::keyClick(keyPad.Keys, Qt::Key_Return);
        COMPARE_RECEIVED(rig.modem, "ATDP123;;\r");
        // Right after a send the field is empty, and Enter sends just the dial text.
        QTest::keyClick(keyPad.Keys, Qt::Key_Return);
        COMPARE_RECEIVED(rig.modem, "ATDP;;\r");
        QTest::keyClicks(keyPad.Keys, "4");
        QTest::mouseClick(keyPad.SendBtn, Qt::LeftButton);
        COMPARE_RECEIVED(rig.modem, "ATDP4;;\r");
        QCOMPARE(historyOf(keyPad), (QStringList{"123", "", "4"}));
        QCOMPARE(keyPad.HistoryBox->currentRow(), 2);
    });
    COMPARE_RECEIVED(rig.modem, "ATH9\r");

    QStringList historyOnReopening;
    QString fieldOnReopening;
    rig.whileKeyPadOpen([&] {
        historyOnReopening = historyOf(keyPad);
        fieldOnReopening = keyPad.Keys->text();
    });
    QCOMPARE(historyOnReopening, QStringList());
    QCOMPARE(fieldOnReopening, prompt);
    COMPARE_RECEIVED(rig.modem, "ATH9\r");
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
}

void TestKeyPad::everyCloseHangsUp_data() {
    QTest::addColumn<CloseBy>("how");
    QTest::newRow("Close button") << CloseBy::CloseButton;
    QTest::newRow("Escape") << CloseBy::Escape;
    QTest::newRow("close box") << CloseBy::CloseBox;
}

void TestKeyPad::everyCloseHangsUp() {
    QFETCH(CloseBy, how);

    ModemRig rig;
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    TKeyPad& keyPad = rig.keyPad();
    bool closed = false;
    rig.whileKeyPadOpen([&] {
        QTest::keyClicks(keyPad.Keys, "77");
        switch (how) {
        case CloseBy::CloseButton:
            QTest::mouseClick(keyPad.CloseBtn, Qt::LeftButton);
            break;
        case CloseBy::Escape:
            QTest::keyClick(keyPad.Keys, Qt::Key_Escape);
            break;
        case CloseBy::CloseBox:
            keyPad.close();
            break;
        }
        closed = !keyPad.isVisible();
    });
    QVERIFY(closed);
    // What was typed but not sent is dropped; only the hang-up line goes out.
    COMPARE_RECEIVED(rig.modem, "ATH0\r");
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
    QVERIFY(!rig.port().PortOpen());
    QVERIFY(rig.form().isEnabled());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestKeyPad::sendDuringRedialEndsListening_data() {
    QTest::addColumn<bool>("sendFirst");
    QTest::newRow("send") << true;
    QTest::newRow("close only") << false;
}

void TestKeyPad::sendDuringRedialEndsListening() {
    QFETCH(bool, sendFirst);

    ModemRig rig;
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    TKeyPad& keyPad = rig.keyPad();
    rig.program().clickCell(0, 1);
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(rig.modem, "ATDT0123 456\r");
    QVERIFY(rig.port().PortOpen());

    rig.whileKeyPadOpen([&] {
        if (!sendFirst)
            return;
        QTest::keyClicks(keyPad.Keys, "5");
        QTest::keyClick(keyPad.Keys, Qt::Key_Return);
        COMPARE_RECEIVED(rig.modem, "ATDT5;\r");
        QVERIFY(!rig.port().PortOpen());
        // The line is no longer listened to.
        QVERIFY(rig.modem.write("\r\nBUSY\r\n"));
        QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
    });
    COMPARE_RECEIVED(rig.modem, "ATH0\r");
    QVERIFY(!rig.port().PortOpen());
    QVERIFY(rig.modem.write("\r\nBUSY\r\n"));
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
    // Redial stays on, armed for the next dial.
    QVERIFY(rig.program().button("RetryBtn")->isChecked());
    QVERIFY(rig.program().menuItem("RetryOn1")->isChecked());
    rig.program().click("TelBtn");
    COMPARE_RECEIVED(rig.modem, "ATDT0123 456\r");
    QVERIFY(rig.port().PortOpen());
}

void TestKeyPad::sendsWhateverTheModemState_data() {
    QTest::addColumn<bool>("deviceAppears");
    QTest::newRow("device there after a failed start") << true;
    QTest::newRow("no device") << false;
}

// The keypad looks neither at the outcome of the last initialisation, nor at edit mode, nor at the Phone Column:
// it sends whenever the port opens, and carries on silently when it does not.
void TestKeyPad::sendsWhateverTheModemState() {
    QFETCH(bool, deviceAppears);

    ScratchFolder devices;
    const QString link = devices.deviceLinkPath();
    ModemRig rig("Column=Telephone\r\n", oneNumber, link);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start(QByteArray()));
    QCOMPARE(rig.dialogs.texts(), QStringList{portWarning(link, NoDevice)});
    QVERIFY(!rig.program().modemDialog().ModemReady());
    if (deviceAppears)
        QVERIFY(QFile::link(rig.modem.slavePath(), link));
    rig.program().click("EditBtn");
    QVERIFY(rig.program().button("EditBtn")->isChecked());

    TKeyPad& keyPad = rig.keyPad();
    rig.whileKeyPadOpen([&] {
        QTest::keyClicks(keyPad.Keys, "42");
        QTest::keyClick(keyPad.Keys, Qt::Key_Return);
        COMPARE_RECEIVED(rig.modem, deviceAppears ? QByteArray("ATDT42;\r") : QByteArray());
        QCOMPARE(historyOf(keyPad), QStringList{"42"});
        QCOMPARE(keyPad.Keys->text(), QString());
    });
    COMPARE_RECEIVED(rig.modem, deviceAppears ? QByteArray("ATH0\r") : QByteArray());
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
    QCOMPARE(rig.dialogs.messages().size(), 1);
}

QTEST_MAIN(TestKeyPad)

#include "tst_KeyPad.moc"
