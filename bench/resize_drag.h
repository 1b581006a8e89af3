// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A drag of the window's corner as a window manager reports it: one size after another, each
// delivered and handled before the next. Needs MainForm shown.

#include <vector>

#include <QApplication>
#include <QSize>

#include "tests/main_window/window_sizing.h"

inline constexpr QSize kDragFrom{527, 403}; // the window as it opens
inline constexpr QSize kDragTo{1920, 1080};
inline constexpr int kDragEvents = 200;

// The outer sizes of the drag, evenly spaced, the last one kDragTo; kDragFrom is where it starts.
inline std::vector<QSize> DragSizes() {
    std::vector<QSize> sizes;
    for (int i = 1; i <= kDragEvents; ++i) {
        const auto along = [i](int from, int to) {
            return from + ((to - from) * i + kDragEvents / 2) / kDragEvents;
        };
        sizes.emplace_back(along(kDragFrom.width(), kDragTo.width()),
                           along(kDragFrom.height(), kDragTo.height()));
    }
    return sizes;
}
