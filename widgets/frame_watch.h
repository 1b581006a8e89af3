// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>

#include <QAbstractNativeEventFilter>
#include <QSize>

class QWidget;

// An X11 window manager announces the frame it puts around a window (and a new one when it
// maximises or restores the window) in the window's _NET_FRAME_EXTENTS, often after the resize that
// comes with it. Qt reads that property only after a configure notification, so the outer size it
// reports keeps the old frame until the next move or resize, and a maximised window's picture area
// would stay laid out for the frame it had before. The watch therefore reads the property itself
// whenever it changes, and tells its window after every change of it or of the window's geometry.
// On any other platform it sees nothing and never calls.
class TFrameWatch : public QAbstractNativeEventFilter {
public:
    // `changed` runs inside the native event filter, before Qt has handled the event: whoever
    // looks at Qt's view of the window's size from it must queue that.
    TFrameWatch(QWidget* window, std::function<void()> changed);
    ~TFrameWatch() override;
    TFrameWatch(const TFrameWatch&) = delete;
    TFrameWatch& operator=(const TFrameWatch&) = delete;

    // The frame's extra width and height in the window's logical pixels as the window manager last
    // announced it; invalid while it has announced none (or after it removed the property).
    QSize Frame() const { return frame_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    std::uint32_t FrameExtentsAtom();
    void ReadFrameExtents(std::uint32_t window);

    QWidget* window_;
    std::function<void()> changed_;
    std::uint32_t frameExtents_ = 0; // the atom, once interned
    QSize frame_;
};
