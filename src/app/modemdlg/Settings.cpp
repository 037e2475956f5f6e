// The modem setup's share of the settings table: each setting that names a control lives in that control, and
// the Linux devices behind the ports, with their flow control and data format, live in the serial port.
#include "app/ModemDlg.h"
#include "core/SerialLine.h"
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

// What of a port's line a setting of section "Ports" holds, and for which of Com1 to Com4.
struct PortSetting {
    enum class Part { None, Device, Flow, Format };
    Part part = Part::None;
    size_t port = 0;
};

PortSetting portSettingOf(SettingId id) {
    const auto from = [id](SettingId first, PortSetting::Part part) {
        const int offset = int(id) - int(first);
        return offset >= 0 && offset < 4 ? PortSetting{part, size_t(offset)} : PortSetting{};
    };
    for (const PortSetting found :
         {from(SettingId::Com1Device, PortSetting::Part::Device), from(SettingId::Com1Flow, PortSetting::Part::Flow),
          from(SettingId::Com1Format, PortSetting::Part::Format)})
        if (found.part != PortSetting::Part::None)
            return found;
    return {};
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
    const PortSetting port = portSettingOf(s.id);
    switch (port.part) {
    case PortSetting::Part::Device:
        return CommPortDrv->devicePaths()[port.port].toStdString();
    case PortSetting::Part::Flow:
        return dialdex::flowControlText(CommPortDrv->portLines()[port.port].flow);
    case PortSetting::Part::Format:
        return dialdex::dataFormatText(CommPortDrv->portLines()[port.port].format);
    case PortSetting::Part::None:
        break;
    }
    QWidget* control = controlOf(s);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return textOf(edit);
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return box->isChecked();
    // A list holds an index, or a word of the settings file as its items' data.
    if (auto* list = qobject_cast<QComboBox*>(control); list && s.kind == dialdex::SettingKind::Text)
        return list->currentData().toString().toStdString();
    if (auto* list = qobject_cast<QComboBox*>(control))
        return int32_t{list->currentIndex()};
    noHome(s);
}

void TModemDlg::applySetting(const Setting& s, const SettingValue& value) {
    const PortSetting port = portSettingOf(s.id);
    if (port.part == PortSetting::Part::Device) {
        std::array<QString, 4> devices = CommPortDrv->devicePaths();
        devices[port.port] = QString::fromStdString(std::get<std::string>(value));
        CommPortDrv->setDevicePaths(devices);
        return;
    }
    if (port.part != PortSetting::Part::None) {
        // A value that does not read leaves the port's default, as every unreadable setting does.
        std::array<dialdex::PortLine, 4> lines = CommPortDrv->portLines();
        const std::string& text = std::get<std::string>(value);
        if (port.part == PortSetting::Part::Flow)
            lines[port.port].flow = dialdex::parseFlowControl(text).value_or(dialdex::DefaultFlowControl);
        else
            lines[port.port].format = dialdex::parseDataFormat(text).value_or(dialdex::DataFormat());
        CommPortDrv->setPortLines(lines);
        return;
    }
    QWidget* control = controlOf(s);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        setTextOf(edit, std::get<std::string>(value));
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setChecked(std::get<bool>(value));
    } else if (auto* list = qobject_cast<QComboBox*>(control); list && s.kind == dialdex::SettingKind::Text) {
        // A word that names no item gives the first, the default.
        list->setCurrentIndex(std::max(0, list->findData(QString::fromStdString(std::get<std::string>(value)))));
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
