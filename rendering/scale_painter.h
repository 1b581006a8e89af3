// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Paints the scale's elements through a canvas, in the one fixed order, pens and fills.

#include <string>
#include <vector>

#include "paint/canvas.h"
#include "scale/scale_geometry.h"

// The settings of a scale of any kind but Hz/RPM, as typed: the part's taper and the circuit's
// law, or a calibration measured on the real knob, or a rotary switch; and its marks. Texts, as
// the entries are, so the window's dialog, the command and a sheet's row all convert them one way.
struct TCustomScaleEntries {
    std::string Taper = "linear"; // linear, log:M, revlog:M, or a file of measured points
    std::string Law = "linear";   // linear, reciprocal, exponential or db
    std::string Readings;         // A:B, the readings at zero and at the nominal resistance
    std::string Calibration;      // a file of angle,reading rows; empty for none
    std::string CalibrationScale = "linear"; // linear, log or reciprocal
    std::string Labels = "auto";             // auto, a list, or value=text pairs
    std::string Minor = "0";                 // unnumbered marks between two numbered ones
    std::string Switch;                      // a rotary switch's positions; empty for none
    std::string Step;                        // the switch's degrees between two detents
    bool operator==(const TCustomScaleEntries&) const = default;
};

// The entry texts and choices of one redraw, as the window's controls hold them at that moment.
struct TScaleEntries {
    std::string PotAngle, PotMinRes, PotMaxRes, PotNomRes;
    int MarkingsIndex = 0;       // 0 = Hz, anything else = RPM
    std::string MarkingsCaption; // the selected item's text
    bool MechLimits = true;
    bool Custom = false; // the scale of CustomScale instead of the Hz/RPM one
    TCustomScaleEntries CustomScale;
};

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
