// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window/window_program.h"

#include <QIcon>
#include <QSize>
#include <QString>

#include "errors/exceptions.h"
#include "main_window/Unit1.h"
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
