// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Numbers written in fixed notation, as short as their value allows: the figures of a message,
// the coordinates of an SVG or a PDF.

#include <string>

// `value` with at most `decimals` decimals and a point in every locale (messages are English,
// files are read by programs): trailing zeros after the point go, and so does a point left
// bare. A number that shows as zero is "0", never "-0", whichever side of zero it came from.
std::string FixedPointText(double value, int decimals);

// The same shortening for a fixed-notation text written by someone else ("12.50" is "12.5",
// "-0.000" is "0").
std::string TrimmedFixedPoint(std::string text);
