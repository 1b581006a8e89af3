// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/hpgl_document.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A circle's polygon may stray from the circle by this much between its corners: half a plotter
// unit, below what the plotter itself can place.
constexpr double kMostSagitta = 0.5 / kHpglUnitsPerMillimetre;
constexpr int kFewestCorners = 16;

int PenOf(TMachineJob job) {
    switch (job) {
    case TMachineJob::Engrave:
        break;
    case TMachineJob::Cut:
        return 2;
    case TMachineJob::Mark:
        return 3;
    }
    return 1;
}

struct TPlotter {
    const TMachineDrawing& Drawing;
    std::string Out = "IN;";
    int Pen = 0;

    void Select(TMachineJob job) {
        if (PenOf(job) != Pen) {
            Pen = PenOf(job);
            Out += "SP" + std::to_string(Pen) + ";";
        }
    }
    // A point of the page in plotter units, y up from its bottom edge.
    std::string Units(double x, double y) const {
        const long ux = std::lround(x * kHpglUnitsPerMillimetre);
        const long uy = std::lround((Drawing.Height - y) * kHpglUnitsPerMillimetre);
        return std::to_string(ux) + "," + std::to_string(uy);
    }
    void Run(const std::vector<TMachinePoint>& points, bool closed) {
        Out += "PU" + Units(points[0].X, points[0].Y) + ";PD";
        for (std::size_t k = 1; k < points.size(); ++k) {
            Out += (k > 1 ? "," : "") + Units(points[k].X, points[k].Y);
        }
        if (closed) {
            Out += "," + Units(points[0].X, points[0].Y);
        }
        Out += ";\n";
    }
    void Circle(const TMachineCircle& circle) {
        const double r = circle.Radius;
        int corners = kFewestCorners;
        if (r > kMostSagitta) {
            corners = std::max(corners, static_cast<int>(std::ceil(
                                            std::numbers::pi / std::acos(1 - kMostSagitta / r))));
        }
        // A corner at each end of both axes, so the plot reaches as far as the circle does and
        // measures its diameter across.
        corners = (corners + 3) / 4 * 4;
        std::vector<TMachinePoint> points;
        points.reserve(static_cast<std::size_t>(corners));
        for (int k = 0; k < corners; ++k) {
            const double a = 2 * std::numbers::pi * k / corners;
            points.push_back(
                {circle.Centre.X + r * std::cos(a), circle.Centre.Y - r * std::sin(a)});
        }
        Run(points, true);
    }
};

} // namespace

std::string HpglDocument(const TMachineDrawing& drawing) {
    TPlotter plotter{drawing};
    for (const TMachineCircle& circle : drawing.Circles) {
        plotter.Select(circle.Job);
        plotter.Circle(circle);
    }
    for (const TMachinePath& path : drawing.Paths) {
        if (path.Points.size() < 2) {
            continue;
        }
        plotter.Select(path.Job);
        plotter.Run(path.Points, path.Closed);
    }
    plotter.Out += "PU;SP0;\n";
    return std::move(plotter.Out);
}
