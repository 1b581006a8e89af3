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

// A file about to be replaced by new bytes. Opening does, before any work is spent on the bytes,
// everything that can fail early: the target must not be a folder, an existing target must be
// writable by the user (as for any program that opens it for writing), and a new temporary file is
// created beside it (same folder, so the final step is a rename on one file system), which proves
// that the folder exists and takes files. Committing writes the bytes, flushes them to the disk,
// gives the new file the existing file's permissions (and owner and group where the system lets
// us) and renames it over the target: a reader sees the old file or the whole new one, never a
// part. A new target gets the usual permissions for the user's umask.
//
// A symbolic link at the target is replaced by the new file, not written through: the file
// written is always the one named, in the folder named, whatever a link planted there points at.
// The temporary name is created exclusively and never through a symbolic link.
//
// Any failure throws EWriteError and leaves no temporary file; the target keeps what it had.
class TFileReplacement {
public:
    explicit TFileReplacement(const std::string& path);
    ~TFileReplacement(); // removes the temporary file unless it was committed

    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    void Commit(std::string_view bytes);

private:
    void Discard();

    std::string path_, folder_, temporary_;
    int fd_ = -1;
};

// Opens and commits at once.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// From now on SIGINT, SIGTERM and SIGHUP first remove the temporary file of a replacement in
// progress, then end the program as they would have. A signal the program was started to ignore
// stays ignored.
void RemoveTemporaryFileOnSignals();
