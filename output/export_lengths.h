// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The numbers a user types for an export, read one way wherever they are typed: on the command
// line or in a sheet's table.

#include <optional>
#include <string>
#include <string_view>

#include "output/page_size.h"

// The dpi a picture may have on a page, given or worked out from a ring diameter.
inline constexpr int kMinDpi = 10;
inline constexpr int kMaxDpi = 9600;
// The dpi of a picture nobody asked a size for: a screen's at 100 %.
inline constexpr int kDefaultDpi = 96;

// What PDF readers accept as a page side, in points (1/72 inch).
inline constexpr double kMinPdfPoints = 3;
inline constexpr double kMaxPdfPoints = 14400;

inline constexpr double kPointsPerInch = 72;
inline constexpr double kMillimetresPerInch = 25.4;

// Whether PDF readers accept a page of this size in points; and those bounds for a message,
// "3 to 14400 points a side".
bool FitsPdfPage(TSheetSize points);
std::string PdfPageBounds();

// Why a scale cannot go on a page, sizes in millimetres shown to `decimals` places: "the scale is
// 252.73 x 170.3 mm, larger than the page's printable area of 190 x 277 mm".
std::string LargerThanPrintableArea(TSheetSize scaleMm, TSheetSize printableMm, int decimals);

// ASCII letters in lower case, everything else as it is.
std::string ToLowerAscii(std::string_view text);

// Decimal digits only, `min` to `max`; anything else is no number.
std::optional<int> ReadCount(std::string_view text, int min, int max);

// "30", "30mm", "1.2in", "3cm", "85pt", in inches: digits with at most one point, as a person
// writes a length (no sign, exponent or spaces), a plain number being millimetres. Zero is a
// length here; whoever needs a positive one says so.
std::optional<double> ReadLengthInInches(std::string_view text);

// A drawing area, WIDTHxHEIGHT in pixels, each side 1 to kMaxRasterSide ("x" or "X").
struct TDrawingSize {
    int Width, Height;
};
std::optional<TDrawingSize> ReadDrawingSize(std::string_view text);

// What ReadDrawingSize wants, for a message: "WIDTHxHEIGHT, each 1 to 32767 pixels".
std::string DrawingSizeWanted();

// The dpi at which the outer ring of the drawing area prints `inches` across,
// measured through the middle of its line; or, in Problem, why no dpi within kMinDpi..kMaxDpi
// does, with `name` and `given` naming what the user typed ("--ring-diameter", "30mm").
struct TRingDpi {
    double Dpi = 0;
    std::string Problem; // empty when Dpi holds the answer
};
TRingDpi DpiForRingDiameter(TDrawingSize area, double inches, const std::string& name,
                            const std::string& given);

// The pages a sheet may name, in points, the first being a sheet's page unless it names another.
struct TNamedPage {
    std::string_view Name; // lower case
    TSheetSize Points;
};
inline constexpr TNamedPage kNamedPages[] = {
    {"a4", {210 / kMillimetresPerInch * kPointsPerInch, 297 / kMillimetresPerInch* kPointsPerInch}},
    {"a3", {297 / kMillimetresPerInch * kPointsPerInch, 420 / kMillimetresPerInch* kPointsPerInch}},
    {"a5", {148 / kMillimetresPerInch * kPointsPerInch, 210 / kMillimetresPerInch* kPointsPerInch}},
    {"letter", {8.5 * kPointsPerInch, 11 * kPointsPerInch}},
    {"legal", {8.5 * kPointsPerInch, 14 * kPointsPerInch}},
};

// The names for a help or a message: "a4, a3, a5, letter, legal", with " (default)" after the
// first where `markDefault` says so.
std::string NamedPageList(bool markDefault);

// A page size in points: a named page, or WIDTHxHEIGHT with one unit for both (mm, cm, in or pt;
// mm without one), case as you like. Each side a positive length; the caller bounds it.
std::optional<TSheetSize> ReadPageSize(std::string_view text);

// A number as a person reads it: whole, or with at most `decimals` decimals (see
// FixedPointText).
std::string Shown(double value, int decimals = 2);

// The same for a figure the user's text made and a message repeats: one too large to write
// ("inf" included) is "over 10^9", and a positive one that would show as 0 is "under 0.01".
std::string ShownMeasure(double value);

// An amount over a limit, rounded up so that it never shows as the limit itself: "1.01", not
// "1", for a little over 1.
std::string ShownOverLimit(double value);
