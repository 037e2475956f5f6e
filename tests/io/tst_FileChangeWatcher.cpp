#include "io/FileChangeWatcher.h"
#include "support/ScratchFolder.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <string>

class TestFileChangeWatcher : public QObject {
    Q_OBJECT

private slots:
    void aBurstOfWritesIsToldOnce();
    void aFolderThatNeverSettlesIsStillLookedAt();
};

// Each write of a writer that takes its time is an event; the file is looked at once it is done.
void TestFileChangeWatcher::aBurstOfWritesIsToldOnce() {
    const ScratchFolder folder;
    folder.writeFile("dialdex.csv", "Name\r\n");
    FileChangeWatcher watcher(folder.phoneListPath());
    QSignalSpy changed(&watcher, &FileChangeWatcher::changed);
    std::string list = "Name\r\n";
    for (int i = 0; i < 10; ++i) {
        list += "Entry " + std::to_string(i) + "\r\n";
        folder.writeFile("dialdex.csv", list);
        QTest::qWait(FileChangeWatcher::SettleMs / 10);
    }
    QTRY_COMPARE(changed.size(), 1);
    QTest::qWait(3 * FileChangeWatcher::SettleMs);
    QCOMPARE(changed.size(), 1);
}

// Other files in the folder change more often than the settling time, without end.
void TestFileChangeWatcher::aFolderThatNeverSettlesIsStillLookedAt() {
    const ScratchFolder folder;
    folder.writeFile("dialdex.csv", "Name\r\n");
    FileChangeWatcher watcher(folder.phoneListPath());
    QSignalSpy changed(&watcher, &FileChangeWatcher::changed);
    int written = 0;
    QTimer busy;
    connect(&busy, &QTimer::timeout, this, [&] {
        const std::string name = "other" + std::to_string(written++ % 2);
        folder.writeFile(QString::fromStdString(name), "x");
        std::remove((folder.path() + "/" + QString::fromStdString(name)).toLocal8Bit().constData());
    });
    busy.start(FileChangeWatcher::SettleMs / 4);
    folder.writeFile("dialdex.csv", "Name\r\nAda\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(changed.size() >= 1, 3 * FileChangeWatcher::MostWaitMs);
}

QTEST_GUILESS_MAIN(TestFileChangeWatcher)
#include "tst_FileChangeWatcher.moc"
