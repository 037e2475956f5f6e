#pragma once

#include <QGuiApplication>

// Shows the busy cursor over the whole program while it lives, for work that can take a moment on a long list.
// Restored on every way out, an exception included; a message box is shown only after it has gone.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
