#pragma once

#include <functional>

// Told the drawing-area size at the start of every redraw: lets tests and benchmarks see how often
// a window redraws and for which size, without the window keeping anything for them.
using TRedrawListener = std::function<void(int width, int height)>;

void SetRedrawListener(TRedrawListener listener);
