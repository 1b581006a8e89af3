// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scale/custom_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "errors/error_messages.h"
#include "scale/round_marks.h"

namespace {

using Extended = long double;

// Stands for "no reading" or "no angle". Ordered comparisons with NaN are false, so the range
// tests below are written to fail, not pass, on one.
constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();

// Where the auto marks' range has an end the law reads no finite value at (zero resistance in
// dB), the range ends this far into the travel instead, and steps on inwards until it does.
constexpr Extended kRangeStep = 0.01L;

// As the user typed it, with a point in every locale (to_chars ignores the locale; printf would
// write the comma of the one the program runs in).
std::string Shown(Extended value) {
    char text[64];
    // to_chars writes no terminator, so the pointer it returns marks where the text ends.
    return std::string(
        text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 12).ptr);
}

// The track fraction at rotation fraction x of a two-segment log taper with `middle` at x = 1/2.
Extended LogTrack(Extended middle, Extended x) {
    // With middle = 0.1, x = 0.25 gives 0.05 and x = 0.75 gives 0.1 + 0.9 * 0.5 = 0.55. Both
    // halves give middle at x = 0.5, so the curve has no jump.
    if (x <= 0.5L) {
        return 2 * middle * x;
    }
    return middle + (1 - middle) * (2 * x - 1);
}

// The inverse of LogTrack, split at t = middle: with middle = 0.1, t = 0.55 gives (0.45 / 0.9 + 1)
// / 2 = 0.75. A change to one must be made to the other, or marks drift off their readings.
Extended LogRotation(Extended middle, Extended t) {
    if (t <= middle) {
        return t / (2 * middle);
    }
    return ((t - middle) / (1 - middle) + 1) / 2;
}

// Piecewise linear through points increasing in both coordinates, from one to the other.
template <Extended TTaperPoint::*From, Extended TTaperPoint::*To>
Extended Interpolated(const std::vector<TTaperPoint>& points, Extended at) {
    for (std::size_t k = 1; k < points.size(); ++k) {
        // The last segment also takes a value past its end and extends its line; a value before
        // the first point extends the first segment. Fewer than two points give NaN.
        if (at <= points[k].*From || k + 1 == points.size()) {
            const TTaperPoint& a = points[k - 1];
            const TTaperPoint& b = points[k];
            return a.*To + (at - a.*From) / (b.*From - a.*From) * (b.*To - a.*To);
        }
    }
    return kNaN;
}

Extended TrackAt(const TTaper& taper, Extended x) {
    switch (taper.Kind) {
    case TTaperKind::Linear:
        return x;
    case TTaperKind::Log:
        return LogTrack(taper.Middle, x);
    case TTaperKind::ReverseLog:
        // The log curve turned end for end: with Middle = 0.1, x = 0.75 gives 1 - LogTrack(0.1,
        // 0.25) = 0.95.
        return 1 - LogTrack(taper.Middle, 1 - x);
    case TTaperKind::Table:
        return Interpolated<&TTaperPoint::Rotation, &TTaperPoint::Track>(taper.Points, x);
    }
    return kNaN;
}

// Undoes TrackAt kind by kind, so that PlaceOf puts a mark at the rotation where ReadingAtRotation
// reads it.
Extended RotationAt(const TTaper& taper, Extended t) {
    switch (taper.Kind) {
    case TTaperKind::Linear:
        return t;
    case TTaperKind::Log:
        return LogRotation(taper.Middle, t);
    case TTaperKind::ReverseLog:
        return 1 - LogRotation(taper.Middle, 1 - t);
    case TTaperKind::Table:
        return Interpolated<&TTaperPoint::Track, &TTaperPoint::Rotation>(taper.Points, t);
    }
    return kNaN;
}

// The reading at resistance over nominal u, and back; NaN where the law has none.
Extended ReadingAt(const TCustomScale& s, Extended u) {
    const Extended a = s.ReadingAtZero;
    const Extended b = s.ReadingAtNominal;
    switch (s.Law) {
    case TLaw::Linear:
        return a + (b - a) * u;
    case TLaw::Reciprocal:
        // The reciprocal of the reading is what runs linearly: readings 1 and 10 give 1 / 0.55,
        // about 1.82, at u = 0.5.
        return 1 / (1 / a + (1 / b - 1 / a) * u);
    case TLaw::Exponential:
        // Equal steps of u multiply the reading by equal factors: readings 1 and 10 give about
        // 3.16 at u = 0.5.
        return a * std::pow(b / a, u);
    case TLaw::Db:
        // Ignores the two readings: u = 1 is 0 dB and u = 0.1 is -20 dB.
        return u > 0 ? 20 * std::log10(u)
                     : (u == 0 ? -std::numeric_limits<Extended>::infinity() : kNaN);
    }
    return kNaN;
}

// The inverse of ReadingAt, law by law. The divisors are not 0 as long as the two readings differ,
// which CheckScale has made sure of for the laws that use them.
Extended ShareAt(const TCustomScale& s, Extended v) {
    const Extended a = s.ReadingAtZero;
    const Extended b = s.ReadingAtNominal;
    switch (s.Law) {
    case TLaw::Linear:
        return (v - a) / (b - a);
    case TLaw::Reciprocal:
        return v == 0 ? kNaN : (1 / v - 1 / a) / (1 / b - 1 / a);
    case TLaw::Exponential:
        // The law only gives readings of the same sign as a, so any other has no share and must
        // not reach the logarithm.
        return v / a > 0 ? std::log(v / a) / std::log(b / a) : kNaN;
    case TLaw::Db:
        return std::pow(10.0L, v / 20);
    }
    return kNaN;
}

// A calibration's reading in its interpolation domain, and back.
Extended InDomain(TCalibrationDomain domain, Extended v) {
    // Halfway in angle between readings 10 and 1000, the linear domain gives 505, the log one 100
    // and the reciprocal one about 19.8.
    switch (domain) {
    case TCalibrationDomain::Linear:
        return v;
    case TCalibrationDomain::Log:
        return std::log(v);
    case TCalibrationDomain::Reciprocal:
        return 1 / v;
    }
    return kNaN;
}

Extended FromDomain(TCalibrationDomain domain, Extended g) {
    switch (domain) {
    case TCalibrationDomain::Linear:
        return g;
    case TCalibrationDomain::Log:
        return std::exp(g);
    case TCalibrationDomain::Reciprocal:
        return 1 / g;
    }
    return kNaN;
}

// What one mark's reading finds on the knob: its angle, or why it has none.
struct TPlace {
    Extended Angle = kNaN;
    // Null when Angle holds a place; otherwise a string literal that ComputeCustomMarks quotes in
    // its warning.
    const char* Missing = nullptr;
};

// Ties angle and reading together in both directions for one scale. A calibration, when there is
// one, replaces taper, resistances and law on both routes. CheckScale has to pass first, as the
// divisions by the span and the nominal are not guarded here.
class TCustomMapping {
public:
    explicit TCustomMapping(const TCustomScale& s) : s_(s) {
        angle_ = s.PotAngle;
        min_ = s.PotMinRes;
        max_ = s.PotMaxRes;
        nominal_ = s.PotNomRes;
    }

    // The reading at the rotation fraction x; NaN where there is none.
    Extended ReadingAtRotation(Extended x) const {
        if (!s_.Calibration.empty()) {
            // Angles run from minus to plus half of PotAngle, with 0 in the middle of the travel:
            // x = 0.25 of 300 degrees is -75.
            return CalibratedReading(x * angle_ - angle_ / 2);
        }
        const Extended t = TrackAt(s_.Taper, x);
        // The law takes a share of the nominal resistance, not of the track: min 10, max 110 and
        // nominal 100 give u = 0.6 at t = 0.5.
        const Extended r = min_ + t * (max_ - min_);
        return ReadingAt(s_, r / nominal_);
    }

    TPlace PlaceOf(Extended v) const {
        if (!s_.Calibration.empty()) {
            return CalibratedPlace(v);
        }
        const Extended u = ShareAt(s_, v);
        if (std::isnan(u) || std::isinf(u)) {
            return {kNaN, "the law never reads it"};
        }
        const Extended r = u * nominal_;
        const Extended t = (r - min_) / (max_ - min_);
        // A linear part skips this test, so its marks can lie beyond the ends of the travel: t =
        // 1.2 over 300 degrees lands at 210. The negated form refuses NaN as well.
        if (s_.Taper.Kind != TTaperKind::Linear && !(t >= 0 && t <= 1)) {
            return {kNaN, "its resistance lies outside min...max"};
        }
        const Extended x = RotationAt(s_.Taper, t);
        return {x * angle_ - angle_ / 2, nullptr};
    }

private:
    Extended CalibratedReading(Extended angle) const {
        const std::vector<TCalibrationPoint>& points = s_.Calibration;
        // Nothing is extrapolated: an end stop outside the measured angles gets NaN. The caller
        // has already tested that there are points, which front and back need.
        if (!(angle >= points.front().Angle && angle <= points.back().Angle)) {
            return kNaN;
        }
        for (std::size_t k = 1; k < points.size(); ++k) {
            if (angle <= points[k].Angle) {
                const TCalibrationPoint& a = points[k - 1];
                const TCalibrationPoint& b = points[k];
                const Extended ga = InDomain(s_.CalibrationDomain, a.Reading);
                const Extended gb = InDomain(s_.CalibrationDomain, b.Reading);
                const Extended g = ga + (angle - a.Angle) / (b.Angle - a.Angle) * (gb - ga);
                return FromDomain(s_.CalibrationDomain, g);
            }
        }
        // Reached with a single calibration point, which makes no segment.
        return kNaN;
    }

    TPlace CalibratedPlace(Extended v) const {
        const std::vector<TCalibrationPoint>& points = s_.Calibration;
        const Extended g = InDomain(s_.CalibrationDomain, v);
        for (std::size_t k = 1; k < points.size(); ++k) {
            const TCalibrationPoint& a = points[k - 1];
            const TCalibrationPoint& b = points[k];
            const Extended ga = InDomain(s_.CalibrationDomain, a.Reading);
            const Extended gb = InDomain(s_.CalibrationDomain, b.Reading);
            // Both orders are tried because readings may fall with the angle, and the reciprocal
            // domain turns rising positive ones into falling ones. NaN, such as the log of a
            // negative reading, fails both.
            if ((g >= ga && g <= gb) || (g <= ga && g >= gb)) {
                return {a.Angle + (g - ga) / (gb - ga) * (b.Angle - a.Angle), nullptr};
            }
        }
        return {kNaN, "it lies outside the calibration's readings"};
    }

    // Held by reference, so the scale must outlive the mapping.
    const TCustomScale& s_;
    Extended angle_, min_, max_, nominal_;
};

[[noreturn]] void Refuse(const std::string& message) {
    throw EScaleSetting(message);
}

// The settings that make no scale whatever the marks: each named with its value.
void CheckScale(const TCustomScale& s) {
    // A switch uses neither resistances nor law, so its label count is all that is checked, and
    // automatic numbering needs no texts.
    if (s.SwitchPositions > 0) {
        if (!s.AutoLabels && static_cast<int>(s.Labels.size()) != s.SwitchPositions) {
            Refuse("labels: " + std::to_string(s.Labels.size()) + " texts for a switch of " +
                   std::to_string(s.SwitchPositions) + " positions: one text a position");
        }
        return;
    }
    if (!s.Calibration.empty()) {
        return; // its points were checked as they were read
    }
    const Extended span = static_cast<Extended>(s.PotMaxRes) - static_cast<Extended>(s.PotMinRes);
    if (span == 0) {
        // The exception follows from dividing angle times min by the span: 300 degrees and min 10
        // make 3000 / 0, a zero divide, while min 0 makes 0 / 0, an invalid operation.
        if (static_cast<Extended>(s.PotAngle) * static_cast<Extended>(s.PotMinRes) == 0) {
            throw EInvalidOp(std::string(ErrorMessages::kInvalidOp));
        }
        throw EZeroDivide(std::string(ErrorMessages::kZeroDivide));
    }
    if (s.PotNomRes == 0) {
        Refuse("nominal 0 gives the law no scale: it reads the resistance as a share of the "
               "nominal one");
    }
    const Extended a = s.ReadingAtZero;
    const Extended b = s.ReadingAtNominal;
    const std::string readings = "readings '" + Shown(a) + ":" + Shown(b) + "'";
    // Equal readings would make ShareAt divide by 0. The dB law never uses them, so there they may
    // be equal.
    if (s.Law != TLaw::Db && a == b) {
        Refuse(readings + ": the two readings must differ");
    }
    if ((s.Law == TLaw::Reciprocal || s.Law == TLaw::Exponential) &&
        !((a > 0 && b > 0) || (a < 0 && b < 0))) {
        Refuse(readings + ": a" + (s.Law == TLaw::Reciprocal ? " reciprocal" : "n exponential") +
               " law needs two readings of one sign, neither of them 0");
    }
}

// The range of readings the auto marks number: those at the two ends of the travel, or of the
// calibration; an end the law reads nothing finite at moves inwards until it does.
std::pair<Extended, Extended> AutoRange(const TCustomScale& s, const TCustomMapping& mapping) {
    if (!s.Calibration.empty()) {
        // In order of angle, so the first may be the larger; the round mark functions swap them.
        return {s.Calibration.front().Reading, s.Calibration.back().Reading};
    }
    auto finiteFrom = [&](Extended x, Extended inwards) {
        Extended v = mapping.ReadingAtRotation(x);
        // Fifty steps of a hundredth go no further than mid-travel. A linear part with min 0 and
        // nominal equal to max starts at minus infinity in dB and settles at x = 0.01, which reads
        // -40. A value still not finite is returned as it is and yields no marks.
        for (int k = 0; k < 50 && !std::isfinite(v); ++k) {
            x += inwards;
            v = mapping.ReadingAtRotation(x);
        }
        return v;
    };
    return {finiteFrom(0, kRangeStep), finiteFrom(1, -kRangeStep)};
}

std::vector<TMarkLabel> AutoLabels(const TCustomScale& s, const TCustomMapping& mapping) {
    const auto [low, high] = AutoRange(s, mapping);
    const bool decades = !s.Calibration.empty() ? s.CalibrationDomain != TCalibrationDomain::Linear
                                                : s.Law != TLaw::Linear;
    return decades ? DecadeRoundMarks(low, high) : LinearRoundMarks(low, high);
}

std::vector<TScaleMark> SwitchMarks(const TCustomScale& s) {
    std::vector<TScaleMark> marks;
    // Centres the detents on angle 0: four positions 30 degrees apart fall at -45, -15, 15 and 45.
    const Extended middle = static_cast<Extended>(s.SwitchPositions - 1) / 2;
    for (int k = 0; k < s.SwitchPositions; ++k) {
        const Extended angle = (static_cast<Extended>(k) - middle) * s.SwitchStep;
        // Indexing Labels by k relies on CheckScale having matched their number to the positions.
        std::string label = s.AutoLabels ? std::to_string(k + 1) : s.Labels[k].Text;
        const Extended reading = s.AutoLabels ? k + 1 : s.Labels[k].Value;
        marks.push_back({angle, reading, std::move(label), TMarkKind::Major});
    }
    return marks;
}

} // namespace

std::vector<TScaleMark> ComputeCustomMarks(const TCustomScale& s,
                                           std::vector<std::string>& warnings) {
    CheckScale(s);
    std::vector<TScaleMark> marks;
    const TCustomMapping mapping(s);
    if (s.MechLimits) {
        const Extended half = static_cast<Extended>(s.PotAngle) / 2;
        // A switch's resistances and law went unchecked, so its stops carry no reading.
        const bool reads = s.SwitchPositions == 0;
        marks.push_back({-half, reads ? mapping.ReadingAtRotation(0) : kNaN, {}, TMarkKind::Stop});
        marks.push_back({half, reads ? mapping.ReadingAtRotation(1) : kNaN, {}, TMarkKind::Stop});
    }
    if (s.SwitchPositions > 0) {
        std::vector<TScaleMark> detents = SwitchMarks(s);
        marks.insert(marks.end(), detents.begin(), detents.end());
        return marks;
    }
    std::vector<TMarkLabel> labels = s.AutoLabels ? AutoLabels(s, mapping) : s.Labels;
    // The minor marks divide the gap to the next higher value, so labels typed in another order
    // must be sorted first. Equal values keep their typed order.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const TMarkLabel& a, const TMarkLabel& b) { return a.Value < b.Value; });
    marks.reserve(marks.size() + labels.size() * static_cast<std::size_t>(s.Minor + 1));
    // The stops stay at the front: the ordering by angle starts after this many marks.
    const std::size_t stops = marks.size();
    std::vector<TScaleMark>& placed = marks;
    int minorsMissing = 0;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const TPlace place = mapping.PlaceOf(labels[k].Value);
        if (place.Missing != nullptr) {
            warnings.push_back("warning: the mark '" + labels[k].Text +
                               "' has no place on the knob (" + place.Missing +
                               ") and is left out");
        } else {
            placed.push_back({place.Angle, labels[k].Value, labels[k].Text, TMarkKind::Major});
        }
        if (k + 1 == labels.size()) {
            break;
        }
        const Extended from = labels[k].Value;
        // Divides the reading evenly, not the angle: 10 and 20 with Minor = 4 give 12, 14, 16 and
        // 18. This runs even when a numbered neighbour was left out, as part of the gap may still
        // be on the knob.
        const Extended step = (labels[k + 1].Value - from) / (s.Minor + 1);
        for (int m = 1; m <= s.Minor; ++m) {
            const Extended v = from + step * m;
            const TPlace minor = mapping.PlaceOf(v);
            if (minor.Missing != nullptr) {
                // Only counted, so a long list gives one warning and not one for each mark.
                ++minorsMissing;
            } else {
                placed.push_back({minor.Angle, v, {}, TMarkKind::Minor});
            }
        }
    }
    if (minorsMissing > 0) {
        warnings.push_back("warning: " + std::to_string(minorsMissing) +
                           " unnumbered marks have no place on the knob and are left out");
    }
    // By angle: the readings rise or fall with it, so the marks are in order or in reverse
    // order already but for a list typed out of order.
    const auto byAngle = [](const TScaleMark& a, const TScaleMark& b) { return a.Angle < b.Angle; };
    // Taken only now, because adding marks could have moved the storage and left an earlier
    // iterator dangling.
    const auto first = marks.begin() + static_cast<std::ptrdiff_t>(stops);
    // True when no angle is larger than the one before it, as with readings that fall over the
    // travel; a reversal then does without the sort.
    if (std::is_sorted(first, marks.end(),
                       [&](const TScaleMark& a, const TScaleMark& b) { return byAngle(b, a); })) {
        std::reverse(first, marks.end());
    }
    if (!std::is_sorted(first, marks.end(), byAngle)) {
        std::stable_sort(first, marks.end(), byAngle);
    }
    return marks;
}
