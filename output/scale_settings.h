// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The settings of one scale, each written down once: its name as an option and as a column of a
// sheet's table, what it means and its default, how its text becomes a value and what a text that
// is none is told. The command line, the sheet's rows, the help and the checks of the manual page
// and the completion all read this table, so a setting is read one way wherever it is typed.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "output/scale_export.h"

// How many copies of one row a table may ask for: a panel has tens of knobs, a batch of panels
// some thousands; beyond that a mistyped number would only keep the machine busy.
inline constexpr int kMaxSheetCopies = 1000;

// What the settings of one scale have said, each in a part of its own, so the order they are
// given in does not matter; ResolveScale puts the parts together.
struct TScaleChoice {
    TScaleExport Picture;
    int Copies = 1;
    std::optional<std::string> Caption;
    std::optional<double> RingInches; // the ring diameter, and the text it was given as
    std::string RingGiven;
    std::optional<double> HoleInches, OutlineInches; // the cuts' diameters, and their texts
    std::string HoleGiven, OutlineGiven;
};

// The settings of one scale, in the order of kScaleSettings: first those that are columns of a
// sheet's table, in the order its messages list them (which is TSheetColumn's), then those that
// are options only.
enum class TScaleKey {
    Caption,
    Angle,
    Min,
    Max,
    Nominal,
    Markings,
    Limits,
    RingDiameter,
    Hole,
    Outline,
    Size,
    Copies,
    Dpi
};
inline constexpr std::size_t kSheetColumnCount = 12;
using TSheetColumn = TScaleKey; // only the first kSheetColumnCount

struct TScaleSetting {
    TScaleKey Key;
    std::string_view Option;     // typed as "--" + Option; empty: a column only
    std::string_view Column;     // a column of a sheet's table; empty: an option only
    std::string_view ValueName;  // what the option takes, for the help; empty: a switch
    std::string_view Switched;   // a switch: the column's text it stands for
    std::string (*Help)();       // what the option means, with its default
    std::string (*ColumnHelp)(); // what the column holds, with its default; null: as the option
    // Reads `text` into its part of `choice`; false when the text is no value of this setting.
    bool (*Read)(std::string_view text, TScaleChoice& choice);
    // The error wording: why `given`, typed as `name`, is no value of this setting.
    std::string (*Refusal)(std::string_view name, std::string_view given);
};

std::span<const TScaleSetting> ScaleSettings();
const TScaleSetting& ScaleSetting(TScaleKey key);

// The column names of a sheet's table, in TSheetColumn's order.
extern const std::array<std::string_view, kSheetColumnCount> kSheetColumnNames;

// A setting as the user typed it: "--size" on the command line, "size" in a table.
std::string OptionName(TScaleKey key);
std::string ColumnName(TScaleKey key);

// Reads `given`, typed as `name`, into `choice`; returns the problem, or nothing.
std::optional<std::string> ReadSetting(const TScaleSetting& setting, std::string_view name,
                                       std::string_view given, TScaleChoice& choice);

// The scale the settings describe: the caption in the markings' text's place, the dpi that
// prints the ring diameter for the drawing area, `ringName` naming where it was typed, and the
// cuts, which must lie within the drawing area (`holeName` and `outlineName` name where they
// were typed). Returns the problem, or nothing.
std::optional<std::string> ResolveScale(TScaleChoice& choice, std::string_view ringName,
                                        std::string_view holeName, std::string_view outlineName);

// The help's list of the columns of a sheet's table, each with what it holds.
std::string ColumnsHelp();
