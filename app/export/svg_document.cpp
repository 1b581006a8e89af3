/*
 * Builds an SVG document as one string from a page description and a list of shapes. SvgDocument
 * writes the head and a group with the shared font and line settings, then hands each shape to the
 * Write overload for its type, which appends one element at most. Shapes keep their pixel
 * coordinates; only the page's width and height are in millimetres, and the viewBox ties the two
 * together. Numbers, colours and texts pass through small helpers that give them the form SVG and
 * XML ask for.
 */
#include "app/export/svg_document.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

#include "platform/paint/scale_font.h"

namespace {

// Fixed point with at most six decimals and no trailing zeros: picture coordinates are whole or
// half pixels, or slanted lines' fractions, for which a millionth of a pixel is plenty.
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string number(text);
    // Trimming stops at the point, so 100.000000 becomes 100 and 12.500000 becomes 12.5.
    while (number.back() == '0') {
        number.pop_back();
    }
    if (number.back() == '.') {
        number.pop_back();
    }
    // A tiny negative value such as -0.0000001 rounds to zero but keeps its sign in print.
    return number == "-0" ? "0" : number;
}

// The low 24 bits are printed in their own order, so red must be in the highest of the three
// bytes: 0xFF0000 gives "#ff0000". The mask also keeps the text within the buffer: a hash, six
// digits and the final null.
std::string Colour(TColor colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

// Text content and attribute values. Characters XML cannot hold at all become U+FFFD.
std::string Escaped(const std::string& text) {
    // One pass over the input, so the ampersands it puts in are not escaped again.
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
            // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0
            // allows. The unsigned copy keeps UTF-8 bytes, negative where char is signed, from
            // being taken for controls.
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
            // A new sub-path first closes the one before it, so two triangles come out as
            // "M...L...L...Z M...L...L...Z".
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
            // Skips the two data elements just used. Qt stores them right behind each curve
            // element, which is why i + 1 and i + 2 can be read without a bounds test.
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

// Right and Bottom lie just outside the rectangle, so a plain difference gives the size: from 2 to
// 10 is 8 wide.
void Write(std::string& svg, const TPageFill& fill, const TSvgPage&) {
    const TRect& r = fill.Rect;
    Append(svg, "<rect x=\"", std::to_string(r.Left), "\" y=\"", std::to_string(r.Top),
           "\" width=\"", std::to_string(r.Right - r.Left), "\" height=\"",
           std::to_string(r.Bottom - r.Top), "\" fill=\"", Colour(fill.Color), "\"/>\n");
}

void Write(std::string& svg, const TPageEllipse& e, const TSvgPage&) {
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

void Write(std::string& svg, const TPageLine& line, const TSvgPage&) {
    Append(svg, "<line x1=\"", Number(line.X1), "\" y1=\"", Number(line.Y1), "\" x2=\"",
           Number(line.X2), "\" y2=\"", Number(line.Y2), "\" stroke=\"", Colour(clBlack),
           "\" stroke-width=\"", std::to_string(line.PenWidth), "\"/>\n");
}

void Write(std::string& svg, const TPageText& text, const TSvgPage& page) {
    if (page.TextAsPaths) {
        const QPainterPath outlines = TextOutlines(text);
        // A label with nothing to draw, such as one of spaces only, gets no element.
        if (!outlines.isEmpty()) {
            Append(svg, "<path d=\"", PathData(outlines), "\" fill=\"", Colour(text.Color),
                   "\" fill-rule=\"",
                   outlines.fillRule() == Qt::WindingFill ? "nonzero" : "evenodd", "\"/>\n");
        }
        return;
    }
    // Without xml:space, XML's default handling would drop spaces at the ends of a label and merge
    // double ones.
    const bool spaces = text.Text.find_first_of(" \t") != std::string::npos;
    Append(svg, "<text x=\"", std::to_string(text.X), "\" y=\"", std::to_string(text.Baseline),
           "\" fill=\"", Colour(text.Color), "\"", spaces ? " xml:space=\"preserve\"" : "", ">",
           Escaped(text.Text), "</text>\n");
}

} // namespace

std::string SvgPageLength(double millimetres) {
    // Takes off a millionth and rounds down to six decimals, so the length stays just below the
    // exact one: 50.8 gives "50.799949mm".
    std::string length = Number(std::floor(millimetres * (1 - 1e-6) * 1e6) / 1e6);
    length += "mm";
    return length;
}

std::string SvgDocument(const TSvgPage& page, const std::vector<TPageShape>& shapes) {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    // Pixels times 25.4 / dpi are millimetres: 400 pixels at 100 dpi come to just under 101.6mm.
    // The dpi must not be zero.
    Append(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"",
           SvgPageLength(page.Width * 25.4 / page.Dpi), "\" height=\"",
           SvgPageLength(page.Height * 25.4 / page.Dpi), "\" viewBox=\"0 0 ",
           std::to_string(page.Width), " ", std::to_string(page.Height), "\">\n");
    Append(svg, "<title>", Escaped(page.Title), "</title>\n");
    Append(svg, "<desc>", Escaped(page.Description), "</desc>\n");
    // Where the scale font is missing, a viewer takes its own sans-serif font rather than a
    // serif default: the labels keep their look, if not their exact width.
    Append(svg, "<g font-family=\"'", Escaped(ScaleFontFamily().toStdString()),
           "', sans-serif\" font-size=\"", std::to_string(ScaleFont().pixelSize()),
           "\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\">\n");
    // SVG paints in document order, so later shapes cover earlier ones and the list's order must
    // be kept. A new kind of shape needs its own Write overload, or this line does not compile.
    for (const TPageShape& shape : shapes) {
        std::visit([&](const auto& s) { Write(svg, s, page); }, shape);
    }
    svg += "</g>\n</svg>\n";
    return svg;
}
