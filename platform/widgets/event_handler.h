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
