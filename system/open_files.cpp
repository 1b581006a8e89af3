// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/open_files.h"

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <sys/resource.h>

namespace {

// Few enough free that a failure is taken to be for want of them: fontconfig's nested
// configuration files, a plugin, the table and the new file.
constexpr rlim_t kEnoughFree = 16;

// What a run opens at once at most beyond the files it was started with, measured: an export
// started with only its standard streams works with a limit of 7 and fails at 6.
constexpr rlim_t kOpenedByARun = 4;

// The process's open files, or nothing if they cannot be counted; all it may open when not even
// the folder that lists them can be.
std::optional<rlim_t> OpenFileCount() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return errno == EMFILE ? std::optional(limit.rlim_cur) : std::nullopt;
    }
    rlim_t count = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    closedir(folder);
    return count > 0 ? std::optional(count - 1) : std::nullopt; // less the folder's own
}

// Those the program was started with (standard streams, whatever its parent passed on), counted
// before any of its own is open: a run needs them and its own.
const std::optional<rlim_t> openAtStart = OpenFileCount();

} // namespace

std::optional<std::string> TooFewOpenFiles(const std::string& doing) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    const std::optional<rlim_t> open = OpenFileCount();
    if (!open || (*open < limit.rlim_cur && limit.rlim_cur - *open >= kEnoughFree)) {
        return std::nullopt;
    }
    const rlim_t need = std::max(openAtStart.value_or(3) + kOpenedByARun, limit.rlim_cur + 1);
    return "Too few files may be open at once " + doing + ": the limit (ulimit -n) is " +
           std::to_string(limit.rlim_cur) + "; allow at least " + std::to_string(need);
}
