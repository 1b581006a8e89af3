// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/out_of_memory.h"

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <new>

#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include "errors/error_text.h"
#include "system/atomic_file.h"
#include "system/fatal_signals.h"
#include "system/standard_error_held.h"

namespace {

// More than any one step of a library's start-up asks for at once, far less than a picture.
constexpr std::size_t kProbeBytes = std::size_t{16} << 20;

std::terminate_handler standardTerminate = nullptr;

// An exception that left a destructor or a function that promised none: for lack of memory, it
// ends the program as such; anything else goes on to the standard handler, which names it.
[[noreturn]] void Terminate() noexcept {
    try {
        if (const std::exception_ptr current = std::current_exception()) {
            std::rethrow_exception(current);
        }
    } catch (const std::bad_alloc&) {
        EndForLackOfMemory();
    } catch (...) {
    }
    if (AddressSpaceIsShort()) {
        EndForLackOfMemory();
    }
    if (standardTerminate != nullptr) {
        standardTerminate();
    }
    std::abort();
}

#if !defined(__SANITIZE_ADDRESS__)
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT};

void CrashHandler(int signal) {
    if (AddressSpaceIsShort()) {
        EndForLackOfMemory();
    }
    RemoveUnfinishedTemporary();
    raise(signal); // see HandleEndingSignals
}
#endif

} // namespace

void EndForLackOfMemory() noexcept {
    RemoveUnfinishedTemporary();
    const iovec line[] = {{const_cast<char*>(kNotEnoughMemory), sizeof kNotEnoughMemory - 1},
                          {const_cast<char*>("\n"), 1}};
    [[maybe_unused]] const ssize_t written = writev(UnheldStandardError(), line, 2);
    _exit(1);
}

bool AddressSpaceIsShort() noexcept {
    void* probe =
        mmap(nullptr, kProbeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) {
        return true;
    }
    munmap(probe, kProbeBytes);
    return false;
}

void EndCleanlyWhenMemoryRunsOut() {
    std::set_new_handler(EndForLackOfMemory);
    EndCrashesForLackOfMemoryCleanly();
}

void EndCrashesForLackOfMemoryCleanly() {
    standardTerminate = std::set_terminate(Terminate);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reports a crash better than this can, and under it the address space is
    // never short: its reservations leave no limit to reach.
    HandleEndingSignals(kCrashSignals, CrashHandler);
#endif
}
