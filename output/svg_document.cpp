// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/svg_document.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>

#include "output/export_lengths.h"
#include "output/fixed_point.h"
#include "paint/scale_font.h"
#include "paint/stroke_font.h"

namespace {

// How the labels are written: as single strokes, as outlines, or (neither) as text.
struct TLabelPaths {
    std::optional<TTextStrokes> Strokes;
    std::optional<TTextOutlines> Outlines;
};

// Fixed point with at most six decimals: picture coordinates are whole or half pixels, or
// slanted lines' fractions, for which a millionth of a pixel is plenty.
std::string Number(double value) {
    return FixedPointText(value, 6);
}

// A scale factor: the ratio of two dpi, to more places than a coordinate needs, as it multiplies
// every coordinate of a tile. Like every number of the file, written with a point whatever the
// user's locale.
std::string Factor(double value) {
    char text[64];
    return std::string(
        text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 12).ptr);
}

std::string Colour(TColor colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

// Text content and attribute values. Characters XML cannot hold at all become U+FFFD.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                out += "\xEF\xBF\xBD";
            } else {
                out += c;
            }
        }
    }
    return out;
}

// Appends the parts in order (and keeps GCC's string-concatenation warnings quiet).
template <typename... TParts> void Append(std::string& out, const TParts&... parts) {
    (out += ... += parts);
}

std::string PathData(const QPainterPath& path) {
    std::string d;
    bool open = false;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            Append(d, open ? "Z M" : "M", Number(e.x), " ", Number(e.y));
            open = true;
            break;
        case QPainterPath::LineToElement:
            Append(d, "L", Number(e.x), " ", Number(e.y));
            break;
        case QPainterPath::CurveToElement: {
            // A cubic curve: this control point, then two data elements.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            Append(d, "C", Number(e.x), " ", Number(e.y), " ", Number(c2.x), " ", Number(c2.y), " ",
                   Number(end.x), " ", Number(end.y));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (open) {
        d += "Z";
    }
    return d;
}

void Write(std::string& svg, const TPageFill& fill, TLabelPaths&) {
    const TRect& r = fill.Rect;
    Append(svg, "<rect x=\"", std::to_string(r.Left), "\" y=\"", std::to_string(r.Top),
           "\" width=\"", std::to_string(r.Right - r.Left), "\" height=\"",
           std::to_string(r.Bottom - r.Top), "\" fill=\"", Colour(fill.Color), "\"/>\n");
}

void Write(std::string& svg, const TPageEllipse& e, TLabelPaths&) {
    if (e.RadiusX == e.RadiusY) {
        Append(svg, "<circle cx=\"", Number(e.CentreX), "\" cy=\"", Number(e.CentreY), "\" r=\"",
               Number(e.RadiusX));
    } else {
        Append(svg, "<ellipse cx=\"", Number(e.CentreX), "\" cy=\"", Number(e.CentreY), "\" rx=\"",
               Number(e.RadiusX), "\" ry=\"", Number(e.RadiusY));
    }
    Append(svg, "\" fill=\"", Colour(e.Fill), "\" stroke=\"", Colour(clBlack), "\" stroke-width=\"",
           std::to_string(e.PenWidth), "\"/>\n");
}

void Write(std::string& svg, const TPageLine& line, TLabelPaths&) {
    Append(svg, "<line x1=\"", Number(line.X1), "\" y1=\"", Number(line.Y1), "\" x2=\"",
           Number(line.X2), "\" y2=\"", Number(line.Y2), "\" stroke=\"", Colour(clBlack),
           "\" stroke-width=\"", std::to_string(line.PenWidth), "\"/>\n");
}

// Labels as single strokes or as outlines when either is given, else as text.
void Write(std::string& svg, const TPageText& text, TLabelPaths& labels) {
    if (labels.Strokes) {
        std::string d;
        for (const QPolygonF& stroke : (*labels.Strokes)(text)) {
            for (qsizetype i = 0; i < stroke.size(); ++i) {
                Append(d, i == 0 ? "M" : "L", Number(stroke[i].x()), " ", Number(stroke[i].y()));
            }
        }
        if (!d.empty()) {
            Append(svg, "<path d=\"", d, "\" fill=\"none\" stroke=\"", Colour(text.Color),
                   "\" stroke-width=\"", std::to_string(kStrokePenWidth),
                   "\" stroke-linejoin=\"round\"/>\n");
        }
        return;
    }
    if (labels.Outlines) {
        const QPainterPath shape = (*labels.Outlines)(text);
        if (!shape.isEmpty()) {
            Append(svg, "<path d=\"", PathData(shape), "\" fill=\"", Colour(text.Color),
                   "\" fill-rule=\"", shape.fillRule() == Qt::WindingFill ? "nonzero" : "evenodd",
                   "\"/>\n");
        }
        return;
    }
    const bool spaces = text.Text.find_first_of(" \t") != std::string::npos;
    Append(svg, "<text x=\"", std::to_string(text.X), "\" y=\"", std::to_string(text.Baseline),
           "\" fill=\"", Colour(text.Color), "\"", spaces ? " xml:space=\"preserve\"" : "", ">",
           Escaped(text.Text), "</text>\n");
}

std::string ClipId(const TVectorTile& tile) {
    return "tile-" + std::to_string(tile.Width) + "x" + std::to_string(tile.Height);
}

void WriteShapes(std::string& svg, const TVectorTile& tile, TLabelPaths& labels) {
    for (const TPageShape& shape : tile.Shapes) {
        std::visit([&](const auto& s) { Write(svg, s, labels); }, shape);
    }
    for (const TPageCut& cut : tile.Cuts) {
        Append(svg, "<circle cx=\"", Number(cut.CentreX), "\" cy=\"", Number(cut.CentreY),
               "\" r=\"", Number(cut.Radius), "\" fill=\"none\" stroke=\"", Colour(kCutColor),
               "\" stroke-width=\"", Number(kHairlineInches * tile.Dpi), "\"/>\n");
    }
}

} // namespace

std::string SvgPageLength(double millimetres) {
    std::string length = Number(std::floor(millimetres * (1 - 1e-6) * 1e6) / 1e6);
    length += "mm";
    return length;
}

std::string SvgDocument(const TVectorDocument& document) {
    const TVectorPageContent& page = document.Pages.at(0);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    Append(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"",
           SvgPageLength(document.Width * kMillimetresPerInch / document.UnitsPerInch),
           "\" height=\"",
           SvgPageLength(document.Height * kMillimetresPerInch / document.UnitsPerInch),
           "\" viewBox=\"0 0 ", Number(document.Width), " ", Number(document.Height), "\">\n");
    Append(svg, "<title>", Escaped(document.Title), "</title>\n");
    Append(svg, "<desc>", Escaped("Made with " + document.Creator), "</desc>\n");
    // A tile placed on a larger page is clipped to its drawing area, as a page of its own would
    // clip it: a ring or a label reaching past the area's edge stays off its neighbours. Tiles of
    // one size share one clip.
    std::set<std::pair<int, int>> clips;
    std::string defs;
    for (const TPlacedTile& placed : page.Tiles) {
        const TVectorTile& tile = *placed.Tile;
        if (!IsTheWholePage(document, placed) && clips.insert({tile.Width, tile.Height}).second) {
            Append(defs, "<clipPath id=\"", ClipId(tile), "\"><rect x=\"0\" y=\"0\" width=\"",
                   std::to_string(tile.Width), "\" height=\"", std::to_string(tile.Height),
                   "\"/></clipPath>\n");
        }
    }
    if (!defs.empty()) {
        Append(svg, "<defs>\n", defs, "</defs>\n");
    }
    // Where the scale font is missing, a viewer takes its own sans-serif font rather than a
    // serif default: the labels keep their look, if not their exact width.
    Append(svg, "<g font-family=\"'", Escaped(ScaleFontFamily().toStdString()),
           "', sans-serif\" font-size=\"", std::to_string(ScaleFont().pixelSize()),
           "\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\">\n");
    TLabelPaths labels;
    if (document.TextAsStrokes) {
        labels.Strokes.emplace();
    } else if (document.TextAsPaths) {
        labels.Outlines.emplace();
    }
    for (const TPlacedTile& placed : page.Tiles) {
        const TVectorTile& tile = *placed.Tile;
        if (IsTheWholePage(document, placed)) {
            WriteShapes(svg, tile, labels);
            continue;
        }
        Append(svg, "<g transform=\"translate(", Number(placed.X), " ", Number(placed.Y),
               ") scale(", Factor(document.UnitsPerInch / tile.Dpi), ")\" clip-path=\"url(#",
               ClipId(tile), ")\">\n");
        WriteShapes(svg, tile, labels);
        svg += "</g>\n";
    }
    if (!page.Marks.empty()) {
        Append(svg, "<g fill=\"none\" stroke=\"", Colour(clBlack), "\" stroke-width=\"",
               Number(document.MarkWidth), "\">\n");
        for (const TPageMark& mark : page.Marks) {
            Append(svg, "<line x1=\"", Number(mark.X1), "\" y1=\"", Number(mark.Y1), "\" x2=\"",
                   Number(mark.X2), "\" y2=\"", Number(mark.Y2), "\"/>\n");
        }
        svg += "</g>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}
