// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>
#include <QSize>

class QScrollBar;
class QWidget;

// The scroll bars of a window whose controls stand where its form places them: they appear when the
// window is smaller than its controls (those that do not follow its size), and the controls scroll
// with them. The bars are the window's children and take no focus.
class TScrollBars {
public:
    explicit TScrollBars(QWidget* window);
    ~TScrollBars();
    TScrollBars(const TScrollBars&) = delete;
    TScrollBars& operator=(const TScrollBars&) = delete;

    // Shows, hides and lays out the bars for the window's size; after every change of it.
    void Update();

    // Hidden while the controls fit.
    const QScrollBar* Horizontal() const { return horizontal_; }
    const QScrollBar* Vertical() const { return vertical_; }

private:
    bool IsBar(const QWidget* widget) const;
    QSize ControlsExtent() const;
    void ScrollControlsTo(QPoint offset);

    QWidget* window_;
    QScrollBar* horizontal_ = nullptr;
    QScrollBar* vertical_ = nullptr;
    QPoint scrolled_{0, 0}; // how far the controls are scrolled
    bool scrolling_ = false;
};
