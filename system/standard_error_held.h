// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The process's standard error held back while a library that prints its own complaints there
// (libpng, fontconfig) does its work, so that the program decides what the user reads.

#include <string>

// Where the user reads the program's own messages: standard error, or while it is held, the real
// one behind it. Async-signal-safe, for a program that must say why it ends at once.
int UnheldStandardError() noexcept;

// While it lives, whatever anything in the process writes to standard error is kept in memory
// instead. Best effort: where the holding cannot be set up, standard error stays as it was.
class TStandardErrorHeld {
public:
    TStandardErrorHeld();
    ~TStandardErrorHeld(); // gives standard error back; what was held is dropped

    TStandardErrorHeld(const TStandardErrorHeld&) = delete;
    TStandardErrorHeld& operator=(const TStandardErrorHeld&) = delete;

    // Gives standard error back and returns what was written meanwhile.
    std::string Release();

private:
    void GiveBack() noexcept;

    int saved_ = -1; // the real standard error
    int held_ = -1;  // an anonymous memory file that took its place
};
