#pragma once

#include "app/ModemDlg.h"
#include "app/Program.h"
#include "support/ScratchFolder.h"

#include <QPoint>
#include <QStringList>

#include <memory>
#include <string>

class CellEditor;
class GridView;
class QAction;
class QMenu;
class QToolButton;
class QWidget;
class SearchDialog;
class TabStrip;
class TForm1;
class TModemDlg;

class RunningProgram;

// Where most window tests start: the list, and the settings when there are any, written beside the program, which
// is then started. RunningProgram program = startProgram(threeEntries, placedWindow);
RunningProgram startProgram(const std::string& list, const std::string& settings = {});

// The real program started on a folder of its own: tests write the files beside the "executable" first,
// then start it and drive its windows.
class RunningProgram {
public:
    RunningProgram();
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    ScratchFolder& folder() { return m_folder; }
    void writePhoneList(const std::string& bytes) { m_folder.writeFile("dialdex.csv", bytes); }
    void writeSettings(const std::string& bytes) { m_folder.writeFile("dialdex.INI", bytes); }
    std::string phoneList() const { return m_folder.readFile("dialdex.csv"); }
    std::string settings() const { return m_folder.readFile("dialdex.INI"); }

    // Creates the windows (FormCreate runs) and shows the main window, once the modem's start-up is done.
    void start();
    // The pauses the modem's start-up lines take: short, unless a test is about modems that take their time.
    TModemDlg::StartUpPauses startUpPauses{20, 5};
    // Closes the main window as its close box does.
    void closeMainWindow();

    Program& program() { return *m_program; }
    TForm1& form();
    TModemDlg& modemDialog();

    // The main window's controls, found by their object names ("EditBtn", "SortOn", "DataGrid"); a control that
    // is not there ends the test program with its name.
    QToolButton* button(const char* objectName);
    QAction* menuItem(const char* objectName);
    GridView& grid();
    TabStrip& tabs();
    QMenu* popupMenu();
    SearchDialog& findDialog();
    // Clicks a tool button with the mouse, as the user does.
    void click(const char* buttonName);
    // Chooses a menu item, as the menu does when the user picks it.
    void trigger(const char* itemName);

    // A cell's text as the user sees it (table coordinates).
    QString cellText(int col, int row);
    // The grid's rows, cells joined by '|', and the texts of one column, as support/TableRows gives them.
    QStringList rows();
    QStringList column(int col);
    // The cell's editor in the grid while one is open, else nullptr.
    CellEditor* openEditor();
    // Clicks a tab of the tab strip with the mouse.
    void clickTab(int index);
    // Clicks a cell of the grid with the mouse (table coordinates, header cells included).
    void clickCell(int col, int row, Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void doubleClickCell(int col, int row);
    // Where a cell's centre is in the widget that receives the mouse there.
    QWidget* widgetAtCell(int col, int row, QPoint& local);

    // A control of the main window by its object name, or nullptr.
    template <typename T> T* find(const char* objectName);

private:
    friend RunningProgram startProgram(const std::string& list, const std::string& settings);
    RunningProgram(const std::string& list, const std::string& settings);
    template <typename T> T& control(const char* objectName);

    ScratchFolder m_folder;
    std::unique_ptr<Program> m_program;
};

#include "app/Form1.h"

template <typename T> T* RunningProgram::find(const char* objectName) {
    return form().findChild<T*>(QString::fromLatin1(objectName));
}

template <typename T> T& RunningProgram::control(const char* objectName) {
    T* found = find<T>(objectName);
    if (!found)
        qFatal("the main window has no %s named %s", T::staticMetaObject.className(), objectName);
    return *found;
}
