// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The drawing surface the scale is painted through. The renderer sees only this interface, so the
// same calls reach a screen raster, a vector file, or a test that records them.

#include <algorithm>
#include <cstdint>
#include <string>

using TColor = std::uint32_t; // 0xRRGGBB
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindowText = clBlack;

// Solid is the one style the scale fills with.
enum TBrushStyle { bsSolid };

// Left and top included, right and bottom excluded.
struct TRect {
    int Left, Top, Right, Bottom;
    bool operator==(const TRect&) const = default;
};

inline bool IsEmpty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// The part of `r` that lies within `clip`; empty (see IsEmpty) when none does.
inline TRect Intersect(const TRect& r, const TRect& clip) {
    return {std::max(r.Left, clip.Left), std::max(r.Top, clip.Top), std::min(r.Right, clip.Right),
            std::min(r.Bottom, clip.Bottom)};
}

class TCanvas {
public:
    virtual ~TCanvas() = default;

    virtual void SetBrushColor(TColor color) = 0;
    virtual void SetBrushStyle(TBrushStyle style) = 0;
    virtual void SetPenWidth(int width) = 0;

    // Fills the rectangle with the brush, its right and bottom edges excluded.
    virtual void FillRect(const TRect& rect) = 0;
    // The ellipse inside the box, right and bottom edges excluded, outlined with the pen and filled
    // with the brush. Swapped corners describe the same box.
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // A line from the current position towards (x, y) in the pen, (x, y) itself not painted;
    // (x, y) becomes the current position.
    virtual void LineTo(int x, int y) = 0;
    // The text with the top-left of its cell at (x, y), on an opaque box in the brush colour
    // exactly TextWidth x TextHeight.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight(const std::string& text) = 0;
};
