// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QObject>
#include <QWidget>

#include "paint/canvas.h"
#include "widgets/anchors.h"

// The picture area. Width and Height keep exactly the values set, zero and negative included
// (the widget itself takes the size clamped at zero); the picture shows unscaled at the top-left
// corner, clipped, as the area's own copy; it never takes the focus.
class TImage : public QWidget, public TAnchoredControl {
    Q_OBJECT
    Q_INTERFACES(TAnchoredControl)
    Q_PROPERTY(TAnchors Anchors READ Anchors WRITE setAnchors)

public:
    explicit TImage(QWidget* parent = nullptr);

    int Width() const { return sized_ ? width_ : width(); }
    int Height() const { return sized_ ? height_ : height(); }
    void SetWidth(int width);
    void SetHeight(int height);
    TRect ClientRect() const { return {0, 0, Width(), Height()}; }

    // The picture at its own pixels: the screen's device pixels on a scaled screen.
    const QImage& Picture() const { return picture_; }
    // Stores a copy of `picture`, drops the previous one and repaints. A picture drawn at device
    // pixels gives the screen's device pixel ratio: it is shown at logical size, pixel for pixel.
    void SetPicture(const QImage& picture, qreal pixelRatio = 1.0);

    TAnchors Anchors() const override { return anchors_; }
    void setAnchors(TAnchors anchors) { anchors_ = anchors; }
    // Width and Height follow a change of the window's own size by the anchors to the right and
    // bottom, wrapping like the 32-bit sizes they are.
    void Anchor(QSize delta) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplySize();

    // Until the program sets a size, the size is the widget's own (from the form description).
    bool sized_ = false;
    int width_ = 0;
    int height_ = 0;
    TAnchors anchors_ = TAnchor::Left | TAnchor::Top;
    QImage picture_;
    qreal pixelRatio_ = 1.0;
};
