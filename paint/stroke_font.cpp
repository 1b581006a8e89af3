// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint/stroke_font.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include <QFontMetricsF>
#include <QPointF>

// A C header that does not declare its functions C's itself.
extern "C" {
#include <hersheyfont.h>
}

#include "errors/exceptions.h"
#include "errors/utf8.h"
#include "paint/scale_font.h"

namespace {

constexpr const char* kStrokeFontName = "rowmans";

struct TFontFree {
    void operator()(hershey_font* font) const { hershey_font_free(font); }
};

// The font is read once: its glyphs never change while the program runs.
hershey_font& StrokeFont() {
    static const std::unique_ptr<hershey_font, TFontFree> font(hershey_font_load(kStrokeFontName));
    if (!font) {
        throw EFontMissing(std::string("The single-stroke font '") + kStrokeFontName +
                           "' cannot be read: install the package hershey-fonts-data");
    }
    return *font;
}

// The font's glyph for a character, or nothing where it has none.
const hershey_glyph* GlyphOf(char32_t code) {
    if (code > 0x7F) {
        return nullptr; // the font holds ASCII alone
    }
    const hershey_glyph* glyph =
        hershey_font_glyph(&StrokeFont(), static_cast<unsigned char>(code));
    return glyph != nullptr && glyph->width > 0 ? glyph : nullptr;
}

std::string CharacterNamed(std::string_view text, std::size_t at, std::size_t length,
                           char32_t code) {
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) {
        return number; // a control character shows nothing of itself
    }
    return "'" + std::string(text.substr(at, length)) + "' (" + number + ")";
}

// The font's cap height in its own units: the height of its H, as of any capital.
double FontCapHeight() {
    const hershey_glyph* h = GlyphOf(U'H');
    short top = 0;
    for (const hershey_path* path = h != nullptr ? h->paths : nullptr; path != nullptr;
         path = path->next) {
        for (unsigned short v = 0; v < path->nverts; ++v) {
            top = std::max(top, path->verts[v].y);
        }
    }
    if (top <= 0) {
        throw EFontMissing(std::string("The single-stroke font '") + kStrokeFontName +
                           "' has no capital H to measure");
    }
    return top;
}

} // namespace

std::optional<std::string> StrokeFontLacks(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const TUtf8Character c = Utf8CharacterAt(text, at);
        if (c.Length == 0) {
            return "the single-stroke font has no character for a byte that is no UTF-8, in the "
                   "label '" +
                   text + "'";
        }
        if (GlyphOf(c.Code) == nullptr) {
            return "the single-stroke font has no character " +
                   CharacterNamed(text, at, c.Length, c.Code) + ", in the label '" + text + "'";
        }
        at += c.Length;
    }
    return std::nullopt;
}

TTextStrokes::TTextStrokes() {
    StrokeFont();
}

std::vector<QPolygonF> TTextStrokes::operator()(const TPageText& text) {
    std::vector<QPolygonF> strokes = Laid(text.Text);
    for (QPolygonF& stroke : strokes) {
        stroke.translate(text.X, text.Baseline);
    }
    return strokes;
}

const std::vector<QPolygonF>& TTextStrokes::Laid(const std::string& text) {
    if (const auto found = laid_.find(text); found != laid_.end()) {
        return found->second;
    }
    if (const std::optional<std::string> lacking = StrokeFontLacks(text)) {
        std::string message = *lacking;
        message[0] = 'T'; // a sentence of its own
        throw Exception(message);
    }
    // The strokes in font units, y up from the baseline, each glyph after the one before.
    std::vector<QPolygonF> strokes;
    double advance = 0;
    double left = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    double top = 0; // the ink's extent above and below the baseline
    double bottom = 0;
    for (std::size_t at = 0; at < text.size();) {
        const TUtf8Character c = Utf8CharacterAt(text, at);
        const hershey_glyph* glyph = GlyphOf(c.Code);
        for (const hershey_path* path = glyph->paths; path != nullptr; path = path->next) {
            QPolygonF stroke;
            for (unsigned short v = 0; v < path->nverts; ++v) {
                const double x = advance + path->verts[v].x;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::max<double>(top, path->verts[v].y);
                bottom = std::min<double>(bottom, path->verts[v].y);
                stroke << QPointF(x, path->verts[v].y);
            }
            strokes.push_back(std::move(stroke));
        }
        advance += glyph->width;
        at += c.Length;
    }
    // Into picture pixels from the cell's left end of the baseline, y down: the scale font's
    // cap height, the ink's middle on the cell's middle, and no stroke's ink past the cell. A
    // mark that reaches higher or lower than the cell (a bracket, a bar) makes the whole label
    // smaller, on the same baseline; a label wider than its cell is narrowed.
    static const double capHeight = FontCapHeight();
    const QFont font = ScaleFont();
    const TShapedText& cell = TextShapesOf(font).Of(text);
    const double half = kStrokePenWidth / 2.0;
    double scale = QFontMetricsF(font).capHeight() / capHeight;
    if (top * scale > cell.Ascent - half) {
        scale = std::max(cell.Ascent - half, 0.0) / top;
    }
    if (-bottom * scale > cell.Height - cell.Ascent - half) {
        scale = std::max(cell.Height - cell.Ascent - half, 0.0) / -bottom;
    }
    const double room = std::max(cell.Width - 2 * half, 0.0);
    const double inkWidth = right - left;
    const double across = inkWidth * scale > room ? room / inkWidth : scale;
    for (QPolygonF& stroke : strokes) {
        for (QPointF& p : stroke) {
            p = QPointF(cell.Width / 2.0 + (p.x() - (left + right) / 2) * across, -p.y() * scale);
        }
    }
    return laid_.emplace(text, std::move(strokes)).first->second;
}
