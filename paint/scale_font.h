// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <map>
#include <string>
#include <vector>

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include "paint/pixel_run.h"

// The font of the scale and of the window: 8-point "MS Sans Serif" (11 pixels) where the machine
// has it, otherwise DejaVu Sans Condensed at 11 pixels with full hinting, whose digits are 6 pixels
// wide and whose text is 13 pixels high, as they are in "MS Sans Serif". Never a silent fallback:
// with neither family installed this throws an Exception naming the missing font. Its text is
// drawn without antialiasing, crisp for printing. `scale` is the screen's device pixel ratio for a
// picture drawn at the screen's own pixels: the same font, 11 pixels times the ratio.
QFont ScaleFont(double scale = 1.0);

// The same resolution for a window's font: `family` where installed, else the packaged family, at
// `pixelSize` pixels, with the scale font's metrics. A window's controls are smoothed like every
// other program's text; the picture's labels are not.
enum class TTextSmoothing { Crisp, Smoothed };
QFont WindowFont(const QString& family, int pixelSize,
                 TTextSmoothing smoothing = TTextSmoothing::Crisp);

// The family ScaleFont() uses on this machine: the family a vector file names for its text.
QString ScaleFontFamily();

// A text shaped once in one font: its cell as text is measured (the advance of the whole text, the
// font's height), the glyphs that draw it, placed from the left end of the baseline, which lies
// Ascent below the cell's top, and the pixels those glyphs cover on a raster.
struct TShapedText {
    int Width = 0;
    int Height = 0;
    int Ascent = 0;
    QList<QGlyphRun> Glyphs;
    // The black pixels the painter paints for the glyphs on a 32-bit raster, as runs from the
    // cell's top-left, so a canvas can store them itself. Not known (InkKnown false) where the
    // painter drew anything but black pixels.
    std::vector<TPixelRun> Ink;
    bool InkKnown = false;
};

// The shapings of one font. Qt shapes a text afresh every time it measures or draws it, and a
// redraw measures and draws the same few labels every time, so each text is shaped once and kept.
class TTextShapes {
public:
    explicit TTextShapes(const QFont& font) : font_(font) {}

    const QFont& Font() const { return font_; }

    // The shaping of `text` (UTF-8), valid until the next call.
    const TShapedText& Of(const std::string& text);

private:
    QFont font_;
    std::map<std::string, TShapedText, std::less<>> texts_;
};

// The one cache of shapings: keyed by the whole font (family, pixel size and every other property),
// then by the text, so a different font or size never reuses another's shaping. For the GUI
// thread; let go as the application object is destroyed, while the fonts the glyphs refer to still
// exist.
TTextShapes& TextShapesOf(const QFont& font);
