#pragma once

#include <QFont>
#include <QString>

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
