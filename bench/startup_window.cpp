// The window program's own start-up, ended once its window has been painted for the first time:
// what the start-up benchmark times and weighs. Everything up to the message loop is the sequence
// of app/main.cpp; the loop ends at the first paint instead of at the window's closing, and a
// failure is written on standard error, where a modal box would wait for a click that never comes.

#include <cstdio>

#include <QIcon>

#include "bench/first_paint.h"
#include "main_window/Unit1.h"
#include "platform/application.h"
#include "platform/display_check.h"

int main(int argc, char** argv) {
    if (!CheckDisplayOrExplain("knobscale")) {
        return 1;
    }
    TApplication application(argc, argv);
    application.setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
    bool failed = false;
    Application->SetErrorPresenter([&failed](const QString& title, const QString& text) {
        failed = true;
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    });
    bool painted = false;
    try {
        Application->Initialize();
        Application->CreateForm(MainForm);
        const TStopAtFirstPaint stop(MainForm);
        Application->Run();
        painted = stop.Painted();
    } catch (const Exception& failure) {
        Application->ShowException(failure);
    }
    return painted && !failed ? 0 : 3;
}
