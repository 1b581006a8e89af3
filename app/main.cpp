// The window program: start, run until the window is closed, return 0.

#include <exception>

#include "main_window/Unit1.h"
#include "platform/application.h"
#include "platform/display_check.h"

int main(int argc, char** argv) {
    if (!CheckDisplayOrExplain("knobscale")) {
        return 1;
    }
    TApplication application(argc, argv);
    application.setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
    try {
        Application->Initialize();
        Application->CreateForm(MainForm);
        Application->Run();
    } catch (const Exception& failure) {
        Application->ShowException(failure);
    }
    return 0;
}
