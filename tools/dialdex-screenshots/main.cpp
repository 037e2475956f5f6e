// Takes the README's pictures of the main window, frame and all, in a light and a dark palette: run it on a real X
// server with a window manager (scripts/screenshots does, under Xvfb and openbox).
//
//   dialdex-screenshots EXAMPLE_LIST OUTPUT_FOLDER
#include "app/Form1.h"
#include "app/Program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cstdio>

namespace {

// A dark palette as dark desktop themes give one: light text on dark grey, a blue highlight.
QPalette darkPalette() {
    QPalette dark(QColor(0xee, 0xee, 0xee), QColor(0x35, 0x35, 0x35), QColor(0x4a, 0x4a, 0x4a),
                  QColor(0x1a, 0x1a, 0x1a), QColor(0x24, 0x24, 0x24), QColor(0xee, 0xee, 0xee), Qt::white,
                  QColor(0x2a, 0x2a, 0x2a), QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x7f, 0x7f, 0x7f));
    return dark;
}

// Starts the program on the example list in a folder of its own, waits until its window has stopped moving and
// grabs the window with its frame.
bool takePicture(const QString& exampleList, const QString& output) {
    QTemporaryDir folder;
    if (!folder.isValid() || !QFile::copy(exampleList, folder.filePath("dialdex.csv")))
        return false;
    QFile settings(folder.filePath("dialdex.INI"));
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write("[Window]\r\nTop=40\r\nLeft=40\r\nWidth=560\r\nHeight=330\r\n") < 0)
        return false;
    settings.close();
    Program program(folder.filePath("dialdex"));
    TForm1& form = program.Form1();
    program.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    QTest::qWait(1500);
    const QRect frame = form.windowHandle()->frameGeometry();
    const QPixmap picture = form.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    form.close();
    return picture.save(output);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: dialdex-screenshots EXAMPLE_LIST OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString list = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QApplication::setPalette(QApplication::style()->standardPalette());
    if (!takePicture(list, out.filePath("screenshot.png")))
        return 1;
    QApplication::setPalette(darkPalette());
    return takePicture(list, out.filePath("screenshot-dark.png")) ? 0 : 1;
}
