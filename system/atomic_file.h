// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Replacing a whole file so that nobody ever sees half of it, and an interrupted run leaves
// nothing behind.

#include <string>
#include <string_view>

#include "errors/exceptions.h"

// A file that could not be written; the message names the file and the system's reason.
class EWriteError : public Exception {
    using Exception::Exception;
};

// Where the new bytes wait until they replace the target. Unnamed is the rule; Named is what a
// file system that has no unnamed files gets, and what tests ask for to reach that path.
enum class TTemporaryFile { Unnamed, Named };

// A file about to be replaced by new bytes. Opening does, before any work is spent on the bytes,
// everything that can fail early: the target must be a regular file, a symbolic link or a new
// name (a folder, a FIFO, a device or a socket is refused), an existing target must be writable
// by the user (as for any program that opens it for writing), and a new file is created in the
// target's folder (same file system, so the final step is a rename), which proves that the folder
// exists and takes files. That file has no name: however the program ends before the commit, even
// by SIGKILL, the system removes it. Committing writes the bytes, flushes them to the disk, gives
// the new file the existing file's permissions (and owner and group where the system lets us),
// links it under a temporary name and at once renames that over the target: a reader sees the old
// file or the whole new one, never a part. A SIGKILL landing between the link and the rename
// leaves the complete file under its hidden name (.NAME.XXXXXXXX.tmp); the next replacement of the
// same target removes such leftovers of the user's.
// A new target gets the usual permissions for the user's umask.
//
// A symbolic link at the target is replaced by the new file, not written through: the file
// written is always the one named, in the folder named, whatever a link planted there points at.
// This is why it is not QSaveFile, which writes through a link to the link's target.
//
// Where the file system has no unnamed files, the file gets a hidden name beside the target from
// the start, created exclusively, never through a symbolic link, and readable by the user alone
// until the commit gives it its permissions just before the rename; the usual ending signals
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2) first remove it, then
// end the program as they would have; only SIGKILL can leave it.
//
// A write over the user's file size limit (ulimit -f) fails as "File too large" instead of
// killing the program: creating a replacement ignores SIGXFSZ for the whole process.
//
// Any failure throws EWriteError and leaves no temporary file; the target keeps what it had.
class TFileReplacement {
public:
    explicit TFileReplacement(const std::string& path,
                              TTemporaryFile kind = TTemporaryFile::Unnamed);
    ~TFileReplacement(); // drops the new bytes unless they were committed

    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    void Commit(std::string_view bytes);

private:
    void CreateNamed();
    void LinkAndRename();
    void Discard();
    // Throws the write error for `error` (-1: what is at the target), leaving nothing behind.
    [[noreturn]] void Fail(int error, bool inFolder = false);

    std::string path_, folder_, name_;
    std::string temporary_; // the named temporary file, relative to the folder
    int folderFd_ = -1;
    int fd_ = -1;
};

// Removes the named temporary file of a replacement under way, if there is one, for a program
// that must end at once. Async-signal-safe: it only unlinks a name set aside beforehand.
void RemoveUnfinishedTemporary() noexcept;

// Opens and commits at once.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
