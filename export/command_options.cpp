// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/command_options.h"

#include <cstddef>
#include <iterator>

#include "output/export_lengths.h"
#include "sheet/sheet_export.h"

namespace {

// Holds the command's own options in one table and answers questions about them by key. Each row
// carries its help as a function, so text that depends on other tables, such as the DXF versions
// or a sheet's default margin, is put together when the help is asked for. CommandOption uses the
// key as the row number, which a compile-time check of the row order allows, and OptionName builds
// on it. The DXF version names come from kDxfVersions for the help, the lookup and the refusal
// alike, so the three agree on what is accepted.
std::string Default(const std::string& value) {
    return " (default " + value + ")";
}

// A length in points as an option takes it: "10mm".
std::string LengthAsTyped(double points) {
    // No space before the unit: the default in the help can be typed back as it stands.
    return Shown(points / kPointsPerMillimetre) + "mm";
}

// The versions as a sentence lists them: "R12 or R2000".
std::string DxfVersionList() {
    std::string list;
    for (std::size_t k = 0; k < std::size(kDxfVersions); ++k) {
        if (k > 0) {
            // The separator goes before a name, so the last one gets " or ": two names give "A or
            // B", three "A, B or C".
            list.append(k + 1 == std::size(kDxfVersions) ? " or " : ", ");
        }
        list.append(kDxfVersions[k].Name);
    }
    return list;
}

// Rows stand in the order of TCommandKey, and a new key needs its row at the same place. The
// lambdas capture nothing, so they convert to plain function pointers and the table stays
// constexpr although the texts are strings.
constexpr TCommandOption kCommandOptions[] = {
    {TCommandKey::TextAsPaths, "text-as-paths", "", "", TCommandUse::Both,
     [] {
         return std::string("SVG and PDF: every label as glyph outlines instead of text, and "
                            "lines cut where a label's box covers them (for cutters); DXF and "
                            "HPGL: labels as outlines instead of single strokes");
     }},
    {TCommandKey::TextAsStrokes, "text-as-strokes", "", "", TCommandUse::Both,
     [] {
         return std::string(
             "SVG and PDF: every label as single strokes in the Hershey simplex Roman font, "
             "drawn with the ticks' pen at the label's place and cap height, and lines cut where "
             "a label's box covers them (for engravers); not with --text-as-paths. A character "
             "that font lacks (it holds ASCII alone) is an error");
     }},
    {TCommandKey::DxfVersion, "dxf-version", "", "VERSION", TCommandUse::Both,
     [] {
         // The default named here is the first entry of kDxfVersions, while an export without the
         // option uses what its DxfVersion field starts with: the two must be kept equal.
         return "the DXF file's version: " + DxfVersionList() + Default(kDxfVersions[0].Name) +
                "; R12 is read by every laser's and engraver's importer, R2000 has "
                "lightweight polylines";
     }},
    {TCommandKey::Sheet, "sheet", "", "TABLE", TCommandUse::SheetOnly,
     [] {
         return std::string(
             "a sheet: every scale of the table TABLE on PDF pages (or one page of an SVG, a DXF "
             "file or an HPGL plot), each at its true size and exactly as its own export draws "
             "it, in the table's order. TABLE "
             "is a CSV file (comma or semicolon separated, UTF-8), an .ods or .xlsx spreadsheet "
             "(FILE.ods:SHEET for a sheet other than the first) or - for standard input. A "
             "header row names the columns (below), then one scale a row");
     }},
    {TCommandKey::Page, "page", "", "SIZE", TCommandUse::SheetOnly,
     [] {
         return "the sheet's page: " + NamedPageList(true) +
                ", or WIDTHxHEIGHT in mm, cm, in or pt";
     }},
    {TCommandKey::Margin, "margin", "", "LENGTH", TCommandUse::SheetOnly,
     [] { return "around the page's edges" + Default(LengthAsTyped(TSheetExport{}.Margin)); }},
    {TCommandKey::Gap, "gap", "", "LENGTH", TCommandUse::SheetOnly,
     [] { return "between the scales" + Default(LengthAsTyped(TSheetExport{}.Gap)); }},
    {TCommandKey::CutMarks, "cut-marks", "", "", TCommandUse::SheetOnly,
     [] { return std::string("thin marks at the corners of each scale's drawing area"); }},
    {TCommandKey::Output, "output", "o", "FILE", TCommandUse::Always,
     [] {
         return "the file to write, ending in " + ExtensionList() +
                " (a sheet: " + ExtensionList(kSheetFormats) + ")";
     }},
    {TCommandKey::Help, "help", "", "", TCommandUse::Always,
     [] { return std::string("show this help and exit"); }},
    {TCommandKey::Version, "version", "", "", TCommandUse::Always,
     [] { return std::string("show the version and exit"); }},
};

constexpr bool CommandOptionsInKeyOrder() {
    for (std::size_t k = 0; k < std::size(kCommandOptions); ++k) {
        // Row k must hold the key whose value is k: Sheet is 3, so its row is the fourth.
        if (static_cast<std::size_t>(kCommandOptions[k].Key) != k) {
            return false;
        }
    }
    return true;
}
// Two rows swapped would stop the build here instead of giving one option the name and help of
// another.
static_assert(CommandOptionsInKeyOrder());

} // namespace

std::span<const TCommandOption> CommandOptions() {
    return kCommandOptions;
}

const TCommandOption& CommandOption(TCommandKey key) {
    // No search and no bounds check: this relies on the order asserted above.
    return kCommandOptions[static_cast<std::size_t>(key)];
}

std::string OptionName(TCommandKey key) {
    return "--" + std::string(CommandOption(key).Option);
}

std::optional<TDxfVersion> DxfVersionNamed(std::string_view text) {
    // Both sides are lowered, so "r2000" finds "R2000" however the table spells it.
    const std::string lower = ToLowerAscii(text);
    for (const TDxfVersionName& known : kDxfVersions) {
        if (lower == ToLowerAscii(known.Name)) {
            return known.Version;
        }
    }
    return std::nullopt;
}

std::string DxfVersionRefusal(std::string_view name, std::string_view given) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "'" + a string.
    std::string refusal(name);
    // With `name` "--dxf-version" and `given` "R14" this reads: --dxf-version wants R12 or R2000,
    // not 'R14'.
    return refusal.append(" wants ")
        .append(DxfVersionList())
        .append(", not '")
        .append(given)
        .append("'");
}
