// Writes the program's icons for the desktop from the drawing the program itself shows, so the launcher's icon
// and the window's never differ: FOLDER/hicolor/NxN/apps/dialdex.png for each size given and
// FOLDER/hicolor/scalable/apps/dialdex.svg. Run by the build.

#include "app/ToolIcons.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

constexpr int SvgUnits = 32;

bool writeSvg(const QString& path) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(SvgUnits, SvgUnits));
    svg.setViewBox(QRect(0, 0, SvgUnits, SvgUnits));
    svg.setTitle(QStringLiteral("Dialdex"));
    svg.setDescription(QStringLiteral("An index card with a telephone handset"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    paintProgramIcon(painter, SvgUnits);
    return painter.end();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("Usage: dialdex-icons FOLDER SIZE...\n", stderr);
        return 2;
    }
    // Nothing is shown: the pictures are only painted into files.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString hicolor = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor");

    for (int i = 2; i < argc; ++i) {
        const int pixels = QString::fromLatin1(argv[i]).toInt();
        const QString folder = hicolor + QStringLiteral("/%1x%1/apps").arg(pixels);
        if (pixels <= 0 || !QDir().mkpath(folder) ||
            !programIconImage(pixels).save(folder + QStringLiteral("/dialdex.png"), "PNG")) {
            std::fprintf(stderr, "dialdex-icons: cannot write the %s pixel icon in %s\n", argv[i], qPrintable(folder));
            return 1;
        }
    }
    const QString scalable = hicolor + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(scalable) || !writeSvg(scalable + QStringLiteral("/dialdex.svg"))) {
        std::fprintf(stderr, "dialdex-icons: cannot write the SVG icon in %s\n", qPrintable(scalable));
        return 1;
    }
    return 0;
}
