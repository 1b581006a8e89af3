// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// True when Qt has somewhere to show a window: a display, or a platform chosen explicitly.
// Otherwise prints one line to standard error saying what to do instead.
bool CheckDisplayOrExplain(const char* programName);

// Spans the opening of the window system, which happens while the application object is
// constructed. Qt aborts when it cannot open it (a display where no server answers, a platform that
// is not installed), after several lines about reinstalling the application; within this span such
// a failure instead ends the program with one line on standard error naming the display and Qt's
// reason, and status 1, as for no display at all. What Qt says meanwhile is held back and passed on
// unchanged once the window system is open.
class TWindowSystemOpening {
public:
    explicit TWindowSystemOpening(const char* programName);
    ~TWindowSystemOpening();
    TWindowSystemOpening(const TWindowSystemOpening&) = delete;
    TWindowSystemOpening& operator=(const TWindowSystemOpening&) = delete;

    // The window system is open: Qt's messages go their usual way again, those held back first.
    void Opened();
};
