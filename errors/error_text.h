// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>

// What the user is told when memory ran out in a step that could not say what the memory was for
// (the C++ library's own name for it, "std::bad_alloc", tells the user nothing).
inline constexpr char kNotEnoughMemory[] = "Not enough memory for this picture.";

// The text the user is shown for a failure: the message, with "." appended when the message is
// not empty and its last character's code is greater than that of "." (so "...value" gets one,
// while a message ending in ".", "!", ")" or a space is left as it is).
std::string MessageWithFullStop(const std::string& message);

// A failure at a place in a file, as compilers word it so that an editor can go there:
// "WHERE:LINE: what", or "WHERE: what" for one of the whole file (line 0).
std::string LocatedMessage(const std::string& where, long long line, const std::string& what);

// A text of more than `longest` bytes as its beginning, "…" and its end, as a long entry is shown
// in the window's message box: what a message repeats of a huge argument stays readable, and its
// reason, at the end, stays in it. UTF-8 characters are never cut.
std::string ShortenedInTheMiddle(const std::string& text, std::size_t longest);

// `text` fit for a terminal: control characters (C0, DEL, C1) and bytes that are not UTF-8 are
// shown as \xNN, so a message that repeats the user's text cannot steer the terminal.
std::string EscapedForTerminal(const std::string& text);
