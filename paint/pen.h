// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QPen>

#include "paint/canvas.h"

QColor ToQColor(TColor color);

// The pen every stroke of the scale is drawn with, on a raster and on a page alike: black, `width`
// pixels, flat ends and mitred corners.
QPen BlackFlatPen(int width);
