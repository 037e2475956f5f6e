#include "app/Form1.h"
#include "core/ContactFile.h"
#include "core/ContactList.h"
#include "support/GridMenus.h"
#include "support/RunningProgram.h"
#include "support/SampleLists.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridView.h"
#include "widgets/ImportMappingDialog.h"
#include "widgets/TabStrip.h"
#include "widgets/TableHistory.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using namespace dialdex;

namespace {

// threeEntries in edit mode: rows labelled 1 (titles) to 4, columns labelled 1 to 3.
const QStringList editRows{"|1|2|3", "1|Name|Town|Phone", "2|Ada|London|555 0101", "3|Bob|Paris|555 0102",
                           "4|Cid|Rome|555 0103"};

// Two cards as an address book writes them: folded lines, a quoted-printable name of 2.1, and numbers the list holds
// already (Bob's, and one of Eve's).
const std::string twoCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eve\r\n  Adams\r\nN:Adams;Eve;;;\r\n"
                             "TEL;TYPE=CELL:0171 555 1\r\nTEL;TYPE=HOME:555-0101\r\n"
                             "ADR;TYPE=HOME:;;1 Main St;Berlin;;10115;Germany\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen\r\n"
                             "TEL;WORK:555 0102\r\nEND:VCARD\r\n";

// A mail program's export: quoted titles, a comma inside a field, a number the list holds.
const std::string mailExport = "\"First Name\",\"Last Name\",\"Mobile Phone\",\"Home City\",\"Notes\"\r\n"
                               "\"Ann\",\"Lee\",\"0160 1\",\"Oslo\",\"met at work, 2019\"\r\n"
                               "\"Bo\",\"Kim\",\"555 0103\",\"Rome\",\"\"\r\n";

// The same layout again, titles spelt another way.
const std::string laterMailExport = "First Name,Last Name,Mobile Phone,Home City,NOTES\r\n"
                                    "Cy,Ott,0160 2,Lima,new\r\n";

// Runs steps on the import's dialog each time it opens, then clicks its OK button, and counts how often it opened.
// A dialog that steps leave open is cancelled, so that no test waits on it.
class MappingDialogAnswers : public QObject {
public:
    explicit MappingDialogAnswers(std::function<void(ImportMappingDialog&)> steps = {}) : m_steps(std::move(steps)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<ImportMappingDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == m_answered)
                return;
            m_answered = dialog;
            ++shown;
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            if (m_steps)
                m_steps(*dialog);
            if (dialog->isVisible()) {
                auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"));
                QVERIFY(ok);
                QTest::mouseClick(ok, Qt::LeftButton);
            }
        });
        m_timer.start();
    }
    int shown = 0;

private:
    std::function<void(ImportMappingDialog&)> m_steps;
    QTimer m_timer;
    QPointer<ImportMappingDialog> m_answered;
};

// The program on a list in edit mode.
struct ImportRig {
    explicit ImportRig(const std::string& list = threeEntries, const std::string& settings = placedWindow)
        : program(startProgram(list, settings)) {
        switchEditModeOn(program);
        program.grid().setFocus(Qt::OtherFocusReason);
    }
    QString file(const QString& name, const std::string& bytes) {
        program.folder().writeFile(name, bytes);
        return program.folder().path() + "/" + name;
    }
    // Imports the file through the File menu, the file dialog answered with it.
    void importFile(const QString& path) {
        dialogs.queueFile(path);
        program.trigger("Import");
    }
    QString undoText() { return program.menuItem("Undo")->text(); }

    ScriptedDialogs dialogs;
    RunningProgram program;
};

QComboBox* columnBox(ImportMappingDialog& dialog, const QString& field) {
    for (int row = 0; row < dialog.fieldTable()->rowCount(); ++row)
        if (dialog.fieldTable()->item(row, 0)->text() == field)
            return dialog.columnBox(row);
    qFatal("the import's dialog has no field %s", qPrintable(field));
}

// Clicks the round button of "extra columns" (the rest of the button's line is no part of it).
void chooseExtraColumns(ImportMappingDialog& dialog) {
    auto* button = dialog.findChild<QRadioButton*>(QStringLiteral("ExtraColumns"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QVERIFY(button->isChecked());
}

// Picks an item of a combo box with the keyboard, as a user does.
void pickItem(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setFocus(Qt::OtherFocusReason);
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

// The whole names of a contact file read back, entry by entry, and the values of the field titled title.
QStringList valuesOf(const ContactList& contacts, FieldRole role, const std::string& title = {}) {
    QStringList values;
    for (size_t e = 0; e < contacts.entryCount(); ++e) {
        QStringList texts;
        for (const ContactList::Value& value : contacts.values(e)) {
            const ContactField& field = contacts.fields()[value.field];
            if (field.role == role && (title.empty() || field.title == title))
                texts << QString::fromUtf8(value.text.data(), static_cast<qsizetype>(value.text.size()));
        }
        values << texts.join(';');
    }
    return values;
}

} // namespace

class TestContacts : public QObject {
    Q_OBJECT

private slots:
    void importIsAnEditModeCommand();
    void aVCardFileIsImportedAfterOneQuestionAndCounted();
    void aForeignCsvLayoutIsAskedOnceAndRemembered();
    void aRememberedLayoutIsReadFromTheSettingsFile();
    void aCancelledImportAddsNothing();
    void aBadFileIsSaidWithItsLineAndAddsNothing_data();
    void aBadFileIsSaidWithItsLineAndAddsNothing();
    void anImportIsOneStepOfTheHistory();
    void aTabOrTheWholeListIsExported();
    void anExportInEditModeWritesTheWholeListAsItStands();
    void anExportThatCannotBeWrittenIsSaid();
};

// Import is greyed outside edit mode, like the commands that change the list; Export is always there.
void TestContacts::importIsAnEditModeCommand() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    QAction* import = program.menuItem("Import");
    QCOMPARE(import->text(), QString::fromUtf8("&Import\u2026"));
    QCOMPARE(program.menuItem("Export")->text(), QString::fromUtf8("&Export\u2026"));
    QVERIFY(import->shortcut().isEmpty());
    QVERIFY(program.menuItem("Export")->shortcut().isEmpty());
    QVERIFY(!import->isEnabled());
    QVERIFY(program.menuItem("Export")->isEnabled());
    program.trigger("Import");
    QVERIFY(dialogs.fileDialogs().isEmpty());

    switchEditModeOn(program);
    QVERIFY(import->isEnabled());
    program.click("EditBtn");
    QVERIFY(!import->isEnabled());
    QVERIFY(program.menuItem("Export")->isEnabled());
}

// The first vCard file asks how its fields go in; each card gives its rows, numbers the list holds are left out, and
// one box says what came in and what did not.
void TestContacts::aVCardFileIsImportedAfterOneQuestionAndCounted() {
    ImportRig rig;
    MappingDialogAnswers answers;
    rig.importFile(rig.file("cards.vcf", twoCards));
    QCOMPARE(answers.shown, 1);
    const auto& [request, save] = rig.dialogs.fileDialogs().front();
    QVERIFY(!save);
    QVERIFY(request.filters.front().contains("*.vcf") && request.filters.front().contains("*.csv"));
    // The kind of number goes to a column of its own, numbered on from the list's last one.
    QCOMPARE(rig.program.rows(),
             (QStringList{"|1|2|3|4", "1|Name|Town|Phone|Phone type", "2|Ada|London|555 0101|", "3|Bob|Paris|555 0102|",
                          "4|Cid|Rome|555 0103|", "5|Eve Adams|Berlin|0171 555 1|cell"}));
    QCOMPARE(rig.dialogs.messages().size(), 1);
    QCOMPARE(rig.dialogs.messages().front().caption, QStringLiteral("Information"));
    QCOMPARE(rig.dialogs.messages().front().icon, MessageIcon::Information);
    QCOMPARE(rig.dialogs.texts().front(),
             QStringLiteral("Imported 1 of 2 entries as 1 row.\nLeft out: 1 entry already in the list, "
                            "1 number already in the list."));
    QVERIFY(rig.program.form().listChanged());

    // The layout is known now: the next vCard file goes in unasked, and what is in the list is not added twice.
    rig.dialogs.clear();
    rig.importFile(rig.file("again.vcf", twoCards));
    QCOMPARE(answers.shown, 1);
    QCOMPARE(rig.program.rows().size(), editRows.size() + 1);
    QCOMPARE(rig.dialogs.texts(), QStringList{"No entries imported.\nLeft out: 2 entries already in the list."});

    // Cards differ in what they hold: a field not seen before is asked about again.
    rig.importFile(
        rig.file("firm.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ivo\r\nORG:Acme\r\nTEL:0171 9\r\nEND:VCARD\r\n"));
    QCOMPARE(answers.shown, 2);
    QCOMPARE(rig.program.rows().last(), QStringLiteral("6|Ivo||0171 9||Acme"));
}

// A layout of CSV never seen is asked about once: the answer is used for the file, for the next file of the layout
// without asking, and kept in the settings file at the close, with the rest of the file as it was.
void TestContacts::aForeignCsvLayoutIsAskedOnceAndRemembered() {
    const std::string settings = "; the user's own note\r\n" + placedWindow + "[Mine]\r\nKeep=this\r\n";
    ImportRig rig(threeEntries, settings);
    MappingDialogAnswers answers([](ImportMappingDialog& dialog) {
        pickItem(columnBox(dialog, "Notes"), "Left out");
        pickItem(columnBox(dialog, "Last Name"), "Town");
        chooseExtraColumns(dialog);
    });
    rig.importFile(rig.file("mail.csv", mailExport));
    QCOMPARE(answers.shown, 1);
    QCOMPARE(rig.program.rows(), editRows + QStringList{"5|Ann|Lee, Oslo|0160 1"});
    QCOMPARE(rig.dialogs.texts(), QStringList{"Imported 1 of 2 entries as 1 row.\nLeft out: 1 entry already in the "
                                              "list."});

    rig.dialogs.clear();
    rig.importFile(rig.file("later.csv", laterMailExport));
    QCOMPARE(answers.shown, 1);
    QCOMPARE(rig.program.rows().last(), QStringLiteral("6|Cy|Ott, Lima|0160 2"));

    rig.dialogs.queueAnswer(MessageAnswer::No);
    rig.program.closeMainWindow();
    const std::string ini = rig.program.settings();
    QVERIFY2(ini.rfind("; the user's own note\r\n[Window]\r\n", 0) == 0, ini.c_str());
    QVERIFY2(ini.find("[Mine]\r\nKeep=this\r\n") != std::string::npos, ini.c_str());
    const size_t section = ini.find("\r\n[Import CSV ");
    QVERIFY2(section != std::string::npos, ini.c_str());
    const std::string remembered = ini.substr(section);
    // A key for each field by its place (the titles name the layout), the column it went to or none.
    for (const char* line : {"]\r\nColumn 1=Name\r\n", "\r\nColumn 2=Town\r\n", "\r\nColumn 3=Phone\r\n",
                             "\r\nColumn 4=Town\r\n", "\r\nColumn 5=\r\n", "\r\nNumbers=columns\r\n"})
        QVERIFY2(remembered.find(line) != std::string::npos, line);
}

// The next start finds the layout in the settings file and asks nothing.
void TestContacts::aRememberedLayoutIsReadFromTheSettingsFile() {
    std::string ini;
    {
        ImportRig first;
        MappingDialogAnswers answers(
            [](ImportMappingDialog& dialog) { pickItem(columnBox(dialog, "Home City"), "Left out"); });
        first.importFile(first.file("mail.csv", mailExport));
        QCOMPARE(answers.shown, 1);
        first.dialogs.queueAnswer(MessageAnswer::No);
        first.program.closeMainWindow();
        ini = first.program.settings();
    }
    ImportRig second(threeEntries, ini);
    MappingDialogAnswers answers;
    second.importFile(second.file("later.csv", laterMailExport));
    QCOMPARE(answers.shown, 0);
    QCOMPARE(second.program.rows().last(), QStringLiteral("5|Cy Ott||0160 2|new"));
}

void TestContacts::aCancelledImportAddsNothing() {
    ImportRig rig;
    // The file dialog cancelled.
    rig.program.trigger("Import");
    QCOMPARE(rig.dialogs.fileDialogs().size(), 1);
    // The mapping dialog cancelled: nothing added, and nothing remembered.
    MappingDialogAnswers answers([](ImportMappingDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
    });
    const QString path = rig.file("mail.csv", mailExport);
    rig.importFile(path);
    rig.importFile(path);
    QCOMPARE(answers.shown, 2);
    QCOMPARE(rig.program.rows(), editRows);
    QVERIFY(rig.dialogs.messages().isEmpty());
    QCOMPARE(rig.undoText(), QStringLiteral("&Undo"));
}

void TestContacts::aBadFileIsSaidWithItsLineAndAddsNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");
    QTest::newRow("a card cut short") << "cut.vcf"
                                      << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL:0160 1\r\n")
                                      << "line 1";
    QTest::newRow("binary data") << "photo.vcf" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "line 2";
    QTest::newRow("a quote not closed") << "open.csv" << QByteArray("Name,Phone\r\nAnn,0160 1\r\n\"Bo,0160 2\r\n")
                                        << "line 3";
    QTest::newRow("not a vCard") << "text.vcf" << QByteArray("Dear Ann,\r\nhere are the numbers.\r\n") << "line 1";
}

// The file and the line are named in the program's error box; the list and its history are as they were.
void TestContacts::aBadFileIsSaidWithItsLineAndAddsNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    ImportRig rig;
    MappingDialogAnswers answers;
    const QString path = rig.file(name, bytes.toStdString());
    rig.importFile(path);
    QCOMPARE(answers.shown, 0);
    QCOMPARE(rig.dialogs.messages().size(), 1);
    const MessageRequest& message = rig.dialogs.messages().front();
    QCOMPARE(message.icon, MessageIcon::Stop);
    QVERIFY2(message.text.contains(path) && message.text.contains(said), qPrintable(message.text));
    QCOMPARE(rig.program.rows(), editRows);
    QCOMPARE(rig.undoText(), QStringLiteral("&Undo"));
}

// However many rows and columns an import adds, one undo takes them all back and one redo makes them again.
void TestContacts::anImportIsOneStepOfTheHistory() {
    ImportRig rig;
    MappingDialogAnswers answers([](ImportMappingDialog& dialog) { chooseExtraColumns(dialog); });
    const std::string cards = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Eve\r\nTEL;TYPE=cell:0171 1\r\nTEL;TYPE=work:0221 2\r\n"
                              "CATEGORIES:Friends\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Max\r\nTEL;TYPE=cell:0171 3\r\nEND:VCARD\r\n";
    rig.importFile(rig.file("cards.vcf", cards));
    const QStringList imported = rig.program.rows();
    QCOMPARE(imported, (QStringList{"|1|2|3|4|5|6", "1|Name|Town|Phone|Tab|Phone (work)|Phone type",
                                    "2|Ada|London|555 0101|||", "3|Bob|Paris|555 0102|||", "4|Cid|Rome|555 0103|||",
                                    "5|Eve||0171 1|Friends|0221 2|cell", "6|Max||0171 3|||cell"}));
    QCOMPARE(rig.undoText(), QStringLiteral("&Undo Import"));
    QCOMPARE(rig.program.form().history().stack().count(), 1);

    rig.program.trigger("Undo");
    QCOMPARE(rig.program.rows(), editRows);
    QCOMPARE(rig.program.menuItem("Redo")->text(), QStringLiteral("&Redo Import"));
    rig.program.trigger("Redo");
    QCOMPARE(rig.program.rows(), imported);
    rig.program.trigger("Undo");
    // The close still asks: edit mode was on.
    rig.dialogs.clear();
    rig.dialogs.queueAnswer(MessageAnswer::No);
    rig.program.closeMainWindow();
    QCOMPARE(rig.dialogs.texts(), QStringList{"Save Phone file ?"});
}

// A tab's entries or all of them, as vCard or CSV by the filter or the name chosen; the list is not changed, so
// the close asks nothing.
void TestContacts::aTabOrTheWholeListIsExported() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(
        "Name,Phone,Tab\r\nZoe,555 3,Work\r\n\"Adam, Jr.\",555 1,Home\r\nMia,555 2,Work\r\n", placedWindow);
    QCOMPARE(tabNames(program.tabs()), (QStringList{"All", "Work", "Home"}));
    program.clickTab(1);
    const QString folder = program.folder().path();

    dialogs.queueItem(0);
    dialogs.queueFile(folder + "/work.vcf", 1);
    program.trigger("Export");
    QCOMPARE(dialogs.choices().size(), 1);
    QCOMPARE(dialogs.choices().front().items,
             (QStringList{QString::fromUtf8("The tab \u201CWork\u201D"), QStringLiteral("The whole list")}));
    QVERIFY(dialogs.fileDialogs().front().second);
    const ContactList work = readContactFile((folder + "/work.vcf").toStdString());
    QCOMPARE(work.format(), ContactList::Format::VCard);
    QCOMPARE(valuesOf(work, FieldRole::Name), (QStringList{"Zoe", "Mia"}));
    QCOMPARE(valuesOf(work, FieldRole::Phone), (QStringList{"555 3", "555 2"}));
    QCOMPARE(valuesOf(work, FieldRole::Tab), (QStringList{"Work", "Work"}));

    // No extension: the CSV filter gives it.
    dialogs.queueItem(1);
    dialogs.queueFile(folder + "/everyone", 1);
    program.trigger("Export");
    const std::string csv = program.folder().readFile("everyone.csv");
    QCOMPARE(csv, std::string("Name,Phone,Tab\r\nZoe,555 3,Work\r\n\"Adam, Jr.\",555 1,Home\r\nMia,555 2,Work\r\n"));
    const ContactList everyone = readContactFile((folder + "/everyone.csv").toStdString());
    QCOMPARE(valuesOf(everyone, FieldRole::Name), (QStringList{"Zoe", "Adam, Jr.", "Mia"}));

    // The choice cancelled: no file dialog, nothing written.
    dialogs.queueFile(folder + "/none.vcf");
    program.trigger("Export");
    QVERIFY(!program.folder().exists("none.vcf"));
    QCOMPARE(dialogs.fileDialogs().size(), 2);

    QCOMPARE(program.rows(), (QStringList{"Name|Phone|Tab", "Zoe|555 3|Work", "Mia|555 2|Work"}));
    QVERIFY(!program.form().listChanged());
    QVERIFY(dialogs.messages().isEmpty());
    program.closeMainWindow();
    QVERIFY(dialogs.messages().isEmpty());
}

// In edit mode the list as edited goes out, without the numbering, and the export is no step of the history.
void TestContacts::anExportInEditModeWritesTheWholeListAsItStands() {
    ImportRig rig;
    rig.program.clickCell(1, 2);
    typeIntoFocus("Amy");
    pressKey(Qt::Key_Return);
    QCOMPARE(rig.undoText(), QStringLiteral("&Undo Cell Edit"));
    const QString path = rig.program.folder().path() + "/list.vcf";
    rig.dialogs.queueFile(path, 1);
    rig.program.trigger("Export");
    QVERIFY(rig.dialogs.choices().isEmpty());
    const ContactList list = readContactFile(path.toStdString());
    QCOMPARE(valuesOf(list, FieldRole::Name), (QStringList{"Amy", "Bob", "Cid"}));
    QCOMPARE(valuesOf(list, FieldRole::Town), (QStringList{"London", "Paris", "Rome"}));
    QCOMPARE(rig.undoText(), QStringLiteral("&Undo Cell Edit"));
    QCOMPARE(rig.program.form().history().stack().count(), 1);
    QVERIFY(rig.program.form().listChanged());
}

// As a save that cannot write: an "Error" box naming the file, and no file left half written.
void TestContacts::anExportThatCannotBeWrittenIsSaid() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    const QString path = program.folder().path() + "/missing/list.csv";
    dialogs.queueFile(path);
    program.trigger("Export");
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().front().caption, QStringLiteral("Error"));
    QCOMPARE(dialogs.messages().front().icon, MessageIcon::Stop);
    QVERIFY2(dialogs.texts().front().startsWith("Unable to write to " + path), qPrintable(dialogs.texts().front()));
    QVERIFY(!program.folder().exists("missing"));
    QVERIFY(!program.form().listChanged());
}

QTEST_MAIN(TestContacts)
#include "tst_Contacts.moc"
