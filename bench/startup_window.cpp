// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window program's own start-up, ended once its window has been painted for the first time:
// what the start-up benchmark times and weighs. Everything up to the message loop is the sequence
// of app/main.cpp; the loop ends at the first paint instead of at the window's closing, and a
// failure is written on standard error, where a modal box would wait for a click that never comes.

#include "bench/first_paint.h"
#include "widgets/display_check.h"

int main(int argc, char** argv) {
    if (!CheckDisplayOrExplain(kWindowProgramName)) {
        return 1;
    }
    TApplication application(argc, argv);
    bool failed = false;
    return StartWindowProgramUntilFirstPaint(application, failed) ? 0 : 3;
}
