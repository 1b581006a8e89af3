// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A canvas that writes down every call, measuring text as every canvas of ours does (the scale
// font's shaped texts, TCanvasBase), so a test can read the exact sequence a redraw makes.

#include <sstream>
#include <string>
#include <vector>

#include "paint/canvas_base.h"

class TRecordingCanvas : public TCanvasBase {
public:
    std::vector<std::string> Calls;

    void SetBrushColor(TColor color) override { Add("brush color " + Hex(color)); }
    void SetBrushStyle(TBrushStyle style) override {
        Add(style == bsSolid ? "brush solid" : "brush clear");
    }
    void SetPenWidth(int width) override { Add("pen " + std::to_string(width)); }
    void FillRect(const TRect& r) override { Add("fill " + Box(r.Left, r.Top, r.Right, r.Bottom)); }
    void Ellipse(int x1, int y1, int x2, int y2) override { Add("ellipse " + Box(x1, y1, x2, y2)); }
    void MoveTo(int x, int y) override { Add("move " + Pt(x, y)); }
    void LineTo(int x, int y) override { Add("line " + Pt(x, y)); }
    void TextOut(int x, int y, const std::string& text) override {
        Add("text " + Pt(x, y) + " " + text);
    }

private:
    void Add(std::string call) { Calls.push_back(std::move(call)); }
    static std::string Pt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    static std::string Box(int a, int b, int c, int d) { return Pt(a, b) + "," + Pt(c, d); }
    static std::string Hex(TColor c) {
        std::ostringstream os;
        os << std::hex << c;
        return os.str();
    }
};
