// The main window's part of the settings file: read at start-up, written at close.
#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "core/IniFilePlus.h"
#include "core/IntegerRule.h"
#include "widgets/GridFont.h"
#include "widgets/GridView.h"
#include "widgets/WindowFrame.h"

#include <QAction>
#include <QToolButton>

using dialdex::SortDirection;
using dialdex::TIniFilePlus;

void TForm1::ReadGridFont(const TIniFilePlus& ini) {
    DataGrid->SetGridFont(ini.ReadFont("Window", "Font", DataGrid->GridFont(), screenPixelsPerInch()));
}

void TForm1::ReadWindowBounds(const TIniFilePlus& ini) {
    move(x(), dialdex::low16(ini.ReadInteger("Window", "Top", 0)));
    move(dialdex::low16(ini.ReadInteger("Window", "Left", 0)), y());
    resize(dialdex::low16(ini.ReadInteger("Window", "Width", 400)), height());
    resize(width(), dialdex::low16(ini.ReadInteger("Window", "Height", 200)));
    m_frame->placeAt(pos());
}

void TForm1::ReadSortSettings(const TIniFilePlus& ini) {
    SortActive = ini.ReadBool("Sort", "On", false);
    SortBtn->setChecked(SortActive);
    DataGrid->SetSortShow(SortActive);
    SortOn->setChecked(SortActive);
    DataGrid->SetSortDirection(ini.ReadBool("Sort", "Down", true) ? SortDirection::sdDescending
                                                                  : SortDirection::sdAscending);
    SavedSortColumn = dialdex::low16(ini.ReadInteger("Sort", "Column", 0));
    DataGrid->SetSortColumn(SavedSortColumn);
}

void TForm1::WriteSettings() {
    prepareFolderFor(SettingsFileName());
    // One replacement of the whole file at the end, and only of values start-up read (or a phone column chosen since).
    TIniFilePlus ini(SettingsFileName(), TIniFilePlus::Mode::Pass);
    if (ModemDlg->Settings().phoneColumn >= 0)
        m_settingsRead.add("Modem", "Column");
    ini.WriteOnlyKeysIn(m_settingsRead);
    ini.WriteInteger("Window", "Top", FramePosition().y());
    ini.WriteInteger("Window", "Left", FramePosition().x());
    ini.WriteInteger("Window", "Width", width());
    ini.WriteInteger("Window", "Height", height());
    ini.WriteFont("Window", "Font", DataGrid->GridFont(), screenPixelsPerInch());
    ModemDlg->WriteSettings(ini);
    ini.WriteBool("Sort", "On", SortActive);
    ini.WriteBool("Sort", "Down", DataGrid->SortDirection() == SortDirection::sdDescending);
    ini.WriteInteger("Sort", "Column", DataGrid->SortColumn());
    ModemDlg->WritePorts(ini);
    ini.UpdateFile();
}
