#pragma once

#include <string>

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

// The font of the scale and of the window: 8-point "MS Sans Serif" (11 pixels) where the machine
// has it, otherwise DejaVu Sans Condensed at 11 pixels with full hinting, whose digits are 6 pixels
// wide and whose text is 13 pixels high, as they are in "MS Sans Serif". Never a silent fallback:
// with neither family installed this throws an Exception naming the missing font.
QFont ScaleFont();

// The same resolution for a window's font: `family` where installed, else the packaged family, at
// `pixelSize` pixels.
QFont WindowFont(const QString& family, int pixelSize);

// The family ScaleFont() uses on this machine, for diagnostics and the README.
QString ScaleFontFamily();

// A text shaped once in one font: its cell as text is measured (the advance of the whole text, the
// font's height) and the glyphs that draw it, placed relative to the cell's left end of the
// baseline, which lies Ascent below the cell's top.
struct TShapedText {
    int Width = 0;
    int Height = 0;
    int Ascent = 0;
    QList<QGlyphRun> Glyphs;
};

// The shaping of `text` (UTF-8) in `font`. Qt shapes a text afresh every time it measures or draws
// it, and a redraw measures and draws the same few labels every time, so each text is shaped once
// per font and kept here, the one cache of shapings: keyed by the whole font (family, pixel size
// and every other property) and the text, so a different font or size never reuses another's
// shaping. Kept for the GUI thread, and let go when the application object is destroyed, while the
// fonts the glyphs refer to still exist.
TShapedText ShapedText(const QFont& font, const std::string& text);
