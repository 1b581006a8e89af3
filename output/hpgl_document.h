// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A machine drawing as an HPGL plot for engraving machines: front-panel services take engravings
// as HPGL at 40 plotter units to the millimetre. Only pen-up and pen-down moves, the oldest and
// most widely read part of the language: a circle becomes a polygon fine enough that its corners
// are within half a plotter unit of the true circle, and labels come as their strokes. HPGL's
// y axis points up, so the page is turned over as in a DXF, its bottom-left corner the origin.
// Each job has its pen: 1 engraves, 2 cuts, 3 marks.

#include <string>

#include "output/machine_drawing.h"

inline constexpr int kHpglUnitsPerMillimetre = 40;

std::string HpglDocument(const TMachineDrawing& drawing);
