// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/fatal_signals.h"

#include <csignal>

// Installs the handler only where a signal still has its default action, so a second call with the
// same list leaves the first one's handlers in place.
void HandleEndingSignals(std::span<const int> signals, void (*handler)(int)) {
    for (const int s : signals) {
        struct sigaction previous {};
        if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler != SIG_DFL) {
            continue; // ignored, or someone else's to handle
        }
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        // The mask includes s itself, so a raise(s) inside the handler waits until it returns.
        for (const int other : signals) {
            sigaddset(&action.sa_mask, other);
        }
        action.sa_flags = SA_RESETHAND;
        sigaction(s, &action, nullptr);
    }
}
