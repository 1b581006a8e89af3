// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The scale written to a file: a PNG with the very pixels the window shows, or an SVG or PDF page
// painted from the same element list through the same canvas calls, on the raster's pixels; that
// page as a machine follows it, a DXF file or an HPGL plot, or its lines as a board footprint whose
// silkscreen carries the scale; or the table of its marks.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/dxf_document.h"
#include "output/form_initial_values.h"
#include "output/vector_page.h"
#include "paint/bitmap.h"
#include "rendering/picture_area.h"
#include "rendering/scale_painter.h"

// A PNG is cut from the window's raster, which is the drawing area plus the window's frame and is
// bound like any raster: each side at most kMaxRasterSide pixels, at most kMaxRasterBytes in all.
inline constexpr int kMaxPngWidth = kMaxRasterSide - kPictureAreaMarginX;  // 32601
inline constexpr int kMaxPngHeight = kMaxRasterSide - kPictureAreaMarginY; // 32693

enum class TExportFormat { Png, Svg, Pdf, Dxf, Hpgl, KicadFootprint, Csv };

// The formats, in the order a file dialog offers them: each one's file name extension, lower case
// and without the dot, the kind of file it makes, as a file dialog names it, one such file as a
// sentence names it, whether it holds a single page, whether its labels may be glyph outlines
// (--text-as-paths; a footprint's are always single strokes), and whether it is drawn at a size (a
// table of marks is not: its angles are the scale's own). The command line, its help and the
// window's file dialog all go by this table.
struct TExportFormatName {
    TExportFormat Format;
    const char* Extension;
    const char* Kind;
    const char* Named;
    bool OnePage;
    bool TextAsPaths;
    bool Sized;
};
inline constexpr TExportFormatName kExportFormats[] = {
    {TExportFormat::Png, "png", "PNG image", "a PNG", true, false, true},
    {TExportFormat::Svg, "svg", "SVG drawing", "an SVG", true, true, true},
    {TExportFormat::Pdf, "pdf", "PDF document", "a PDF", false, true, true},
    {TExportFormat::Dxf, "dxf", "DXF drawing", "a DXF file", true, true, true},
    {TExportFormat::Hpgl, "plt", "HPGL plot", "an HPGL plot", true, true, true},
    {TExportFormat::KicadFootprint, "kicad_mod", "KiCad footprint", "a KiCad footprint", true,
     false, true},
    {TExportFormat::Csv, "csv", "Table of marks (CSV)", "a table of marks", true, false, false},
};

// A format's line of the table; its extension; and the format an extension names, in any ASCII
// case (nothing for any other).
const TExportFormatName& FormatName(TExportFormat format);
const char* ExtensionOf(TExportFormat format);
bool TakesTextAsPaths(TExportFormat format);
std::optional<TExportFormat> FormatOfExtension(std::string_view extension);

// The extensions of `formats` for a sentence, in the order given: ".pdf or .svg"; without
// formats, those of every format in the table's order: ".png, .svg or .pdf".
std::string ExtensionList(std::span<const TExportFormat> formats = {});

// The markings choices as the window offers them.
inline constexpr int kMarkingsHz = 0;
inline constexpr int kMarkingsRpm = 1;
inline constexpr const char* kCaptionHz = kFormMarkingsItems[kMarkingsHz];
inline constexpr const char* kCaptionRpm = kFormMarkingsItems[kMarkingsRpm];

// One picture to export. The defaults are the window's when it opens: its entries, and the drawing
// area of its first picture.
struct TScaleExport {
    TScaleEntries Entries{kFormPotAngle,
                          kFormPotMinRes,
                          kFormPotMaxRes,
                          kFormPotNomRes,
                          kFormMarkingsIndex,
                          kFormMarkingsItems[kFormMarkingsIndex],
                          kFormMechLimits,
                          false,
                          {}};
    int Width = kFirstPictureWidth; // drawing area, pixels
    int Height = kFirstPictureHeight;
    double Dpi = kDefaultDpi; // picture pixels per inch on a page, and the density a PNG states
    TExportFormat Format = TExportFormat::Png;
    bool TextAsPaths = false;   // SVG, PDF, DXF and HPGL: labels as glyph outlines
    bool TextAsStrokes = false; // SVG and PDF: labels as single strokes, not with TextAsPaths
    // SVG and PDF: circles to cut about the ring's centre, radius in picture pixels; 0 for none.
    double HoleRadius = 0, OutlineRadius = 0;
    TDxfVersion DxfVersion = kDxfVersions[0].Version;
};

// The finished file. The entries are converted in the redraw's order (angle, then minimum, maximum
// and nominal) with the locale's decimal separator, so the same texts fail with the same
// exception and message as in the window. A PNG is the window's raster cut to the drawing area;
// the raster is the only full-size picture held, the PNG is encoded from it in place. A CSV is the
// table of the scale's marks (mark_table.h). A KiCad footprint is named by the file at `path` it
// goes to (FootprintNameOf), which names no other. The drawing's warnings go to `warnings`, when
// given.
std::string RenderScaleExport(const TScaleExport& picture, std::string_view path = {},
                              std::vector<std::string>* warnings = nullptr);

// The scale of an SVG or PDF export as page shapes, converted and drawn in the redraw's order:
// what its page shows, and what a sheet places for the same scale.
TVectorTile PaintScaleTile(const TScaleExport& picture,
                           std::vector<std::string>* warnings = nullptr);

// A vector document in a vector format of the table: the pages of an SVG or a PDF, or the one
// page of a DXF file or an HPGL plot as a machine follows it, its labels as single strokes or, with
// the document's TextAsPaths, as outlines. A DXF is written in `dxfVersion`. Throws Exception for
// a page the format cannot hold, and whatever the labels' font throws.
std::string WriteExportDocument(TExportFormat format, const TVectorDocument& document,
                                TDxfVersion dxfVersion);

// The title and the program a vector file names.
inline constexpr const char* kExportDocumentTitle = "Knob scale";
inline constexpr const char* kExportCreator = "knobscale-export";

// Opens `path` for replacing (see TFileReplacement) before anything is rendered, so a folder that
// cannot take the file is reported at once; then renders the picture and commits the file. On any
// failure the exception passes on and `path` is left as it was. The warnings of the rendering are
// added to `warnings`, when given.
void ExportScale(const TScaleExport& picture, const std::string& path,
                 std::vector<std::string>* warnings = nullptr);
