#pragma once

// An SVG document of one page written from page shapes, in our own words: exact coordinates, the
// labels' font with a generic fallback, or the labels as glyph outlines.

#include <string>
#include <vector>

#include "app/export/page_canvas.h"

struct TSvgPage {
    int Width, Height; // picture pixels, the view box
    double Dpi;        // picture pixels per inch: the printed size
    std::string Title, Description;
    bool TextAsPaths; // labels as filled outlines instead of <text>
};

std::string SvgDocument(const TSvgPage& page, const std::vector<TPageShape>& shapes);

// A length in millimetres written a hair (a millionth) under its exact value: renderers round a
// page's pixel size up, and some read lengths in single precision, which can push an exact length
// just over a whole pixel.
std::string SvgPageLength(double millimetres);
