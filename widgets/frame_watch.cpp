// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame_watch.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

namespace {

// Keeps one window's frame size, as an X11 window manager publishes it, current by listening to
// the application's native events. A property change first rereads the extents into frame_ and
// then runs the callback, so the callback finds the new value; a configure notification runs the
// callback without rereading. Without an X11 connection the helper here yields null and no atom is
// looked up.
xcb_connection_t* Connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

static_assert(sizeof(xcb_atom_t) == sizeof(std::uint32_t) && XCB_NONE == 0);

TFrameWatch::TFrameWatch(QWidget* window, std::function<void()> changed)
    : window_(window), changed_(std::move(changed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TFrameWatch::~TFrameWatch() {
    // The application object may already be gone when the watch is destroyed, and then there is no
    // filter to remove.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool TFrameWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t" || window_->internalWinId() == 0) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto window = static_cast<xcb_window_t>(window_->internalWinId());
    bool changed = false;
    // The top bit marks an event sent by another client, as window managers do with configure
    // notifications; masking it lets those match too.
    switch (event->response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (e->window == window && e->atom != XCB_NONE && e->atom == FrameExtentsAtom()) {
            ReadFrameExtents(window);
            changed = true;
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
        changed = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == window;
        break;
    default:
        break;
    }
    if (changed) {
        changed_();
    }
    // False lets Qt go on to handle the event itself.
    return false;
}

std::uint32_t TFrameWatch::FrameExtentsAtom() {
    // The request asks only for an atom that already exists, so the answer can be none; the next
    // property event then asks again.
    if (frameExtents_ == XCB_NONE && Connection() != nullptr) {
        static constexpr char kName[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            Connection(), xcb_intern_atom(Connection(), 1, sizeof kName - 1, kName), nullptr);
        if (reply != nullptr) {
            frameExtents_ = reply->atom;
            std::free(reply);
        }
    }
    return frameExtents_;
}

// Left, right, top, bottom, in the screen's pixels.
void TFrameWatch::ReadFrameExtents(std::uint32_t window) {
    xcb_connection_t* connection = Connection();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, frameExtents_, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    // A failed request keeps the last known frame.
    if (reply == nullptr) {
        return;
    }
    if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        std::uint32_t e[4];
        std::memcpy(e, xcb_get_property_value(reply), sizeof e);
        // Opposite sides are summed before the division so that rounding happens once: 3 and 3 at
        // ratio 2 give 3, not 2 + 2.
        const qreal ratio = window_->devicePixelRatioF();
        frame_ = QSize(qRound((e[0] + e[1]) / ratio), qRound((e[2] + e[3]) / ratio));
    } else {
        frame_ = QSize(); // the property was removed
    }
    std::free(reply);
}
