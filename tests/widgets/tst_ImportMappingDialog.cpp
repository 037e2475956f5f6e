#include "widgets/ImportMappingDialog.h"

#include "core/ContactFile.h"
#include "core/ContactImport.h"
#include "support/CaptionCheck.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace dialdex;

namespace {

const char* const cards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann M\xC3\xBCller\r\nTEL;TYPE=CELL:0171 1\r\n"
                          "TEL;TYPE=HOME:0221 2\r\nEMAIL:ann@example.org\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nTEL;TYPE=CELL:0171 3\r\nEND:VCARD\r\n";

// The list's titles: one of them written by the old program in Windows-1252.
const std::vector<std::string> titles = {"Name", "Telefon",
                                         "Stra\xDF"
                                         "e"};

template <typename Control> Control* control(QWidget& dialog, const char* name) {
    auto* found = dialog.findChild<Control*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

} // namespace

class TestImportMappingDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsEachFieldWithItsColumnAndTheFirstEntries();
    void offersTheListsColumnsANewOneOrNone();
    void givesTheChoiceMadeInItsControls();
    void cancelLeavesTheChoiceUntaken();
    void aRememberedChoiceShowsAsItWasMade();
    void captionsShowWhole_data();
    void captionsShowWhole();

private:
    std::unique_ptr<ContactList> m_source;
    std::unique_ptr<ImportMappingDialog> m_dialog;
};

void TestImportMappingDialog::init() {
    m_source = std::make_unique<ContactList>(readContactText(cards, "File cards.vcf"));
    m_dialog = std::make_unique<ImportMappingDialog>(*m_source, titles, defaultChoice(*m_source, titles, 1),
                                                     QStringLiteral("cards.vcf"));
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

void TestImportMappingDialog::cleanup() {
    m_dialog.reset();
    m_source.reset();
}

void TestImportMappingDialog::showsEachFieldWithItsColumnAndTheFirstEntries() {
    auto* table = control<QTableWidget>(*m_dialog, "FieldTable");
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Import"));
    QCOMPARE(control<QLabel>(*m_dialog, "FieldsLabel")->text(),
             QStringLiteral("&Fields of cards.vcf and the columns they go to:"));
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(table->columnCount(), 4);
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Entry 1"));
    QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("Entry 2"));
    const QStringList fields = {"Name", "Phone (cell)", "Phone (home)", "Email", "Phone type"};
    const QStringList columns = {"Name", "Telefon", "Telefon",
                                 "New column \u201C"
                                 "Email\u201D",
                                 "New column \u201CPhone type\u201D"};
    const QStringList first = {"Ann M\u00FCller", "0171 1", "0221 2", "ann@example.org", "cell, home"};
    const QStringList second = {"Bob", "0171 3", "", "", "cell"};
    for (int row = 0; row < fields.size(); ++row) {
        QCOMPARE(table->item(row, 0)->text(), fields[row]);
        QCOMPARE(control<QComboBox>(*m_dialog, qPrintable(QStringLiteral("Column%1").arg(row)))->currentText(),
                 columns[row]);
        QCOMPARE(table->item(row, 2)->text(), first[row]);
        QCOMPARE(table->item(row, 3)->text(), second[row]);
    }
    QVERIFY(control<QRadioButton>(*m_dialog, "RowPerNumber")->isChecked());
    QVERIFY(control<QGroupBox>(*m_dialog, "NumbersGroup")->isEnabled());
}

void TestImportMappingDialog::offersTheListsColumnsANewOneOrNone() {
    auto* email = control<QComboBox>(*m_dialog, "Column3");
    QStringList items;
    for (int i = 0; i < email->count(); ++i)
        items << email->itemText(i);
    QCOMPARE(items, (QStringList{"Name", "Telefon", "Stra\u00DFe",
                                 "New column \u201C"
                                 "Email\u201D",
                                 "Left out"}));
    // A field named like a column is offered that column, not a new one of the same name.
    auto* name = control<QComboBox>(*m_dialog, "Column0");
    QCOMPARE(name->count(), 4);
    QCOMPARE(name->itemText(3), QStringLiteral("Left out"));
}

void TestImportMappingDialog::givesTheChoiceMadeInItsControls() {
    auto* home = control<QComboBox>(*m_dialog, "Column2");
    home->setFocus();
    // Up from "Telefon" to "Name", then down to the list's third column, whose title is not UTF-8.
    QTest::keyClick(home, Qt::Key_Up);
    QTest::keyClick(home, Qt::Key_Down);
    QTest::keyClick(home, Qt::Key_Down);
    QCOMPARE(home->currentText(), QStringLiteral("Stra\u00DFe"));
    auto* email = control<QComboBox>(*m_dialog, "Column3");
    email->setFocus();
    QTest::keyClick(email, Qt::Key_End);
    QCOMPARE(email->currentText(), QStringLiteral("Left out"));
    // On its round button: the rest of its width is not the button's.
    auto* extra = control<QRadioButton>(*m_dialog, "ExtraColumns");
    QTest::mouseClick(extra, Qt::LeftButton, {}, QPoint(8, extra->height() / 2));
    QTest::mouseClick(control<QPushButton>(*m_dialog, "OKBtn"), Qt::LeftButton);

    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QVERIFY(!m_dialog->isVisible());
    const ImportChoice choice = m_dialog->choice();
    QCOMPARE(choice.columns, (std::vector<std::string>{"Name", "Telefon",
                                                       "Stra\xDF"
                                                       "e",
                                                       "", "Phone type"}));
    QCOMPARE(choice.numbers, NumberLayout::ExtraColumns);
}

void TestImportMappingDialog::cancelLeavesTheChoiceUntaken() {
    QTest::mouseClick(control<QPushButton>(*m_dialog, "CancelBtn"), Qt::LeftButton);
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(!m_dialog->isVisible());
}

void TestImportMappingDialog::aRememberedChoiceShowsAsItWasMade() {
    ImportChoice remembered = defaultChoice(*m_source, titles, 1);
    remembered.columns[2] = "Home number";
    remembered.columns[4] = "";
    remembered.numbers = NumberLayout::ExtraColumns;
    ImportMappingDialog dialog(*m_source, titles, remembered, QStringLiteral("cards.vcf"));
    QCOMPARE(control<QComboBox>(dialog, "Column2")->currentText(),
             QStringLiteral("New column \u201CHome number\u201D"));
    QCOMPARE(control<QComboBox>(dialog, "Column4")->currentText(), QStringLiteral("Left out"));
    QVERIFY(control<QRadioButton>(dialog, "ExtraColumns")->isChecked());
    QCOMPARE(dialog.choice(), remembered);
}

void TestImportMappingDialog::captionsShowWhole_data() {
    QTest::addColumn<QString>("family"); // empty: the font the dialog asks for, as this desktop stands in for it
    QTest::addColumn<int>("pixels");
    QTest::newRow("as designed") << QString() << 0;
    QTest::newRow("DejaVu Sans 16") << QStringLiteral("DejaVu Sans") << 16;
    QTest::newRow("DejaVu Serif 22") << QStringLiteral("DejaVu Serif") << 22;
}

void TestImportMappingDialog::captionsShowWhole() {
    QFETCH(QString, family);
    QFETCH(int, pixels);
    if (!family.isEmpty()) {
        QFont font(family);
        font.setPixelSize(pixels);
        font.setBold(true);
        m_dialog->setFont(font);
    }
    QCoreApplication::processEvents();
    verifyCaptionsShowWhole(*m_dialog, true);
}

QTEST_MAIN(TestImportMappingDialog)
#include "tst_ImportMappingDialog.moc"
