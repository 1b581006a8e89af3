// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/form.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMoveEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QWheelEvent>

#include "paint/scale_font.h"
#include "widgets/event_handler.h"
#include "widgets/image.h"

namespace {

// A control anchored to the right or bottom follows the window's size: there is nothing beyond it
// to scroll to.
bool FollowsTheWindow(const QWidget* control) {
    const auto* image = qobject_cast<const TImage*>(control);
    return image != nullptr && (image->Anchors().contains(QStringLiteral("akRight")) ||
                                image->Anchors().contains(QStringLiteral("akBottom")));
}

} // namespace

// An X11 window manager announces the frame it puts around the window (and a new one when it
// maximises or restores the window) in the window's _NET_FRAME_EXTENTS, often after the resize that
// comes with it. Qt reads that property only after a configure notification, so the outer size it
// reports keeps the old frame until the next move or resize, and a maximised window's picture area
// would stay laid out for the frame it had before. The window therefore reads the property itself
// whenever it changes, and looks at its outer size again after every change of it or of its
// geometry.
class TFrameWatch : public QAbstractNativeEventFilter {
public:
    explicit TFrameWatch(TForm* form) : form_(form) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || form_->internalWinId() == 0) {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const auto window = static_cast<xcb_window_t>(form_->internalWinId());
        bool look = false;
        switch (event->response_type & 0x7F) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (e->window == window && e->atom != XCB_NONE && e->atom == FrameExtentsAtom()) {
                ReadFrameExtents(window);
                look = true;
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY:
            look = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == window;
            break;
        default:
            break;
        }
        if (look && form_->shown_) {
            // Queued: Qt handles the event itself first.
            QMetaObject::invokeMethod(
                form_, [form = form_]() { form->RaiseResizeIfTheOuterSizeChanged(); },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    static xcb_connection_t* Connection() {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 != nullptr ? x11->connection() : nullptr;
    }

    xcb_atom_t FrameExtentsAtom() {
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
    void ReadFrameExtents(xcb_window_t window) {
        xcb_connection_t* connection = Connection();
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, frameExtents_, XCB_ATOM_CARDINAL, 0, 4),
            nullptr);
        if (reply == nullptr) {
            return;
        }
        if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
            std::uint32_t e[4];
            std::memcpy(e, xcb_get_property_value(reply), sizeof e);
            const qreal ratio = form_->devicePixelRatioF();
            form_->windowManagerFrame_ =
                QSize(qRound((e[0] + e[1]) / ratio), qRound((e[2] + e[3]) / ratio));
        } else {
            form_->windowManagerFrame_ = QSize(); // the property was removed
        }
        std::free(reply);
    }

    TForm* form_;
    xcb_atom_t frameExtents_ = XCB_NONE;
};

TForm::TForm(QWidget* owner) : QWidget(owner) {
    setAutoFillBackground(true);
    frameWatch_ = new TFrameWatch(this);
    QCoreApplication::instance()->installNativeEventFilter(frameWatch_);
    for (QScrollBar** bar : {&horizontalBar_, &verticalBar_}) {
        *bar = new QScrollBar(bar == &horizontalBar_ ? Qt::Horizontal : Qt::Vertical, this);
        (*bar)->setFocusPolicy(Qt::NoFocus);
        (*bar)->hide();
        connect(*bar, &QScrollBar::valueChanged, this, [this]() {
            ScrollControlsTo({horizontalBar_->value(), verticalBar_->value()});
        });
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && isAncestorOf(now)) {
            ScrollIntoView(now);
        }
    });
}

TForm::~TForm() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(frameWatch_);
    }
    delete frameWatch_;
}

int TForm::Left() const {
    return frameGeometry().left();
}
int TForm::Top() const {
    return frameGeometry().top();
}
int TForm::Width() const {
    return width() + FrameExtra().width();
}
int TForm::Height() const {
    return height() + FrameExtra().height();
}

void TForm::setLeft(int left) {
    move(left, frameGeometry().top());
}
void TForm::setTop(int top) {
    move(frameGeometry().left(), top);
}

void TForm::setWidth(int width) {
    designedOuter_.setWidth(width);
    FitOuterSize();
}

void TForm::setHeight(int height) {
    designedOuter_.setHeight(height);
    FitOuterSize();
}

QSize TForm::FrameExtra() const {
    if (windowManagerFrame_.isValid()) {
        return windowManagerFrame_;
    }
    return frameGeometry().size() - size();
}

// Width and Height are the outer size, but Qt sizes a window without its frame, and the frame is
// known only once the window exists (a window manager adds its own later still). The window's own
// size is therefore the designed outer size less the frame as it is known.
void TForm::FitOuterSize() {
    fittedFrame_ = FrameExtra();
    fittedClient_ = QSize(std::max(designedOuter_.width() - fittedFrame_.width(), 0),
                          std::max(designedOuter_.height() - fittedFrame_.height(), 0));
    if (fittedClient_ != size()) {
        resize(fittedClient_);
    }
}

// Fitted once more when the frame first becomes known after the window appeared, so that it opens
// at its designed outer size. That is the last time: a window manager changes the frame when it
// maximises the window too, and from the moment the window has its size, or someone else resizes
// it first, the size belongs to the user and the window manager.
void TForm::FitOnceTheFrameIsKnown() {
    if (!designApplies_ || !shown_) {
        return;
    }
    if (size() != fittedClient_) {
        designApplies_ = false;
        return;
    }
    if (FrameExtra() != fittedFrame_) {
        designApplies_ = false;
        FitOuterSize();
    }
}

void TForm::setVisible(bool visible) {
    if (visible && !shown_) {
        winId(); // the native window, and with it the frame where the platform knows it now
        FitOuterSize();
    }
    QWidget::setVisible(visible);
}

void TForm::setColor(int rgb) {
    color_ = rgb;
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(rgb)));
    setPalette(p);
}

void TForm::setFontName(const QString& name) {
    fontName_ = name;
    ApplyFont();
}

void TForm::setFontHeight(int height) {
    fontHeight_ = height;
    ApplyFont();
}

void TForm::ApplyFont() {
    if (!fontName_.isEmpty()) {
        setFont(WindowFont(fontName_, fontHeight_ < 0 ? -fontHeight_ : fontHeight_,
                           TTextSmoothing::Smoothed));
    }
}

void TForm::DoCreate() {
    RunEventHandler([this]() { Q_EMIT Create(this); });
}

// When the window is activated and no control has the focus yet, the focus goes to the first
// control in tab order, as if the user had tabbed to it (an entry then selects its text).
bool TForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && focusWidget() == nullptr) {
        FocusFirstTabStop();
    }
    return QWidget::event(event);
}

void TForm::FocusFirstTabStop() {
    for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled() &&
            isAncestorOf(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TForm::showEvent(QShowEvent* event) {
    shown_ = true;
    QWidget::showEvent(event);
    FitOnceTheFrameIsKnown();
    RaiseResizeIfTheOuterSizeChanged();
}

// A frame's change reaches the window as a move (a window manager reparenting it) or a change of
// state (maximised, restored), not always with a resize of the window itself.
void TForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitOnceTheFrameIsKnown();
    RaiseResizeIfTheOuterSizeChanged();
}

void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        RaiseResizeIfTheOuterSizeChanged();
    }
}

void TForm::ApplyAnchors(QSize oldClient, QSize newClient) {
    if (!oldClient.isValid() || oldClient.isEmpty()) {
        return;
    }
    const QSize delta = newClient - oldClient;
    for (TImage* image : findChildren<TImage*>(Qt::FindDirectChildrenOnly)) {
        image->Anchor(delta);
    }
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateScrollBars();
    FitOnceTheFrameIsKnown();
    RaiseResizeIfTheOuterSizeChanged();
}

// Qt holds back the resize events of a hidden window and delivers the last one inside show(), so no
// handler runs while the form description is read. A change of the window's own size that leaves
// the outer size as it was (the frame growing as the window shrinks, while it is first fitted) is
// no resize to the program. While a failure is shown the window is out of use: what would be raised
// is held back and raised once, for the size the window has then, when the box is closed.
void TForm::RaiseResizeIfTheOuterSizeChanged() {
    if (ShowingHandlerFailure()) {
        resizeHeld_ = true;
        return;
    }
    const QSize outer(Width(), Height());
    if (outer == reportedOuter_) {
        return;
    }
    reportedOuter_ = outer;
    ApplyAnchors(anchoredClient_, size());
    anchoredClient_ = size();
    RunEventHandler([this]() { Q_EMIT Resize(this); });
}

void TForm::ResizeHeldBack() {
    if (resizeHeld_ && !ShowingHandlerFailure()) {
        resizeHeld_ = false;
        RaiseResizeIfTheOuterSizeChanged();
    }
}

// The bottom-right corner of the controls as laid out, before any scrolling.
QSize TForm::ControlsExtent() const {
    QSize extent(0, 0);
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == horizontalBar_ || child == verticalBar_ || child->isWindow() ||
            FollowsTheWindow(child)) {
            continue;
        }
        const QRect r = child->geometry().translated(scrolled_);
        extent = extent.expandedTo(QSize(r.x() + r.width(), r.y() + r.height()));
    }
    return extent;
}

void TForm::UpdateScrollBars() {
    const QSize extent = ControlsExtent();
    const int thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool horizontal = width() < extent.width();
    bool vertical = height() < extent.height();
    // Each bar takes room from the other direction.
    vertical = vertical || (horizontal && height() - thickness < extent.height());
    horizontal = horizontal || (vertical && width() - thickness < extent.width());
    const int viewWidth = std::max(width() - (vertical ? thickness : 0), 0);
    const int viewHeight = std::max(height() - (horizontal ? thickness : 0), 0);

    scrolling_ = true; // the ranges below may move the values; scroll once, at the end
    horizontalBar_->setRange(0, horizontal ? std::max(extent.width() - viewWidth, 0) : 0);
    horizontalBar_->setPageStep(std::max(viewWidth, 1));
    horizontalBar_->setSingleStep(std::max(viewWidth / 20, 1));
    horizontalBar_->setGeometry(0, viewHeight, viewWidth, thickness);
    horizontalBar_->setVisible(horizontal);
    verticalBar_->setRange(0, vertical ? std::max(extent.height() - viewHeight, 0) : 0);
    verticalBar_->setPageStep(std::max(viewHeight, 1));
    verticalBar_->setSingleStep(std::max(viewHeight / 20, 1));
    verticalBar_->setGeometry(viewWidth, 0, thickness, viewHeight);
    verticalBar_->setVisible(vertical);
    horizontalBar_->raise();
    verticalBar_->raise();
    scrolling_ = false;
    ScrollControlsTo({horizontalBar_->value(), verticalBar_->value()});
}

void TForm::ScrollControlsTo(QPoint offset) {
    if (scrolling_ || offset == scrolled_) {
        return;
    }
    const QPoint delta = scrolled_ - offset;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != horizontalBar_ && child != verticalBar_ && !child->isWindow()) {
            child->move(child->pos() + delta);
        }
    }
    scrolled_ = offset;
}

void TForm::ScrollIntoView(const QWidget* control) {
    const QRect r(control->mapTo(this, QPoint(0, 0)), control->size());
    // The part of the window the bars leave for the controls.
    const int viewWidth = width() - (verticalBar_->isVisible() ? verticalBar_->width() : 0);
    const int viewHeight = height() - (horizontalBar_->isVisible() ? horizontalBar_->height() : 0);
    // How far to move so that the control's far edge shows, its near edge taking precedence.
    auto shift = [](int nearEdge, int farEdge, int view) {
        if (farEdge > view) {
            return std::min(farEdge - view, nearEdge);
        }
        return std::min(nearEdge, 0);
    };
    if (horizontalBar_->isVisible()) {
        horizontalBar_->setValue(horizontalBar_->value() +
                                 shift(r.left(), r.right() + 1, viewWidth));
    }
    if (verticalBar_->isVisible()) {
        verticalBar_->setValue(verticalBar_->value() + shift(r.top(), r.bottom() + 1, viewHeight));
    }
}

void TForm::wheelEvent(QWheelEvent* event) {
    // Wheel turns the controls under the pointer leave unused: the vertical bar takes them, or
    // the horizontal one when it is the only one shown or the wheel turns sideways.
    QScrollBar* bar = nullptr;
    if (event->angleDelta().y() != 0 && verticalBar_->isVisible()) {
        bar = verticalBar_;
    } else if (horizontalBar_->isVisible()) {
        bar = horizontalBar_;
    }
    if (bar == nullptr) {
        event->ignore();
        return;
    }
    QWheelEvent forwarded(bar->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                          event->pixelDelta(), event->angleDelta(), event->buttons(),
                          event->modifiers(), event->phase(), event->inverted(), event->source());
    QApplication::sendEvent(bar, &forwarded);
    event->setAccepted(forwarded.isAccepted());
}
