#include "widgets/DialogService.h"
#include "widgets/ErrorBoundary.h"

#include "core/DialdexError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// What the open message box showed, read while it is up.
struct ShownBox {
    QString caption;
    QString labelText;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    QString defaultButton;
};

// Reads the message box once it is open and presses the button with the given caption; gives up after a few
// seconds without one.
void answerWhenShown(ShownBox& shown, const QString& press, int triesLeft = 300) {
    QTimer::singleShot(10, [&shown, press, triesLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0)
                answerWhenShown(shown, press, triesLeft - 1);
            return;
        }
        shown.caption = box->windowTitle();
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            shown.labelText = label->text();
            shown.format = label->textFormat();
        }
        if (box->defaultButton())
            shown.defaultButton = box->defaultButton()->text();
        QAbstractButton* pressed = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            shown.buttons << button->text();
            if (button->text() == press)
                pressed = button;
        }
        if (pressed)
            pressed->click();
        else
            box->reject();
    });
}

} // namespace

class TestDialogService : public QObject {
    Q_OBJECT

private slots:
    void messagesShowTheirTextAsPlainText_data();
    void messagesShowTheirTextAsPlainText();
    void errorBoxShowsTheMessageAsPlainText();
};

void TestDialogService::messagesShowTheirTextAsPlainText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("find text with markup")
        << "\"<b>x</b>\" not found" << int(MessageButtons::Ok) << "OK" << int(MessageAnswer::Ok);
    QTest::newRow("delete question on a cell with markup")
        << "Delete Row 3 \"<i>Ann</i> &amp; Bob\" ?" << int(MessageButtons::OkCancel) << "&Cancel"
        << int(MessageAnswer::Cancel);
    QTest::newRow("yes and no") << "Save Phone file ?" << int(MessageButtons::YesNo) << "&Yes"
                                << int(MessageAnswer::Yes);
    QTest::newRow("overwrite") << "/tmp/dialdex.csv was changed by another program since it was loaded. Overwrite "
                                  "it, or cancel the save?"
                               << int(MessageButtons::OverwriteCancel) << "&Overwrite" << int(MessageAnswer::Overwrite);
    QTest::newRow("overwrite cancelled") << "x" << int(MessageButtons::OverwriteCancel) << "&Cancel"
                                         << int(MessageAnswer::Cancel);
}

void TestDialogService::messagesShowTheirTextAsPlainText() {
    QFETCH(QString, text);
    QFETCH(int, buttons);
    QFETCH(QString, press);
    QFETCH(int, answer);
    ShownBox shown;
    answerWhenShown(shown, press);
    const MessageAnswer given =
        showMessage(QStringLiteral("Confirm"), text, MessageIcon::Question, MessageButtons(buttons));
    QCOMPARE(int(given), answer);
    QCOMPARE(shown.caption, QStringLiteral("Confirm"));
    QCOMPARE(shown.labelText, text);
    QCOMPARE(shown.format, Qt::PlainText);
    QVERIFY2(shown.buttons.contains(press), qPrintable(shown.buttons.join(',')));
    // Writing over another program's change takes a deliberate choice: Enter cancels.
    if (MessageButtons(buttons) == MessageButtons::OverwriteCancel)
        QCOMPARE(shown.defaultButton, QStringLiteral("&Cancel"));
}

void TestDialogService::errorBoxShowsTheMessageAsPlainText() {
    ShownBox shown;
    answerWhenShown(shown, QStringLiteral("OK"));
    runGuarded([] { throw dialdex::DialdexError("File <b>/tmp/x.csv</b> not found"); });
    QCOMPARE(shown.labelText, QStringLiteral("File <b>/tmp/x.csv</b> not found."));
    QCOMPARE(shown.format, Qt::PlainText);
}

QTEST_MAIN(TestDialogService)
#include "tst_DialogService.moc"
