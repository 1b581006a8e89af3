// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scroll_bars.h"

#include <algorithm>

#include <QRect>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include "widgets/anchors.h"

// Lets a window scroll its direct children by moving them, with no viewport widget in between.
// Update measures the controls, decides which bars are needed and sets their ranges; a bar's
// value, changed there or by the user, then reaches ScrollControlsTo, which shifts the controls by
// the difference from scrolled_. That offset must match what has been applied to the controls,
// since the measuring adds it back to find their unscrolled places.
TScrollBars::TScrollBars(QWidget* window) : window_(window) {
    for (QScrollBar** bar : {&horizontal_, &vertical_}) {
        *bar = new QScrollBar(bar == &horizontal_ ? Qt::Horizontal : Qt::Vertical, window);
        (*bar)->setFocusPolicy(Qt::NoFocus);
        (*bar)->hide();
        QObject::connect(*bar, &QScrollBar::valueChanged, *bar, [this]() {
            ScrollControlsTo({horizontal_->value(), vertical_->value()});
        });
    }
}

// The bars go with their owner, before the window's other children.
TScrollBars::~TScrollBars() {
    // Deleting a child takes it off the window's list of children, so the window does not delete
    // it again.
    delete horizontal_;
    delete vertical_;
}

bool TScrollBars::IsBar(const QWidget* widget) const {
    return widget == horizontal_ || widget == vertical_;
}

// The bottom-right corner of the controls as laid out, before any scrolling.
QSize TScrollBars::ControlsExtent() const {
    QSize extent(0, 0);
    for (const QWidget* child : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (IsBar(child) || child->isWindow() || FollowsTheWindow(child)) {
            continue;
        }
        // Adding the offset back undoes the scrolling: a control laid out at x = 300 and scrolled
        // by 50 stands at 250 and still counts as 300.
        const QRect r = child->geometry().translated(scrolled_);
        extent = extent.expandedTo(QSize(r.x() + r.width(), r.y() + r.height()));
    }
    return extent;
}

void TScrollBars::Update() {
    const QSize extent = ControlsExtent();
    const int width = window_->width();
    const int height = window_->height();
    const int thickness =
        window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window_);
    // With 16 pixel bars, a 200 x 100 window and controls reaching 210 x 90, the width calls for
    // the horizontal bar; that leaves 84 of height, so the vertical one is needed too, and the
    // ranges become 26 and 6.
    bool horizontal = width < extent.width();
    bool vertical = height < extent.height();
    // Each bar takes room from the other direction.
    vertical = vertical || (horizontal && height - thickness < extent.height());
    horizontal = horizontal || (vertical && width - thickness < extent.width());
    const int viewWidth = std::max(width - (vertical ? thickness : 0), 0);
    const int viewHeight = std::max(height - (horizontal ? thickness : 0), 0);

    scrolling_ = true; // the ranges below may move the values; scroll once, at the end
    // A bar that is not needed gets the range 0 to 0, which forces its value to 0 and so brings
    // the controls back to their places.
    horizontal_->setRange(0, horizontal ? std::max(extent.width() - viewWidth, 0) : 0);
    horizontal_->setPageStep(std::max(viewWidth, 1));
    horizontal_->setSingleStep(std::max(viewWidth / 20, 1));
    horizontal_->setGeometry(0, viewHeight, viewWidth, thickness);
    horizontal_->setVisible(horizontal);
    vertical_->setRange(0, vertical ? std::max(extent.height() - viewHeight, 0) : 0);
    vertical_->setPageStep(std::max(viewHeight, 1));
    vertical_->setSingleStep(std::max(viewHeight / 20, 1));
    vertical_->setGeometry(viewWidth, 0, thickness, viewHeight);
    vertical_->setVisible(vertical);
    horizontal_->raise();
    vertical_->raise();
    scrolling_ = false;
    ScrollControlsTo({horizontal_->value(), vertical_->value()});
}

void TScrollBars::ScrollControlsTo(QPoint offset) {
    if (scrolling_ || offset == scrolled_) {
        return;
    }
    // Raising the value from 0 to 30 gives -30, which moves the controls left or up.
    const QPoint delta = scrolled_ - offset;
    for (QWidget* child : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!IsBar(child) && !child->isWindow()) {
            child->move(child->pos() + delta);
        }
    }
    scrolled_ = offset;
}
