// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint/pen.h"

QColor ToQColor(TColor color) {
    // Red sits in bits 16 to 23, green in 8 to 15, blue lowest; higher bits are ignored.
    return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

QPen BlackFlatPen(int width) {
    QPen pen(ToQColor(clBlack));
    pen.setWidth(width);
    // Qt's default square cap would lengthen both ends.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}
