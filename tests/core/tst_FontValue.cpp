#include "core/ColourTable.h"
#include "core/FontValue.h"
#include "core/IniFilePlus.h"
#include "support/TempProgramFolder.h"

#include <QtTest>

using namespace dialdex;

Q_DECLARE_METATYPE(FontValue)

namespace {

FontValue font(const char* name, int32_t color, int height, FontPitch pitch = FontPitch::Default, uint8_t style = 0) {
    return FontValue{name, color, height, pitch, style};
}

// A font unlike anything the failing values could produce, to see that it stays untouched.
const FontValue untouched{"Untouched", clTeal, 37, FontPitch::Fixed, FontStyle::Italic | FontStyle::StrikeOut};

QByteArray describe(const FontValue& f) {
    return QByteArray::fromStdString(f.name) + " color=" + QByteArray::number(f.color) +
           " height=" + QByteArray::number(f.height) + " pitch=" + QByteArray::number(int(f.pitch)) +
           " style=" + QByteArray::number(f.style);
}

} // namespace

class TestFontValue : public QObject {
    Q_OBJECT

private slots:
    void mulDivRounding_data();
    void mulDivRounding();
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void failureLeavesFontUnchanged_data();
    void failureLeavesFontUnchanged();
    void everyStandardColourGoesByName();
    void encodeDecodeRoundTrip_data();
    void encodeDecodeRoundTrip();
    void readAndWriteThroughSettingsFile();
};

void TestFontValue::mulDivRounding_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("expected");
    QTest::newRow("down") << 11 << 72 << 96 << 8;
    QTest::newRow("up") << 8 << 96 << 72 << 11;
    QTest::newRow("half away from zero") << 14 << 72 << 96 << 11;
    QTest::newRow("negative half away from zero") << -14 << 72 << 96 << -11;
    QTest::newRow("negative divisor") << 5 << 1 << -2 << -3;
    QTest::newRow("zero divisor") << 5 << 1 << 0 << -1;
    QTest::newRow("64-bit product") << 2000000000 << 3 << 4 << 1500000000;
    QTest::newRow("result too big") << 2000000000 << 3 << 1 << -1;
}

void TestFontValue::mulDivRounding() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(int, expected);
    QCOMPARE(dialdex::mulDiv(a, b, c), expected);
}

void TestFontValue::encode_data() {
    QTest::addColumn<FontValue>("font");
    QTest::addColumn<int>("ppi");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("designed grid font") << DesignedGridFont << 96 << QByteArray("MS Sans Serif,clBlack,8,d,");
    QTest::newRow("bold underlined navy 10 points")
        << font("MS Sans Serif", clNavy, 13, FontPitch::Default, FontStyle::Bold | FontStyle::Underline) << 96
        << QByteArray("MS Sans Serif,clNavy,10,d,bu");
    QTest::newRow("colour outside the table")
        << font("Arial", 0x00FF8000, 16) << 96 << QByteArray("Arial,$00FF8000,12,d,");
    QTest::newRow("negative colour outside the table")
        << font("Arial", -22, 16) << 96 << QByteArray("Arial,$FFFFFFEA,12,d,");
    QTest::newRow("system colour by name") << font("Arial", clBtnFace, 16) << 96 << QByteArray("Arial,clBtnFace,12,d,");
    QTest::newRow("all styles in fixed order, fixed pitch")
        << font("Courier", clBlack, 16, FontPitch::Fixed,
                FontStyle::StrikeOut | FontStyle::Underline | FontStyle::Italic | FontStyle::Bold)
        << 96 << QByteArray("Courier,clBlack,12,f,bius");
    QTest::newRow("variable pitch") << font("Arial", clBlack, 16, FontPitch::Variable) << 96
                                    << QByteArray("Arial,clBlack,12,v,");
    QTest::newRow("half a point rounds up") << font("Arial", clBlack, 14) << 96 << QByteArray("Arial,clBlack,11,d,");
    QTest::newRow("120 pixels per inch") << DesignedGridFont << 120 << QByteArray("MS Sans Serif,clBlack,7,d,");
    QTest::newRow("name cut to 31 characters") << font("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij", clBlack, 16) << 96
                                               << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde,clBlack,12,d,");
    QTest::newRow("name cut before a split character")
        << font("ABCDEFGHIJKLMNOPQRSTUVWXYZabcd\xC3\xA9", clBlack, 16) << 96
        << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcd,clBlack,12,d,");
}

void TestFontValue::encode() {
    QFETCH(FontValue, font);
    QFETCH(int, ppi);
    QFETCH(QByteArray, value);
    QCOMPARE(QByteArray::fromStdString(dialdex::encodeFont(font, ppi)), value);
}

void TestFontValue::decode_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("ppi");
    QTest::addColumn<FontValue>("expected");
    QTest::newRow("designed grid font") << QByteArray("MS Sans Serif,clBlack,8,d,") << 96 << DesignedGridFont;
    QTest::newRow("bold underlined navy")
        << QByteArray("MS Sans Serif,clNavy,10,d,bu") << 96
        << font("MS Sans Serif", clNavy, 13, FontPitch::Default, FontStyle::Bold | FontStyle::Underline);
    QTest::newRow("hex colour, variable, italic")
        << QByteArray("Arial,$00FF8000,12,v,i") << 96
        << font("Arial", 0x00FF8000, 16, FontPitch::Variable, FontStyle::Italic);
    QTest::newRow("colour name in any case")
        << QByteArray("Arial,clred,12,f,") << 96 << font("Arial", clRed, 16, FontPitch::Fixed);
    QTest::newRow("system colour as number")
        << QByteArray("Arial,$FFFFFFF0,12,d,") << 96 << font("Arial", clBtnFace, 16);
    QTest::newRow("lowest colour number") << QByteArray("Arial,-21,12,d,") << 96 << font("Arial", clBtnHighlight, 16);
    QTest::newRow("highest colour number")
        << QByteArray("Arial,$02FFFFFF,12,d,") << 96 << font("Arial", 0x02FFFFFF, 16);
    QTest::newRow("decimal colour") << QByteArray("Arial,255,12,d,") << 96 << font("Arial", clRed, 16);
    QTest::newRow("unknown pitch gives default")
        << QByteArray("Arial,clBlack,12,x,") << 96 << font("Arial", clBlack, 16);
    QTest::newRow("upper-case pitch gives default")
        << QByteArray("Arial,clBlack,12,F,") << 96 << font("Arial", clBlack, 16);
    QTest::newRow("empty pitch gives default") << QByteArray("Arial,clBlack,12,,") << 96 << font("Arial", clBlack, 16);
    QTest::newRow("unknown style letters skipped")
        << QByteArray("Arial,clBlack,12,d,zb") << 96 << font("Arial", clBlack, 16, FontPitch::Default, FontStyle::Bold);
    QTest::newRow("commas and blanks in styles skipped")
        << QByteArray("Arial,clBlack,12,d,b, i,u") << 96
        << font("Arial", clBlack, 16, FontPitch::Default, FontStyle::Bold | FontStyle::Italic | FontStyle::Underline);
    QTest::newRow("style letters are case-sensitive")
        << QByteArray("Arial,clBlack,12,d,BIUS") << 96 << font("Arial", clBlack, 16);
    QTest::newRow("size in hex") << QByteArray("Arial,clBlack,$C,d,") << 96 << font("Arial", clBlack, 16);
    QTest::newRow("size keeps low 16 bits") << QByteArray("Arial,clBlack,65548,d,") << 96 << font("Arial", clBlack, 16);
    QTest::newRow("empty name") << QByteArray(",clBlack,12,d,") << 96 << font("", clBlack, 16);
    QTest::newRow("name cut to 31 characters") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij,clBlack,12,d,") << 96
                                               << font("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", clBlack, 16);
    QTest::newRow("120 pixels per inch") << QByteArray("MS Sans Serif,clBlack,8,d,") << 120
                                         << font("MS Sans Serif", clBlack, 13);
}

void TestFontValue::decode() {
    QFETCH(QByteArray, value);
    QFETCH(int, ppi);
    QFETCH(FontValue, expected);
    FontValue f = untouched;
    QVERIFY(dialdex::decodeFont(value.toStdString(), f, ppi));
    QCOMPARE(describe(f), describe(expected));
}

void TestFontValue::failureLeavesFontUnchanged_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("no comma") << QByteArray("MS Sans Serif");
    QTest::newRow("nothing after the name") << QByteArray("MS Sans Serif,clBlack");
    QTest::newRow("nothing after the colour") << QByteArray("MS Sans Serif,clBlack,8");
    QTest::newRow("missing pitch field") << QByteArray("MS Sans Serif,clBlack,8,");
    QTest::newRow("pitch without comma") << QByteArray("MS Sans Serif,clBlack,8,d");
    QTest::newRow("unknown colour name") << QByteArray("MS Sans Serif,clNone,8,d,");
    QTest::newRow("colour below range") << QByteArray("MS Sans Serif,-22,8,d,");
    QTest::newRow("colour above range") << QByteArray("MS Sans Serif,$03000000,8,d,");
    QTest::newRow("colour with 0x") << QByteArray("MS Sans Serif,0x10,8,d,");
    QTest::newRow("colour name with blank") << QByteArray("MS Sans Serif, clRed,8,d,");
    QTest::newRow("empty colour") << QByteArray("MS Sans Serif,,8,d,");
    QTest::newRow("size a word") << QByteArray("MS Sans Serif,clBlack,eight,d,");
    QTest::newRow("size with unit") << QByteArray("MS Sans Serif,clBlack,8pt,d,");
    QTest::newRow("empty size") << QByteArray("MS Sans Serif,clBlack,,d,");
    QTest::newRow("size overflow") << QByteArray("MS Sans Serif,clBlack,99999999999,d,");
}

void TestFontValue::failureLeavesFontUnchanged() {
    QFETCH(QByteArray, value);
    FontValue f = untouched;
    QVERIFY(!dialdex::decodeFont(value.toStdString(), f, 96));
    QCOMPARE(describe(f), describe(untouched));
}

void TestFontValue::everyStandardColourGoesByName() {
    QCOMPARE(standardColours().size(), size_t(37));
    for (const ColourEntry& entry : standardColours()) {
        const std::string value = dialdex::encodeFont(font("Arial", entry.value, 16), 96);
        QCOMPARE(QByteArray::fromStdString(value),
                 "Arial," + QByteArray::fromStdString(std::string(entry.name)) + ",12,d,");
        std::string shouted(entry.name);
        for (char& c : shouted)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        QCOMPARE(dialdex::colourByName(shouted), std::optional<int32_t>(entry.value));
    }
}

void TestFontValue::encodeDecodeRoundTrip_data() {
    QTest::addColumn<int>("ppi");
    QTest::newRow("96") << 96;
    QTest::newRow("120") << 120;
}

void TestFontValue::encodeDecodeRoundTrip() {
    QFETCH(int, ppi);
    const int32_t colours[] = {clBlack, clNavy, clBtnFace, clBtnHighlight, 0x00FF8000, 0x02FFFFFF};
    const FontPitch pitches[] = {FontPitch::Default, FontPitch::Variable, FontPitch::Fixed};
    for (int points = 1; points <= 72; ++points) {
        const int height = dialdex::mulDiv(points, ppi, 72);
        const FontValue original = font("Times New Roman", colours[points % 6], height, pitches[points % 3],
                                        static_cast<uint8_t>(points % 16));
        FontValue back = untouched;
        QVERIFY(dialdex::decodeFont(dialdex::encodeFont(original, ppi), back, ppi));
        QCOMPARE(describe(back), describe(original));
    }
}

void TestFontValue::readAndWriteThroughSettingsFile() {
    TempProgramFolder folder;
    const std::string path = folder.settingsPath().toStdString();
    const FontValue chosen = font("Courier New", 0x00FF8000, 16, FontPitch::Fixed, FontStyle::Bold);
    {
        TIniFilePlus ini(path);
        QCOMPARE(describe(ini.ReadFont("Window", "Font", DesignedGridFont, 96)), describe(DesignedGridFont));
        ini.WriteFont("Window", "Font", chosen, 96);
    }
    QCOMPARE(QByteArray::fromStdString(folder.readFile("dialdex.INI")),
             QByteArray("[Window]\r\nFont=Courier New,$00FF8000,12,f,b\r\n"));
    TIniFilePlus ini(path);
    QCOMPARE(describe(ini.ReadFont("Window", "Font", DesignedGridFont, 96)), describe(chosen));

    folder.writeFile("dialdex.INI", "[Window]\r\nFont=Courier New,clBlack,big,f,b\r\n");
    QCOMPARE(describe(ini.ReadFont("Window", "Font", DesignedGridFont, 96)), describe(DesignedGridFont));
}

QTEST_APPLESS_MAIN(TestFontValue)
#include "tst_FontValue.moc"
