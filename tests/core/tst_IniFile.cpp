#include "core/DialdexError.h"
#include "core/IniFile.h"
#include "support/TempProgramFolder.h"

#include <QtTest>

#include <filesystem>

using namespace dialdex;

namespace fs = std::filesystem;

namespace {

QByteArray bytes(const std::string& s) {
    return QByteArray::fromStdString(s);
}

// Files in the folder other than the settings file: a write must leave no temporary file behind.
QStringList strayFiles(const TempProgramFolder& folder) {
    QDir dir(folder.path());
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll("dialdex.INI");
    return names;
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void readString_data();
    void readString();
    void missingFileReadsDefaults();
    void writeChangesOnlyItsLine_data();
    void writeChangesOnlyItsLine();
    void valueRoundTrips_data();
    void valueRoundTrips();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void integerAndFlagWrites();
    void readsSeeTheFileAsItIsNow();
    void refusedWrite_data();
    void refusedWrite();
    void writeKeepsPermissions();
    void writableFileInLockedFolderIsWrittenInPlace();
};

void TestIniFile::readString_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray fallback = "<default>";
    QTest::newRow("plain") << QByteArray("[Window]\r\nTop=5\r\n") << QByteArray("Window") << QByteArray("Top")
                           << QByteArray("5");
    QTest::newRow("case of names") << QByteArray("[WINDOW]\r\ntOP=5\r\n") << QByteArray("window") << QByteArray("Top")
                                   << QByteArray("5");
    QTest::newRow("blanks around names in file") << QByteArray("  [ Window ]  \r\n\t Top  =5\r\n")
                                                 << QByteArray("Window") << QByteArray("Top") << QByteArray("5");
    QTest::newRow("blanks around names asked")
        << QByteArray("[Window]\r\nTop=5\r\n") << QByteArray(" Window ") << QByteArray("\tTop ") << QByteArray("5");
    QTest::newRow("blanks around value") << QByteArray("[W]\r\nK=  a b \t\r\n") << QByteArray("W") << QByteArray("K")
                                         << QByteArray("a b");
    QTest::newRow("double quotes removed")
        << QByteArray("[W]\r\nK= \" a \" \r\n") << QByteArray("W") << QByteArray("K") << QByteArray(" a ");
    QTest::newRow("single quotes removed")
        << QByteArray("[W]\r\nK='a'\r\n") << QByteArray("W") << QByteArray("K") << QByteArray("a");
    QTest::newRow("only one pair of quotes removed")
        << QByteArray("[W]\r\nK=\"\"a\"\"\r\n") << QByteArray("W") << QByteArray("K") << QByteArray("\"a\"");
    QTest::newRow("unmatched quotes kept")
        << QByteArray("[W]\r\nK=\"a'\r\n") << QByteArray("W") << QByteArray("K") << QByteArray("\"a'");
    QTest::newRow("lone quote kept") << QByteArray("[W]\r\nK=\"\r\n") << QByteArray("W") << QByteArray("K")
                                     << QByteArray("\"");
    QTest::newRow("comment line") << QByteArray("[W]\r\n;K=1\r\nK=2\r\n") << QByteArray("W") << QByteArray("K")
                                  << QByteArray("2");
    QTest::newRow("indented comment line")
        << QByteArray("[W]\r\n  ;K=1\r\n") << QByteArray("W") << QByteArray("K") << fallback;
    QTest::newRow("semicolon in value is data")
        << QByteArray("[W]\r\nK=a ; b\r\n") << QByteArray("W") << QByteArray("K") << QByteArray("a ; b");
    QTest::newRow("equals sign in value")
        << QByteArray("[W]\r\nK=a=b\r\n") << QByteArray("W") << QByteArray("K") << QByteArray("a=b");
    QTest::newRow("first duplicate key wins")
        << QByteArray("[W]\r\nK=1\r\nk=2\r\n") << QByteArray("W") << QByteArray("K") << QByteArray("1");
    QTest::newRow("first duplicate section counts")
        << QByteArray("[W]\r\nX=1\r\n[V]\r\n[w]\r\nK=2\r\n") << QByteArray("W") << QByteArray("K") << fallback;
    QTest::newRow("key of another section")
        << QByteArray("[A]\r\nK=1\r\n[B]\r\nX=2\r\n") << QByteArray("B") << QByteArray("K") << fallback;
    QTest::newRow("key before any section")
        << QByteArray("K=1\r\n[A]\r\n") << QByteArray("A") << QByteArray("K") << fallback;
    QTest::newRow("missing section") << QByteArray("[A]\r\nK=1\r\n") << QByteArray("B") << QByteArray("K") << fallback;
    QTest::newRow("line without equals sign")
        << QByteArray("[A]\r\nK\r\n") << QByteArray("A") << QByteArray("K") << fallback;
    QTest::newRow("empty value is a value")
        << QByteArray("[A]\r\nK=\r\n") << QByteArray("A") << QByteArray("K") << QByteArray("");
    QTest::newRow("LF line ends") << QByteArray("[A]\nK=1\nL=2\n") << QByteArray("A") << QByteArray("L")
                                  << QByteArray("2");
    QTest::newRow("mixed line ends") << QByteArray("[A]\nK=1\r\nL=2") << QByteArray("A") << QByteArray("K")
                                     << QByteArray("1");
    QTest::newRow("no line end at the end")
        << QByteArray("[A]\r\nK=1") << QByteArray("A") << QByteArray("K") << QByteArray("1");
    QTest::newRow("bytes as they are") << QByteArray("[A]\r\nK=\xE9t\xC3\xA9\x01\r\n") << QByteArray("A")
                                       << QByteArray("K") << QByteArray("\xE9t\xC3\xA9\x01");
    QTest::newRow("value cut to 255 bytes") << "[A]\r\nK=" + QByteArray(300, 'v') + "\r\n"
                                            << QByteArray("A") << QByteArray("K") << QByteArray(255, 'v');
    QTest::newRow("names cut to 127 characters") << "[A]\r\n" + QByteArray(127, 'k') + "=1\r\n"
                                                 << QByteArray("A") << QByteArray(200, 'k') << QByteArray("1");
}

void TestIniFile::readString() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", file.toStdString());
    const IniFile ini(folder.settingsPath().toStdString());
    QCOMPARE(bytes(ini.ReadString(section.toStdString(), key.toStdString(), "<default>")), expected);
}

void TestIniFile::missingFileReadsDefaults() {
    TempProgramFolder folder;
    const IniFile ini(folder.settingsPath().toStdString());
    QCOMPARE(bytes(ini.ReadString("Modem", "Init", "C0")), QByteArray("C0"));
    QCOMPARE(ini.ReadInteger("Window", "Width", 400), 400);
    QCOMPARE(ini.ReadBool("Modem", "StartInit", true), true);
    QCOMPARE(ini.ReadBool("Modem", "Enabled", false), false);
    QVERIFY(!folder.exists("dialdex.INI"));
}

void TestIniFile::writeChangesOnlyItsLine_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("existing key")
        << QByteArray("; mine \xE9\r\n[Window]\r\n; note\r\nTop=1\r\nOwn = x;y \r\n\r\n[Sort]\r\n")
        << QByteArray("Window") << QByteArray("Top") << QByteArray("5")
        << QByteArray("; mine \xE9\r\n[Window]\r\n; note\r\nTop=5\r\nOwn = x;y \r\n\r\n[Sort]\r\n");
    QTest::newRow("key spelling and spacing kept")
        << QByteArray("[window]\r\n  TOP = 1\r\n") << QByteArray("Window") << QByteArray("Top") << QByteArray("5")
        << QByteArray("[window]\r\n  TOP =5\r\n");
    QTest::newRow("same value keeps the line")
        << QByteArray("[W]\r\nTop = '5'  \r\n") << QByteArray("W") << QByteArray("Top") << QByteArray("5")
        << QByteArray("[W]\r\nTop = '5'  \r\n");
    QTest::newRow("first duplicate written")
        << QByteArray("[A]\r\nK=1\r\nK=2\r\n") << QByteArray("A") << QByteArray("K") << QByteArray("3")
        << QByteArray("[A]\r\nK=3\r\nK=2\r\n");
    QTest::newRow("new key after last key of its section")
        << QByteArray("[A]\r\nX=1\r\n; about B\r\n\r\n[B]\r\nY=2\r\n") << QByteArray("A") << QByteArray("K")
        << QByteArray("v") << QByteArray("[A]\r\nX=1\r\nK=v\r\n; about B\r\n\r\n[B]\r\nY=2\r\n");
    QTest::newRow("new key in a section without keys")
        << QByteArray("[A]\r\n; nothing yet\r\n[B]\r\n") << QByteArray("A") << QByteArray("K") << QByteArray("v")
        << QByteArray("[A]\r\nK=v\r\n; nothing yet\r\n[B]\r\n");
    QTest::newRow("new key with blanks around its name")
        << QByteArray("[A]\r\n") << QByteArray(" A ") << QByteArray(" K ") << QByteArray("v")
        << QByteArray("[A]\r\nK=v\r\n");
    QTest::newRow("new section at the end") << QByteArray("[A]\r\nX=1\r\n") << QByteArray("B") << QByteArray("K")
                                            << QByteArray("v") << QByteArray("[A]\r\nX=1\r\n\r\n[B]\r\nK=v\r\n");
    QTest::newRow("new section after a blank line")
        << QByteArray("[A]\r\nX=1\r\n\r\n") << QByteArray("B") << QByteArray("K") << QByteArray("v")
        << QByteArray("[A]\r\nX=1\r\n\r\n[B]\r\nK=v\r\n");
    QTest::newRow("empty file") << QByteArray("") << QByteArray("B") << QByteArray("K") << QByteArray("v")
                                << QByteArray("[B]\r\nK=v\r\n");
    QTest::newRow("LF file written with CR LF")
        << QByteArray("; c\n[A]\nX=1\nY=2") << QByteArray("A") << QByteArray("X") << QByteArray("3")
        << QByteArray("; c\r\n[A]\r\nX=3\r\nY=2\r\n");
    QTest::newRow("lone CR inside a line kept") << QByteArray("; a\rb\r\n[A]\r\n") << QByteArray("A") << QByteArray("K")
                                                << QByteArray("v") << QByteArray("; a\rb\r\n[A]\r\nK=v\r\n");
    QTest::newRow("value with blanks quoted") << QByteArray("[A]\r\n") << QByteArray("A") << QByteArray("K")
                                              << QByteArray(" v ") << QByteArray("[A]\r\nK=\" v \"\r\n");
    QTest::newRow("quoted value quoted again") << QByteArray("[A]\r\n") << QByteArray("A") << QByteArray("K")
                                               << QByteArray("'v'") << QByteArray("[A]\r\nK=\"'v'\"\r\n");
    QTest::newRow("semicolon written as it is") << QByteArray("[A]\r\n") << QByteArray("A") << QByteArray("K")
                                                << QByteArray(";") << QByteArray("[A]\r\nK=;\r\n");
    QTest::newRow("value cut at a line break") << QByteArray("[A]\r\n") << QByteArray("A") << QByteArray("K")
                                               << QByteArray("one\r\ntwo") << QByteArray("[A]\r\nK=one\r\n");
}

void TestIniFile::writeChangesOnlyItsLine() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", before.toStdString());
    IniFile ini(folder.settingsPath().toStdString());
    ini.WriteString(section.toStdString(), key.toStdString(), value.toStdString());
    QCOMPARE(bytes(folder.readFile("dialdex.INI")), after);
    QCOMPARE(strayFiles(folder), QStringList());
}

void TestIniFile::valueRoundTrips_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("plain") << QByteArray("ATDT");
    QTest::newRow("leading blank") << QByteArray(" C0");
    QTest::newRow("trailing blank") << QByteArray("C0 ");
    QTest::newRow("blanks only") << QByteArray("   ");
    QTest::newRow("tabs") << QByteArray("\tx\t");
    QTest::newRow("double quoted") << QByteArray("\"x\"");
    QTest::newRow("single quoted") << QByteArray("'x'");
    QTest::newRow("two quotes") << QByteArray("\"\"");
    QTest::newRow("one quote") << QByteArray("\"");
    QTest::newRow("quote at start only") << QByteArray("\"x");
    QTest::newRow("quoted with blanks outside") << QByteArray(" \"x\" ");
    QTest::newRow("semicolon") << QByteArray(";");
    QTest::newRow("semicolon inside") << QByteArray("a;b");
    QTest::newRow("equals sign") << QByteArray("=x=");
    QTest::newRow("brackets") << QByteArray("[Window]");
    QTest::newRow("8-bit bytes") << QByteArray("M\xFCller \xC3\xA9");
    QTest::newRow("255 bytes") << QByteArray(255, 'z');
}

void TestIniFile::valueRoundTrips() {
    QFETCH(QByteArray, value);
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", "[Modem]\r\nInit=old\r\nStart=DT\r\n");
    const std::string path = folder.settingsPath().toStdString();
    IniFile ini(path);
    ini.WriteString("Modem", "Init", value.toStdString());
    ini.WriteString("Modem", "New", value.toStdString());
    QCOMPARE(bytes(ini.ReadString("Modem", "Init", "<default>")), value);
    const IniFile fresh(path);
    QCOMPARE(bytes(fresh.ReadString("Modem", "Init", "<default>")), value);
    QCOMPARE(bytes(fresh.ReadString("Modem", "New", "<default>")), value);
    QCOMPARE(bytes(fresh.ReadString("Modem", "Start", "<default>")), QByteArray("DT"));
}

void TestIniFile::readInteger_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QByteArray("400") << 400;
    QTest::newRow("0x") << QByteArray("0x190") << 400;
    QTest::newRow("blanks trimmed before the 0x rule") << QByteArray("  0X190 ") << 400;
    QTest::newRow("dollar") << QByteArray("$190") << 400;
    QTest::newRow("quoted leading blanks") << QByteArray("\"   400\"") << 400;
    QTest::newRow("quoted blank before 0x") << QByteArray("\" 0x190\"") << -3;
    QTest::newRow("letters after digits") << QByteArray("400px") << -3;
    QTest::newRow("empty") << QByteArray("") << -3;
    QTest::newRow("negative") << QByteArray("-12") << -12;
    QTest::newRow("beyond 16 bits kept whole") << QByteArray("70000") << 70000;
}

void TestIniFile::readInteger() {
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", ("[Window]\r\nWidth=" + stored + "\r\n").toStdString());
    const IniFile ini(folder.settingsPath().toStdString());
    QCOMPARE(ini.ReadInteger("Window", "Width", -3), expected);
}

void TestIniFile::readBool_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1") << QByteArray("1") << false << true;
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("2 is true") << QByteArray("2") << false << true;
    QTest::newRow("-1 is true") << QByteArray("-1") << false << true;
    QTest::newRow("hex") << QByteArray("$10") << false << true;
    QTest::newRow("word gives default true") << QByteArray("yes") << true << true;
    QTest::newRow("word gives default false") << QByteArray("yes") << false << false;
    QTest::newRow("empty gives default") << QByteArray("") << true << true;
}

void TestIniFile::readBool() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", ("[Sort]\r\nOn=" + stored + "\r\n").toStdString());
    const IniFile ini(folder.settingsPath().toStdString());
    QCOMPARE(ini.ReadBool("Sort", "On", defaultValue), expected);
}

void TestIniFile::integerAndFlagWrites() {
    TempProgramFolder folder;
    IniFile ini(folder.settingsPath().toStdString());
    ini.WriteInteger("Window", "Top", -5);
    ini.WriteInteger("Window", "Width", 2147483647);
    ini.WriteBool("Sort", "On", true);
    ini.WriteBool("Sort", "Down", false);
    QCOMPARE(bytes(folder.readFile("dialdex.INI")),
             QByteArray("[Window]\r\nTop=-5\r\nWidth=2147483647\r\n\r\n[Sort]\r\nOn=1\r\nDown=0\r\n"));
    QCOMPARE(ini.ReadInteger("Window", "Top", 0), -5);
    QCOMPARE(ini.ReadBool("Sort", "Down", true), false);
}

void TestIniFile::readsSeeTheFileAsItIsNow() {
    TempProgramFolder folder;
    const std::string path = folder.settingsPath().toStdString();
    IniFile writer(path);
    const IniFile reader(path);
    QCOMPARE(bytes(reader.ReadString("Modem", "Init", "C0")), QByteArray("C0"));
    writer.WriteString("Modem", "Init", "Z");
    QCOMPARE(bytes(reader.ReadString("Modem", "Init", "C0")), QByteArray("Z"));
    folder.writeFile("dialdex.INI", "[Modem]\nInit=by hand\n");
    QCOMPARE(bytes(reader.ReadString("Modem", "Init", "C0")), QByteArray("by hand"));
    QCOMPARE(QByteArray::fromStdString(writer.FileName()), QByteArray::fromStdString(path));
}

void TestIniFile::refusedWrite_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("read-only file") << "read-only file";
    QTest::newRow("missing folder") << "missing folder";
    QTest::newRow("name of a folder") << "name of a folder";
}

void TestIniFile::refusedWrite() {
    QFETCH(QString, kind);
    TempProgramFolder folder;
    const QByteArray original = "; kept\r\n[Window]\r\nTop=1\r\n";
    std::string path = folder.settingsPath().toStdString();
    if (kind == "read-only file") {
        folder.writeFile("dialdex.INI", original.toStdString());
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    } else if (kind == "missing folder") {
        path = QDir(folder.path()).filePath("nowhere/dialdex.INI").toStdString();
    } else {
        QVERIFY(QDir(folder.path()).mkdir("dialdex.INI"));
    }
    IniFile ini(path);
    try {
        ini.WriteString("Window", "Top", "2");
        QFAIL("no error raised");
    } catch (const DialdexError& e) {
        QCOMPARE(QByteArray(e.what()), "Unable to write to " + QByteArray::fromStdString(path));
    }
    if (kind == "read-only file") {
        QCOMPARE(bytes(folder.readFile("dialdex.INI")), original);
        QCOMPARE(fs::status(path).permissions(),
                 fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        QCOMPARE(ini.ReadInteger("Window", "Top", 0), 1);
    }
    QCOMPARE(strayFiles(folder), QStringList());
}

void TestIniFile::writeKeepsPermissions() {
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", "[Window]\r\nTop=1\r\n");
    const std::string path = folder.settingsPath().toStdString();
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, mode);
    IniFile ini(path);
    ini.WriteInteger("Window", "Top", 2);
    QCOMPARE(ini.ReadInteger("Window", "Top", 0), 2);
    QCOMPARE(fs::status(path).permissions(), mode);
}

void TestIniFile::writableFileInLockedFolderIsWrittenInPlace() {
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", "[Window]\r\nTop=1\r\n");
    const fs::path dir = folder.path().toStdString();
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const bool locked = !QFile(QDir(folder.path()).filePath("probe")).open(QIODevice::WriteOnly);
    if (!locked) {
        fs::remove(dir / "probe");
        fs::permissions(dir, fs::perms::owner_all);
        QSKIP("this user may create files in any folder");
    }
    IniFile ini(folder.settingsPath().toStdString());
    ini.WriteString("Window", "Top", "123456");
    ini.WriteString("Window", "Top", "7");
    fs::permissions(dir, fs::perms::owner_all);
    QCOMPARE(bytes(folder.readFile("dialdex.INI")), QByteArray("[Window]\r\nTop=7\r\n"));
}

QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"
