// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/form.h"

#include <algorithm>

#include <QEvent>
#include <QMetaObject>
#include <QMoveEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QShowEvent>

#include "paint/scale_font.h"
#include "widgets/anchors.h"
#include "widgets/event_handler.h"

#include "frame_watch.h"
#include "scroll_bars.h"

TForm::TForm(QWidget* owner) : QWidget(owner) {
    setAutoFillBackground(true);
    scrollBars_ = std::make_unique<TScrollBars>(this);
    frameWatch_ = std::make_unique<TFrameWatch>(this, [this]() {
        if (shown_) {
            // Queued: Qt handles the event itself first.
            QMetaObject::invokeMethod(
                this, [this]() { RaiseResizeIfTheOuterSizeChanged(); }, Qt::QueuedConnection);
        }
    });
}

TForm::~TForm() = default;

const QScrollBar* TForm::HorizontalScrollBar() const {
    return scrollBars_->Horizontal();
}
const QScrollBar* TForm::VerticalScrollBar() const {
    return scrollBars_->Vertical();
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
    if (const QSize announced = frameWatch_->Frame(); announced.isValid()) {
        return announced;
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
    for (QObject* child : children()) {
        if (auto* control = qobject_cast<TAnchoredControl*>(child)) {
            control->Anchor(delta);
        }
    }
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scrollBars_->Update();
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
