#include "app/Form1.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridModel.h"
#include "widgets/GridView.h"

#include <QGuiApplication>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

#include <functional>
#include <optional>

// Commands that can take a while on a long list show the busy cursor while they change the grid, and always give
// the normal cursor back, also before any message they show.
class TestBusyCursor : public QObject {
    Q_OBJECT

private slots:
    void commandsShowItWhileTheyWork_data();
    void commandsShowItWhileTheyWork();
    void aMessageComesWithTheNormalCursor();
};

namespace {

const char* List = "Name,Town\r\nMia,Rome\r\nDan,Oslo\r\nKim,Lima\r\n";

// Answers like ScriptedDialogs, and remembers whether the busy cursor was up when a message was shown.
class CursorWatchingDialogs : public ScriptedDialogs {
public:
    MessageAnswer showMessage(QWidget* parent, const MessageRequest& request) override {
        busyAtMessage = QGuiApplication::overrideCursor() != nullptr;
        return ScriptedDialogs::showMessage(parent, request);
    }
    std::optional<bool> busyAtMessage;
};

std::optional<Qt::CursorShape> cursorNow() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
}

} // namespace

void TestBusyCursor::commandsShowItWhileTheyWork_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("sort") << "SortBtn";
    QTest::newRow("edit mode on") << "EditBtn";
    QTest::newRow("save") << "SaveBtn";
}

void TestBusyCursor::commandsShowItWhileTheyWork() {
    QFETCH(QString, button);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(List);
    QCOMPARE(cursorNow(), std::nullopt);

    // What the cursor is whenever the grid is told that its rows changed.
    QList<std::optional<Qt::CursorShape>> seen;
    GridModel* model = program.grid().gridModel();
    const auto watch = [&] { seen << cursorNow(); };
    connect(model, &QAbstractItemModel::modelReset, this, watch);
    connect(model, &QAbstractItemModel::dataChanged, this, watch);
    QTest::mouseClick(program.form().findChild<QToolButton*>(button), Qt::LeftButton);

    if (button != "SaveBtn") {
        QVERIFY(!seen.isEmpty());
        for (const auto& shape : seen)
            QCOMPARE(shape, std::optional<Qt::CursorShape>(Qt::WaitCursor));
    }
    QCOMPARE(cursorNow(), std::nullopt);
}

void TestBusyCursor::aMessageComesWithTheNormalCursor() {
    CursorWatchingDialogs dialogs;
    RunningProgram program = startProgram(List);
    // A list file that may not be written: the save fails and says so.
    QVERIFY(::chmod((program.folder().path() + "/dialdex.csv").toLocal8Bit().constData(), 0444) == 0);
    program.click("SaveBtn");
    QCOMPARE(dialogs.busyAtMessage, std::optional<bool>(false));
    QCOMPARE(cursorNow(), std::nullopt);
}

QTEST_MAIN(TestBusyCursor)
#include "tst_BusyCursor.moc"
