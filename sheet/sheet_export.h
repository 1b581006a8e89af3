// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A sheet: every scale of a table on print pages at its true size, each drawn exactly as the
// export of one scale draws it, so the knobs of a whole panel print and cut in one go.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "errors/exceptions.h"
#include "output/export_lengths.h"
#include "output/scale_export.h"
#include "output/scale_settings.h"
#include "output/vector_page.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_table.h"

// How many scales a sheet holds in all (kMaxSheetCopies bounds one row's): a panel has tens of
// knobs, a batch of panels some thousands; beyond that a mistyped number would only keep the
// machine busy.
inline constexpr int kMaxSheetScales = 10000;

inline constexpr double kPointsPerMillimetre = kPointsPerInch / kMillimetresPerInch;

// The formats a sheet is written in, its usual one first: pages of a PDF, or one page of an SVG,
// for a cutter or engraver of a DXF file, or for a plotter of HPGL.
inline constexpr TExportFormat kSheetFormats[] = {TExportFormat::Pdf, TExportFormat::Svg,
                                                  TExportFormat::Dxf, TExportFormat::Hpgl};

struct TSheetExport {
    std::string TablePath; // as the user named it; it prefixes every fault of the table
    std::string SheetName; // of a spreadsheet; empty for the first
    TSheetSize Page = kNamedPages[0].Points;   // points
    double Margin = 10 * kPointsPerMillimetre; // points
    double Gap = 5 * kPointsPerMillimetre;     // points
    bool CutMarks = false;
    bool TextAsPaths = false;
    bool TextAsStrokes = false;
    TExportFormat Format = kSheetFormats[0];
    TDxfVersion DxfVersion = kDxfVersions[0].Version;
};

// One row of the table as an export of one scale (at the page's format), and its copies. The
// entry texts stay texts: the drawing converts them as the window does. Throws
// Exception("FILE:LINE: ...") for a cell that cannot be read.
struct TSheetScale {
    TScaleExport Picture;
    int Copies = 1;
    int Line = 0;
};
TSheetScale ReadSheetScale(const TSheetRow& row, const TSheetExport& sheet);

// The cut marks of a tile of width x height points at (x, y): two short strokes at each corner on
// the lines of its edges, from a third of their reach to their reach outside it. The reach is
// 3 mm, or 0.4 of the gap where that is less, so marks keep off the neighbouring tiles and leave a
// break between a tile's marks and its neighbour's. In points, on the tile's page.
std::vector<TPageMark> CutMarks(double x, double y, double width, double height, double gap);

// The finished file from the table's bytes. Every row is read, converted and drawn, and the
// sheet laid out, before the file is made: a fault anywhere throws Exception naming the table
// and, for a row, its line; nothing is returned then.
// A caption that does not fit its tile is drawn as the window draws it (cut, or not at all) and
// named in `warnings`, when given: on a sheet the caption is the knob's name.
std::string RenderSheet(const TSheetExport& sheet, std::string_view table,
                        std::vector<std::string>* warnings = nullptr);

// Thrown when the scales need more pages than a format of one page holds; whoever reads the
// sheet's settings says how to choose a larger page.
class ESheetOverOnePage : public Exception {
    using Exception::Exception;
};

// Opens `path` for replacing before any work, reads the table ("-": standard input), renders the
// sheet and commits the file. A table that is the output file itself is refused before anything
// is written. On any failure the exception passes on and `path` is left as it was.
// The warnings of the rendering are written to `warnings` once the file is written.
void ExportSheet(const TSheetExport& sheet, const std::string& path,
                 std::ostream* warnings = nullptr);
