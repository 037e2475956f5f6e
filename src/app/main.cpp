#include "app/Form1.h"
#include "app/Program.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Program program(QCoreApplication::applicationFilePath());
    QObject::connect(&program.Form1(), &TForm1::closed, &app, &QCoreApplication::quit);
    program.show();
    const int exitCode = app.exec();
    program.Form1().abandonListForExit();
    return exitCode;
}
