// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// The text the user is shown for a failure: the message, with "." appended when the message is
// not empty and its last character's code is greater than that of "." (so "...value" gets one,
// while a message ending in ".", "!", ")" or a space is left as it is).
std::string MessageWithFullStop(const std::string& message);
