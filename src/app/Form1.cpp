#include "app/Form1.h"

#include "app/Form2.h"
#include "app/KeyPad.h"
#include "app/ModemDlg.h"
#include "app/ToolIcons.h"
#include "core/AtomicFile.h"
#include "core/FirstStart.h"
#include "core/IniFilePlus.h"
#include "core/ProgramFiles.h"
#include "io/CommPort.h"
#include "io/FileChangeWatcher.h"
#include "widgets/CellTextMeasure.h"
#include "widgets/DesktopFont.h"
#include "widgets/DialogService.h"
#include "widgets/ErrorBoundary.h"
#include "widgets/GridView.h"
#include "widgets/HelpViewer.h"
#include "widgets/SearchDialog.h"
#include "widgets/TabStrip.h"
#include "widgets/TableHistory.h"
#include "widgets/WindowFrame.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QMenuBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using dialdex::CommPort;

using dialdex::TIniFilePlus;

namespace {

constexpr int ToolButtonSize = 25;
constexpr int ToolBarHeight = 33;
constexpr int TabStripHeight = 22;

} // namespace

TForm1::TForm1(const QString& executablePath, QWidget* parent)
    : QMainWindow(parent), m_files(dialdex::programFileNames(executablePath.toStdString())) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Dialdex"));
    setWindowIcon(programIcon());

    createMenus();
    createToolBar();
    // However few or narrow the list's columns, the whole menu bar and every tool button stay in view.
    setMinimumWidth(std::max(menuBar()->sizeHint().width(), FindBtn->geometry().right() + 1 + SaveBtn->x()));

    DataGrid = new GridView(m_phoneList, this);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->setAccessibleName(QStringLiteral("Phone list"));
    QFont gridFont(QStringLiteral("MS Sans Serif"));
    gridFont.setPixelSize(11);
    DataGrid->setFont(gridFont);
    m_history = new TableHistory(
        m_phoneList, [this] { return listFrame(); }, this);
    DataGrid->setEditStep(
        [this](const QString& name, const std::function<void()>& change) { m_history->record(name, change); });

    TabSet = new TabStrip(this);
    TabSet->setObjectName(QStringLiteral("TabSet"));
    TabSet->setAccessibleName(QStringLiteral("Tabs"));
    QFont tabFont(QStringLiteral("MS Sans Serif"));
    tabFont.setPixelSize(11);
    TabSet->setFont(atDesktopSize(tabFont));
    // Taller than designed only as far as a larger desktop font needs.
    TabSet->setFixedHeight(std::max(TabStripHeight, QFontMetrics(TabSet->font()).height() + 9));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(DataGrid, 1);
    layout->addWidget(TabSet);
    setCentralWidget(central);

    buildPopupMenu();
    FindDialog = new SearchDialog(this);
    connectHandlers();
    DataGrid->installEventFilter(this);

    m_frame = new WindowFrame(this);
    resize(747, 300);
    m_frame->placeAt(QPoint(240, 98));

    runGuarded([this] { FormCreate(); });
    updateUndoItems();
}

TForm1::~TForm1() {
    // The widgets go first, while the list they show still exists, and none of their signals reaches a window
    // that is being torn down.
    for (QObject* child : children())
        QObject::disconnect(child, nullptr, this, nullptr);
    delete centralWidget();
    // The history watches the list too, and must let go of it before the list goes with the window's members.
    delete m_history;
}

void TForm1::abandonListForExit() {
    // Freeing a list of a million rows one row at a time takes longer than all the rest of the exit; the system
    // takes the memory back at once when the process ends.
    m_phoneList.abandonRows();
    MasterList.abandonRows();
}

void TForm1::setCompanions(TForm2* aboutBox, TKeyPad* keyPad) {
    m_aboutBox = aboutBox;
    m_keyPad = keyPad;
}

QPoint TForm1::framePosition() const {
    return m_frame->framePosition();
}

std::string TForm1::phoneListFileName() const {
    return m_files.phoneList;
}

std::string TForm1::settingsFileName() const {
    return m_files.settings;
}

int32_t TForm1::tabColumn() const {
    return TabSet->Tag();
}

void TForm1::prepareFolderFor(const std::string& fileName) const {
    if (m_files.inUserFolders)
        dialdex::createFoldersFor(fileName);
}

void TForm1::warnOfWhatWasNotKept(const std::string& fileName, const dialdex::ReplaceReport& report) const {
    if (!report.notKept.empty())
        showMessage(QStringLiteral("Warning"), QString::fromStdString(dialdex::notKeptWarning(fileName, report)),
                    MessageIcon::Warning);
}

void TForm1::createMenus() {
    const auto addItem = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    const auto addSeparator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };

    menuBar()->setObjectName(QStringLiteral("Menu"));
    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("File1"));
    Save = addItem(fileMenu, "Save", QStringLiteral("&Save"));
    Import = addItem(fileMenu, "Import", QStringLiteral("&Import\u2026"));
    // Contacts are added to the list as it is edited.
    Import->setEnabled(false);
    Export = addItem(fileMenu, "Export", QStringLiteral("&Export\u2026"));
    addSeparator(fileMenu, "N3");
    Dial = addItem(fileMenu, "Dial", QStringLiteral("&Dial"));
    RetryOn1 = addItem(fileMenu, "RetryOn1", QStringLiteral("&Retry"));
    RetryOn1->setCheckable(true);
    KeyPad1 = addItem(fileMenu, "KeyPad1", QStringLiteral("&KeyPad"));
    addSeparator(fileMenu, "N2");
    Exit = addItem(fileMenu, "Exit", QStringLiteral("E&xit"));

    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    editMenu->setObjectName(QStringLiteral("Edit1"));
    EditOn = addItem(editMenu, "EditOn", QStringLiteral("Edit &On"));
    EditOn->setCheckable(true);
    SortOn = addItem(editMenu, "SortOn", QStringLiteral("&Sort On"));
    SortOn->setCheckable(true);
    Find = addItem(editMenu, "Find", QStringLiteral("Find"));
    addSeparator(editMenu, "N6");
    Undo = addItem(editMenu, "Undo", QStringLiteral("&Undo"));
    Redo = addItem(editMenu, "Redo", QStringLiteral("&Redo"));

    QMenu* optionsMenu = menuBar()->addMenu(QStringLiteral("O&ptions"));
    optionsMenu->setObjectName(QStringLiteral("Options1"));
    Modem = addItem(optionsMenu, "Modem", QStringLiteral("&Modem"));
    Font = addItem(optionsMenu, "Font", QStringLiteral("&Font"));
    Tabs = addItem(optionsMenu, "Tabs", QStringLiteral("&Tabs"));

    QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("Help1"));
    Help = addItem(helpMenu, "Help", QStringLiteral("&Help"));
    About = addItem(helpMenu, "About", QStringLiteral("&About"));
}

void TForm1::createToolBar() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(ToolBarHeight);

    const auto addButton = [this](const char* name, int x, const QString& hint, ToolPicture picture, bool toggle) {
        auto* button = new QToolButton(Panel1);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(x, (ToolBarHeight - ToolButtonSize) / 2, ToolButtonSize, ToolButtonSize);
        setToolIcon(button, picture);
        button->setIconSize(QSize(16, 16));
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setAutoRaise(true);
        button->setCheckable(toggle);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    SaveBtn = addButton("SaveBtn", 8, QStringLiteral("Saves phone list"), ToolPicture::Save, false);
    TelBtn = addButton("TelBtn", 48, QStringLiteral("Dials selected number"), ToolPicture::Dial, false);
    RetryBtn = addButton("RetryBtn", 80, QStringLiteral("Re-Dial until not busy"), ToolPicture::Redial, true);
    KeyPadBtn = addButton("KeyPadBtn", 112, QStringLiteral("Keyboard input"), ToolPicture::KeyPad, false);
    EditBtn = addButton("EditBtn", 152, QStringLiteral("toggles edit on/off"), ToolPicture::Edit, true);
    SortBtn = addButton("SortBtn", 184, QStringLiteral("toggles sort on/off"), ToolPicture::Sort, true);
    FindBtn = addButton("FindBtn", 216, QStringLiteral("Find"), ToolPicture::Find, false);
}

void TForm1::buildPopupMenu() {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    const auto addItem = [this](const char* name, const QString& caption) {
        QAction* action = PopupMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    const auto addSeparator = [this](const char* name) {
        PopupMenu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    CopyCol = addItem("CopyCol", QStringLiteral("Copy Column"));
    CopyRow = addItem("CopyRow", QStringLiteral("Copy Row"));
    addSeparator("N4");
    PasteCol = addItem("PasteCol", QStringLiteral("Paste Column"));
    PasteRow = addItem("PasteRow", QStringLiteral("Paste Row"));
    addSeparator("N5");
    DeleteCol = addItem("DeleteCol", QStringLiteral("Delete Column"));
    DeleteRow = addItem("DeleteRow", QStringLiteral("Delete Row"));
    addSeparator("N1");
    InsertCol = addItem("InsertCol", QStringLiteral("Insert Column"));
    InsertRow = addItem("InsertRow", QStringLiteral("Insert Row"));
}

void TForm1::connectHandlers() {
    // A menu item's check mark is set by its handler alone, as the classic menus did; Qt's own toggle on
    // trigger is undone first.
    const auto onMenu = [this](QAction* action, void (TForm1::*handler)()) {
        connect(action, &QAction::triggered, this, guarded([this, action, handler](bool checked) {
                    if (action->isCheckable())
                        action->setChecked(!checked);
                    (this->*handler)();
                }));
    };
    const auto onClick = [this](QToolButton* button, void (TForm1::*handler)()) {
        connect(button, &QToolButton::clicked, this, guarded([this, handler](bool) { (this->*handler)(); }));
    };

    onMenu(Save, &TForm1::SaveBtnClick);
    onMenu(Import, &TForm1::ImportClick);
    onMenu(Export, &TForm1::ExportClick);
    onMenu(Dial, &TForm1::TelBtnClick);
    onMenu(RetryOn1, &TForm1::RetryOn1Click);
    onMenu(KeyPad1, &TForm1::KeyPadBtnClick);
    onMenu(Exit, &TForm1::ExitClick);
    onMenu(EditOn, &TForm1::EditOnClick);
    onMenu(SortOn, &TForm1::SortOnClick);
    onMenu(Find, &TForm1::FindBtnClick);
    onMenu(Undo, &TForm1::UndoClick);
    onMenu(Redo, &TForm1::RedoClick);
    onMenu(Modem, &TForm1::ModemClick);
    onMenu(Font, &TForm1::FontClick);
    onMenu(Tabs, &TForm1::TabsClick);
    onMenu(Help, &TForm1::HelpClick);
    onMenu(About, &TForm1::AboutClick);

    onClick(SaveBtn, &TForm1::SaveBtnClick);
    onClick(TelBtn, &TForm1::TelBtnClick);
    onClick(RetryBtn, &TForm1::RetryBtnClick);
    onClick(KeyPadBtn, &TForm1::KeyPadBtnClick);
    onClick(EditBtn, &TForm1::EditBtnClick);
    onClick(SortBtn, &TForm1::SortBtnClick);
    onClick(FindBtn, &TForm1::FindBtnClick);

    // The window's keys for its most used commands; the menu items carry none, as the program always had.
    const auto onKey = [this](const char* name, const QKeySequence& key, void (TForm1::*handler)()) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setObjectName(QString::fromLatin1(name));
        connect(shortcut, &QShortcut::activated, this, guarded([this, handler] { (this->*handler)(); }));
    };
    onKey("SaveKey", QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::SaveBtnClick);
    onKey("FindKey", QKeySequence(Qt::CTRL | Qt::Key_F), &TForm1::FindBtnClick);
    onKey("HelpKey", QKeySequence(Qt::Key_F1), &TForm1::HelpClick);
    onKey("UndoKey", QKeySequence(Qt::CTRL | Qt::Key_Z), &TForm1::UndoClick);
    onKey("RedoKey", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TForm1::RedoClick);
    onKey("RedoKeyY", QKeySequence(Qt::CTRL | Qt::Key_Y), &TForm1::RedoClick);
    // The Undo and Redo items name the step they take, and are greyed when there is none.
    connect(m_history, &TableHistory::stepsChanged, this, [this] { updateUndoItems(); });

    onMenu(CopyCol, &TForm1::CopyColClick);
    onMenu(CopyRow, &TForm1::CopyRowClick);
    onMenu(PasteCol, &TForm1::PasteColClick);
    onMenu(PasteRow, &TForm1::PasteRowClick);
    onMenu(DeleteCol, &TForm1::DeleteColClick);
    onMenu(DeleteRow, &TForm1::DeleteRowClick);
    onMenu(InsertCol, &TForm1::InsertColClick);
    onMenu(InsertRow, &TForm1::InsertRowClick);

    TabSet->setChangeHandler([this](int newTab, bool& allowChange) { TabSetChange(newTab, allowChange); });
    DataGrid->setCellColourHook([this](dialdex::GridCoord cell, GridView::CellState, QColor& brush, QFont&) {
        DataGridGetCellColor(cell.row, cell.col, brush);
    });
    connect(DataGrid, &GridView::mouseDown, this,
            guarded([this](Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos) {
                DataGridMouseDown(button, shift, pos.x(), pos.y());
            }));
    connect(DataGrid, &GridView::dblClickCell, this,
            guarded([this](dialdex::GridCoord cell) { DataGridDblClickCell(cell.row, cell.col); }));
    connect(DataGrid, &GridView::topLeftChanged, this, guarded([this] { DataGridTopLeftChanged(); }));
    connect(FindDialog, &SearchDialog::find, this, guarded([this] { FindDialogFind(); }));
}

void TForm1::FormCreate() {
    // What a save or a close left behind when the program was killed during it.
    dialdex::removeStaleTemporaries(phoneListFileName());
    dialdex::removeStaleTemporaries(settingsFileName());
    ModemDlg = std::make_unique<TModemDlg>(std::make_unique<CommPort>());
    connectModem();
    MasterList.clear();
    // Before anything reads or writes them: a user's first start of an installed program begins with the example.
    bool startsWithExample = false;
    runGuarded([&] { startsWithExample = dialdex::copyExampleForFirstStart(m_files); });
    TIniFilePlus ini(settingsFileName(), TIniFilePlus::Mode::Pass);
    ini.recordReadsIn(m_settingsRead);
    // A settings file that is not followed is said at once; the start goes on with the defaults.
    runGuarded([&] { ini.throwIfRefused(); });
    readSettings(ini, dialdex::SettingRead::BeforeLoad);
    m_listLoaded = loadPhoneList();
    // Another program's change to the list is seen as it happens (a save checks again before it writes).
    m_listWatcher = new FileChangeWatcher(QString::fromStdString(phoneListFileName()), this);
    connect(m_listWatcher, &FileChangeWatcher::changed, this, guarded([this] { listFileChanged(); }));
    SaveGrid();
    RefreshPhoneCol(m_phoneColumnTitle);
    RefreshTabs();
    Resize();
    readSettings(ini, dialdex::SettingRead::AfterLoad);
    ModemDlg->InitComDrv();
    if (startsWithExample && m_listLoaded)
        showMessage(QStringLiteral("Information"),
                    QStringLiteral("This first start of Dialdex has copied the example phone list to %1.\n"
                                   "Switch on edit mode (Edit, Edit On) to change it into your own list, then save it.")
                        .arg(QString::fromStdString(phoneListFileName())),
                    MessageIcon::Information);
}

void TForm1::FormClose(TCloseAction& Action) {
    // A settings file that cannot be written is reported, and the close goes on: it must not trap the user.
    runGuarded([this] { writeSettings(); });
    if (ListChanged) {
        const MessageAnswer answer = showMessage(QStringLiteral("Confirm"), QStringLiteral("Save Phone file ?"),
                                                 MessageIcon::Question, MessageButtons::YesNo);
        const std::string refusal = m_listLoad.saveRefusal(phoneListFileName());
        if (answer == MessageAnswer::Yes && !refusal.empty()) {
            // The list file is kept from being written over; the user can still leave, once told.
            const MessageAnswer leave =
                showMessage(QStringLiteral("Confirm"),
                            QString::fromStdString(refusal) + QStringLiteral(".\nClose without saving ?"),
                            MessageIcon::Question, MessageButtons::YesNo);
            if (leave != MessageAnswer::Yes) {
                Action = TCloseAction::caNone;
                return;
            }
        } else if (answer == MessageAnswer::Yes) {
            runGuarded([this] { SaveBtnClick(); });
            // The save failed and said so: stay open rather than lose the list.
            if (ListChanged) {
                Action = TCloseAction::caNone;
                return;
            }
        }
    }
    // The master list goes with the window, or is let go of unfreed when the program ends: clearing it here would
    // free a big list row by row before the exit could skip that.
    Action = TCloseAction::caFree;
}

void TForm1::ExitClick() {
    close();
}

void TForm1::ModemClick() {
    ModemDlg->show();
    ModemDlg->raise();
    ModemDlg->activateWindow();
}

void TForm1::AboutClick() {
    if (!m_aboutBox)
        return;
    m_aboutBox->show();
    m_aboutBox->raise();
    m_aboutBox->activateWindow();
}

void TForm1::HelpClick() {
    if (!m_helpViewer)
        m_helpViewer = new HelpViewer(QUrl(QStringLiteral("qrc:/resources/help/index.html")),
                                      QStringLiteral("Dialdex Help"), this);
    m_helpViewer->showContents();
}

void TForm1::KeyPadBtnClick() {
    if (m_keyPad)
        m_keyPad->exec();
}

void TForm1::bringToFront() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm1::closeEvent(QCloseEvent* event) {
    TCloseAction action = TCloseAction::caFree;
    runGuarded([&] { FormClose(action); });
    if (action == TCloseAction::caNone) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

// The window's resize handler runs when the grid has taken its new size from the window's layout, so the
// fitting sees the grid's real height.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DataGrid && event->type() == QEvent::Resize)
        runGuarded([this] { FormResize(); });
    return QMainWindow::eventFilter(watched, event);
}
