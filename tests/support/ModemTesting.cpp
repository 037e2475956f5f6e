#include "support/ModemTesting.h"

std::string modemSettings(const QString& com1, const std::string& modemKeys, const QString& com2) {
    std::string text = "[Ports]\r\nCOM1=" + com1.toStdString() + "\r\n";
    if (!com2.isEmpty())
        text += "COM2=" + com2.toStdString() + "\r\n";
    return text + "[Modem]\r\n" + modemKeys;
}
