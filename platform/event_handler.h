#pragma once

#include <exception>
#include <utility>

// Reports a failure that escaped an event handler: the application's error box where there is an
// application object, standard error otherwise.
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
