// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/scale_settings.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "output/export_lengths.h"
#include "paint/bitmap.h"
#include "scale/scale_geometry.h"

namespace {

// The text is put between the quotes as it stands, so a quote inside it is not escaped; the result
// is for a person to read, not to be parsed back.
std::string Quoted(std::string_view given) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "'" + a string when it
    // optimises.
    std::string quoted;
    quoted.reserve(given.size() + 2);
    return quoted.append("'").append(given).append("'");
}

// The sentence the refusals share: with the name "--size" and the text "big" it reads "--size
// wants ..., not 'big'". The name is the caller's, so one sentence serves an option and a column.
std::string Wants(std::string_view name, const std::string& wanted, std::string_view given) {
    return std::string(name) + " wants " + wanted + ", not " + Quoted(given);
}

std::string WholeNumberFrom(int min, int max) {
    return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

// Shared by the help texts and the refusals, so both show a user the same examples.
const char* const kLengthExamples = "30mm, 1.2in, 3cm or 85pt";

// Starts with a space so that it can be appended straight to a description.
std::string Default(const std::string& value) {
    return " (default " + value + ")";
}

// The help quotes its defaults from a default-made TScaleExport, so a default changed in that
// struct changes here too. It is built on the first call and then kept, which leaves the constexpr
// table below free of run-time strings.
const TScaleExport& Defaults() {
    static const TScaleExport defaults;
    return defaults;
}

// The four entry texts stay texts: the drawing converts them as the window does.
template <std::string TScaleEntries::*Entry>
bool ReadEntry(std::string_view text, TScaleChoice& choice) {
    choice.Picture.Entries.*Entry = std::string(text);
    // True for every text, which is why EntryText can leave the refusal null: ReadSetting asks for
    // a refusal only after a false.
    return true;
}

// An entry text is the same setting as an option and as a column, and takes any text.
template <std::string TScaleEntries::*Entry, const char* Description> std::string EntryHelp() {
    return Description + Default(Defaults().Entries.*Entry);
}

// Makes a whole table row from one member of the entries. The null after the help function is the
// column's own help, for which ColumnsHelp then takes the option's; the last null is the refusal,
// which ReadEntry never calls for.
template <std::string TScaleEntries::*Entry, const char* Description>
constexpr TScaleSetting EntryText(TScaleKey key, std::string_view name) {
    return {
        key,    name, name, "TEXT", "", EntryHelp<Entry, Description>, nullptr, ReadEntry<Entry>,
        nullptr};
}

// A custom scale's setting is a text too, converted by the drawing (custom_scale_entries.h); giving
// any of them draws that scale instead of the Hz/RPM one.
template <std::string TCustomScaleEntries::*Entry>
bool ReadCustomEntry(std::string_view text, TScaleChoice& choice) {
    // Set for any text, an empty one too, and no reader here clears it again. ResolveScale goes by
    // it when it drops the Hz or RPM caption.
    choice.Picture.Entries.Custom = true;
    choice.Picture.Entries.CustomScale.*Entry = std::string(text);
    return true;
}

template <std::string TCustomScaleEntries::*Entry, const char* Description>
std::string CustomHelp() {
    // The default comes from a fresh TCustomScaleEntries. A member that starts empty adds nothing,
    // where Default would have written "(default )".
    const std::string given = TCustomScaleEntries{}.*Entry;
    return Description + (given.empty() ? std::string() : Default(given));
}

// Unlike EntryText it takes the option and the column apart, because some differ:
// "calibration-scale" is the option, "calibration_scale" the column. Its refusal is null, so
// ReadCustomEntry must go on accepting every text.
template <std::string TCustomScaleEntries::*Entry, const char* Description>
constexpr TScaleSetting CustomText(TScaleKey key, std::string_view option, std::string_view column,
                                   std::string_view valueName) {
    return {key,     option,
            column,  valueName,
            "",      CustomHelp<Entry, Description>,
            nullptr, ReadCustomEntry<Entry>,
            nullptr};
}

// The descriptions are named arrays because they are passed as template arguments: a pointer given
// there may not point to a string literal, only to an object with static storage such as these.
constexpr char kTaperHelp[] =
    "a scale of another kind: the part's taper, the track fraction along the rotation: linear, "
    "log:M or revlog:M (M % of the track at mid-rotation, 1 to 49), or a CSV file of measured "
    "rotation %,track % rows from 0,0 to 100,100";
constexpr char kLawHelp[] = "a scale of another kind: the circuit's law, the reading at a "
                            "resistance: linear, reciprocal, exponential or db";
constexpr char kReadingsHelp[] =
    "A:B, the readings at zero and at the nominal resistance; needed by the linear, reciprocal "
    "and exponential laws";
constexpr char kCalibrationHelp[] =
    "a scale of another kind from a CSV file of angle,reading rows measured on the knob (degrees "
    "clockwise from straight up, at least two, angles increasing); replaces taper and law";
constexpr char kCalibrationScaleHelp[] =
    "how a calibration's reading runs between its points: linear, log or reciprocal";
constexpr char kLabelsHelp[] =
    "the numbered marks: auto (round values), a list of values drawn as typed (1,2,5,10k) or "
    "value=text pairs (0=Off,1=Low)";
constexpr char kMinorHelp[] =
    "unnumbered marks between two numbered ones, at equal steps of the reading";
constexpr char kSwitchHelp[] = "a rotary switch of N positions instead of a taper and a law, with "
                               "--step and a --labels list of N texts";
constexpr char kStepHelp[] = "a rotary switch's degrees between two detents";

constexpr char kAngleHelp[] = "rotation angle in degrees";
constexpr char kMinHelp[] = "minimum resistance";
constexpr char kMaxHelp[] = "maximum resistance";
constexpr char kNominalHelp[] = "nominal resistance";

// Takes the window's two captions in any ASCII case. A text that matches neither returns false
// with the choice untouched.
bool ReadMarkings(std::string_view text, TScaleChoice& choice) {
    TScaleEntries& entries = choice.Picture.Entries;
    const std::string lower = ToLowerAscii(text);
    for (const int index : {kMarkingsHz, kMarkingsRpm}) {
        if (lower == ToLowerAscii(kFormMarkingsItems[index])) {
            // The index and the caption are set together, and the caption in the table's own
            // spelling rather than the user's. ResolveScale may replace the caption later but
            // leaves the index, so the numbering survives a caption of the user's own.
            entries.MarkingsIndex = index;
            entries.MarkingsCaption = kFormMarkingsItems[index];
            return true;
        }
    }
    return false;
}

// These two words are what ReadLimits accepts and what the help and the refusal name. The Limits
// row also holds kNo beside its option, so that text has to remain one ReadLimits takes.
constexpr const char* kYes = "yes";
constexpr const char* kNo = "no";

bool ReadLimits(std::string_view text, TScaleChoice& choice) {
    const std::string lower = ToLowerAscii(text);
    if (lower != kYes && lower != kNo) {
        return false;
    }
    // Only "yes" or "no" gets this far, so whatever is not "yes" is "no" and leaves the end stops
    // out.
    choice.Picture.Entries.MechLimits = lower == kYes;
    return true;
}

// A caption is drawn as one line of text, as a label is; a line break or another control
// character has no place in it.
bool ReadCaption(std::string_view text, TScaleChoice& choice) {
    if (std::any_of(text.begin(), text.end(), [](char c) {
            // Without the cast, a platform with signed char would see the bytes from 0x80 up as
            // negative, below 0x20, and every caption with an accented UTF-8 letter would be
            // refused. With it, tab (0x09), line feed (0x0A) and DEL (0x7F) are refused and those
            // bytes pass.
            const auto u = static_cast<unsigned char>(c);
            return u < 0x20 || u == 0x7F;
        })) {
        return false;
    }
    // An empty text is still a caption given: the optional then holds an empty string, and
    // ResolveScale asks whether it holds one, not whether there is anything in it.
    choice.Caption = std::string(text);
    return true;
}

bool ReadSize(std::string_view text, TScaleChoice& choice) {
    const std::optional<TDrawingSize> area = ReadDrawingSize(text);
    if (!area) {
        return false;
    }
    choice.Picture.Width = area->Width;
    choice.Picture.Height = area->Height;
    return true;
}

bool ReadDpi(std::string_view text, TScaleChoice& choice) {
    const std::optional<int> dpi = ReadCount(text, kMinDpi, kMaxDpi);
    if (!dpi) {
        return false;
    }
    // Not the last word on the dpi: a ring diameter in the same choice replaces it in
    // ResolveScale, whichever of the two was read first.
    choice.Picture.Dpi = *dpi;
    return true;
}

// The dpi itself waits for the drawing area, which may be given after it.
bool ReadRingDiameter(std::string_view text, TScaleChoice& choice) {
    const std::optional<double> inches = ReadLengthInInches(text);
    // Written as "not greater than zero" so that a NaN is refused along with zero and negative
    // lengths; "<= 0" would let a NaN through.
    if (!inches || !(*inches > 0)) {
        return false;
    }
    choice.RingInches = *inches;
    // The text is kept beside the number so that a problem found later, in ResolveScale, can name
    // the length as the user typed it.
    choice.RingGiven = std::string(text);
    return true;
}

// A cut's diameter: a length, as the ring's is; its size in pixels waits for the dpi.
template <std::optional<double> TScaleChoice::*Inches, std::string TScaleChoice::*Given>
bool ReadCutDiameter(std::string_view text, TScaleChoice& choice) {
    // One reader for the hole and the outline: the template arguments say which pair of members
    // gets the inches and the typed text. Both are set only once the length has proved good.
    const std::optional<double> inches = ReadLengthInInches(text);
    if (!inches || !(*inches > 0)) {
        return false;
    }
    choice.*Inches = *inches;
    choice.*Given = std::string(text);
    return true;
}

std::string RefuseLength(std::string_view name, std::string_view given) {
    return Wants(name, std::string("a length such as ") + kLengthExamples, given);
}

// The circle of `inches` across about the ring's centre, in the scale's pixels; or why it does
// not fit the drawing area, which is all a vector file's page or a sheet's tile shows.
std::optional<std::string> PlaceCut(const TScaleExport& picture, double inches,
                                    std::string_view name, const std::string& given,
                                    double& radius) {
    // The centre comes from the same layout PaintScaleTile uses for its cuts, at the same width
    // and height, so the room measured here is the room the drawn circle has.
    const TScaleLayout layout = ComputeScaleLayout(picture.Width, picture.Height);
    // The distance from the centre to the nearest edge. In an area 200 by 200 with its centre at
    // (100, 90) the four distances are 100, 100, 90 and 110, so a radius of 90 is the most that
    // fits.
    const double room = std::min({layout.CenterX, picture.Width - layout.CenterX, layout.CenterY,
                                  picture.Height - layout.CenterY});
    // Half of the diameter in pixels: 1 inch at 300 dpi is 300 pixels across, a radius of 150. It
    // is stored before the check, so a caller that gets a problem back must not go on to draw the
    // picture.
    radius = inches * picture.Dpi / 2;
    // A circle that just touches the edge still fits. The negated form also refuses a radius that
    // is NaN.
    if (!(radius <= room)) {
        // Both sizes are told in millimetres whatever unit was typed. The largest one undoes the
        // step above: a room of 150 pixels at 300 dpi is 2 * 150 / 300 = 1 inch, shown as 25.4 mm.
        return std::string(name) + " " + given + " is " + ShownMeasure(inches * 25.4) +
               " mm across, larger than the drawing area holds about the ring's centre: at most " +
               Shown(2 * room / picture.Dpi * 25.4) + " mm at " + Shown(picture.Dpi) + " dpi";
    }
    return std::nullopt;
}

bool ReadCopies(std::string_view text, TScaleChoice& choice) {
    const std::optional<int> copies = ReadCount(text, 1, kMaxSheetCopies);
    if (!copies) {
        return false;
    }
    choice.Copies = *copies;
    return true;
}

// The texts are functions, not strings, so the table can be constexpr while its wording is put
// together at run time. That also lets a row's help call OptionName, which reads this same table:
// it runs only when help is asked for, after the table is complete.
constexpr TScaleSetting kScaleSettings[] = {
    {TScaleKey::Caption, "caption", "caption", "TEXT", "",
     [] {
         return std::string("the text drawn in the markings' text's place, one line (default: "
                            "the markings' text; none for a scale of another kind)");
     },
     nullptr, ReadCaption,
     [](std::string_view, std::string_view) {
         // The one refusal here that does not quote the text back: what was refused is a line
         // break or a control character, which would spoil the message as well.
         return std::string(
             "a caption is one line of text, without line breaks or other control characters");
     }},
    EntryText<&TScaleEntries::PotAngle, kAngleHelp>(TScaleKey::Angle, "angle"),
    EntryText<&TScaleEntries::PotMinRes, kMinHelp>(TScaleKey::Min, "min"),
    EntryText<&TScaleEntries::PotMaxRes, kMaxHelp>(TScaleKey::Max, "max"),
    EntryText<&TScaleEntries::PotNomRes, kNominalHelp>(TScaleKey::Nominal, "nominal"),
    {TScaleKey::Markings, "rpm", "markings", "", kFormMarkingsItems[kMarkingsRpm],
     [] {
         return std::string("number the ticks 6 to 60 ") + kCaptionRpm + " instead of 1 to 10 " +
                kCaptionHz;
     },
     [] {
         return std::string(kCaptionHz) + " or " + kCaptionRpm +
                Default(Defaults().Entries.MarkingsCaption);
     },
     ReadMarkings,
     [](std::string_view name, std::string_view given) {
         return std::string(name) + " must be " + kCaptionHz + " or " + kCaptionRpm + ", not " +
                Quoted(given);
     }},
    {TScaleKey::Limits, "no-limits", "limits", "", kNo,
     [] { return std::string("leave out the two end stops"); },
     [] {
         // The option is a bare switch that leaves the stops out, while the column takes a word,
         // so the two need different help.
         return std::string(kYes) + " or " + kNo + ": whether the two end stops are drawn" +
                Default(Defaults().Entries.MechLimits ? kYes : kNo);
     },
     ReadLimits,
     [](std::string_view name, std::string_view given) {
         return std::string(name) + " must be " + kYes + " or " + kNo + ", not " + Quoted(given);
     }},
    {TScaleKey::RingDiameter, "ring-diameter", "ring_diameter", "LENGTH", "",
     [] {
         // The ring diameter and the dpi both settle the same number, hence "not with": the first
         // is turned into the second by ResolveScale.
         return "the dpi that prints the outer ring LENGTH across, measured through the middle "
                "of its line: " +
                std::string(kLengthExamples) + " (a plain number is in mm); not with " +
                OptionName(TScaleKey::Dpi);
     },
     [] {
         return "a length as for " + OptionName(TScaleKey::RingDiameter) +
                ", which sets the scale's dpi (default: " + Shown(Defaults().Dpi) + " dpi)";
     },
     ReadRingDiameter,
     [](std::string_view name, std::string_view given) {
         return Wants(name, std::string("a length such as ") + kLengthExamples, given);
     }},
    {TScaleKey::Hole, "hole", "hole", "LENGTH", "",
     [] {
         return "a shaft hole LENGTH across about the ring's centre, to be cut through: a red "
                "hairline in SVG and PDF, the CUT layer of a DXF, pen 2 of an HPGL plot, an "
                "unplated drilled hole in a KiCad footprint (" +
                std::string(kLengthExamples) + "; a plain number is in mm)";
     },
     [] {
         return "a length as for " + OptionName(TScaleKey::Hole) +
                ": the shaft hole (default: none)";
     },
     ReadCutDiameter<&TScaleChoice::HoleInches, &TScaleChoice::HoleGiven>, RefuseLength},
    {TScaleKey::Outline, "outline", "outline", "LENGTH", "",
     [] {
         return std::string("a round dial's or washer's edge LENGTH across about the ring's "
                            "centre, within the drawing area, to be cut: a red hairline in SVG "
                            "and PDF, cut as the hole is in DXF and HPGL, the board's edge in a "
                            "KiCad footprint");
     },
     [] {
         return "a length as for " + OptionName(TScaleKey::Outline) +
                ": the dial's edge (default: none)";
     },
     ReadCutDiameter<&TScaleChoice::OutlineInches, &TScaleChoice::OutlineGiven>, RefuseLength},
    {TScaleKey::Size, "size", "size", "WIDTHxHEIGHT", "",
     [] {
         return "drawing area in pixels, each side 1 to " + std::to_string(kMaxRasterSide) +
                Default(std::to_string(Defaults().Width) + "x" + std::to_string(Defaults().Height));
     },
     nullptr, ReadSize,
     [](std::string_view name, std::string_view given) {
         return Wants(name, DrawingSizeWanted(), given);
     }},
    {TScaleKey::Copies, "", "copies", "", "", nullptr,
     [] {
         // A column without an option, so its option's help is null and the column's help must be
         // there: ColumnsHelp would otherwise call a null function. OptionName has no use for this
         // key, as it would give a bare "--".
         return "how many times the scale is placed, 1 to " + std::to_string(kMaxSheetCopies) +
                Default("1");
     },
     ReadCopies,
     [](std::string_view name, std::string_view given) {
         return Wants(name, WholeNumberFrom(1, kMaxSheetCopies), given);
     }},
    CustomText<&TCustomScaleEntries::Taper, kTaperHelp>(TScaleKey::Taper, "taper", "taper",
                                                        "TAPER"),
    CustomText<&TCustomScaleEntries::Law, kLawHelp>(TScaleKey::Law, "law", "law", "LAW"),
    CustomText<&TCustomScaleEntries::Readings, kReadingsHelp>(TScaleKey::Readings, "readings",
                                                              "readings", "A:B"),
    CustomText<&TCustomScaleEntries::Calibration, kCalibrationHelp>(
        TScaleKey::Calibration, "calibration", "calibration", "FILE"),
    CustomText<&TCustomScaleEntries::CalibrationScale, kCalibrationScaleHelp>(
        TScaleKey::CalibrationScale, "calibration-scale", "calibration_scale", "SCALE"),
    CustomText<&TCustomScaleEntries::Labels, kLabelsHelp>(TScaleKey::Labels, "labels", "labels",
                                                          "LIST"),
    CustomText<&TCustomScaleEntries::Minor, kMinorHelp>(TScaleKey::Minor, "minor", "minor", "N"),
    CustomText<&TCustomScaleEntries::Switch, kSwitchHelp>(TScaleKey::Switch, "switch", "switch",
                                                          "N"),
    CustomText<&TCustomScaleEntries::Step, kStepHelp>(TScaleKey::Step, "step", "step", "DEG"),
    {TScaleKey::Dpi, "dpi", "", "N", "",
     [] {
         // An option without a column: its empty column name keeps it out of ColumnsHelp and
         // obliges it to stand after all the rows that have one.
         return "pixels per inch on the SVG or PDF page and in the PNG, " +
                std::to_string(kMinDpi) + " to " + std::to_string(kMaxDpi) +
                Default(Shown(Defaults().Dpi));
     },
     nullptr, ReadDpi,
     [](std::string_view name, std::string_view given) {
         return Wants(name, WholeNumberFrom(kMinDpi, kMaxDpi), given);
     }},
};

// The table is indexed by its key, and its columns come first, in TSheetColumn's order.
constexpr bool ScaleSettingsInKeyOrder() {
    for (std::size_t k = 0; k < std::size(kScaleSettings); ++k) {
        // A row is wrong if its key is not its own position, or if having no column and standing
        // at or past kSheetColumnCount do not go together. The first row without a column must
        // therefore be number kSheetColumnCount, counted from 0.
        if (static_cast<std::size_t>(kScaleSettings[k].Key) != k ||
            kScaleSettings[k].Column.empty() != (k >= kSheetColumnCount)) {
            return false;
        }
    }
    return true;
}
// Stops the build when a row is moved or added out of order. ScaleSetting and ColumnNames index
// the table without a check of their own and would quietly take the wrong row.
static_assert(ScaleSettingsInKeyOrder());

constexpr std::array<std::string_view, kSheetColumnCount> ColumnNames() {
    std::array<std::string_view, kSheetColumnCount> names{};
    for (std::size_t k = 0; k < kSheetColumnCount; ++k) {
        // The views point into the table's string literals, which live as long as the program, so
        // nothing is copied or owned.
        names[k] = kScaleSettings[k].Column;
    }
    return names;
}

} // namespace

// constinit makes the compiler fill the array in or refuse the build, so code that runs before
// main, in another file's initialisers, can already read the names.
constinit const std::array<std::string_view, kSheetColumnCount> kSheetColumnNames = ColumnNames();

std::span<const TScaleSetting> ScaleSettings() {
    return kScaleSettings;
}

// No range check: the key must be one that has a row. The reference is to the static table and
// stays good throughout the run.
const TScaleSetting& ScaleSetting(TScaleKey key) {
    return kScaleSettings[static_cast<std::size_t>(key)];
}

std::string OptionName(TScaleKey key) {
    return "--" + std::string(ScaleSetting(key).Option);
}

std::string ColumnName(TScaleKey key) {
    return std::string(ScaleSetting(key).Column);
}

// Returns nothing when the text was taken and the sentence to show when it was not. `name` is what
// the user knows the setting by, the option or the column, and is used only in that sentence.
std::optional<std::string> ReadSetting(const TScaleSetting& setting, std::string_view name,
                                       std::string_view given, TScaleChoice& choice) {
    if (setting.Read(given, choice)) {
        return std::nullopt;
    }
    return setting.Refusal(name, given);
}

// Settles what depends on several settings at once, so it belongs after the last ReadSetting,
// which may come in any order. The caption, the dpi and the cuts follow in that order; the first
// problem ends the work and leaves the choice partly resolved.
std::optional<std::string> ResolveScale(TScaleChoice& choice, std::string_view ringName,
                                        std::string_view holeName, std::string_view outlineName) {
    // A caption given is tested first, so it is also kept for a scale of another kind; only the
    // caption taken over from the markings is cleared there.
    if (choice.Caption) {
        // The caption is drawn in the markings' text's place; the numbering stays the markings'.
        choice.Picture.Entries.MarkingsCaption = *choice.Caption;
    } else if (choice.Picture.Entries.Custom) {
        // Hz or RPM under a scale of another kind would misname it.
        choice.Picture.Entries.MarkingsCaption.clear();
    }
    if (choice.RingInches) {
        const TRingDpi dpi =
            DpiForRingDiameter({choice.Picture.Width, choice.Picture.Height}, *choice.RingInches,
                               std::string(ringName), choice.RingGiven);
        if (!dpi.Problem.empty()) {
            return dpi.Problem;
        }
        // Has to be stored before the cuts are placed: PlaceCut turns their inches into pixels
        // with this dpi, and an older value would give circles out of proportion to the ring.
        choice.Picture.Dpi = dpi.Dpi;
    }
    // The tuples hold references, the last one to the radius in the picture itself. That is why
    // PlaceCut can write through it below although the loop binds each tuple as const.
    const std::tuple<const std::optional<double>&, std::string_view, const std::string&, double&>
        cuts[] = {
            {choice.HoleInches, holeName, choice.HoleGiven, choice.Picture.HoleRadius},
            {choice.OutlineInches, outlineName, choice.OutlineGiven, choice.Picture.OutlineRadius}};
    for (const auto& [inches, name, given, radius] : cuts) {
        // A cut that was not given keeps its radius, 0 by default, which PaintScaleTile takes as
        // no circle.
        if (inches) {
            if (auto problem = PlaceCut(choice.Picture, *inches, name, given, radius)) {
                return problem;
            }
        }
    }
    return std::nullopt;
}

std::string ColumnsHelp() {
    // Laid out as QCommandLineParser lays out the options: names, then the text, wrapped.
    constexpr std::size_t kIndent = 18;
    constexpr std::size_t kWidth = 79;
    std::string text;
    for (const TScaleSetting& setting : kScaleSettings) {
        if (setting.Column.empty()) {
            continue;
        }
        std::string line = "  " + std::string(setting.Column);
        // Pads a short name to the help's column and never cuts a long one: "ring_diameter" with
        // its indent is 15 characters and gets 3 spaces, "calibration_scale" is 19 and gets 1.
        // Without the second bound resize would take off its last letter.
        line.resize(std::max(kIndent, line.size() + 1), ' ');
        const std::string help = setting.ColumnHelp ? setting.ColumnHelp() : setting.Help();
        std::size_t at = 0;
        while (at < help.size()) {
            std::size_t end = help.size();
            if (end - at > kWidth - kIndent) {
                // The search starts one past the 61 characters that fit, since a space found there
                // is not printed: a line may hold all 61 and break right after them.
                end = help.rfind(' ', at + kWidth - kIndent);
                // With no space to break at, the rest goes out as one long line. Taking a space at
                // or before `at` instead would make no headway, and the loop would never end.
                end = end == std::string::npos || end <= at ? help.size() : end;
            }
            // Empty from the second line on; on the first it still holds the column's name, which
            // stands in place of the indent.
            if (line.empty()) {
                line.assign(kIndent, ' ');
            }
            text += line + help.substr(at, end - at) + "\n";
            line.clear();
            // Steps over the space the line was broken at, so the next line does not begin with
            // it. At the end of the text there is none to skip, and `at` reaches the size that
            // ends the loop.
            at = end + (end < help.size() ? 1 : 0);
        }
    }
    return text;
}
