// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A scale, or a sheet of them, as a cutter, an engraver, a plotter or a board's silkscreen
// follows it: centre lines in millimetres, nothing filled, each on the job it is for. DXF, HPGL
// and KiCad files are written from this, so they all place every line where the PDF page does.

#include <cstddef>
#include <vector>

#include "output/vector_document.h"

// What a machine does along a line: engrave it (rings, ticks, labels, caption), cut through
// (a shaft hole, a dial's edge) or only mark (cut marks between the scales of a sheet).
enum class TMachineJob { Engrave, Cut, Mark };

// A point in millimetres, x to the right and y downwards from the page's top-left corner, as on
// the PDF page; a writer whose y points up turns it over itself.
struct TMachinePoint {
    double X, Y;
    bool operator==(const TMachinePoint&) const = default;
};

struct TMachineCircle {
    TMachineJob Job;
    TMachinePoint Centre;
    double Radius;   // to the middle of the line, mm
    double PenWidth; // the line's width in the drawing, mm (0 for a hairline)
    bool operator==(const TMachineCircle&) const = default;
};

// An open or closed run of straight pieces: a tick, one stroke of a single-stroke letter, or one
// contour of a letter's outline.
struct TMachinePath {
    TMachineJob Job;
    std::vector<TMachinePoint> Points;
    bool Closed;
    double PenWidth; // mm, 0 for a hairline
    bool operator==(const TMachinePath&) const = default;
};

// How labels become lines: the strokes of a single-stroke font, or the glyphs' outlines.
enum class TLabelLines { Strokes, Outlines };

struct TMachineDrawing {
    double Width = 0, Height = 0;        // the page, mm
    std::vector<TMachinePoint> Centres;  // each scale's ring centre, in the order placed
    std::vector<TMachineCircle> Circles; // the rings and any hole or edge
    std::vector<TMachinePath> Paths;     // everything else
};

// Page `page` of `document` as a machine follows it, at the page's true size: each ellipse whose
// two radii agree a circle (any other a closed run of short pieces), each line a path of two
// points with its pen, each label the lines `labels` asks for, each tile's cuts (TPageCut: a
// hole, an outline) as circles on the Cut job with no width, the page's marks on the Mark job.
// Fills are left out, so lines lose what a later label box painted over them; each tile's first
// ring gives its centre. Throws what the labels' font throws (a character it lacks).
TMachineDrawing MachineDrawingOf(const TVectorDocument& document, std::size_t page,
                                 TLabelLines labels);
