#include "core/Labels.h"

#include <QtTest>

using namespace dialdex;

class TestLabels : public QObject {
    Q_OBJECT

private slots:
    void labelValue_data();
    void labelValue();
    void newLabel_data();
    void newLabel();
    void insertingTwiceAtTheSamePlace();
};

void TestLabels::labelValue_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << QByteArray("12") << 12.0;
    QTest::newRow("fraction") << QByteArray("2.50") << 2.5;
    QTest::newRow("leading blanks") << QByteArray("   3") << 3.0;
    QTest::newRow("plus sign") << QByteArray("+4") << 4.0;
    QTest::newRow("minus sign") << QByteArray("-1.5") << -1.5;
    QTest::newRow("exponent") << QByteArray("1e2") << 100.0;
    QTest::newRow("signed exponent") << QByteArray("25E-1") << 2.5;
    QTest::newRow("exponent after fraction") << QByteArray("2.5e+1") << 25.0;
    QTest::newRow("no digits before the point") << QByteArray(".5") << 0.5;
    QTest::newRow("no digits after the point") << QByteArray("5.") << 5.0;
    QTest::newRow("empty") << QByteArray() << 0.0;
    QTest::newRow("blanks only") << QByteArray("  ") << 0.0;
    QTest::newRow("point only") << QByteArray(".") << 0.0;
    QTest::newRow("sign only") << QByteArray("-") << 0.0;
    QTest::newRow("word") << QByteArray("abc") << 0.0;
    QTest::newRow("trailing blank") << QByteArray("1 ") << 0.0;
    QTest::newRow("trailing text") << QByteArray("3a") << 0.0;
    QTest::newRow("two points") << QByteArray("1.2.3") << 0.0;
    QTest::newRow("comma as point") << QByteArray("1,5") << 0.0;
    QTest::newRow("exponent without digits") << QByteArray("1e") << 0.0;
    QTest::newRow("two signs") << QByteArray("--1") << 0.0;
    QTest::newRow("blank after sign") << QByteArray("- 1") << 0.0;
    QTest::newRow("too large") << QByteArray("1e999") << 0.0;
}

void TestLabels::labelValue() {
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    QCOMPARE(dialdex::labelValue(text.toStdString()), value);
}

void TestLabels::newLabel_data() {
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("selected");
    QTest::addColumn<QString>("label");

    QTest::newRow("1 and 2") << 1.0 << 2.0 << "1.50";
    QTest::newRow("1.50 and 2") << 1.5 << 2.0 << "1.75";
    QTest::newRow("empty corner and 1") << 0.0 << 1.0 << "0.50";
    QTest::newRow("half rounds up") << 2.5 << 2.25 << "2.38";
    QTest::newRow("decimal half, not its binary neighbour") << 1.0 << 1.01 << "1.01";
    QTest::newRow("decimal half of 0.01") << 0.0 << 0.01 << "0.01";
    QTest::newRow("below half rounds down") << 0.0 << 0.0099 << "0.00";
    QTest::newRow("equal labels") << 3.0 << 3.0 << "3.00";
    QTest::newRow("negative") << -1.0 << -2.0 << "-1.50";
    QTest::newRow("negative half away from zero") << -2.5 << -2.25 << "-2.38";
    QTest::newRow("opposite signs") << -1.0 << 1.0 << "0.00";
    QTest::newRow("tiny negative rounds to plain zero") << -0.001 << 0.0 << "0.00";
    QTest::newRow("mixed signs") << -0.5 << 2.0 << "0.75";
    QTest::newRow("large") << 1e6 << 0.0 << "500000.00";
    QTest::newRow("from exponent form") << 1e-1 << 2e-1 << "0.15";
    QTest::newRow("not finite counts as 0") << qInf() << 1.0 << "0.50";
}

void TestLabels::newLabel() {
    QFETCH(double, before);
    QFETCH(double, selected);
    QFETCH(QString, label);
    QCOMPARE(QString::fromStdString(dialdex::newLabel(before, selected)), label);
}

void TestLabels::insertingTwiceAtTheSamePlace() {
    // Rows labelled 2 and 3: the first insert between them, the second between 2 and the new row.
    const std::string first = dialdex::newLabel(dialdex::labelValue("2"), dialdex::labelValue("3"));
    QCOMPARE(first, std::string("2.50"));
    QCOMPARE(dialdex::newLabel(dialdex::labelValue("2"), dialdex::labelValue(first)), std::string("2.25"));
    QCOMPARE(dialdex::newLabel(dialdex::labelValue(""), dialdex::labelValue("1")), std::string("0.50"));
}

QTEST_APPLESS_MAIN(TestLabels)
#include "tst_Labels.moc"
