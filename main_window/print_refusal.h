// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The print system's answer to the job just handed to it. Qt hands the printed pages to the CUPS
// scheduler and keeps no account of its answer: a queue that rejects jobs, or one removed while
// the print dialog showed it, takes nothing and says nothing. Qt speaks to the scheduler through
// the same client library in the same thread, whose last answer is kept, so it is asked here.

#include <QString>

// Throws Exception naming `printer` and the scheduler's reason when the last request this thread
// made of the print system failed.
void ThrowIfThePrintSystemRefused(const QString& printer);
