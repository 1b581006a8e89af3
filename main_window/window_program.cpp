// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window/window_program.h"

#include <QGuiApplication>
#include <QIcon>
#include <QSize>
#include <QString>

#include "errors/exceptions.h"
#include "main_window/Unit1.h"
#include "main_window/window_memory.h"
#include "system/out_of_memory.h"
#include "widgets/application.h"
#include "widgets/display_check.h"

QIcon WindowIcon() {
    QIcon icon(QStringLiteral(":/MAINICON"));
    for (const int size : {16, 24, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/knobscale-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

void StartMainWindow(TApplication& application) {
    application.setWindowIcon(WindowIcon());
    // The desktop entry the window belongs to, named before the window exists: a Wayland desktop
    // knows a window by this app id alone, and shows that entry's name and icon in its dock and
    // switcher. On X11 the window class stays the program's name, which the entry names too.
    QGuiApplication::setDesktopFileName(QStringLiteral(KNOBSCALE_DESKTOP_ENTRY));
    Application->Initialize();
    Application->CreateForm(MainForm);
}

int RunWindowProgram(int argc, char** argv) {
    if (!CheckDisplayOrExplain(kWindowProgramName)) {
        return 1;
    }
    AllocateInOneArena();
    EndCrashesForLackOfMemoryCleanly();
    TWindowSystemOpening opening(kWindowProgramName);
    // Over the opening's holding back of Qt's messages: the application's start-up starts threads.
    EndWhereQtCannotGoOnForLackOfMemory();
    TApplication application(argc, argv);
    opening.Opened();
    // Again, over the handler the opening has put back.
    EndWhereQtCannotGoOnForLackOfMemory();
    KeepThePaintingThreadReady();
    try {
        StartMainWindow(application);
        Application->Run();
    } catch (const Exception& failure) {
        Application->ShowException(failure);
    }
    return 0;
}
