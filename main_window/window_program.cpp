#include "main_window/window_program.h"

#include <QIcon>
#include <QString>

#include "errors/exceptions.h"
#include "main_window/Unit1.h"
#include "platform/widgets/application.h"
#include "platform/widgets/display_check.h"

void StartMainWindow(TApplication& application) {
    application.setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
    Application->Initialize();
    Application->CreateForm(MainForm);
}

int RunWindowProgram(int argc, char** argv) {
    if (!CheckDisplayOrExplain(kWindowProgramName)) {
        return 1;
    }
    TWindowSystemOpening opening(kWindowProgramName);
    TApplication application(argc, argv);
    opening.Opened();
    try {
        StartMainWindow(application);
        Application->Run();
    } catch (const Exception& failure) {
        Application->ShowException(failure);
    }
    return 0;
}
