// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/scale_export.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>

#include <QByteArray>
#include <QImage>

#include "errors/exceptions.h"
#include "output/export_lengths.h"
#include "output/hpgl_document.h"
#include "output/kicad_footprint.h"
#include "output/machine_drawing.h"
#include "output/mark_table.h"
#include "paint/png_encoding.h"
#include "rendering/custom_scale_entries.h"
#include "rendering/scale_redraw.h"
#include "system/atomic_file.h"
#include "system/standard_error_held.h"

namespace {

constexpr double kMetresPerInch = 0.0254;

std::string RenderPng(const TScaleExport& picture, std::vector<std::string>* warnings) {
    const TRect area{0, 0, picture.Width, picture.Height};
    std::unique_ptr<TBitmap> raster =
        RedrawScale(picture.Width, picture.Height, picture.Entries,
                    {picture.Width + kPictureAreaMarginX, picture.Height + kPictureAreaMarginY},
                    area, 1.0, warnings);
    // What the window's picture area shows, the raster's top-left width x height, read in place:
    // a cut copy would double the memory of a large picture. The density is stated on this view,
    // which it alone holds; stated on a shared picture it would copy all the pixels.
    const QImage& full = raster->Image();
    QImage shown(full.constBits(), picture.Width, picture.Height, full.bytesPerLine(),
                 full.format());
    const int dotsPerMetre = static_cast<int>(std::lround(picture.Dpi / kMetresPerInch));
    shown.setDotsPerMeterX(dotsPerMetre);
    shown.setDotsPerMeterY(dotsPerMetre);
    // libpng, run out of memory, prints its own "libpng error: Out of memory" before Qt's
    // encoder gives up; the program's own one line below is all the user should read.
    QByteArray bytes;
    {
        const TStandardErrorHeld held;
        bytes = EncodePng(shown);
    }
    // Into memory, a picture that exists fails to encode only when memory runs out.
    if (bytes.isEmpty()) {
        throw EOutOfResources("Not enough memory to encode the picture as PNG");
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string RenderVector(const TScaleExport& picture, std::vector<std::string>* warnings) {
    const TVectorTile tile = PaintScaleTile(picture, warnings);
    TVectorDocument document = PageOfOneTile(tile);
    document.Title = kExportDocumentTitle;
    document.Creator = kExportCreator;
    document.TextAsPaths = picture.TextAsPaths;
    document.TextAsStrokes = picture.TextAsStrokes;
    return WriteExportDocument(picture.Format, document, picture.DxfVersion);
}

// The one page of a file that holds one, as a machine follows it: labels as single strokes
// unless outlines are asked for.
TMachineDrawing OnlyPageForMachines(TExportFormat format, const TVectorDocument& document) {
    if (document.Pages.size() != 1) {
        throw Exception(std::string("One page is all ") + FormatName(format).Named +
                        " holds, not " + std::to_string(document.Pages.size()));
    }
    return MachineDrawingOf(document, 0,
                            document.TextAsPaths ? TLabelLines::Outlines : TLabelLines::Strokes);
}

// The page's lines at their true size, the labels in single strokes, which a board's
// silkscreen prints as the lines they are.
std::string RenderKicadFootprint(const TScaleExport& picture, std::string_view path,
                                 std::vector<std::string>* warnings) {
    const std::string name = FootprintNameOf(path);
    TScaleExport lines = picture;
    lines.TextAsPaths = false;
    const TVectorTile tile = PaintScaleTile(lines, warnings);
    return KicadFootprint(MachineDrawingOf(PageOfOneTile(tile), 0, TLabelLines::Strokes), name);
}

// The marks need no font and no device: only the entries are converted, as the drawing converts
// them.
std::string RenderMarkTable(const TScaleExport& picture, std::vector<std::string>* warnings) {
    std::vector<std::string> said;
    std::string table = MarkTableCsv(ScaleMarksOfEntries(picture.Entries, said));
    if (warnings != nullptr) {
        warnings->insert(warnings->end(), said.begin(), said.end());
    }
    return table;
}

} // namespace

const TExportFormatName& FormatName(TExportFormat format) {
    for (const TExportFormatName& known : kExportFormats) {
        if (known.Format == format) {
            return known;
        }
    }
    throw Exception("Unknown export format");
}

const char* ExtensionOf(TExportFormat format) {
    return FormatName(format).Extension;
}

bool TakesTextAsPaths(TExportFormat format) {
    return FormatName(format).TextAsPaths;
}

std::optional<TExportFormat> FormatOfExtension(std::string_view extension) {
    const std::string lower = ToLowerAscii(extension);
    for (const TExportFormatName& known : kExportFormats) {
        if (lower == known.Extension) {
            return known.Format;
        }
    }
    return std::nullopt;
}

std::string ExtensionList(std::span<const TExportFormat> formats) {
    const std::size_t count = formats.empty() ? std::size(kExportFormats) : formats.size();
    std::string list;
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) {
            list.append(k + 1 == count ? " or " : ", ");
        }
        list.append(".").append(formats.empty() ? kExportFormats[k].Extension
                                                : ExtensionOf(formats[k]));
    }
    return list;
}

TVectorTile PaintScaleTile(const TScaleExport& picture, std::vector<std::string>* warnings) {
    const TScaleDrawing drawing =
        TScaleDrawing::Prepare(picture.Width, picture.Height, picture.Entries,
                               {0, 0, picture.Width, picture.Height}, warnings);
    TVectorTile tile =
        PaintVectorTile(picture.Width, picture.Height, picture.Dpi,
                        picture.TextAsPaths || picture.TextAsStrokes, std::cref(drawing));
    // The rings' centre, which the raster's ring pixels surround.
    const TScaleLayout layout = ComputeScaleLayout(picture.Width, picture.Height);
    for (const double radius : {picture.HoleRadius, picture.OutlineRadius}) {
        if (radius > 0) {
            tile.Cuts.push_back(
                {static_cast<double>(layout.CenterX), static_cast<double>(layout.CenterY), radius});
        }
    }
    return tile;
}

std::string RenderScaleExport(const TScaleExport& picture, std::string_view path,
                              std::vector<std::string>* warnings) {
    switch (picture.Format) {
    case TExportFormat::Png:
        return RenderPng(picture, warnings);
    case TExportFormat::Svg:
        return RenderVector(picture, warnings);
    case TExportFormat::Pdf:
    case TExportFormat::Dxf:
    case TExportFormat::Hpgl:
        return RenderVector(picture, warnings);
    case TExportFormat::Csv:
        return RenderMarkTable(picture, warnings);
    case TExportFormat::KicadFootprint:
        return RenderKicadFootprint(picture, path, warnings);
    }
    throw Exception("Unknown export format");
}

std::string WriteExportDocument(TExportFormat format, const TVectorDocument& document,
                                TDxfVersion dxfVersion) {
    switch (format) {
    case TExportFormat::Svg:
        return WriteVectorDocument(TVectorFormat::Svg, document);
    case TExportFormat::Pdf:
        return WriteVectorDocument(TVectorFormat::Pdf, document);
    case TExportFormat::Dxf:
        return DxfDocument(OnlyPageForMachines(format, document), dxfVersion);
    case TExportFormat::Hpgl:
        return HpglDocument(OnlyPageForMachines(format, document));
    case TExportFormat::Png:
    case TExportFormat::KicadFootprint:
    case TExportFormat::Csv:
        break;
    }
    throw Exception(std::string("No vector document is written as ") + FormatName(format).Named);
}

void ExportScale(const TScaleExport& picture, const std::string& path,
                 std::vector<std::string>* warnings) {
    if (picture.Format == TExportFormat::KicadFootprint) {
        FootprintNameOf(path); // a name KiCad would refuse leaves the folder untouched
    }
    TFileReplacement file(path);
    file.Commit(RenderScaleExport(picture, path, warnings));
}
