#include "app/ToolIcons.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

namespace {

const QString HelpPath = QStringLiteral(":/resources/help/index.html");

const QList<ToolPicture> AllPictures = {ToolPicture::Save, ToolPicture::Dial, ToolPicture::Redial, ToolPicture::KeyPad,
                                        ToolPicture::Edit, ToolPicture::Sort, ToolPicture::Find};

QImage imageOf(const QIcon& icon, QIcon::Mode mode, int size = 16) {
    return icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

int visiblePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ++count;
    return count;
}

bool allGrey(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) > 0 && (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)))
                return false;
        }
    return true;
}

} // namespace

class TestToolIcons : public QObject {
    Q_OBJECT

private slots:
    void toolPicture_data();
    void toolPicture();
    void aboutPictures();
    void programIconSizes();
    void helpLoadsInBrowser();
    void helpLinksResolve();
    void helpAnchorScrollsBrowser();
};

void TestToolIcons::toolPicture_data() {
    QTest::addColumn<int>("index");
    const char* names[] = {"Save", "Dial", "Redial", "KeyPad", "Edit", "Sort", "Find"};
    for (int i = 0; i < AllPictures.size(); ++i)
        QTest::newRow(names[i]) << i;
}

void TestToolIcons::toolPicture() {
    QFETCH(int, index);
    const QIcon icon = toolIcon(AllPictures[index]);
    QVERIFY(!icon.isNull());

    // Both images exist at both sizes, so the disabled look is ours, not one Qt derives from the normal image.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        const QList<QSize> sizes = icon.availableSizes(mode);
        QVERIFY2(sizes.contains(QSize(16, 16)), qPrintable(QString("mode %1").arg(mode)));
        QVERIFY2(sizes.contains(QSize(32, 32)), qPrintable(QString("mode %1").arg(mode)));
    }

    for (int size : {16, 32}) {
        const QImage normal = imageOf(icon, QIcon::Normal, size);
        const QImage disabled = imageOf(icon, QIcon::Disabled, size);
        QCOMPARE(normal.size(), QSize(size, size));
        QCOMPARE(disabled.size(), QSize(size, size));
        QVERIFY(visiblePixels(normal) > size * size / 8);
        QVERIFY(visiblePixels(disabled) > size * size / 16);
        QVERIFY(normal != disabled);
        QVERIFY(allGrey(disabled));
    }

    const QImage normal = imageOf(icon, QIcon::Normal);
    for (int other = 0; other < AllPictures.size(); ++other) {
        if (other == index)
            continue;
        QVERIFY2(normal != imageOf(toolIcon(AllPictures[other]), QIcon::Normal),
                 qPrintable(QString("same as picture %1").arg(other)));
    }
}

void TestToolIcons::aboutPictures() {
    const QPixmap picture = aboutPicture();
    QCOMPARE(picture.size(), QSize(93, 64));
    QVERIFY(visiblePixels(picture.toImage()) > 93 * 64 / 4);

    const QPixmap badge = aboutBadge();
    QCOMPARE(badge.size(), QSize(32, 32));
    QVERIFY(visiblePixels(badge.toImage()) > 32 * 32 / 4);
}

void TestToolIcons::programIconSizes() {
    const QIcon icon = programIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 32, 48, 64})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    QVERIFY(visiblePixels(imageOf(icon, QIcon::Normal, 16)) > 16 * 16 / 4);
}

void TestToolIcons::helpLoadsInBrowser() {
    QFile file(HelpPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    QVERIFY(!html.contains("<script"));
    QVERIFY(!html.contains("<img"));

    QTextBrowser browser;
    browser.setSource(QUrl("qrc" + HelpPath));
    const QTextDocument* doc = browser.document();
    QCOMPARE(doc->metaInformation(QTextDocument::DocumentTitle), QString("Dialdex Help"));
    const QString text = doc->toPlainText();
    // The page is parsed as HTML, not shown as source, and carries the texts users look for.
    QVERIFY(!text.contains("<h2"));
    for (const char* needle : {"Contents", "dialdex.csv", "dialdex.INI", "/dev/ttyS0", "Modem Setup", "Prefix for 0...",
                               "dialdex-modemsim", "Match case", "Whole word"})
        QVERIFY2(text.contains(QLatin1String(needle)), needle);
}

void TestToolIcons::helpLinksResolve() {
    QTextBrowser browser;
    browser.setSource(QUrl("qrc" + HelpPath));
    QSet<QString> names;
    QStringList links;
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString& name : format.anchorNames())
                names.insert(name);
            if (format.isAnchor() && !format.anchorHref().isEmpty() && !links.contains(format.anchorHref()))
                links << format.anchorHref();
        }
    QVERIFY(links.size() >= 15);
    for (const QString& link : links) {
        QVERIFY2(link.startsWith('#'), qPrintable("not a link inside the page: " + link));
        QVERIFY2(names.contains(link.mid(1)), qPrintable("no target for " + link));
    }
}

void TestToolIcons::helpAnchorScrollsBrowser() {
    QTextBrowser browser;
    browser.resize(400, 300);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    browser.setSource(QUrl("qrc" + HelpPath));
    QCOMPARE(browser.verticalScrollBar()->value(), 0);
    browser.setSource(QUrl("qrc" + HelpPath + "#messages"));
    QTRY_VERIFY(browser.verticalScrollBar()->value() > 0);
}

QTEST_MAIN(TestToolIcons)
#include "tst_ToolIcons.moc"
