#include "core/AsciiCase.h"
#include "core/IniFilePlus.h"
#include "core/SettingsTable.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

using namespace dialdex;
using testsupport::TempProgramFolder;

namespace {

std::string name(const Setting& s) {
    return std::string(s.section) + "/" + std::string(s.key);
}

TEST(SettingsTable, NamesEachKeyOnceAndEachControlOnce) {
    std::set<std::pair<std::string, std::string>> keys;
    std::set<std::string> controls;
    for (const Setting& s : SettingsTable) {
        EXPECT_EQ(&setting(s.id), &s) << name(s);
        std::string section(s.section), key(s.key);
        for (char& c : section)
            c = upperAscii(c);
        for (char& c : key)
            c = upperAscii(c);
        EXPECT_TRUE(keys.emplace(section, key).second) << name(s) << " twice";
        if (!s.control.empty()) {
            EXPECT_TRUE(controls.insert(std::string(s.control)).second) << s.control << " twice";
        }
        // A control's value goes to dialling and the keypad through ModemSettings, and only there.
        EXPECT_EQ(s.control.empty(), std::holds_alternative<std::monostate>(s.field)) << name(s);
    }
}

// The start reads the font and the phone column title before the list; the rest after it, in the order the close
// writes them.
TEST(SettingsTable, IsReadInTheStartsOrderAndWrittenInTheClosesOrder) {
    std::vector<std::string> read, written, onDemand;
    for (const SettingRead step : {SettingRead::BeforeLoad, SettingRead::AfterLoad})
        for (const Setting& s : SettingsTable)
            if (s.read == step)
                read.push_back(name(s));
    // What the program reads on demand it writes on its own, under keys it names at run time.
    for (const Setting& s : SettingsTable)
        (s.read == SettingRead::OnDemand ? onDemand : written).push_back(name(s));
    const std::vector<std::string> modem{"Modem/Com",     "Modem/Baud",        "Modem/Init",
                                         "Modem/Start",   "Modem/End",         "Modem/StartInit",
                                         "Modem/Enabled", "Modem/CommandMode", "Modem/Prefix"};
    const std::vector<std::string> rest{"Sort/On",
                                        "Sort/Down",
                                        "Sort/Column",
                                        "Ports/COM1",
                                        "Ports/COM2",
                                        "Ports/COM3",
                                        "Ports/COM4",
                                        "Ports/COM1Flow",
                                        "Ports/COM2Flow",
                                        "Ports/COM3Flow",
                                        "Ports/COM4Flow",
                                        "Ports/COM1Format",
                                        "Ports/COM2Format",
                                        "Ports/COM3Format",
                                        "Ports/COM4Format",
                                        "Dialling/CountryCode",
                                        "Dialling/AreaCode",
                                        "Dialling/InternationalPrefix",
                                        "Dialling/TrunkPrefix",
                                        "Dialling/OwnArea",
                                        "Dialling/DialLinksWithoutAsking"};
    std::vector<std::string> expectedRead{"Window/Font", "Modem/Column", "Window/Top",
                                          "Window/Left", "Window/Width", "Window/Height"};
    expectedRead.insert(expectedRead.end(), modem.begin(), modem.end());
    expectedRead.insert(expectedRead.end(), rest.begin(), rest.end());
    std::vector<std::string> expectedWritten{"Window/Top",    "Window/Left", "Window/Width",
                                             "Window/Height", "Window/Font", "Modem/Column"};
    expectedWritten.insert(expectedWritten.end(), modem.begin(), modem.end());
    expectedWritten.insert(expectedWritten.end(), rest.begin(), rest.end());
    EXPECT_EQ(read, expectedRead);
    EXPECT_EQ(written, expectedWritten);
    EXPECT_EQ(onDemand, std::vector<std::string>{"Import/"});
    EXPECT_EQ(onDemandSection(setting(SettingId::ImportLayouts), "CSV 00ff"), "Import CSV 00ff");
}

TEST(SettingsTable, DefaultsAreTheDesignedOnes) {
    const ModemSettings modem = defaultModemSettings();
    EXPECT_EQ(modem.initText, "C0");
    EXPECT_EQ(modem.dialText, "DT");
    EXPECT_EQ(modem.hangUpText, "H0");
    EXPECT_EQ(modem.commandModeText, ";");
    EXPECT_EQ(modem.prefix, "");
    EXPECT_TRUE(modem.initialiseOnlyAtStart);
    EXPECT_FALSE(modem.enabled);
    EXPECT_EQ(modem.comPort, 0);
    EXPECT_EQ(modem.baudRate, 0);
    EXPECT_EQ(defaultValue(setting(SettingId::WindowWidth)), SettingValue(int32_t{400}));
    EXPECT_EQ(defaultValue(setting(SettingId::WindowHeight)), SettingValue(int32_t{200}));
    EXPECT_EQ(defaultValue(setting(SettingId::SortDown)), SettingValue(true));
    EXPECT_EQ(defaultValue(setting(SettingId::PhoneColumn)), SettingValue(std::string("Phone")));
    EXPECT_EQ(defaultValue(setting(SettingId::Com4Device)), SettingValue(std::string("/dev/ttyS3")));
    EXPECT_EQ(defaultValue(setting(SettingId::GridFont)), SettingValue(DesignedGridFont));
}

// Every kind goes through the file and back as itself; a value that does not read gives the default, a font that
// does not parse leaves the one it is read over.
TEST(SettingsTable, ValuesReadBackAsWritten) {
    TempProgramFolder folder;
    const FontValue bold{"DejaVu Sans", clNavy, 16, FontPitch::Variable, FontStyle::Bold};
    const std::vector<std::pair<SettingId, SettingValue>> values{
        {SettingId::WindowTop, int32_t{-20}},         {SettingId::GridFont, bold},
        {SettingId::PhoneColumn, std::string("Tel")}, {SettingId::InitialiseOnlyAtStart, false},
        {SettingId::SortColumn, int32_t{3}},          {SettingId::Com1Device, std::string("/dev/ttyACM0")},
    };
    {
        TIniFilePlus ini(folder.settingsPath(), IniFile::Mode::Pass);
        for (const auto& [id, value] : values)
            writeSetting(ini, setting(id), value, 96);
        ini.UpdateFile();
    }
    const TIniFilePlus ini(folder.settingsPath());
    for (const auto& [id, value] : values)
        EXPECT_EQ(readSetting(ini, setting(id), defaultValue(setting(id)), 96), value) << name(setting(id));

    folder.writeFile("dialdex.INI", "[Window]\r\nWidth=0x190x\r\nTop=70000\r\nFont=Arial,clNowhere,8,d,\r\n");
    const TIniFilePlus odd(folder.settingsPath());
    EXPECT_EQ(readSetting(odd, setting(SettingId::WindowWidth), int32_t{0}, 96), SettingValue(int32_t{400}));
    EXPECT_EQ(readSetting(odd, setting(SettingId::WindowTop), int32_t{0}, 96), SettingValue(int32_t{4464}));
    EXPECT_EQ(readSetting(odd, setting(SettingId::GridFont), bold, 96), SettingValue(bold));
}

} // namespace
