// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/custom_scale_entries.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "rendering/plain_number.h"
#include "rendering/point_table_file.h"
#include "scale/scale_number.h"

namespace {

// Turns the typed texts of a scale into the numeric models the mark computation takes.
// ScaleMarksOfEntries converts the rotation angle, then follows entries.Custom to either the
// custom model or the Hz/RPM parameters. A custom scale takes one of three routes: a switch, a
// calibration table, or a taper with a law and its readings. The small readers above the public
// functions each parse one setting and throw through a refusal naming it, so a model is returned
// only once the settings of its route have passed.
constexpr int kMaxMinor = 99;
// Far more numbered marks than any knob has room for; bounds the work a long list makes.
constexpr std::size_t kMostLabels = 360;
// Together with the check that a switch spans less than a turn, 100 positions leave 99 gaps and so
// a step below about 3.64 degrees.
constexpr int kMaxSwitchPositions = 100;
constexpr long double kFullTurn = 360;
// Tables and the M of log:M are typed in percent while the taper model holds fractions: log:15 is
// stored as 0.15.
constexpr long double kPercent = 100;

// The log taper's track percentage at mid-rotation: a part of 50 % is linear, and the two-segment
// law needs some track on either side.
constexpr long double kFewestLogPercent = 1;
constexpr long double kMostLogPercent = 49;

std::string Quoted(std::string_view given) {
    std::string quoted;
    quoted.reserve(given.size() + 2);
    return quoted.append("'").append(given).append("'");
}

// Being noreturn, it lets callers dereference an optional right after the check that refuses an
// empty one.
[[noreturn]] void Refuse(std::string_view setting, std::string_view given, const std::string& why) {
    throw EScaleSetting(std::string(setting) + " " + Quoted(given) + ": " + why);
}

// Trims as well as lowers, so " Log:15 " compares as "log:15". Only A to Z change, whatever the
// locale; the bytes of other UTF-8 characters pass through as they are.
std::string Lower(std::string_view text) {
    std::string lower(Trimmed(text));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return lower;
}

// The number must fill the whole trimmed text and lie within min and max, both included. "5.5"
// stops at the point and gives nullopt, as do an empty text, "+5" and a value too large for int.
std::optional<int> ReadWholeNumber(std::string_view text, int min, int max) {
    text = Trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// Tries the keywords first and takes anything else that is not blank as the path of a table file,
// so a mistyped keyword is reported as a file that cannot be read.
TTaper ReadTaper(const std::string& given) {
    const std::string lower = Lower(given);
    TTaper taper;
    if (lower == "linear") {
        return taper;
    }
    for (const auto& [name, kind] :
         {std::pair{std::string_view("log:"), TTaperKind::Log},
          std::pair{std::string_view("revlog:"), TTaperKind::ReverseLog}}) {
        // The match is at the start of the text, so "revlog:20" cannot be taken for "log:" and the
        // order of the two pairs does not matter.
        if (lower.starts_with(name)) {
            const std::optional<long double> m = ReadPlainNumber(lower.substr(name.size()));
            if (!m || !(*m >= kFewestLogPercent && *m <= kMostLogPercent)) {
                Refuse("taper", given,
                       "M is the track's percentage at mid-rotation, a number from 1 to 49");
            }
            taper.Kind = kind;
            taper.Middle = *m / kPercent;
            return taper;
        }
    }
    if (Trimmed(given).empty()) {
        Refuse("taper", given, "a taper is linear, log:M, revlog:M or a file of measured points");
    }
    taper.Kind = TTaperKind::Table;
    // The path is the text as given, not the lowered copy, because file names may differ by case
    // alone.
    const auto rows = ReadPointTableFile(given, "taper");
    for (const auto& [rotation, track] : rows) {
        taper.Points.push_back({rotation / kPercent, track / kPercent});
    }
    const auto& p = taper.Points;
    // The size test comes first because front and back need a row to exist. Comparing with 0 and 1
    // exactly is sound here, since 0 / 100 and 100 / 100 have no rounding error.
    const bool ends = p.size() >= 2 && p.front().Rotation == 0 && p.front().Track == 0 &&
                      p.back().Rotation == 1 && p.back().Track == 1;
    // Strict growth in both columns gives each track value a single rotation. Rows 0,0 then 50,15
    // then 50,20 then 100,100 fail because rotation 50 repeats.
    bool increasing = true;
    for (std::size_t k = 1; k < p.size(); ++k) {
        increasing = increasing && p[k].Rotation > p[k - 1].Rotation && p[k].Track > p[k - 1].Track;
    }
    if (!increasing || !ends) {
        Refuse("taper", given,
               "a taper table's rows are rotation %,track % from 0,0 to 100,100, both strictly "
               "increasing");
    }
    return taper;
}

// The value `given` names among `names`, in any case; else the refusal naming `setting` and every
// name: "law must be linear, reciprocal, exponential or db, not 'x'".
template <typename TValue, std::size_t N>
TValue ReadName(const char* setting, const TSettingName<TValue> (&names)[N],
                const std::string& given) {
    // Only the typed text is lowered, so the names in the table must be in lower case to be found.
    const std::string lower = Lower(given);
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        if (lower == names[i].Name) {
            return names[i].Value;
        }
        // The list grows while the search runs, so it is complete when no name matched. Three
        // names get "", ", " and " or " before them: "linear, log or reciprocal".
        list += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(names[i].Name);
    }
    throw EScaleSetting(std::string(setting) + " must be " + list + ", not " + Quoted(given));
}

TLaw ReadLaw(const std::string& given) {
    return ReadName("law", kLawNames, given);
}

TCalibrationDomain ReadDomain(const std::string& given) {
    return ReadName("calibration_scale", kCalibrationScaleNames, given);
}

// Readings and law must agree: every law but db needs them, and db refuses them. With db and a
// blank text the model's readings keep their initial values.
void ReadReadings(const TCustomScaleEntries& e, TLaw law, TCustomScale& scale) {
    const bool wanted = law != TLaw::Db;
    if (Trimmed(e.Readings).empty()) {
        if (wanted) {
            throw EScaleSetting("readings missing: the " + Lower(e.Law) +
                                " law needs readings A:B, the readings at zero and at the "
                                "nominal resistance");
        }
        return;
    }
    if (!wanted) {
        Refuse("readings", e.Readings, "a db law takes no readings");
    }
    const std::size_t colon = e.Readings.find(':');
    const std::optional<long double> a =
        colon == std::string::npos ? std::nullopt : ReadPlainNumber(e.Readings.substr(0, colon));
    // Without the npos test, colon + 1 would wrap to 0 and the whole text would be read as B. A
    // second colon stays in this half, so "1:2:3" fails on "2:3".
    const std::optional<long double> b =
        colon == std::string::npos ? std::nullopt : ReadPlainNumber(e.Readings.substr(colon + 1));
    if (!a || !b) {
        Refuse("readings", e.Readings,
               "readings are A:B, the readings at zero and at the nominal resistance (1:10)");
    }
    scale.ReadingAtZero = *a;
    scale.ReadingAtNominal = *b;
    // Whether the law can take them is the model's to say (custom_scale.h).
}

void ReadCalibration(const TCustomScaleEntries& e, TCustomScale& scale) {
    // The name is read before the file is opened, so an unknown calibration scale is reported
    // first, whatever state the file is in.
    scale.CalibrationDomain = ReadDomain(e.CalibrationScale);
    const auto rows = ReadPointTableFile(e.Calibration, "calibration");
    for (const auto& [angle, reading] : rows) {
        scale.Calibration.push_back({angle, reading});
    }
    const auto& p = scale.Calibration;
    // The loop below compares p[1] with p[0] to find the direction, so two rows must be there.
    if (p.size() < 2) {
        Refuse("calibration", e.Calibration, "a calibration needs at least two angle,reading rows");
    }
    const bool inverse = scale.CalibrationDomain != TCalibrationDomain::Linear;
    for (std::size_t k = 0; k < p.size(); ++k) {
        // The sign test alone would let 0 through after a negative first reading, since neither is
        // above 0; hence the separate test. Neither a logarithm nor a reciprocal exists at 0.
        if (inverse && !((p[k].Reading > 0) == (p[0].Reading > 0) && p[k].Reading != 0)) {
            Refuse("calibration", e.Calibration,
                   "a " + Lower(e.CalibrationScale) +
                       " calibration scale needs readings of one sign, none of them 0");
        }
        if (k == 0) {
            continue;
        }
        if (!(p[k].Angle > p[k - 1].Angle)) {
            Refuse("calibration", e.Calibration, "the angles must be strictly increasing");
        }
        // The first two rows set the direction for all. Readings 1, 5, 3 count as rising and fail
        // at 3; two equal first readings count as falling and fail at once, as neither is below
        // the other.
        const bool rising = p[1].Reading > p[0].Reading;
        if (!(rising ? p[k].Reading > p[k - 1].Reading : p[k].Reading < p[k - 1].Reading)) {
            Refuse("calibration", e.Calibration,
                   "the readings must rise or fall all along, for each to have one angle");
        }
    }
}

// Anything but auto is split at commas, and each item becomes one label in the order typed. An
// empty item is refused even on a switch, so a blank text or a trailing comma is an error.
void ReadLabels(const TCustomScaleEntries& e, TCustomScale& scale, bool isSwitch) {
    if (Lower(e.Labels) == "auto") {
        scale.AutoLabels = true;
        return;
    }
    scale.AutoLabels = false;
    std::string_view rest = e.Labels;
    // Counts every item from 1, those with their own value included: on a switch "Off,5=Hi,On"
    // gives the values 1, 5 and 3.
    int position = 0;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = Trimmed(rest.substr(0, comma));
        ++position;
        const std::size_t equals = item.find('=');
        // The text starts as the whole item, so a plain "10k" marks the value 10000 and still
        // reads "10k".
        TMarkLabel label{0, std::string(item)};
        std::optional<long double> value;
        // Only the first equals sign splits, so "1=a=b" labels the value 1 with "a=b".
        if (equals != std::string_view::npos) {
            value = ReadPlainNumber(item.substr(0, equals));
            label.Text = std::string(Trimmed(item.substr(equals + 1)));
        } else {
            value = ReadPlainNumber(item);
        }
        // A number typed for a switch keeps its own value instead of the position. An item with an
        // equals sign gets no such fallback: "x=Hi" is refused, because x was meant as a value.
        if (!value && isSwitch && equals == std::string_view::npos) {
            value = position; // a switch's position stands for what its text reads
        }
        if (!value || item.empty()) {
            Refuse("labels", e.Labels,
                   "item " + Quoted(item) +
                       " is no value: a list of values (1,2,5,10k) or value=text pairs (0=Off)");
        }
        label.Value = *value;
        scale.Labels.push_back(std::move(label));
        // Tested after each addition, so 360 items pass and the 361st ends the loop.
        if (scale.Labels.size() > kMostLabels) {
            Refuse("labels", e.Labels,
                   "more than " + std::to_string(kMostLabels) + " items, more than a knob holds");
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest = rest.substr(comma + 1);
    }
}

} // namespace

// A switch text that is not blank wins over a calibration, and a calibration over taper, law and
// readings. The settings of a route not taken are not looked at, so they cannot cause a refusal.
TCustomScale ConvertCustomScale(const TScaleEntries& entries, float potAngle) {
    TCustomScale scale;
    scale.PotAngle = potAngle;
    scale.PotMinRes = ConvertScaleNumber(entries.PotMinRes);
    scale.PotMaxRes = ConvertScaleNumber(entries.PotMaxRes);
    scale.PotNomRes = ConvertScaleNumber(entries.PotNomRes);
    scale.MechLimits = entries.MechLimits;
    scale.Caption = entries.MarkingsCaption;

    const TCustomScaleEntries& e = entries.CustomScale;
    if (!Trimmed(e.Switch).empty()) {
        const std::optional<int> positions = ReadWholeNumber(e.Switch, 2, kMaxSwitchPositions);
        if (!positions) {
            Refuse("switch", e.Switch,
                   "a switch has a whole number of positions from 2 to " +
                       std::to_string(kMaxSwitchPositions));
        }
        const std::optional<long double> step = ReadPlainNumber(e.Step);
        // The gaps are one fewer than the positions: 12 positions at 30 degrees span 330 and pass,
        // while 13 span 360 and are refused, as the last detent would fall on the first.
        if (!step || !(*step > 0) || !(*step * (*positions - 1) < kFullTurn)) {
            Refuse("step", e.Step,
                   "a switch of " + std::to_string(*positions) +
                       " positions needs the degrees between two detents, more than 0 and "
                       "less than a turn in all");
        }
        scale.SwitchPositions = *positions;
        scale.SwitchStep = *step;
        ReadLabels(e, scale, true);
        // A switch is finished here, so the unnumbered marks setting is not read for it.
        return scale;
    }
    if (!Trimmed(e.Calibration).empty()) {
        ReadCalibration(e, scale);
    } else {
        scale.Taper = ReadTaper(e.Taper);
        scale.Law = ReadLaw(e.Law);
        // Must follow the law's conversion, since the law decides whether readings are required or
        // refused.
        ReadReadings(e, scale.Law, scale);
    }
    ReadLabels(e, scale, false);
    const std::optional<int> minor = ReadWholeNumber(e.Minor, 0, kMaxMinor);
    if (!minor) {
        Refuse("minor", e.Minor,
               "the unnumbered marks between two numbered ones, a whole number from 0 to " +
                   std::to_string(kMaxMinor));
    }
    scale.Minor = *minor;
    return scale;
}

std::vector<TScaleMark> ScaleMarksOfEntries(const TScaleEntries& entries,
                                            std::vector<std::string>& warnings) {
    const float potAngle = ConvertScaleNumber(entries.PotAngle);
    // Only this branch is given the warnings list; an Hz/RPM scale leaves it untouched.
    if (entries.Custom) {
        return ComputeCustomMarks(ConvertCustomScale(entries, potAngle), warnings);
    }
    return ComputeScaleMarks(ConvertScaleParameters(entries, potAngle));
}

TScaleParameters ConvertScaleParameters(const TScaleEntries& entries, float potAngle) {
    TScaleParameters parameters{};
    parameters.PotAngle = potAngle;
    parameters.PotMinRes = ConvertScaleNumber(entries.PotMinRes);
    parameters.PotMaxRes = ConvertScaleNumber(entries.PotMaxRes);
    parameters.PotNomRes = ConvertScaleNumber(entries.PotNomRes);
    parameters.MarkingsIndex = entries.MarkingsIndex;
    parameters.MarkingsCaption = entries.MarkingsCaption;
    parameters.MechLimits = entries.MechLimits;
    return parameters;
}
