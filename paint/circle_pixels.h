// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Which pixels the painter covers for the outline of a circle drawn aliased with a one-pixel pen
// (QPainter::drawEllipse of an integer box on a raster): the raster engine's midpoint rule,
// evaluated in the same double arithmetic, so that an outline stored straight into a raster
// matches the painter's to the pixel. The tests hold the two side by side.

#include <vector>

#include "paint/canvas.h"
#include "paint/pixel_run.h"

// Appends the runs of the outline of the circle in the box [left, left + size) x [top, top + size),
// each clipped to `clip`; runs may overlap. The box is at least 2 pixels and lies within the range
// of 16-bit coordinates, where the painter's own runs live: [-32768, 32767] on both axes.
void AppendCircleOutlineRuns(int left, int top, int size, const TRect& clip,
                             std::vector<TPixelRun>& out);
