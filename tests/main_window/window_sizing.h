// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Sizing the main window by its outer size, as a window manager or a user's drag does.

#include <algorithm>

#include <QApplication>
#include <QSize>

#include "main_window/Unit1.h"

// Gives the shown main window the outer size `outer` (its own size at least 1 x 1, as a top-level
// resized to nothing is unmapped) and lets it handle every event that follows. Returns whether
// the window took that outer size.
inline bool ResizeOuter(QSize outer) {
    const QSize frame = MainForm->frameGeometry().size() - MainForm->size();
    MainForm->resize(std::max(outer.width() - frame.width(), 1),
                     std::max(outer.height() - frame.height(), 1));
    QApplication::processEvents();
    return MainForm->Width() == outer.width() && MainForm->Height() == outer.height();
}
