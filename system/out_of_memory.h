// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the export program does when memory runs out: it stops at once, says so in one line and
// ends with status 1, as any other failed run.
//
// Unwinding is no way out of an allocation that failed inside Qt or the spreadsheet reader: they
// are not written to survive an exception thrown through them (a mutex left locked, a half-built
// font list, an exception thrown again from a destructor). Nor does every library survive its
// malloc returning nothing: fontconfig, reading its configuration, has crashed. Nothing is lost by
// stopping: the file being made has no name until it is complete, and a named temporary (where
// the file system has no unnamed files) is removed first.

// Prints kNotEnoughMemory ("Not enough memory for this picture.") as a line on standard error and
// ends the program with status 1. Needs no memory and is safe anywhere, a signal handler or a
// failing allocator included.
[[noreturn]] void EndForLackOfMemory() noexcept;

// Whether the process could not map a few more megabytes now (its address space limit, or the
// system's commit limit, is all but reached): a failure seen then is taken to be for lack of
// memory. Async-signal-safe.
bool AddressSpaceIsShort() noexcept;

// From now on a failed `new` ends the program through EndForLackOfMemory instead of throwing, and
// so does a crash while the address space is short; any other crash stays the crash it is (after
// a named temporary is removed), core dump and all.
void EndCleanlyWhenMemoryRunsOut();

// The same for crashes and for exceptions that leave code which promised none, while a failed
// `new` still throws std::bad_alloc, for a program that reports it and goes on (the window).
void EndCrashesForLackOfMemoryCleanly();
