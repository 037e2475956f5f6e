#pragma once

#include "core/IniKeys.h"
#include "core/MasterCopy.h"
#include "core/ModemAnswer.h"
#include "core/PhoneTable.h"
#include "core/ProgramFiles.h"
#include "core/SettingsTable.h"

#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class GridView;
class TabStrip;
class QAction;
class QMenu;
class QToolButton;
class TForm2;
class TKeyPad;
class TModemDlg;
class SearchDialog;
class HelpViewer;
class WindowFrame;
class StatusLine;
class TLinkConfirm;
class LinkNotes;
namespace dialdex {
class TIniFilePlus;
}

// The main window: menus, tool buttons, the phone list grid and the tab strip. Form1.cpp builds the window and
// holds the start-up, the close and the plain menu commands; the other handlers are in app/form1/, a file per area.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // executablePath names the program file; the phone list and settings files lie beside it, or in the user's
    // folders when its folder cannot take them.
    explicit TForm1(const QString& executablePath, QWidget* parent = nullptr);
    ~TForm1() override;

    // For the program entry once the window has closed: the settings are written and the list is saved or not
    // wanted, so the process ends without freeing the list row by row.
    void abandonListForExit();

    // The About box and keypad are created after the main window, by the program entry.
    void setCompanions(TForm2* aboutBox, TKeyPad* keyPad);

    // Where the window's frame stands: the settings keep this position.
    QPoint FramePosition() const;

    std::string PhoneListFileName() const;
    std::string SettingsFileName() const;
    // A file in the user's folders may be the first there: its folders are made before it is written.
    void prepareFolderFor(const std::string& fileName) const;

    // Menu bar.
    QMenu* FileMenu = nullptr;
    QAction* Save = nullptr;
    QAction* Dial = nullptr;
    QAction* RetryOn1 = nullptr;
    QAction* KeyPad1 = nullptr;
    QAction* Exit = nullptr;
    QMenu* EditMenu = nullptr;
    QAction* EditOn = nullptr;
    QAction* SortOn = nullptr;
    QAction* Find = nullptr;
    QMenu* OptionsMenu = nullptr;
    QAction* Modem = nullptr;
    QAction* Font = nullptr;
    QAction* Tabs = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* Help = nullptr;
    QAction* About = nullptr;

    // Tool bar.
    QWidget* Panel1 = nullptr;
    QToolButton* SaveBtn = nullptr;
    QToolButton* TelBtn = nullptr;
    QToolButton* RetryBtn = nullptr;
    QToolButton* KeyPadBtn = nullptr;
    QToolButton* EditBtn = nullptr;
    QToolButton* SortBtn = nullptr;
    QToolButton* FindBtn = nullptr;

    GridView* DataGrid = nullptr;
    TabStrip* TabSet = nullptr;
    // Below the tabs: what dialling and the modem have just done.
    StatusLine* StatusBar = nullptr;
    // Asks before a link from another program dials.
    TLinkConfirm* LinkConfirm = nullptr;

    // The edit-mode popup menu.
    QMenu* PopupMenu = nullptr;
    QAction* CopyCol = nullptr;
    QAction* CopyRow = nullptr;
    QAction* PasteCol = nullptr;
    QAction* PasteRow = nullptr;
    QAction* DeleteCol = nullptr;
    QAction* DeleteRow = nullptr;
    QAction* InsertCol = nullptr;
    QAction* InsertRow = nullptr;

    SearchDialog* FindDialog = nullptr;
    std::unique_ptr<TModemDlg> ModemDlg;

    // The full list as it stood at the last SaveGrid, row by row, titles first.
    dialdex::MasterCopy MasterList;
    bool ListChanged = false;
    bool SortActive = false;
    int16_t SavedSortColumn = 0;

    // Column fitting.
    int16_t LastCol = 0;
    int16_t LastColWidth = 0;
    int16_t LastColPad = 0;
    bool ScrollBarShown = false;

    // The last dial line, sent again when the modem answers "BUSY".
    std::string DialCommand;

    // Find.
    std::string PrevFindText;
    uint8_t PrevFindOptions = 0;
    int16_t FindCount = 0;

    // Start-up and close (Form1.cpp).
    enum class TCloseAction { caNone, caFree };
    void FormCreate();
    void FormClose(TCloseAction& Action);
    void ExitClick();
    void ModemClick();
    void AboutClick();
    void HelpClick();
    void KeyPadBtnClick();
    // Another start of the program asked for this window: it comes to the front, restored if minimised.
    void bringToFront();

    // Phone list file and master list (form1/PhoneFile.cpp, form1/MasterList.cpp).
    // False when no list was loaded (the error has been shown).
    bool LoadPhoneList();
    void SaveBtnClick();
    void SaveGrid();
    void RefreshTabs();
    void RefreshPhoneCol(const std::string& title);
    void TabSetChange(int NewTab, bool& AllowChange);
    void TabsClick();

    // Edit mode and the row and column commands (form1/Editing.cpp, form1/RowColCommands.cpp).
    void EditBtnClick();
    void EditOnClick();
    void DataGridGetCellColor(int32_t ARow, int32_t ACol, QColor& ABrush);
    void DataGridMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void InsertRowClick();
    void InsertColClick();
    void DeleteRowClick();
    void DeleteColClick();
    void CopyRowClick();
    void CopyColClick();
    void PasteRowClick();
    void PasteColClick();
    void DataGridDblClickCell(int32_t Arow, int32_t Acol);

    // Sorting (form1/Sorting.cpp).
    void SortBtnClick();
    void SortOnClick();

    // Find (form1/Find.cpp).
    void FindBtnClick();
    void FindDialogFind();

    // Column widths and window fitting (form1/Fitting.cpp).
    void Resize();
    bool TestForScrollBar() const;
    void FormResize();
    void DataGridTopLeftChanged();
    void FontClick();

    // Settings (form1/Settings.cpp): the start reads the settings table a step at a time, the close writes all of it.
    void readSettings(const dialdex::TIniFilePlus& ini, dialdex::SettingRead step);
    void WriteSettings();
    // A setting as the program holds it now; nothing when the file's value is to stay as it is.
    std::optional<dialdex::SettingValue> settingValue(const dialdex::Setting& setting) const;
    void applySetting(const dialdex::Setting& setting, const dialdex::SettingValue& value);

    // Dialling (form1/Dialling.cpp).
    void TelBtnClick();
    // A tel: or callto: link from another program, as the instance channel hands it over (ownStart: the one this
    // start was given): asked about, or refused with a note; never waits.
    void linkArrived(const std::string& link, bool ownStart);
    // Links handed over in a way that is refused as a whole (more than one at a time): said in a note.
    void refuseLinks(const QString& why);
    // Dials the number of a link the way the telephone button dials an entry, unasked. modemJustInitialised: the
    // start-up has just initialised the modem, so it is not done again.
    void dialLink(const std::string& link, bool modemJustInitialised = false);
    void RetryBtnClick();
    void RetryOn1Click();
    // What the modem dialog reports: the modem's answers, a port that went away, and whether the dialling commands
    // are usable.
    void modemAnswered(const std::vector<dialdex::ModemResult>& results);
    void modemLost(const QString& device);
    void enableDialCommands(bool enabled);

signals:
    // The window has closed for good: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectModem();
    // False when the port could not be opened or the line not queued.
    bool dialNumber(const std::string& number, bool redial, const QString& name, const std::string& notDialled);
    // Redial let go of as the user's click would.
    void releaseRedial();
    QString entryName(int32_t row) const;
    // The name of the entry whose phone number has the same digits, or none.
    QString nameOfNumber(const std::string& number) const;
    void EnterEditMode();
    void LeaveEditMode();
    void showMasterRows(int NewTab);
    void showMasterTexts(int NewTab);
    void createMenus();
    void createToolBar();
    void buildPopupMenu();
    void connectHandlers();

    // Chosen once at start, so a folder that changes while the program runs cannot split the files.
    dialdex::ProgramFileNames m_files;
    // The phone list itself: the window owns it, the grid shows it.
    dialdex::PhoneTable m_phoneList;
    TForm2* m_aboutBox = nullptr;
    TKeyPad* m_keyPad = nullptr;
    HelpViewer* m_helpViewer = nullptr;
    // Puts the window's frame (not its inside) at the stored position, on screen.
    WindowFrame* m_frame = nullptr;
    // The settings start-up has read: the close writes back only these, so a failure at start-up never puts
    // designed values over stored ones.
    dialdex::IniKeys m_settingsRead;
    std::set<dialdex::SettingRead> m_settingStepsRead;
    // The Phone Column's title as stored, from the read before the load to RefreshPhoneCol after it.
    std::string m_phoneColumnTitle;
    bool m_listLoaded = false;
    LinkNotes* m_linkNotes = nullptr;
    // A link is being dialled: links meanwhile are counted, not dialled.
    bool m_linkPending = false;
    int m_redials = 0;
};
