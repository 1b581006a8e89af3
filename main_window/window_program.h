// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The window program from start to end, in one place for its entry point and for the programs
// that time its start-up.

#include <QIcon>

class TApplication;

// The window's icon: the classic 32 x 32 picture, and the scalable icon at the other sizes a
// desktop asks for.
QIcon WindowIcon();

// The program's name: the caption of its error box and the prefix of what it prints.
inline constexpr const char* kWindowProgramName = "knobscale";

// The start-up up to the message loop: the window icon, the application initialised, the main
// window created (its first picture drawn). A failure passes on to the caller.
void StartMainWindow(TApplication& application);

// The whole program: a display checked for, start-up, the message loop until the window is
// closed. Returns the exit status.
int RunWindowProgram(int argc, char** argv);
