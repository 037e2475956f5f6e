#pragma once

class QWidget;

// Places a window in the middle of the screen it is on, as the program's dialogs appear when shown.
void centreOnScreen(QWidget* window);
