// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/image.h"

#include <algorithm>

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::SetWidth(int width) {
    height_ = Height();
    width_ = width;
    ApplySize();
}

void TImage::SetHeight(int height) {
    width_ = Width();
    height_ = height;
    ApplySize();
}

void TImage::ApplySize() {
    sized_ = true;
    resize(std::max(width_, 0), std::max(height_, 0));
}

void TImage::Anchor(QSize delta) {
    // Wrapping like the 32-bit sizes they are, never overflowing.
    auto add = [](int a, int b) {
        return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
    };
    if (anchors_.testFlag(TAnchor::Right)) {
        SetWidth(add(Width(), delta.width()));
    }
    if (anchors_.testFlag(TAnchor::Bottom)) {
        SetHeight(add(Height(), delta.height()));
    }
}

void TImage::SetPicture(const QImage& picture, qreal pixelRatio) {
    // Qt's images share their pixels until one of them is written to: the picture area's copy
    // costs nothing and no later drawing on the raster could reach it.
    picture_ = picture;
    pixelRatio_ = pixelRatio;
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    if (pixelRatio_ == 1.0) {
        painter.drawImage(QPoint(0, 0), picture_);
        return;
    }
    // Device pixels onto device pixels: the logical rectangle the picture covers at this ratio.
    const QRectF target(0, 0, picture_.width() / pixelRatio_, picture_.height() / pixelRatio_);
    painter.drawImage(target, picture_, QRectF(picture_.rect()));
}
