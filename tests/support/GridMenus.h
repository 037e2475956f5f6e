#pragma once

#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class RunningProgram;
class TabStrip;

// Right-clicks a cell of the grid (table coordinates, header cells included) as a user does; returns the
// popup menu when that opened it, nullptr otherwise.
QMenu* rightClickCell(RunningProgram& program, int col, int row);
// Clicks an item of an open menu with the mouse.
void pickMenuItem(QMenu* menu, QAction* item);
// Right-clicks the cell and picks the item from the popup that opens; fails the test when none opens.
void runPopupCommand(RunningProgram& program, int col, int row, QAction* item);

// Clicks the edit button and checks that edit mode is on.
void switchEditModeOn(RunningProgram& program);

// Types text into whatever widget has the keyboard focus, one key at a time, as a keyboard does; characters
// outside ASCII arrive as their text, as an input method delivers them.
void typeIntoFocus(const QString& text);
// Presses a key in the widget that has the keyboard focus and lets the events it posts run.
void pressKey(Qt::Key key);

QStringList tabNames(const TabStrip& tabs);
