#include "platform/widgets/form.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QMoveEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>

#include "platform/paint/scale_font.h"
#include "platform/widgets/event_handler.h"
#include "platform/widgets/image.h"

namespace {

// A control anchored to the right or bottom follows the window's size: there is nothing beyond it
// to scroll to.
bool FollowsTheWindow(const QWidget* control) {
    const auto* image = qobject_cast<const TImage*>(control);
    return image != nullptr && (image->Anchors().contains(QStringLiteral("akRight")) ||
                                image->Anchors().contains(QStringLiteral("akBottom")));
}

} // namespace

// An X11 window manager announces a new frame (maximising the window, restoring it) by changing a
// property of the window, after the resize that comes with it; Qt then reads the frame afresh, but
// tells the window nothing. Any property change of the window is therefore followed by a look at
// the outer size, once Qt has taken the change in.
class TFrameWatch : public QAbstractNativeEventFilter {
public:
    explicit TFrameWatch(TForm* form) : form_(form) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // An X11 event is 32 bytes: its code in the first (the top bit marks a sent event), and
        // for PropertyNotify (28) the window at offset 4.
        constexpr std::uint8_t kPropertyNotify = 28;
        if (type != "xcb_generic_event_t" || !form_->shown_ ||
            (static_cast<const std::uint8_t*>(message)[0] & 0x7F) != kPropertyNotify) {
            return false;
        }
        std::uint32_t window = 0;
        std::memcpy(&window, static_cast<const std::uint8_t*>(message) + 4, sizeof window);
        if (window == form_->internalWinId()) {
            QMetaObject::invokeMethod(
                form_, [form = form_]() { form->RaiseResizeIfTheOuterSizeChanged(); },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    TForm* form_;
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
    return frameGeometry().width();
}
int TForm::Height() const {
    return frameGeometry().height();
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
