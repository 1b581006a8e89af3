#pragma once

// A vector file of one page, painted from the same canvas calls as the screen's raster and placed
// on the raster's pixels.

#include <functional>
#include <string>

#include "platform/paint/canvas.h"

enum class TVectorFormat { Svg, Pdf };

// One page of width x height picture pixels, each pixel 1/dpi inch, so that a print at 100 %
// measures width / dpi by height / dpi inches.
struct TVectorPage {
    int Width, Height;
    double Dpi;
    std::string Title;        // the document's title
    std::string Creator;      // the program that made it
    bool TextAsPaths = false; // labels as glyph outlines, lines cut where a label box covers them
};

// Paints the page through a page canvas (see page_canvas.h) and returns the finished file: an SVG
// whose view box is 0 0 width height, or a PDF whose drawing is in picture pixels, scaled to the
// page. When `paint` throws, the failure passes on and nothing is returned. Throws Exception when
// the device cannot take the page.
std::string PaintVectorPage(TVectorFormat format, const TVectorPage& page,
                            const std::function<void(TCanvas&)>& paint);

// Sets the page box of a one-page PDF written by Qt, which rounds the box to whole points, to
// exactly widthPoints x heightPoints, keeping the box's top edge where the page content has its
// top. The file keeps its length, so its cross-reference table stays valid. Returns false, with
// `pdf` unchanged, when the file does not have the one box in the expected form.
bool FitPdfPageBox(std::string& pdf, double widthPoints, double heightPoints);
