// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint/canvas_base.h"

#include "paint/scale_font.h"

TCanvasBase::TCanvasBase(double fontScale) : shapes_(TextShapesOf(ScaleFont(fontScale))) {}

void TCanvasBase::SetBrushColor(TColor color) {
    brushColor_ = color;
}

void TCanvasBase::SetBrushStyle(TBrushStyle) {
    // Solid is the only style, and the brush is always solid.
}

void TCanvasBase::SetPenWidth(int width) {
    penWidth_ = width;
}

void TCanvasBase::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

int TCanvasBase::TextWidth(const std::string& text) {
    return shapes_.Of(text).Width;
}

int TCanvasBase::TextHeight(const std::string& text) {
    return shapes_.Of(text).Height;
}

const TShapedText& TCanvasBase::Shaped(const std::string& text) {
    return shapes_.Of(text);
}
