// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <exception>
#include <functional>
#include <utility>

// Where a failure that escaped an event handler is shown. The application object puts its error
// box here for as long as it exists; without one, the failure is written on standard error.
using THandlerFailureReporter = std::function<void(const std::exception& failure)>;
void SetHandlerFailureReporter(THandlerFailureReporter reporter);

// Reports a failure that escaped an event handler through the reporter set above.
void ReportHandlerFailure(const std::exception& failure);

// True while a failure is being shown to the user (its modal box is open). A window system may
// still deliver events to the blocked window meanwhile (a window manager lets the user drag a
// disabled window's frame); the window holds back what they would start, so that one failure never
// stacks boxes on top of each other.
bool ShowingHandlerFailure();

// Marks the span during which a failure is shown.
class TShowingHandlerFailure {
public:
    TShowingHandlerFailure();
    ~TShowingHandlerFailure();
    TShowingHandlerFailure(const TShowingHandlerFailure&) = delete;
    TShowingHandlerFailure& operator=(const TShowingHandlerFailure&) = delete;
};

// Runs the program's handler for one event. A failure is reported right here, at the innermost
// event, so it never unwinds through Qt's own event processing (which is not written for that and
// would leak); the event that caused it goes on. Returns whether the handler completed.
template <typename THandler> bool RunEventHandler(THandler&& handler) {
    try {
        std::forward<THandler>(handler)();
        return true;
    } catch (const std::exception& failure) {
        ReportHandlerFailure(failure);
        return false;
    }
}
