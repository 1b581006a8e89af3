// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window program: start, run until the window is closed, return 0.

#include "main_window/window_program.h"

int main(int argc, char** argv) {
    return RunWindowProgram(argc, argv);
}
