// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint/png_encoding.h"

#include <cmath>

#include <QBuffer>

namespace {

constexpr double kMetresPerInch = 0.0254;

} // namespace

QByteArray EncodePng(const QImage& picture, int dpi) {
    QImage stamped = picture;
    // Without a positive dpi the picture keeps its own density.
    if (dpi > 0) {
        // PNG states density per metre: 96 dpi becomes 3779.5, rounded to 3780.
        const int dotsPerMetre = static_cast<int>(std::lround(dpi / kMetresPerInch));
        stamped.setDotsPerMeterX(dotsPerMetre);
        stamped.setDotsPerMeterY(dotsPerMetre);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!stamped.save(&buffer, "PNG")) {
        // Drops any bytes written before the failure.
        return {};
    }
    return bytes;
}
