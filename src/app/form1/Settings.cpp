// The settings file: the start reads the settings table step by step, the close writes it; the main window holds
// the window's, the grid's and the sort's values, the modem setup the rest.
#include "app/Form1.h"
#include "app/LinkConfirm.h"
#include "app/ModemDlg.h"
#include "core/AtomicFile.h"
#include "core/IniFilePlus.h"
#include "core/SettingsTable.h"
#include "widgets/GridFont.h"
#include "widgets/GridView.h"
#include "widgets/WindowFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

#include <stdexcept>

using dialdex::Setting;
using dialdex::SettingId;
using dialdex::SettingRead;
using dialdex::SettingValue;
using dialdex::SortDirection;
using dialdex::TIniFilePlus;

void TForm1::readSettings(const TIniFilePlus& ini, SettingRead step) {
    for (const Setting& s : dialdex::SettingsTable) {
        if (s.read != step)
            continue;
        const std::optional<SettingValue> current = settingValue(s);
        applySetting(
            s, dialdex::readSetting(ini, s, current ? *current : dialdex::defaultValue(s), screenPixelsPerInch()));
    }
    m_settingStepsRead.insert(step);
    if (step == SettingRead::AfterLoad)
        m_frame->placeAt(pos());
}

void TForm1::writeSettings() {
    prepareFolderFor(settingsFileName());
    // One replacement of the whole file at the end, and only of values the start read: a start that stopped early
    // never puts designed values over stored ones.
    TIniFilePlus ini(settingsFileName(), TIniFilePlus::Mode::Pass);
    ini.writeOnlyKeysIn(m_settingsRead);
    for (const Setting& s : dialdex::SettingsTable) {
        if (s.read == SettingRead::OnDemand) {
            writeImportLayouts(ini, s);
            continue;
        }
        // A step the start went through read every key of it; one missing is a fault of the program, never a
        // value silently left out.
        if (m_settingStepsRead.count(s.read) && !m_settingsRead.contains(s.section, s.key))
            throw std::logic_error("the start never read the setting " + std::string(s.section) + "/" +
                                   std::string(s.key));
        if (const std::optional<SettingValue> value = settingValue(s))
            dialdex::writeSetting(ini, s, *value, screenPixelsPerInch());
    }
    warnOfWhatWasNotKept(settingsFileName(), ini.UpdateFile());
}

std::optional<SettingValue> TForm1::settingValue(const Setting& s) const {
    switch (s.id) {
    case SettingId::WindowTop:
        return int32_t{framePosition().y()};
    case SettingId::WindowLeft:
        return int32_t{framePosition().x()};
    case SettingId::WindowWidth:
        return int32_t{width()};
    case SettingId::WindowHeight:
        return int32_t{height()};
    case SettingId::GridFont:
        return DataGrid->gridFont();
    case SettingId::PhoneColumn:
        // Without a list there was no column to look the stored title up in: unless one has been chosen since,
        // the stored title stays for the next start.
        if (!m_listLoaded && ModemDlg->settings().phoneColumn < 0)
            return std::nullopt;
        return ModemDlg->phoneColText();
    case SettingId::SortOn:
        return SortActive;
    case SettingId::SortDown:
        return DataGrid->SortDirection() == SortDirection::sdDescending;
    case SettingId::DialLinksWithoutAsking:
        return LinkConfirm->DialWithoutAsking->isChecked();
    case SettingId::SortColumn:
        return int32_t{DataGrid->SortColumn()};
    default:
        return ModemDlg->settingValue(s);
    }
}

void TForm1::applySetting(const Setting& s, const SettingValue& value) {
    switch (s.id) {
    case SettingId::WindowTop:
        move(x(), std::get<int32_t>(value));
        return;
    case SettingId::WindowLeft:
        move(std::get<int32_t>(value), y());
        return;
    case SettingId::WindowWidth:
        resize(std::get<int32_t>(value), height());
        return;
    case SettingId::WindowHeight:
        resize(width(), std::get<int32_t>(value));
        return;
    case SettingId::GridFont:
        DataGrid->setGridFont(std::get<dialdex::FontValue>(value));
        return;
    case SettingId::PhoneColumn:
        // Held for RefreshPhoneCol once the list is loaded.
        m_phoneColumnTitle = std::get<std::string>(value);
        return;
    case SettingId::SortOn:
        SortActive = std::get<bool>(value);
        SortBtn->setChecked(SortActive);
        DataGrid->SetSortShow(SortActive);
        SortOn->setChecked(SortActive);
        return;
    case SettingId::SortDown:
        DataGrid->SetSortDirection(std::get<bool>(value) ? SortDirection::sdDescending : SortDirection::sdAscending);
        return;
    case SettingId::DialLinksWithoutAsking:
        LinkConfirm->DialWithoutAsking->setChecked(std::get<bool>(value));
        return;
    case SettingId::SortColumn:
        SavedSortColumn = static_cast<int16_t>(std::get<int32_t>(value));
        DataGrid->SetSortColumn(SavedSortColumn);
        return;
    default:
        ModemDlg->applySetting(s, value);
        return;
    }
}
