// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The full stop the window's error box adds to a message, shared with the export program.

#include <string>

#include <gtest/gtest.h>

#include "errors/error_text.h"

namespace {

TEST(ErrorText, AddsAFullStopAfterACharacterAboveIt) {
    struct TCase {
        std::string Message, Shown;
    };
    const TCase cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"'12,5' is not a valid floating point value",
         "'12,5' is not a valid floating point value."},
        {"", ""},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},             // '!' lies below '.'
        {"(see above)", "(see above)"}, // so does ')'
        {"a path/", "a path/."},        // '/' lies just above '.'
        {"Not enough: 42", "Not enough: 42."},
        {"Why?", "Why?."}, // '?' lies above '.': the rule is by code, not by sense
        {"ends in \xC3\xA9", "ends in \xC3\xA9."}, // a character beyond ASCII lies above '.'
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(MessageWithFullStop(c.Message), c.Shown) << c.Message;
    }
}

} // namespace
