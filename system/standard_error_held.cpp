// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/standard_error_held.h"

#include <atomic>
#include <cstddef>
#include <cstdio>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Puts a memory file over descriptor 2 and later the real one back: the constructor publishes a
// duplicate of the real descriptor in unheld, and GiveBack undoes the swap for Release and the
// destructor. The process shares unheld, so hold one at a time.
std::atomic<int> unheld{STDERR_FILENO};
static_assert(std::atomic<int>::is_always_lock_free, "signal handlers read it");

} // namespace

int UnheldStandardError() noexcept {
    return unheld.load();
}

TStandardErrorHeld::TStandardErrorHeld() {
    std::fflush(stderr);
    held_ = memfd_create("held standard error", MFD_CLOEXEC);
    saved_ = held_ >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
    if (saved_ < 0 || dup2(held_, STDERR_FILENO) < 0) {
        GiveBack();
        return;
    }
    unheld.store(saved_);
}

TStandardErrorHeld::~TStandardErrorHeld() {
    GiveBack();
}

std::string TStandardErrorHeld::Release() {
    std::fflush(stderr);
    std::string text;
    if (held_ >= 0) {
        char buffer[4096];
        // Reads by explicit offset, as the writes left the file's own at the end: 5000 bytes come
        // as 4096, then 904, then 0 ends the loop.
        for (off_t at = 0;;) {
            const ssize_t got = pread(held_, buffer, sizeof buffer, at);
            if (got <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
    }
    GiveBack();
    return text;
}

void TStandardErrorHeld::GiveBack() noexcept {
    std::fflush(stderr);
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        // Set before the duplicate closes, so a signal handler running in between is not given a
        // closed descriptor.
        unheld.store(STDERR_FILENO);
        close(saved_);
        // Lets the destructor run this again after Release without a second close.
        saved_ = -1;
    }
    if (held_ >= 0) {
        close(held_);
        held_ = -1;
    }
}
