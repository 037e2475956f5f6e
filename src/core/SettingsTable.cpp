#include "core/SettingsTable.h"

#include "core/IniFilePlus.h"
#include "core/IntegerRule.h"
#include "core/PortDevices.h"
#include "core/SerialLine.h"

#include <stdexcept>

namespace dialdex {

namespace {

using Id = SettingId;
using Kind = SettingKind;
using Read = SettingRead;
using MS = ModemSettings;

} // namespace

const std::array<Setting, static_cast<size_t>(SettingId::Count)> SettingsTable{{
    {Id::WindowTop, "Window", "Top", Kind::Integer, "0", Read::AfterLoad, {}, {}},
    {Id::WindowLeft, "Window", "Left", Kind::Integer, "0", Read::AfterLoad, {}, {}},
    {Id::WindowWidth, "Window", "Width", Kind::Integer, "400", Read::AfterLoad, {}, {}},
    {Id::WindowHeight, "Window", "Height", Kind::Integer, "200", Read::AfterLoad, {}, {}},
    // Before the list, so that the load and the fitting measure with the stored font.
    {Id::GridFont, "Window", "Font", Kind::Font, {}, Read::BeforeLoad, {}, {}},
    // A column title, looked up in the list once it is loaded (RefreshPhoneCol); PhoneCol shows the choice.
    {Id::PhoneColumn, "Modem", "Column", Kind::Text, "Phone", Read::BeforeLoad, {}, {}},
    {Id::ComPort, "Modem", "Com", Kind::Integer, "0", Read::AfterLoad, "ComPort", &MS::comPort},
    {Id::BaudRate, "Modem", "Baud", Kind::Integer, "0", Read::AfterLoad, "BaudRate", &MS::baudRate},
    {Id::InitText, "Modem", "Init", Kind::Text, "C0", Read::AfterLoad, "InitBox", &MS::initText},
    {Id::DialText, "Modem", "Start", Kind::Text, "DT", Read::AfterLoad, "DialSBox", &MS::dialText},
    {Id::HangUpText, "Modem", "End", Kind::Text, "H0", Read::AfterLoad, "DialEBox", &MS::hangUpText},
    {Id::InitialiseOnlyAtStart, "Modem", "StartInit", Kind::Flag, "1", Read::AfterLoad, "InitOpt",
     &MS::initialiseOnlyAtStart},
    {Id::ModemEnabled, "Modem", "Enabled", Kind::Flag, "0", Read::AfterLoad, "ModemEnable", &MS::enabled},
    {Id::CommandModeText, "Modem", "CommandMode", Kind::Text, ";", Read::AfterLoad, "CModeBox", &MS::commandModeText},
    {Id::DialPrefix, "Modem", "Prefix", Kind::Text, "", Read::AfterLoad, "PrefixBox", &MS::prefix},
    {Id::SortOn, "Sort", "On", Kind::Flag, "0", Read::AfterLoad, {}, {}},
    {Id::SortDown, "Sort", "Down", Kind::Flag, "1", Read::AfterLoad, {}, {}},
    {Id::SortColumn, "Sort", "Column", Kind::Integer, "0", Read::AfterLoad, {}, {}},
    // The Linux devices behind Com1 to Com4.
    {Id::Com1Device, "Ports", PortKeys[0], Kind::Text, DefaultPortDevices[0], Read::AfterLoad, {}, {}},
    {Id::Com2Device, "Ports", PortKeys[1], Kind::Text, DefaultPortDevices[1], Read::AfterLoad, {}, {}},
    {Id::Com3Device, "Ports", PortKeys[2], Kind::Text, DefaultPortDevices[2], Read::AfterLoad, {}, {}},
    {Id::Com4Device, "Ports", PortKeys[3], Kind::Text, DefaultPortDevices[3], Read::AfterLoad, {}, {}},
    // Their flow control ("RTS/CTS", "XON/XOFF", "none") and data format ("8N1", "7E1", ...).
    {Id::Com1Flow, "Ports", PortFlowKeys[0], Kind::Text, DefaultFlowControlText, Read::AfterLoad, {}, {}},
    {Id::Com2Flow, "Ports", PortFlowKeys[1], Kind::Text, DefaultFlowControlText, Read::AfterLoad, {}, {}},
    {Id::Com3Flow, "Ports", PortFlowKeys[2], Kind::Text, DefaultFlowControlText, Read::AfterLoad, {}, {}},
    {Id::Com4Flow, "Ports", PortFlowKeys[3], Kind::Text, DefaultFlowControlText, Read::AfterLoad, {}, {}},
    {Id::Com1Format, "Ports", PortFormatKeys[0], Kind::Text, DefaultDataFormatText, Read::AfterLoad, {}, {}},
    {Id::Com2Format, "Ports", PortFormatKeys[1], Kind::Text, DefaultDataFormatText, Read::AfterLoad, {}, {}},
    {Id::Com3Format, "Ports", PortFormatKeys[2], Kind::Text, DefaultDataFormatText, Read::AfterLoad, {}, {}},
    {Id::Com4Format, "Ports", PortFormatKeys[3], Kind::Text, DefaultDataFormatText, Read::AfterLoad, {}, {}},
    // The dialling rules, unset (no country code) until the user sets them; and whether links dial unasked.
    {Id::CountryCode, "Dialling", "CountryCode", Kind::Text, "", Read::AfterLoad, "CountryBox", &MS::countryCode},
    {Id::AreaCode, "Dialling", "AreaCode", Kind::Text, "", Read::AfterLoad, "AreaBox", &MS::areaCode},
    {Id::InternationalPrefix, "Dialling", "InternationalPrefix", Kind::Text, "00", Read::AfterLoad, "InternationalBox",
     &MS::internationalPrefix},
    {Id::TrunkPrefix, "Dialling", "TrunkPrefix", Kind::Text, "0", Read::AfterLoad, "TrunkBox", &MS::trunkPrefix},
    {Id::OwnArea, "Dialling", "OwnArea", Kind::Text, "local", Read::AfterLoad, "OwnAreaBox", &MS::ownArea},
    {Id::DialLinksWithoutAsking, "Dialling", "DialLinksWithoutAsking", Kind::Flag, "0", Read::AfterLoad, {}, {}},
    // How the fields of each layout of contact file went into the list, a section per layout ("Import vCard"), a key
    // per field (choiceSettings): read when a file of the layout is imported.
    {Id::ImportLayouts, "Import", {}, Kind::Text, "", Read::OnDemand, {}, {}},
}};

const Setting& setting(SettingId id) {
    const Setting& found = SettingsTable.at(static_cast<size_t>(id));
    // The table is indexed by its ids; a row out of place would give one key another's value.
    if (found.id != id)
        throw std::logic_error("the settings table is out of the order of its ids");
    return found;
}

std::string onDemandSection(const Setting& setting, std::string_view name) {
    return std::string(setting.section).append(" ").append(name);
}

SettingValue defaultValue(const Setting& setting) {
    switch (setting.kind) {
    case Kind::Integer:
        return int32_t{low16(readIntegerText(setting.defaultText, 0))};
    case Kind::Flag:
        return readIntegerText(setting.defaultText, 0) != 0;
    case Kind::Text:
        return std::string(setting.defaultText);
    case Kind::Font:
        break;
    }
    return DesignedGridFont;
}

SettingValue readSetting(const TIniFilePlus& ini, const Setting& setting, const SettingValue& current,
                         int pixelsPerInch) {
    const SettingValue fallback = defaultValue(setting);
    switch (setting.kind) {
    case Kind::Integer:
        return int32_t{low16(ini.ReadInteger(setting.section, setting.key, std::get<int32_t>(fallback)))};
    case Kind::Flag:
        return ini.ReadBool(setting.section, setting.key, std::get<bool>(fallback));
    case Kind::Text:
        return ini.ReadString(setting.section, setting.key, std::get<std::string>(fallback));
    case Kind::Font:
        break;
    }
    return ini.ReadFont(setting.section, setting.key, std::get<FontValue>(current), pixelsPerInch);
}

void writeSetting(TIniFilePlus& ini, const Setting& setting, const SettingValue& value, int pixelsPerInch) {
    switch (setting.kind) {
    case Kind::Integer:
        ini.WriteInteger(setting.section, setting.key, std::get<int32_t>(value));
        return;
    case Kind::Flag:
        ini.WriteBool(setting.section, setting.key, std::get<bool>(value));
        return;
    case Kind::Text:
        ini.WriteString(setting.section, setting.key, std::get<std::string>(value));
        return;
    case Kind::Font:
        ini.WriteFont(setting.section, setting.key, std::get<FontValue>(value), pixelsPerInch);
        return;
    }
}

void storeModemField(ModemSettings& settings, const Setting& setting, const SettingValue& value) {
    std::visit(
        [&](auto field) {
            using Field = decltype(field);
            if constexpr (!std::is_same_v<Field, std::monostate>) {
                using Value = std::remove_reference_t<decltype(settings.*field)>;
                settings.*field = std::get<Value>(value);
            }
        },
        setting.field);
}

ModemSettings defaultModemSettings() {
    ModemSettings settings;
    for (const Setting& s : SettingsTable)
        storeModemField(settings, s, defaultValue(s));
    return settings;
}

} // namespace dialdex
