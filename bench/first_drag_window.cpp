// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window program's start-up up to its first paint, then one resize drag: the drag a user makes
// first, with the memory the program has at that moment. Prints the drag's duration in nanoseconds
// and the number of redraws it made, for the benchmark that starts this program.

#include <chrono>
#include <cstdio>

#include "bench/first_paint.h"
#include "bench/resize_drag.h"
#include "main_window/Unit1.h"
#include "widgets/application.h"
#include "widgets/display_check.h"

int main(int argc, char** argv) {
    if (!CheckDisplayOrExplain(kWindowProgramName)) {
        return 1;
    }
    TApplication application(argc, argv);
    bool failed = false;
    if (!StartWindowProgramUntilFirstPaint(application, failed)) {
        return 3;
    }

    const std::vector<QSize> sizes = DragSizes();
    long redraws = 0;
    MainForm->SetRedrawObserver([&redraws](int, int) { ++redraws; });
    bool sized = true;
    const auto start = std::chrono::steady_clock::now();
    for (const QSize& size : sizes) {
        sized = ResizeOuter(size) && sized;
    }
    const auto end = std::chrono::steady_clock::now();
    MainForm->SetRedrawObserver(nullptr);
    if (failed || !sized) {
        return 4;
    }
    std::printf("%lld %ld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()),
                redraws);
    return 0;
}
