// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/kicad_footprint.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "errors/exceptions.h"
#include "errors/utf8.h"
#include "output/fixed_point.h"

namespace {

// KiCad holds lengths as whole nanometres and writes them with six decimals of a millimetre.
constexpr int kDecimals = 6;

// A hairline has no width on a board: it is drawn with the width KiCad 6 gives new lines on its
// layer (silkscreen 0.12 mm, board edge 0.05 mm, user drawings 0.1 mm).
constexpr double kSilkHairline = 0.12;
constexpr double kEdgeHairline = 0.05;
constexpr double kDrawingHairline = 0.1;

// Silkscreen stopped at the hole or the edge keeps this much more off it, so that rounding to
// whole nanometres never lets them touch.
constexpr double kClearance = 0.001;

// The reference and value fields, in KiCad's own default text size, set off below the scale.
constexpr double kFieldSize = 1;
constexpr double kFieldThickness = 0.15;
constexpr double kFieldGap = 1.5;

std::string Mm(double value) {
    return FixedPointText(value, kDecimals);
}

class TFootprintText {
public:
    explicit TFootprintText(const TMachinePoint& origin) : origin_(origin) {}

    void Append(std::string_view text) { text_.append(text); }

    std::string Point(const TMachinePoint& at) const {
        return Mm(at.X - origin_.X) + " " + Mm(at.Y - origin_.Y);
    }

    void Line(const TMachinePoint& from, const TMachinePoint& to, const char* layer, double width) {
        text_ += "  (fp_line (start " + Point(from) + ") (end " + Point(to) + ") (layer \"" +
                 layer + "\") (width " + Mm(width) + "))\n";
    }

    void Circle(const TMachinePoint& centre, double radius, const char* layer, double width) {
        text_ += "  (fp_circle (center " + Point(centre) + ") (end " +
                 Point({centre.X + radius, centre.Y}) + ") (layer \"" + layer + "\") (width " +
                 Mm(width) + ") (fill none))\n";
    }

    // A drilled hole with no copper: the pad is as large as the drill, as KiCad makes them.
    void Hole(const TMachinePoint& centre, double diameter) {
        text_ += "  (pad \"\" np_thru_hole circle (at " + Point(centre) + ") (size " +
                 Mm(diameter) + " " + Mm(diameter) + ") (drill " + Mm(diameter) +
                 ") (layers *.Cu *.Mask))\n";
    }

    void Field(const char* kind, const std::string& value, double y, bool hidden) {
        text_ += "  (fp_text " + std::string(kind) + " \"" + value + "\" (at 0 " + Mm(y) +
                 ") (layer \"F.Fab\")" + (hidden ? " hide" : "") + "\n    (effects (font (size " +
                 Mm(kFieldSize) + " " + Mm(kFieldSize) + ") (thickness " + Mm(kFieldThickness) +
                 ")))\n  )\n";
    }

    std::string Text() && { return std::move(text_); }

private:
    TMachinePoint origin_;
    std::string text_;
};

const char* LayerOf(TMachineJob job) {
    switch (job) {
    case TMachineJob::Engrave:
        return "F.SilkS";
    case TMachineJob::Cut:
        return "Edge.Cuts";
    case TMachineJob::Mark:
        return "Dwgs.User";
    }
    throw Exception("Unknown machine job");
}

double WidthOf(TMachineJob job, double penWidth) {
    if (penWidth > 0) {
        return penWidth;
    }
    switch (job) {
    case TMachineJob::Engrave:
        return kSilkHairline;
    case TMachineJob::Cut:
        return kEdgeHairline;
    case TMachineJob::Mark:
        return kDrawingHairline;
    }
    throw Exception("Unknown machine job");
}

double Distance(const TMachinePoint& a, const TMachinePoint& b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// Stretches of a segment, as fractions of its way from start (0) to end (1).
using TStretch = std::pair<double, double>;

// The stretch of the segment from `a` to `b` inside the circle, empty when it misses it.
TStretch InsideOf(const TMachinePoint& a, const TMachinePoint& b, const TMachinePoint& centre,
                  double radius) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double fx = a.X - centre.X, fy = a.Y - centre.Y;
    const double square = dx * dx + dy * dy;
    if (square == 0) {
        return std::hypot(fx, fy) < radius ? TStretch{0, 1} : TStretch{1, 0};
    }
    const double half = (fx * dx + fy * dy) / square;
    const double rest = (fx * fx + fy * fy - radius * radius) / square;
    const double discriminant = half * half - rest;
    if (discriminant <= 0) {
        return {1, 0};
    }
    const double root = std::sqrt(discriminant);
    return {std::max(0.0, -half - root), std::min(1.0, -half + root)};
}

TMachinePoint At(const TMachinePoint& a, const TMachinePoint& b, double t) {
    return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}

} // namespace

std::string KicadFootprint(const TMachineDrawing& drawing, const std::string& name) {
    if (drawing.Centres.size() != 1) {
        throw Exception("A KiCad footprint holds one scale, placed where its knob's shaft goes; "
                        "this drawing has " +
                        std::to_string(drawing.Centres.size()) + " scales");
    }
    const TMachinePoint& centre = drawing.Centres.front();

    // The shaft's hole lies inside every ring; the rings are what is engraved as circles.
    double innermostRing = INFINITY;
    for (const TMachineCircle& circle : drawing.Circles) {
        if (circle.Job == TMachineJob::Engrave) {
            innermostRing = std::min(innermostRing, circle.Radius - circle.PenWidth / 2);
        }
    }
    const auto isHole = [&](const TMachineCircle& circle) {
        return circle.Job == TMachineJob::Cut && circle.Radius < innermostRing;
    };

    // The fields go below everything drawn, so they never cover the scale on the fab drawing.
    double reach = 0;
    for (const TMachineCircle& circle : drawing.Circles) {
        reach = std::max(reach, Distance(circle.Centre, centre) + circle.Radius);
    }
    for (const TMachinePath& path : drawing.Paths) {
        for (const TMachinePoint& point : path.Points) {
            reach = std::max(reach, point.Y - centre.Y);
        }
    }

    TFootprintText out(centre);
    out.Append("(footprint \"" + name + "\" (version 20211014) (generator " + kFootprintGenerator +
               ")\n");
    out.Append("  (layer \"F.Cu\")\n");
    out.Append("  (descr \"Knob scale\")\n");
    out.Append("  (attr board_only exclude_from_pos_files exclude_from_bom)\n");
    out.Field("reference", "REF**", reach + kFieldGap + kFieldSize, true);
    out.Field("value", name, reach + 2 * (kFieldGap + kFieldSize), false);
    for (const TMachineCircle& circle : drawing.Circles) {
        if (!isHole(circle)) {
            out.Circle(circle.Centre, circle.Radius, LayerOf(circle.Job),
                       WidthOf(circle.Job, circle.PenWidth));
        }
    }
    // Silkscreen is printed on the board alone: what the hole's drill takes away or lies beyond
    // the board's edge is left out, as the fab would leave it (KiCad's design rule check flags
    // silkscreen over the hole's opened mask or on the edge's line). Both lines' widths count.
    const auto silkLine = [&](const TMachinePoint& a, const TMachinePoint& b, double width) {
        std::vector<TStretch> kept{{0, 1}};
        for (const TMachineCircle& circle : drawing.Circles) {
            if (circle.Job != TMachineJob::Cut) {
                continue;
            }
            std::vector<TStretch> left;
            for (const auto& [from, to] : kept) {
                if (isHole(circle)) {
                    const auto [enter, leave] =
                        InsideOf(a, b, circle.Centre, circle.Radius + width / 2 + kClearance);
                    if (enter < leave) {
                        left.push_back({from, std::min(to, enter)});
                        left.push_back({std::max(from, leave), to});
                    } else {
                        left.push_back({from, to});
                    }
                } else {
                    const auto [enter, leave] =
                        InsideOf(a, b, circle.Centre,
                                 circle.Radius - WidthOf(circle.Job, circle.PenWidth) / 2 -
                                     width / 2 - kClearance);
                    left.push_back({std::max(from, enter), std::min(to, leave)});
                }
            }
            kept.clear();
            std::copy_if(left.begin(), left.end(), std::back_inserter(kept),
                         [](const TStretch& stretch) { return stretch.first < stretch.second; });
        }
        for (const auto& [from, to] : kept) {
            out.Line(At(a, b, from), At(a, b, to), "F.SilkS", width);
        }
    };
    for (const TMachinePath& path : drawing.Paths) {
        const double width = WidthOf(path.Job, path.PenWidth);
        const auto line = [&](const TMachinePoint& a, const TMachinePoint& b) {
            if (path.Job == TMachineJob::Engrave) {
                silkLine(a, b, width);
            } else {
                out.Line(a, b, LayerOf(path.Job), width);
            }
        };
        for (std::size_t k = 1; k < path.Points.size(); ++k) {
            line(path.Points[k - 1], path.Points[k]);
        }
        if (path.Closed && path.Points.size() > 2) {
            line(path.Points.back(), path.Points.front());
        }
    }
    for (const TMachineCircle& circle : drawing.Circles) {
        if (isHole(circle)) {
            out.Hole(circle.Centre, 2 * circle.Radius);
        }
    }
    out.Append(")\n");
    return std::move(out).Text();
}

std::string FootprintNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    if (name.empty()) {
        throw Exception("A KiCad footprint needs a file name before its extension: it names the "
                        "footprint");
    }
    for (std::size_t at = 0; at < name.size();) {
        const TUtf8Character c = Utf8CharacterAt(name, at);
        if (c.Length == 0 || IsSurrogate(c.Code)) {
            throw Exception("A KiCad footprint's name is read as UTF-8, and the file name '" +
                            std::string(name) + "' is not");
        }
        const bool control = c.Code < 0x20 || c.Code == 0x7F;
        const bool refused =
            c.Code < 0x80 &&
            std::string_view(":\\<>\"").find(static_cast<char>(c.Code)) != std::string_view::npos;
        if (control || refused) {
            const std::string shown = control
                                          ? "control character"
                                          : "'" + std::string(1, static_cast<char>(c.Code)) + "'";
            throw Exception("KiCad takes no " + shown +
                            " in a footprint's name, which is the file's name without its "
                            "extension: '" +
                            std::string(name) + "'");
        }
        at += c.Length;
    }
    return std::string(name);
}
