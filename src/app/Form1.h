#pragma once

#include "core/CsvFile.h"
#include "core/FileIdentity.h"
#include "core/IniKeys.h"
#include "core/KeptColumnWidths.h"
#include "core/ListLoadState.h"
#include "core/MasterCopy.h"
#include "core/ModemAnswer.h"
#include "core/PhoneTable.h"
#include "core/ProgramFiles.h"
#include "core/SettingsTable.h"
#include "core/TableFrame.h"

#include <QDir>
#include <QMainWindow>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CellTextMeasure;
class FileChangeWatcher;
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
class TableHistory;
class WindowFrame;
class StatusLine;
class TLinkConfirm;
class LinkNotes;
namespace dialdex {
class ContactList;
class TIniFilePlus;
struct ImportChoice;
struct ReplaceReport;
} // namespace dialdex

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
    // The modem setup dialog, which the keypad sends through.
    TModemDlg& modemDialog() { return *ModemDlg; }

    // Another start of the program asked for this window: it comes to the front, restored if minimised.
    void bringToFront();
    // A tel: or callto: link from another program, as the instance channel hands it over (ownStart: the one this
    // start was given): asked about, or refused with a note; never waits.
    void linkArrived(const std::string& link, bool ownStart);
    // Links handed over in a way that is refused as a whole (more than one at a time): said in a note.
    void refuseLinks(const QString& why);
    // Dials the number of a link the way the telephone button dials an entry, unasked. modemJustInitialised: the
    // start-up has just initialised the modem, so it is not done again.
    void dialLink(const std::string& link, bool modemJustInitialised = false);

    // What the window holds, for reading only; its controls are found by their object names.
    std::string phoneListFileName() const;
    std::string settingsFileName() const;
    const dialdex::PhoneTable& phoneList() const { return m_phoneList; }
    // The full list as it stood at the last SaveGrid, row by row, titles first, and its row count (the grid's Tag).
    const dialdex::MasterCopy& masterList() const { return MasterList; }
    int32_t masterRowCount() const { return m_phoneList.Tag(); }
    // The index of the column titled "Tab", -1 when there is none (the tab strip's Tag).
    int32_t tabColumn() const;
    // The list has been edited since it was loaded or saved.
    bool listChanged() const { return ListChanged; }
    bool sortActive() const { return SortActive; }
    // The sort column to go back to when edit mode ends.
    int16_t savedSortColumn() const { return SavedSortColumn; }
    // The last dial line, sent again when the modem answers "BUSY".
    const std::string& dialCommand() const { return DialCommand; }
    // The window's fitting to its columns: the last column, its measured width and the padding it has been given,
    // and whether the grid's vertical scroll bar was reckoned shown.
    int16_t lastCol() const { return LastCol; }
    int16_t lastColWidth() const { return LastColWidth; }
    int16_t lastColPad() const { return LastColPad; }
    bool scrollBarShown() const { return ScrollBarShown; }
    // The steps that undo and redo take the list through.
    const TableHistory& history() const { return *m_history; }

signals:
    // The window has closed for good: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Start-up and close (Form1.cpp).
    enum class TCloseAction { caNone, caFree };
    void FormCreate();
    void FormClose(TCloseAction& Action);
    void ExitClick();
    void ModemClick();
    void AboutClick();
    void HelpClick();
    void KeyPadBtnClick();

    // Phone list file and master list (form1/PhoneFile.cpp, form1/MasterList.cpp).
    // False when no list was loaded (the error has been shown).
    bool loadPhoneList();
    void SaveBtnClick();
    // Another program may have changed the list file: it is read again when the list on screen holds no unsaved
    // change, else a save will ask first.
    void listFileChanged();
    void reloadPhoneList();
    // Whether the list file is still the one last read or written; the save guard learns the answer.
    void checkListFileOnDisk(dialdex::FileLook look);
    void SaveGrid();
    void RefreshTabs();
    void RefreshPhoneCol(const std::string& title);
    void TabSetChange(int NewTab, bool& AllowChange);
    void showMasterRows(int NewTab);
    void TabsClick();

    // Edit mode and the row and column commands (form1/Editing.cpp, form1/RowColCommands.cpp).
    void EditBtnClick();
    void EditOnClick();
    void enterEditMode();
    void leaveEditMode();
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
    // Contacts from other programs' files, and the list written for them (form1/Contacts.cpp).
    void ImportClick();
    void ExportClick();
    // How the source's fields go into the list: as remembered for its layout, or as asked in the import's dialog;
    // nothing when the user cancels.
    std::optional<dialdex::ImportChoice> importChoice(const dialdex::ContactList& source,
                                                      const std::vector<std::string>& titles, int32_t phoneColumn,
                                                      const QString& fileName);
    void writeImportLayouts(dialdex::TIniFilePlus& ini, const dialdex::Setting& setting) const;
    // Undo and redo of the edit-mode steps (form1/History.cpp).
    void UndoClick();
    void RedoClick();
    void updateUndoItems();
    // Where the list lies in the table now: after edit mode's numbering row and column while they are there.
    dialdex::TableFrame listFrame() const;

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
    void writeSettings();
    // A setting as the program holds it now; nothing when the file's value is to stay as it is.
    std::optional<dialdex::SettingValue> settingValue(const dialdex::Setting& setting) const;
    void applySetting(const dialdex::Setting& setting, const dialdex::SettingValue& value);
    // Where the window's frame stands: the settings keep this position.
    QPoint framePosition() const;
    // A file in the user's folders may be the first there: its folders are made before it is written.
    void prepareFolderFor(const std::string& fileName) const;
    // A file written in place of another that could not take all of the old one's group, permissions, access
    // control list and attributes is saved all the same, and the user is told what it lost.
    void warnOfWhatWasNotKept(const std::string& fileName, const dialdex::ReplaceReport& report) const;

    // Dialling (form1/Dialling.cpp).
    void TelBtnClick();
    void RetryBtnClick();
    void RetryOn1Click();
    void connectModem();
    // False when the port could not be opened or the line not queued.
    bool dialNumber(const std::string& number, bool redial, const QString& name, const std::string& notDialled);
    // Redial let go of as the user's click would.
    void releaseRedial();
    QString entryName(int32_t row) const;
    // The name of the entry whose phone number has the same digits, or none.
    QString nameOfNumber(const std::string& number) const;
    // What the modem dialog reports: the modem's answers, a port that went away, and whether the dialling commands
    // are usable.
    void modemAnswered(const std::vector<dialdex::ModemResult>& results);
    void modemLost(const QString& device);
    void enableDialCommands(bool enabled);

    void createMenus();
    void createToolBar();
    void buildPopupMenu();
    void connectHandlers();

    // Menu bar.
    QAction* Save = nullptr;
    QAction* Import = nullptr;
    QAction* Export = nullptr;
    QAction* Dial = nullptr;
    QAction* RetryOn1 = nullptr;
    QAction* KeyPad1 = nullptr;
    QAction* Exit = nullptr;
    QAction* EditOn = nullptr;
    QAction* SortOn = nullptr;
    QAction* Find = nullptr;
    QAction* Undo = nullptr;
    QAction* Redo = nullptr;
    QAction* Modem = nullptr;
    QAction* Font = nullptr;
    QAction* Tabs = nullptr;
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

    dialdex::MasterCopy MasterList;
    bool ListChanged = false;
    bool SortActive = false;
    int16_t SavedSortColumn = 0;

    // Column fitting.
    int16_t LastCol = 0;
    int16_t LastColWidth = 0;
    int16_t LastColPad = 0;
    bool ScrollBarShown = false;

    std::string DialCommand;

    // Find.
    std::string PrevFindText;
    uint8_t PrevFindOptions = 0;
    int16_t FindCount = 0;

    // Chosen once at start, so a folder that changes while the program runs cannot split the files.
    dialdex::ProgramFileNames m_files;
    // The phone list itself: the window owns it, the grid shows it.
    dialdex::PhoneTable m_phoneList;
    TableHistory* m_history = nullptr;
    // How many steps of the history were done when the master list was taken: the steps after it were made outside
    // edit mode on the full list's view (sorts, the clipboard keys), which a tab's view built from the master list
    // leaves behind.
    int m_masterListStep = 0;
    // The widest text of each column in the grid font, kept as the list changes; Resize measures what changed.
    dialdex::KeptColumnWidths m_columnWidths{m_phoneList};
    std::unique_ptr<CellTextMeasure> m_textMeasure;
    QString m_textMeasureFont;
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
    // What the load made of the list file: whether a save may write over it, and the form it is written back in.
    dialdex::ListLoadState m_listLoad;
    dialdex::CsvFileForm m_listForm;
    // The choices made in the import's dialog since the start, by source layout, as settings for the close to write.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> m_importLayouts;
    // Where the import and export dialogs open: the home folder, then the folder of the last file chosen.
    QString m_contactFolder = QDir::homePath();
    LinkNotes* m_linkNotes = nullptr;
    // A link is being dialled: links meanwhile are counted, not dialled.
    bool m_linkPending = false;
    int m_redials = 0;
    // The list file as it was last read or written, to tell another program's change from the program's own.
    dialdex::FileIdentity m_listIdentity;
    FileChangeWatcher* m_listWatcher = nullptr;
};
