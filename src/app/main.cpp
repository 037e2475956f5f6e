#include "app/Form1.h"
#include "app/Program.h"
#include "app/SingleInstance.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SingleInstance instance(QCoreApplication::applicationFilePath(), QCoreApplication::arguments());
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
