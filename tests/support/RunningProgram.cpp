#include "support/RunningProgram.h"

#include "app/ModemDlg.h"

#include "app/Form1.h"
#include "io/CellCodec.h"
#include "support/TableRows.h"
#include "widgets/CellEditor.h"
#include "widgets/GridView.h"
#include "widgets/SearchDialog.h"
#include "widgets/TabStrip.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using dialdex::cellDisplayText;

RunningProgram startProgram(const std::string& list, const std::string& settings) {
    return RunningProgram(list, settings);
}

RunningProgram::RunningProgram() = default;

RunningProgram::RunningProgram(const std::string& list, const std::string& settings) {
    writePhoneList(list);
    if (!settings.empty())
        writeSettings(settings);
    start();
}

RunningProgram::~RunningProgram() = default;

void RunningProgram::start() {
    TModemDlg::setStartUpPauses(startUpPauses);
    m_program = std::make_unique<Program>(m_folder.executablePath());
    m_program->show();
    if (!QTest::qWaitForWindowExposed(&form()))
        qWarning("the main window was not shown");
    QCoreApplication::processEvents();
    // The modem's start-up lines go out with pauses between them; a test starts from a program that is done.
    if (!QTest::qWaitFor([this] { return !modemDialog().initialising(); }, 10000))
        qWarning("the modem's start-up did not end");
}

void RunningProgram::closeMainWindow() {
    form().close();
}

TForm1& RunningProgram::form() {
    return m_program->Form1();
}

TModemDlg& RunningProgram::modemDialog() {
    return form().modemDialog();
}

QToolButton* RunningProgram::button(const char* objectName) {
    return &control<QToolButton>(objectName);
}

QAction* RunningProgram::menuItem(const char* objectName) {
    return &control<QAction>(objectName);
}

GridView& RunningProgram::grid() {
    return control<GridView>("DataGrid");
}

TabStrip& RunningProgram::tabs() {
    return control<TabStrip>("TabSet");
}

QMenu* RunningProgram::popupMenu() {
    return &control<QMenu>("PopupMenu");
}

SearchDialog& RunningProgram::findDialog() {
    return control<SearchDialog>("FindDialog");
}

void RunningProgram::click(const char* buttonName) {
    QTest::mouseClick(button(buttonName), Qt::LeftButton);
}

void RunningProgram::trigger(const char* itemName) {
    menuItem(itemName)->trigger();
}

QString RunningProgram::cellText(int col, int row) {
    return cellDisplayText(grid().table().CellText(col, row));
}

QStringList RunningProgram::rows() {
    return rowsOf(grid().table());
}

QStringList RunningProgram::column(int col) {
    return columnOf(grid().table(), col);
}

CellEditor* RunningProgram::openEditor() {
    auto* editor = qobject_cast<CellEditor*>(QApplication::focusWidget());
    return editor && grid().isAncestorOf(editor) ? editor : nullptr;
}

void RunningProgram::clickTab(int index) {
    TabStrip& strip = tabs();
    QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, strip.tabRect(index).center());
}

QWidget* RunningProgram::widgetAtCell(int col, int row, QPoint& local) {
    GridView& view = grid();
    const QRect rect = view.CellRect(col, row);
    if (rect.isEmpty())
        return nullptr;
    const QPoint centre = rect.center();
    QWidget* target = view.childAt(centre);
    if (!target)
        target = &view;
    local = target->mapFrom(&view, centre);
    return target;
}

void RunningProgram::clickCell(int col, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QPoint local;
    QWidget* target = widgetAtCell(col, row, local);
    QVERIFY2(target, "the cell is not shown");
    QTest::mouseClick(target, button, modifiers, local);
}

void RunningProgram::doubleClickCell(int col, int row) {
    QPoint local;
    QWidget* target = widgetAtCell(col, row, local);
    QVERIFY2(target, "the cell is not shown");
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, local);
}
