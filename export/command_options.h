// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The options of knobscale-export that describe the file or the sheet rather than a scale, each
// written down once beside the scale settings' table (output/scale_settings.h).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "output/dxf_document.h"

// The options of the command itself, which describe the file or the sheet rather than a scale.
enum class TCommandKey {
    TextAsPaths,
    TextAsStrokes,
    DxfVersion,
    Sheet,
    Page,
    Margin,
    Gap,
    CutMarks,
    Output,
    Help,
    Version
};

// Which command lines an option belongs to.
enum class TCommandUse { Both, SheetOnly, Always };

struct TCommandOption {
    TCommandKey Key;
    std::string_view Option;    // typed as "--" + Option
    std::string_view Short;     // typed as "-" + Short as well; empty: none
    std::string_view ValueName; // empty: a switch
    TCommandUse Use;
    std::string (*Help)();
};

std::span<const TCommandOption> CommandOptions();
const TCommandOption& CommandOption(TCommandKey key);

// An option as the user types it: "--sheet".
std::string OptionName(TCommandKey key);

// The DXF version a text names, in any ASCII case ("r2000"); nothing for any other text. And the
// refusal of any other text given to `name`.
std::optional<TDxfVersion> DxfVersionNamed(std::string_view text);
std::string DxfVersionRefusal(std::string_view name, std::string_view given);
