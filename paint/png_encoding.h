// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>

// A picture as the bytes of a PNG file, for the clipboard and for files alike. A positive `dpi` is
// stated in the file as the picture's density. Empty when the picture cannot be encoded.
QByteArray EncodePng(const QImage& picture, int dpi = 0);
