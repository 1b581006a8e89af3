// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

// The system clipboard, output only.
class TClipboard {
public:
    // Replaces everything on the clipboard with the picture at its full size, offered as PNG first
    // (and the other image formats Qt adds). An empty picture leaves the clipboard empty.
    void Assign(const QImage& picture);
};

// The one clipboard object, created on first use.
TClipboard* Clipboard();
