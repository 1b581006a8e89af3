// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The marks of a scale before they are rounded to pixels: where each one stands on the knob, what
// it reads and what is written beside it. A maker checks a design against measurements with them,
// marks a dial by hand from them, or feeds them to another tool.

#include <string>
#include <vector>

#include "scale/scale_geometry.h"

enum class TMarkKind { Major, Minor, Stop };

struct TScaleMark {
    long double Angle;   // degrees clockwise from straight up
    long double Reading; // what the knob reads there; NaN where it reads nothing (a switch's stop)
    std::string Label;   // the drawn text; empty for an unnumbered mark and a stop
    TMarkKind Kind;
};

// The Hz/RPM scale's marks: the end stops (when drawn) at the two ends of the travel, then its 91
// ticks at the angles ComputeScale draws them at, each reading its Hz or RPM value; every tenth is
// major and carries its label.
std::vector<TScaleMark> ComputeScaleMarks(const TScaleParameters& parameters);
