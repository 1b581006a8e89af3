// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A broken property stops the run with the reason on stderr; the fuzzing engine then keeps the
// input that broke it.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace FuzzCheck {

[[noreturn]] inline void Fail(const std::string& reason) {
    std::fprintf(stderr, "property broken: %s\n", reason.c_str());
    std::abort();
}

inline void Require(bool holds, const std::string& reason) {
    if (!holds) {
        Fail(reason);
    }
}

} // namespace FuzzCheck
