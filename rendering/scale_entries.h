// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What one redraw is asked to draw, as texts and choices: the painter draws it, and the custom
// scale's settings are converted from it (custom_scale_entries.h).

#include <string>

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
