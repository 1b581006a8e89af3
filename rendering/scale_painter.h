// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Paints the scale's elements through a canvas, in the one fixed order, pens and fills.

#include <string>
#include <vector>

#include "paint/canvas.h"
#include "rendering/scale_entries.h"
#include "scale/scale_geometry.h"

// The measure of a canvas: the width and height of a text in the canvas's font.
TTextMeasure CanvasMeasure(TCanvas& canvas);

// Draws elements in order: a line as MoveTo its start, LineTo its end, in its pen width (the pen is
// set only where the width changes, and set back to 1 after a wider run); a label as TextOut; a
// circle as Ellipse.
void PaintScaleElements(TCanvas& canvas, const std::vector<TScaleElement>& elements);

// One redraw from the brush onwards, on a canvas whose raster is new and white: white solid brush,
// the picture area filled, both rings, then the other three texts converted, the rest computed and
// painted. The angle is already converted; a failure leaves the canvas part-drawn and throws.
// A custom scale (entries.Custom) converts its own settings after the three texts and is drawn
// from its marks; what it leaves out and labels that overlap are added to `warnings`, when given.
void DrawScale(TCanvas& canvas, const TScaleLayout& layout, float potAngle,
               const TScaleEntries& entries, const TRect& pictureArea,
               std::vector<std::string>* warnings = nullptr);
