// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The full stop the window's error box adds to a message, shared with the export program.

#include <string>

#include <gtest/gtest.h>

#include "errors/error_messages.h"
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

// A quoted text that would turn the sentence around it is isolated; any other stays as it was.
TEST(ErrorMessages, InvalidFloatIsolatesATextThatChangesDirection) {
    struct TCase {
        std::string Text;
        bool Isolated;
    };
    const TCase cases[] = {
        {"abc", false},
        {"12,5x", false},
        {"", false},
        {"\xC3\xA9t\xC3\xA9", false},               // é, left to right
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true}, // Hebrew
        {"12\xD8\xA7", true},                       // an Arabic letter after digits
        {"1\xE2\x80\x8F", true},                    // U+200F RIGHT-TO-LEFT MARK, invisible
        {"\xE2\x80\xAE"
         "abc",
         true},                     // U+202E RIGHT-TO-LEFT OVERRIDE
        {"\xF0\x90\xA4\x80", true}, // U+10900 Phoenician
        {"\xD7", false},            // a lone lead byte is no character
        {"\x80\xE2\x80", false},    // nor are stray and cut sequences
    };
    for (const TCase& c : cases) {
        const std::string expected =
            c.Isolated ? "'\xE2\x81\xA8" + c.Text + "\xE2\x81\xA9'" : "'" + c.Text + "'";
        EXPECT_EQ(ErrorMessages::InvalidFloat(c.Text),
                  expected + " is not a valid floating point value")
            << c.Text;
    }
}

} // namespace
