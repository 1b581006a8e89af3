// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Doing one last thing when a signal ends the program, then ending it as the signal would have.

#include <span>

// Sets `handler` to run when one of `signals` arrives, once: the default action is back in place
// while it runs and the other signals of the list are held, so a handler that raises its signal
// again ends the program, on return, as the signal would have (a fault recurs by itself). A
// signal the program was started to ignore stays ignored, and one that something else already
// handles stays its own.
void HandleEndingSignals(std::span<const int> signals, void (*handler)(int));
