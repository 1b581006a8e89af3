// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A scale drawn from a list of marks, with the Hz/RPM scale's rings, end stops, ticks, label
// placement, pens and caption, and without its fan.

#include <string>
#include <vector>

#include "scale/scale_geometry.h"
#include "scale/scale_marks.h"

// Everything after the two rings, in drawing order: the end stops (from the stops among the
// marks), the ticks with their labels in the marks' order, the caption. Neighbouring labels whose
// boxes overlap are named in `warnings`, a pair to a line.
void ComputeMarkedScaleMarkings(const TScaleLayout& layout, float potAngle,
                                const std::vector<TScaleMark>& marks, const std::string& caption,
                                const TTextMeasure& measure, std::vector<TScaleElement>& elements,
                                std::vector<std::string>& warnings);
