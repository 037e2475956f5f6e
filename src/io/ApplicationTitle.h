#pragma once

#include <QString>

namespace dialdex {

// The title of the program: the caption of its error boxes and its name in the task list.
QString applicationTitle();
void setApplicationTitle(const QString& title);

} // namespace dialdex
