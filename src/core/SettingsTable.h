#pragma once

#include "core/FontValue.h"
#include "core/ModemSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace dialdex {

class TIniFilePlus;

// How a value is written in the settings file and read back from it.
enum class SettingKind {
    Integer, // decimal; read by the integer rule and kept as its low 16 bits
    Flag,    // "1" or "0"; read as an integer, true when not 0
    Text,    // at most 255 bytes
    Font,    // the five fields of encodeFont
};

// When the start reads a setting: before the list is loaded (what the load and the fitting need), once it is
// loaded and fitted, or only when the program asks for keys named at run time, in sections of their own named after
// the setting (onDemandSection). The start reads the settings of each step in the order of the table; the close
// writes the OnDemand ones the program has changed.
enum class SettingRead { BeforeLoad, AfterLoad, OnDemand };

enum class SettingId {
    WindowTop,
    WindowLeft,
    WindowWidth,
    WindowHeight,
    GridFont,
    PhoneColumn,
    ComPort,
    BaudRate,
    InitText,
    DialText,
    HangUpText,
    InitialiseOnlyAtStart,
    ModemEnabled,
    CommandModeText,
    DialPrefix,
    SortOn,
    SortDown,
    SortColumn,
    Com1Device,
    Com2Device,
    Com3Device,
    Com4Device,
    Com1Flow,
    Com2Flow,
    Com3Flow,
    Com4Flow,
    Com1Format,
    Com2Format,
    Com3Format,
    Com4Format,
    CountryCode,
    AreaCode,
    InternationalPrefix,
    TrunkPrefix,
    OwnArea,
    DialLinksWithoutAsking,
    ImportLayouts,
    Count
};

// A value as the program holds it: an Integer or a Flag, a Text of bytes, a Font.
using SettingValue = std::variant<int32_t, bool, std::string, FontValue>;

// Where a modem setting is found in ModemSettings, or nowhere.
using ModemField =
    std::variant<std::monostate, int32_t ModemSettings::*, bool ModemSettings::*, std::string ModemSettings::*>;

// One key of the settings file, with everything that belongs to it: where it is, how it is written, what a missing
// or unreadable value gives, when the start reads it, and for the modem setup the control that holds it while the
// program runs (by its object name) and its field in ModemSettings.
struct Setting {
    SettingId id;
    std::string_view section;
    std::string_view key;
    SettingKind kind;
    // As the file would hold it. A font has none: a font that is missing or does not parse leaves the grid's.
    std::string_view defaultText;
    SettingRead read;
    std::string_view control;
    ModemField field;
};

// Every setting the program keeps, in the order the close writes them.
extern const std::array<Setting, static_cast<size_t>(SettingId::Count)> SettingsTable;

const Setting& setting(SettingId id);

// The section in which an OnDemand setting keeps what it remembers under a name given at run time: the setting's
// section, a blank and the name ("Import vCard").
std::string onDemandSection(const Setting& setting, std::string_view name);

// The value of a key that is missing or does not read; for a font, the grid's designed font.
SettingValue defaultValue(const Setting& setting);

// The stored value, or the default when it is missing or does not read. A font is applied over current entirely
// or not at all; the other kinds do not look at current.
SettingValue readSetting(const TIniFilePlus& ini, const Setting& setting, const SettingValue& current,
                         int pixelsPerInch);
void writeSetting(TIniFilePlus& ini, const Setting& setting, const SettingValue& value, int pixelsPerInch);

// The modem settings as the table's defaults give them.
ModemSettings defaultModemSettings();
// Puts a value into its field of ModemSettings; a setting without a field changes nothing.
void storeModemField(ModemSettings& settings, const Setting& setting, const SettingValue& value);

// The speeds the modem setup offers, in the order of its list: the stored "Baud" is an index into this.
constexpr std::array<int32_t, 3> ModemBaudRates{1200, 2400, 9600};

} // namespace dialdex
