// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/event_handler.h"

#include <cstdio>

#include "errors/error_text.h"

namespace {

// Keeps the one replaceable reporter that handler failures go to, and the count of failures being
// shown, both in function-local statics that are ready at first use.
THandlerFailureReporter& Reporter() {
    static THandlerFailureReporter reporter;
    return reporter;
}

int& ShowingDepth() {
    static int depth = 0;
    return depth;
}

} // namespace

bool ShowingHandlerFailure() {
    return ShowingDepth() > 0;
}

TShowingHandlerFailure::TShowingHandlerFailure() {
    // A count, not a flag: with nested spans it falls to zero only when the last one ends.
    ++ShowingDepth();
}

TShowingHandlerFailure::~TShowingHandlerFailure() {
    --ShowingDepth();
}

void SetHandlerFailureReporter(THandlerFailureReporter reporter) {
    Reporter() = std::move(reporter);
}

void ReportHandlerFailure(const std::exception& failure) {
    if (Reporter()) {
        Reporter()(failure);
        return;
    }
    std::fprintf(stderr, "%s\n", MessageWithFullStop(failure.what()).c_str());
}
