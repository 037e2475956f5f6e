#include "core/CommandLine.h"

#include <QtTest>

#include <string>

using namespace dialdex;

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void lineIsTextAndCarriageReturnWithin255_data();
    void lineIsTextAndCarriageReturnWithin255();
};

void TestCommandLine::lineIsTextAndCarriageReturnWithin255_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << QByteArray() << QByteArray("\r");
    QTest::newRow("command") << QByteArray("ATDT0123 456;H0") << QByteArray("ATDT0123 456;H0\r");
    QTest::newRow("bytes kept as they are") << QByteArray("AT\0\xff\n", 5) << QByteArray("AT\0\xff\n\r", 6);
    QTest::newRow("254 characters") << QByteArray(254, 'A') << QByteArray(254, 'A') + '\r';
    QTest::newRow("255 characters") << QByteArray(255, 'A') << QByteArray(255, 'A');
    QTest::newRow("300 characters") << QByteArray(300, 'A') << QByteArray(255, 'A');
}

void TestCommandLine::lineIsTextAndCarriageReturnWithin255() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, line);
    const std::string result =
        dialdex::commandLine(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    QCOMPARE(QByteArray(result.data(), static_cast<int>(result.size())), line);
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
