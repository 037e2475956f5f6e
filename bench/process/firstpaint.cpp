// The program as its own entry runs it, for the whole-process benchmark: it starts on the list beside the path it
// is given, closes its main window as soon as the grid has been painted once, and ends the way the program ends.
// It prints when the grid was first painted and when the window had closed (wall-clock nanoseconds), so that a
// script can time start-up and exit apart.
#include "app/Form1.h"
#include "app/Program.h"
#include "widgets/GridView.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

long long wallClockNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class FirstPaint : public QObject {
public:
    explicit FirstPaint(TForm1& form) : m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Closed once this paint is done, as a user's click would come after it.
            QTimer::singleShot(0, &m_form, [this] {
                std::printf("painted %lld\n", wallClockNanoseconds());
                m_form.close();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1& m_form;
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER/dialdex (the list is FOLDER/dialdex.csv)\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Program program(QString::fromLocal8Bit(argv[1]));
    QObject::connect(&program.Form1(), &TForm1::closed, &app, &QCoreApplication::quit);
    FirstPaint watcher(program.Form1());
    program.Form1().findChild<GridView*>(QStringLiteral("DataGrid"))->viewport()->installEventFilter(&watcher);
    program.show();
    const int exitCode = app.exec();
    std::printf("closed %lld\n", wallClockNanoseconds());
    std::fflush(stdout);
    program.Form1().abandonListForExit();
    return exitCode;
}
