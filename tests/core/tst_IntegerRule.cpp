#include "core/IntegerRule.h"

#include <QtTest>

#include <limits>

using namespace dialdex;

class TestIntegerRule : public QObject {
    Q_OBJECT

private slots:
    void readIntegerText_data();
    void readIntegerText();
    void conversionHasNoHexPrefixForm_data();
    void conversionHasNoHexPrefixForm();
    void low16_data();
    void low16();
};

void TestIntegerRule::readIntegerText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");
    const int fallback = -7;
    QTest::newRow("decimal") << QByteArray("400") << 400;
    QTest::newRow("0x prefix") << QByteArray("0x190") << 400;
    QTest::newRow("0X prefix") << QByteArray("0X190") << 400;
    QTest::newRow("dollar hex") << QByteArray("$190") << 400;
    QTest::newRow("lower-case hex digits") << QByteArray("$1a") << 26;
    QTest::newRow("leading blanks") << QByteArray("   400") << 400;
    QTest::newRow("leading tab") << QByteArray("\t400") << 400;
    QTest::newRow("leading zeros") << QByteArray("000400") << 400;
    QTest::newRow("plus") << QByteArray("+12") << 12;
    QTest::newRow("minus") << QByteArray("-12") << -12;
    QTest::newRow("plus hex") << QByteArray("+$10") << 16;
    QTest::newRow("minus hex") << QByteArray("-$10") << -16;
    QTest::newRow("largest") << QByteArray("2147483647") << std::numeric_limits<int32_t>::max();
    QTest::newRow("smallest") << QByteArray("-2147483648") << std::numeric_limits<int32_t>::min();
    QTest::newRow("8 hex digits all ones") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("hex sign bit") << QByteArray("$80000000") << std::numeric_limits<int32_t>::min();
    QTest::newRow("0x all ones") << QByteArray("0xffffffff") << -1;
    QTest::newRow("letters after digits") << QByteArray("400px") << fallback;
    QTest::newRow("empty") << QByteArray("") << fallback;
    QTest::newRow("blanks only") << QByteArray("   ") << fallback;
    QTest::newRow("trailing blank") << QByteArray("400 ") << fallback;
    QTest::newRow("blank inside") << QByteArray("4 00") << fallback;
    QTest::newRow("word") << QByteArray("true") << fallback;
    QTest::newRow("sign only") << QByteArray("-") << fallback;
    QTest::newRow("two signs") << QByteArray("+-1") << fallback;
    QTest::newRow("blank after sign") << QByteArray("- 1") << fallback;
    QTest::newRow("overflow") << QByteArray("2147483648") << fallback;
    QTest::newRow("negative overflow") << QByteArray("-2147483649") << fallback;
    QTest::newRow("long overflow") << QByteArray("99999999999999999999") << fallback;
    QTest::newRow("9 hex digits") << QByteArray("$1FFFFFFFF") << fallback;
    QTest::newRow("9 hex digits leading zero") << QByteArray("$000000001") << fallback;
    QTest::newRow("dollar only") << QByteArray("$") << fallback;
    QTest::newRow("0x only") << QByteArray("0x") << fallback;
    QTest::newRow("bad hex digit") << QByteArray("$12G") << fallback;
    QTest::newRow("0x after blank is not replaced") << QByteArray(" 0x10") << fallback;
    QTest::newRow("0x after sign is not replaced") << QByteArray("-0x10") << fallback;
    QTest::newRow("only one 0x replaced") << QByteArray("0x0x1") << fallback;
    QTest::newRow("decimal point") << QByteArray("4.0") << fallback;
}

void TestIntegerRule::readIntegerText() {
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    QCOMPARE(dialdex::readIntegerText(text.toStdString(), -7), expected);
}

void TestIntegerRule::conversionHasNoHexPrefixForm_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<int>("value");
    QTest::newRow("0x") << QByteArray("0x190") << false << 0;
    QTest::newRow("dollar") << QByteArray("$190") << true << 400;
    QTest::newRow("blanks and sign") << QByteArray("  -5") << true << -5;
    QTest::newRow("zero") << QByteArray("0") << true << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
}

void TestIntegerRule::conversionHasNoHexPrefixForm() {
    QFETCH(QByteArray, text);
    QFETCH(bool, converts);
    QFETCH(int, value);
    const std::optional<int32_t> result = dialdex::convertInteger(text.toStdString());
    QCOMPARE(result.has_value(), converts);
    if (converts)
        QCOMPARE(*result, value);
}

void TestIntegerRule::low16_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("70000") << 70000 << 4464;
    QTest::newRow("-70000") << -70000 << -4464;
    QTest::newRow("32767") << 32767 << 32767;
    QTest::newRow("32768") << 32768 << -32768;
    QTest::newRow("65536") << 65536 << 0;
    QTest::newRow("-1") << -1 << -1;
}

void TestIntegerRule::low16() {
    QFETCH(int, value);
    QFETCH(int, expected);
    QCOMPARE(int(dialdex::low16(value)), expected);
}

QTEST_APPLESS_MAIN(TestIntegerRule)
#include "tst_IntegerRule.moc"
