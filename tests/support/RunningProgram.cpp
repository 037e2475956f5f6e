#include "support/RunningProgram.h"

#include "app/ModemDlg.h"

#include "app/Form1.h"
#include "io/CellCodec.h"
#include "widgets/GridView.h"

#include <QTest>

using dialdex::cellDisplayText;

RunningProgram::RunningProgram() = default;

RunningProgram::~RunningProgram() = default;

void RunningProgram::start() {
    m_program = std::make_unique<Program>(m_folder.executablePath());
    m_program->show();
    if (!QTest::qWaitForWindowExposed(&form()))
        qWarning("the main window was not shown");
    QCoreApplication::processEvents();
    // The modem's start-up lines go out with pauses between them; a test starts from a program that is done.
    if (form().ModemDlg && !QTest::qWaitFor([this] { return !form().ModemDlg->initialising(); }, 10000))
        qWarning("the modem's start-up did not end");
}

void RunningProgram::closeMainWindow() {
    form().close();
}

TForm1& RunningProgram::form() {
    return m_program->Form1();
}

GridView& RunningProgram::grid() {
    return *form().DataGrid;
}

QString RunningProgram::cellText(int col, int row) {
    return cellDisplayText(grid().table().CellText(col, row));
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
