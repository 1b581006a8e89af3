// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The window short of memory. Where a step fails in code of ours, the error box says "Not enough
// memory …" and the window goes on. Qt, though, cannot go on after some of its own failures: a
// thread it could not start is one it then waits for forever (the session bus connection at
// start-up, the helpers of its threaded painting), a display connection it could not set up waits
// on its reader thread, and a fatal message of its own aborts. There
// the program ends as the export program does, with its one line on standard error and status 1
// (EndCrashesForLackOfMemoryCleanly does the same for a crash while the address space is
// exhausted).

// The C library gives each thread that allocates an arena of its own, reserving 64 MiB of address
// space for it: under an address-space limit (ulimit -v) that reservation, not memory in use, then
// decides whether the next thread can start, so a higher limit could fail where a lower one did
// not. The window's few threads share one arena instead. Called before any thread is started.
void AllocateInOneArena();

// Put over the message handler now in place, which it passes every message on to; put again after
// that handler has been replaced.
void EndWhereQtCannotGoOnForLackOfMemory();

// Qt's raster painting hands large fills to the threads of the global thread pool and waits for
// them; a thread that cannot be started then would freeze the window for good. One such thread is
// started now, while memory is plentiful, and kept for the whole run: later painting never starts
// another. Needs the application object; ends the start-up.
void KeepThePaintingThreadReady();
