// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>

#include "paint/canvas.h"

// The picture area. Width and Height keep exactly the values set, zero and negative included
// (the widget itself takes the size clamped at zero); the picture shows unscaled at the top-left
// corner, clipped, as the area's own copy; it never takes the focus.
class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Anchors READ Anchors WRITE setAnchors)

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

    QString Anchors() const { return anchors_; }
    // A comma-separated set of akLeft, akTop, akRight, akBottom.
    void setAnchors(const QString& anchors) { anchors_ = anchors; }
    // Follows a change of the window's client size by the anchors to the right and bottom.
    void Anchor(QSize delta);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplySize();

    // Until the program sets a size, the size is the widget's own (from the form description).
    bool sized_ = false;
    int width_ = 0;
    int height_ = 0;
    QString anchors_ = QStringLiteral("akLeft,akTop");
    QImage picture_;
    qreal pixelRatio_ = 1.0;
};
