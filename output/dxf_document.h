// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A machine drawing as an ASCII DXF file for laser cutters, engravers and CAM programs.
//
// The writer is our own, and small: Debian's libdxflib, asked for R12, still writes sections of
// R2000 (handles, subclass markers, tables R12 has not got), which the R12-only importers of
// cutters and engravers refuse or misread. What we need is a handful of entities in a fixed
// frame, so writing the group codes ourselves is shorter than working around the library.
//
// The file holds only what every importer reads: LINE, CIRCLE and POLYLINE (R12) or LWPOLYLINE
// (R2000), in millimetres at the true size, on the layers ENGRAVE, CUT (red) and MARK, never
// TEXT: labels come as their strokes or outlines. The header states the units both ways
// ($INSUNITS millimetres and $MEASUREMENT metric), since importers read one or the other and
// guess inches without them, and the drawing's real extents. DXF's y axis points up: the page is
// turned over, so its bottom-left corner is the origin and the drawing is not mirrored. Every
// entity is a centre line without a width: the machine follows it with its own beam or bit.

#include <string>

#include "output/machine_drawing.h"

// R12 is what every importer reads; R2000 for programs that want its layer and entity handles.
enum class TDxfVersion { R12, R2000 };

// The versions as an option names them, the usual one first.
struct TDxfVersionName {
    TDxfVersion Version;
    const char* Name;
};
inline constexpr TDxfVersionName kDxfVersions[] = {{TDxfVersion::R12, "R12"},
                                                   {TDxfVersion::R2000, "R2000"}};

// The layers, one a job, with their colours in the AutoCAD colour index: engraving black (7,
// white on a dark screen), cutting red (1) as lasers' software expects, marks blue (5).
struct TDxfLayer {
    TMachineJob Job;
    const char* Name;
    int Colour;
};
inline constexpr TDxfLayer kDxfLayers[] = {{TMachineJob::Engrave, "ENGRAVE", 7},
                                           {TMachineJob::Cut, "CUT", 1},
                                           {TMachineJob::Mark, "MARK", 5}};

// The whole file. Every circle is a CIRCLE; a path of two points a LINE; any other path one
// polyline, closed where it is. A path of fewer than two points draws nothing and is left out.
std::string DxfDocument(const TMachineDrawing& drawing, TDxfVersion version);
