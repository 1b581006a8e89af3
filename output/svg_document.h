// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// An SVG document of one page written from placed tiles of page shapes, in our own words: exact
// coordinates, the labels' font with a generic fallback, or the labels as glyph outlines.

#include <string>

#include "output/vector_document.h"

// The document's first page (see TVectorDocument): its view box is 0 0 Width Height, and it
// prints Width / UnitsPerInch by Height / UnitsPerInch inches. A tile that is the whole page is
// written as its shapes alone; any other in a group that places, scales and clips it.
std::string SvgDocument(const TVectorDocument& document);

// A length in millimetres written a hair (a millionth) under its exact value: renderers round a
// page's pixel size up, and some read lengths in single precision, which can push an exact length
// just over a whole pixel.
std::string SvgPageLength(double millimetres);
