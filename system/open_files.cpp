// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/open_files.h"

#include <cerrno>

#include <dirent.h>
#include <sys/resource.h>

namespace {

// Well above what a run needs at once (fontconfig's nested configuration files, a plugin, the
// table and the new file), so that a failure with fewer free is taken to be for want of them.
constexpr rlim_t kEnoughFree = 16;

// The process's open files, or nothing if they cannot be counted; all it may open when not even
// the folder that lists them can be.
std::optional<rlim_t> OpenFileCount(rlim_t limit) {
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return errno == EMFILE ? std::optional(limit) : std::nullopt;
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

} // namespace

std::optional<std::string> TooFewOpenFiles(const std::string& doing) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    const std::optional<rlim_t> open = OpenFileCount(limit.rlim_cur);
    if (!open || (*open < limit.rlim_cur && limit.rlim_cur - *open >= kEnoughFree)) {
        return std::nullopt;
    }
    return "Too few files may be open at once " + doing + ": the limit (ulimit -n) is " +
           std::to_string(limit.rlim_cur) + "; allow at least " +
           std::to_string(*open + kEnoughFree);
}
