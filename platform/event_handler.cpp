/*
 * Routes failures through the global Application, which is null before construction and after
 * destruction, when stderr serves instead.
 */
#include "platform/event_handler.h"

#include <cstdio>

#include "platform/application.h"
#include "platform/error_text.h"

void ReportHandlerFailure(const std::exception& failure) {
    if (Application != nullptr) {
        Application->ShowException(failure);
        return;
    }
    std::fprintf(stderr, "%s\n", MessageWithFullStop(failure.what()).c_str());
}
