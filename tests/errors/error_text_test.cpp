// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How a message is shown: the full stop the window's error box adds, shared with the export
// program, and the escaping that keeps a terminal from obeying what a message repeats.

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
        {"\xE0\x96\x90", false},    // nor an overlong form of a Hebrew letter, which no
                                    // terminal shows as one
    };
    for (const TCase& c : cases) {
        const std::string expected =
            c.Isolated ? "'\xE2\x81\xA8" + c.Text + "\xE2\x81\xA9'" : "'" + c.Text + "'";
        EXPECT_EQ(ErrorMessages::InvalidFloat(c.Text),
                  expected + " is not a valid floating point value")
            << c.Text;
    }
}

TEST(ErrorText, TerminalShowsControlCharactersEscaped) {
    struct TCase {
        std::string Text, Shown;
    };
    const TCase cases[] = {
        {"plain text, 12,5 and 'quotes'", "plain text, 12,5 and 'quotes'"},
        {"\x1B[31mred\x1B[0m", "\\x1B[31mred\\x1B[0m"},
        {"line\nbreak\ttab\rreturn\b\x7F", "line\\x0Abreak\\x09tab\\x0Dreturn\\x08\\x7F"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x9B",
         "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x9B"},
        {"\xC2\x9B"
         "31m C1 \xC2\x85",
         "\\xC2\\x9B31m C1 \\xC2\\x85"}, // CSI and NEL
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},
        {"latin-1 \xE9 and \x9B", "latin-1 \\xE9 and \\x9B"},
        {"overlong \xC0\x9B \xE0\x80\x9B", "overlong \\xC0\\x9B \\xE0\\x80\\x9B"},
        {"cut \xE2\x82", "cut \\xE2\\x82"},
        {"half \xED\xA0\x80 a pair", "half \\xED\\xA0\\x80 a pair"}, // a surrogate
        {"past \xF4\x90\x80\x80", "past \\xF4\\x90\\x80\\x80"},      // beyond U+10FFFF
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(EscapedForTerminal(c.Text), c.Shown);
    }
}

} // namespace
