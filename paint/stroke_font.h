// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Labels as single strokes, the lines an engraver's V-bit or a drag tool follows once: the
// Hershey simplex Roman font (the "rowmans" font of Debian's hershey-fonts-data, read through
// libhersheyfont), set where the scale font's text would be.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QPolygonF>

#include "paint/page_canvas.h"

// The pen the strokes are drawn with: the ticks' pen, one picture pixel.
inline constexpr int kStrokePenWidth = 1;

// Why the single-stroke font cannot draw `text`: "the single-stroke font has no character ...",
// naming the first it lacks; nothing when it can. Throws EFontMissing as TTextStrokes does.
std::optional<std::string> StrokeFontLacks(const std::string& text);

// The single strokes of labels, open polylines in picture pixels. A label's strokes keep the
// scale font's cap height and baseline, and are centred across the label's cell (its box in the
// normal drawing); a label whose strokes would be wider than that box is narrowed to fit, so that
// the layout never moves and no stroke leaves the box. Each text is laid out once.
class TTextStrokes {
public:
    // Throws EFontMissing when the font's data cannot be read.
    TTextStrokes();

    // Throws Exception naming a character the font lacks, rather than leaving a gap.
    std::vector<QPolygonF> operator()(const TPageText& text);

private:
    const std::vector<QPolygonF>& Laid(const std::string& text);

    std::unordered_map<std::string, std::vector<QPolygonF>> laid_;
};
