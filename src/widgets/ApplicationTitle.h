#pragma once

#include <QString>

// The title of the program: the caption of its error boxes and its name in the task list.
QString applicationTitle();
void setApplicationTitle(const QString& title);
