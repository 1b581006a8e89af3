// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "paint/canvas.h"

class TTextShapes;
struct TShapedText;

// What every canvas of ours keeps between calls, and how it measures text. The brush colour, the
// pen width and the current position are kept as last set. Text is measured in the scale font
// from its one shaping (TextShapesOf), so the raster, a vector page and a test that records the
// calls all lay the scale out from the same widths and heights.
class TCanvasBase : public TCanvas {
public:
    void SetBrushColor(TColor color) override;
    void SetBrushStyle(TBrushStyle style) override;
    void SetPenWidth(int width) override;
    void MoveTo(int x, int y) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;

protected:
    // `fontScale` scales the scale font, for a raster drawn at a screen's device pixels (see
    // ScaleFont).
    explicit TCanvasBase(double fontScale = 1.0);

    TColor BrushColor() const { return brushColor_; }
    int PenWidth() const { return penWidth_; }
    int PenX() const { return penX_; }
    int PenY() const { return penY_; }

    // The shaping of `text` in the canvas's font, valid until the next call.
    const TShapedText& Shaped(const std::string& text);

private:
    TTextShapes& shapes_;
    TColor brushColor_ = clWhite;
    int penWidth_ = 1;
    int penX_ = 0, penY_ = 0;
};
