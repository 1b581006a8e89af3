// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/export_lengths.h"

#include <charconv>
#include <cmath>

#include "output/fixed_point.h"
#include "paint/bitmap.h"
#include "scale/scale_geometry.h"

namespace {

// Reads the lengths, pixel sizes and page sizes a user types, and words measures and limits for
// messages. Typed lengths and page measures are put in lower case, split into digits and unit, and
// checked strictly before conversion; what does not fit comes back as an empty optional, without a
// reason. Units meet in inches: dividing by a unit's count per inch gives inches, and multiplying
// by kPointsPerInch gives points. The split parts are views into the lowered copy, so each reader
// keeps that copy in a variable until it is done.
struct TUnit {
    std::string_view Name;
    double PerInch;
};
// Names are in lower case because the text is lowered before the search. None is the ending of
// another, so their order does not matter.
constexpr TUnit kUnits[] = {{"mm", kMillimetresPerInch},
                            {"cm", kMillimetresPerInch / 10},
                            {"in", 1},
                            {"pt", kPointsPerInch}};

// Digits with at most one point, in lower case, and the unit it ends in (millimetres without one).
struct TNumberAndUnit {
    std::string_view Number;
    double PerInch;
};
TNumberAndUnit SplitUnit(std::string_view lower) {
    for (const TUnit& unit : kUnits) {
        // The text must be longer than the unit, so "mm" alone stays whole and is then refused as
        // a number. Spaces are not removed: "10 mm" leaves "10 ", which is refused too.
        if (lower.size() > unit.Name.size() && lower.ends_with(unit.Name)) {
            lower.remove_suffix(unit.Name.size());
            return {lower, unit.PerInch};
        }
    }
    return {lower, kMillimetresPerInch};
}

std::optional<double> ReadPlainNumber(std::string_view number) {
    // Checked first because from_chars would also take a minus sign, an exponent, "inf" and "nan".
    // ".5" and "5." pass; "1.2.3" does not.
    if (number.empty() || number.find_first_not_of("0123456789.") != std::string_view::npos ||
        number.find('.') != number.rfind('.') || number == ".") {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Changes only A to Z, whatever the locale, and leaves the bytes of other UTF-8 letters alone.
std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

std::optional<int> ReadCount(std::string_view text, int min, int max) {
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Tested after every digit, so a long row of digits stops early and cannot overflow: with
        // a `max` of 100, "1000000" ends at 1000. Leading zeros are accepted.
        if (value > max) {
            return std::nullopt;
        }
    }
    if (value < min) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// "25.4", "2.54cm" and "72pt" all give 1 inch. Zero is accepted here; a caller that cannot use it
// has to refuse it.
std::optional<double> ReadLengthInInches(std::string_view text) {
    const std::string lower = ToLowerAscii(text);
    const TNumberAndUnit split = SplitUnit(lower);
    const std::optional<double> value = ReadPlainNumber(split.Number);
    if (!value) {
        return std::nullopt;
    }
    return *value / split.PerInch;
}

std::optional<TDrawingSize> ReadDrawingSize(std::string_view text) {
    // Splits at the first x; a second one falls into the height, where ReadCount refuses it.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> width = ReadCount(text.substr(0, x), 1, kMaxRasterSide);
    const std::optional<int> height = ReadCount(text.substr(x + 1), 1, kMaxRasterSide);
    if (!width || !height) {
        return std::nullopt;
    }
    return TDrawingSize{*width, *height};
}

std::string DrawingSizeWanted() {
    return "WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxRasterSide) + " pixels";
}

// Returns the dpi with an empty message, or 0 with the reason. A radius of 200 pixels gives a ring
// of 399, and at 40 mm, about 1.575 inches, that takes some 253.4 dpi.
TRingDpi DpiForRingDiameter(TDrawingSize area, double inches, const std::string& name,
                            const std::string& given) {
    // The outer ring's line runs through the middle of pixels 2R apart at its outer edge:
    // 2R - 1 pixels across at its centre (see PageEllipse).
    const int radius = ComputeScaleLayout(area.Width, area.Height).Radius;
    if (radius < 1) {
        return {0, name + " needs a drawing area at least 5 pixels wide, which has an outer ring"};
    }
    const double dpi = (2.0 * radius - 1) / inches;
    // Written as a negation so that NaN is refused as well. A length of zero gives infinity and
    // ends here too.
    if (!(dpi >= kMinDpi && dpi <= kMaxDpi)) {
        return {0, name + " " + given + " would take " + ShownMeasure(dpi) +
                       " dpi for an outer ring of " + std::to_string(2 * radius - 1) +
                       " pixels; the dpi must be " + std::to_string(kMinDpi) + " to " +
                       std::to_string(kMaxDpi)};
    }
    return {dpi, {}};
}

bool FitsPdfPage(TSheetSize points) {
    auto inside = [](double side) { return side >= kMinPdfPoints && side <= kMaxPdfPoints; };
    return inside(points.Width) && inside(points.Height);
}

std::string LargerThanPrintableArea(TSheetSize scaleMm, TSheetSize printableMm, int decimals) {
    return "the scale is " + Shown(scaleMm.Width, decimals) + " x " +
           Shown(scaleMm.Height, decimals) + " mm, larger than the page's printable area of " +
           Shown(printableMm.Width, decimals) + " x " + Shown(printableMm.Height, decimals) + " mm";
}

std::string PdfPageBounds() {
    return Shown(kMinPdfPoints) + " to " + Shown(kMaxPdfPoints) + " points a side";
}

std::string NamedPageList(bool markDefault) {
    std::string list;
    for (const TNamedPage& page : kNamedPages) {
        list.append(list.empty() ? "" : ", ").append(page.Name);
        // Compares addresses to find the table's first row, so `page` has to stay a reference; a
        // copy would never match.
        if (markDefault && &page == &kNamedPages[0]) {
            list += " (default)";
        }
    }
    return list;
}

std::optional<TSheetSize> ReadPageSize(std::string_view text) {
    const std::string lower = ToLowerAscii(text);
    for (const TNamedPage& page : kNamedPages) {
        if (lower == page.Name) {
            return page.Points;
        }
    }
    // One unit at the end serves both sides: "8.5x11in" gives 612 x 792 points, while "10mmx20mm"
    // is refused. Whether a PDF page may have that size is left to FitsPdfPage.
    const TNumberAndUnit split = SplitUnit(lower);
    const std::size_t x = split.Number.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<double> width = ReadPlainNumber(split.Number.substr(0, x));
    const std::optional<double> height = ReadPlainNumber(split.Number.substr(x + 1));
    if (!width || !height || !(*width > 0) || !(*height > 0)) {
        return std::nullopt;
    }
    return TSheetSize{*width / split.PerInch * kPointsPerInch,
                      *height / split.PerInch * kPointsPerInch};
}

std::string Shown(double value, int decimals) {
    return FixedPointText(value, decimals);
}

std::string ShownMeasure(double value) {
    constexpr double kLargest = 1e9;
    constexpr double kSmallest = 0.005; // shows as 0.01 and up
    // This way round, infinity and NaN stop here too instead of reaching the fixed-point text.
    if (!(value <= kLargest)) {
        return "over 10^9";
    }
    if (value > 0 && value < kSmallest) {
        return "under 0.01";
    }
    return Shown(value);
}

// Rounds up to the next hundredth, so a value just over a limit does not read as the limit itself:
// 100.001 shows as 100.01.
std::string ShownOverLimit(double value) {
    return Shown(std::ceil(value * 100) / 100);
}
