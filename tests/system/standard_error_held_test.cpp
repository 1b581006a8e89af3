// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/standard_error_held.h"

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Which open file a descriptor is, by device and inode.
std::pair<dev_t, ino_t> FileOf(int fd) {
    struct stat status {};
    EXPECT_EQ(fstat(fd, &status), 0);
    return {status.st_dev, status.st_ino};
}

std::pair<dev_t, ino_t> StandardErrorFile() {
    return FileOf(STDERR_FILENO);
}

} // namespace

TEST(StandardErrorHeld, KeepsWhatLibrariesPrintAndGivesTheRealOneBack) {
    const auto before = StandardErrorFile();
    TStandardErrorHeld held;
    EXPECT_NE(StandardErrorFile(), before);
    // The program's own last words still reach the user meanwhile.
    EXPECT_EQ(FileOf(UnheldStandardError()), before);
    // Both ways a C library writes there: through stdio and to the descriptor itself.
    std::fprintf(stderr, "Fontconfig error: line %d: cannot get parse buffer\n", 4);
    ASSERT_EQ(write(STDERR_FILENO, "libpng error: Out of memory\n", 28), 28);
    EXPECT_EQ(held.Release(),
              "Fontconfig error: line 4: cannot get parse buffer\nlibpng error: Out of memory\n");
    EXPECT_EQ(StandardErrorFile(), before);
    EXPECT_EQ(UnheldStandardError(), STDERR_FILENO);
    EXPECT_EQ(held.Release(), ""); // once given back, nothing more is held
}

TEST(StandardErrorHeld, DroppedUnreadWhenItEndsWithNoDescriptorLeftOpen) {
    const auto before = StandardErrorFile();
    const int open = static_cast<int>(QDir("/proc/self/fd").entryList(QDir::System).size());
    {
        const TStandardErrorHeld held;
        std::fputs("not for the user\n", stderr);
    }
    EXPECT_EQ(StandardErrorFile(), before);
    EXPECT_EQ(QDir("/proc/self/fd").entryList(QDir::System).size(), open);
    // Programs started later still inherit it.
    EXPECT_EQ(fcntl(STDERR_FILENO, F_GETFD) & FD_CLOEXEC, 0);
}
