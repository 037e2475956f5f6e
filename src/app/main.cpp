#include "app/Form1.h"
#include "app/Program.h"
#include "app/SingleInstance.h"
#include "core/ProgramArguments.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* Usage = "Usage: dialdex [OPTION]... [LINK]\n"
                              "Keeps a phone list and dials its numbers through a Hayes modem on a serial port.\n"
                              "\n"
                              "LINK is a tel: or callto: link, such as tel:+44-113-555-0160. It is dialled once the\n"
                              "modem is initialised, or by the Dialdex already running on the same phone list,\n"
                              "which comes to the front; a start without a link only brings it to the front.\n"
                              "\n"
                              "  -h, --help     print this help and end\n"
                              "      --version  print the version and end\n"
                              "\n"
                              "The files, the settings and the help are described in dialdex(1) and in the\n"
                              "program's Help menu.\n";

constexpr const char* Version = "dialdex " DIALDEX_VERSION "\n"
                                "Copyright (c) 2026 The Dialdex developers\n"
                                "Released under the MIT licence.\n";

// Exits 1 when the text could not be written (a closed or full output), as a command-line tool does.
int print(const char* text) {
    std::fputs(text, stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    using Action = dialdex::ProgramArguments::Action;
    // The command line is read before any window system is asked for, so that these work without a display.
    const dialdex::ProgramArguments arguments = dialdex::parseProgramArguments({argv + 1, argv + argc});
    switch (arguments.action) {
    case Action::ShowHelp:
        return print(Usage);
    case Action::ShowVersion:
        return print(Version);
    case Action::Refuse:
        std::fprintf(stderr, "dialdex: unknown option '%s'\nTry 'dialdex --help' for more information.\n",
                     arguments.unknownOption.c_str());
        return 2;
    case Action::Run:
        break;
    }

    // Qt gets no argument to read options from: a link such as "-reverse" after "--" stays a link, and Qt's own
    // settings come from its environment variables (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...).
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QStringList request{QCoreApplication::applicationFilePath()};
    for (const std::string& link : arguments.links)
        request << QString::fromLocal8Bit(link.c_str());
    SingleInstance instance(QCoreApplication::applicationFilePath(), request);
    if (instance.finished())
        return instance.exitCode();
    Program program(QCoreApplication::applicationFilePath());
    QObject::connect(&program.Form1(), &TForm1::closed, &app, &QCoreApplication::quit);
    program.show();
    instance.serve(program.Form1());
    const int exitCode = app.exec();
    program.Form1().abandonListForExit();
    return exitCode;
}
