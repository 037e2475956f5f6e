// The modem setup's share of the settings table: each setting that names a control lives in that control, and
// the Linux devices behind the ports live in the serial port.
#include "app/ModemDlg.h"
#include "core/SettingsTable.h"
#include "io/SerialLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <stdexcept>

using dialdex::Setting;
using dialdex::SettingId;
using dialdex::SettingValue;

namespace {

// Com1 to Com4 in the table's order, or -1 for a setting that is not a port's device.
int portOf(SettingId id) {
    switch (id) {
    case SettingId::Com1Device:
        return 0;
    case SettingId::Com2Device:
        return 1;
    case SettingId::Com3Device:
        return 2;
    case SettingId::Com4Device:
        return 3;
    default:
        return -1;
    }
}

[[noreturn]] void noHome(const Setting& s) {
    throw std::logic_error("no control holds the setting " + std::string(s.section) + "/" + std::string(s.key));
}

} // namespace

QWidget* TModemDlg::controlOf(const Setting& s) const {
    return s.control.empty() ? nullptr
                             : findChild<QWidget*>(QString::fromLatin1(s.control.data(), qsizetype(s.control.size())));
}

std::optional<SettingValue> TModemDlg::settingValue(const Setting& s) const {
    if (const int port = portOf(s.id); port >= 0)
        return CommPortDrv->devicePaths()[size_t(port)].toStdString();
    QWidget* control = controlOf(s);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return textOf(edit);
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return box->isChecked();
    if (auto* list = qobject_cast<QComboBox*>(control))
        return int32_t{list->currentIndex()};
    noHome(s);
}

void TModemDlg::applySetting(const Setting& s, const SettingValue& value) {
    if (const int port = portOf(s.id); port >= 0) {
        std::array<QString, 4> devices = CommPortDrv->devicePaths();
        devices[size_t(port)] = QString::fromStdString(std::get<std::string>(value));
        CommPortDrv->setDevicePaths(devices);
        return;
    }
    QWidget* control = controlOf(s);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        setTextOf(edit, std::get<std::string>(value));
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setChecked(std::get<bool>(value));
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        // A stored index outside the list leaves the list without a selection.
        const int index = std::get<int32_t>(value);
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    } else {
        noHome(s);
    }
}

dialdex::ModemSettings TModemDlg::settings() const {
    dialdex::ModemSettings settings;
    for (const Setting& s : dialdex::SettingsTable)
        if (!s.control.empty())
            dialdex::storeModemField(settings, s, *settingValue(s));
    settings.phoneColumn = PhoneCol->currentIndex();
    return settings;
}
