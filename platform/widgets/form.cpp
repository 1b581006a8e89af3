#include "platform/widgets/form.h"

#include <QMoveEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QShowEvent>

#include "platform/paint/scale_font.h"
#include "platform/widgets/event_handler.h"
#include "platform/widgets/image.h"

TForm::TForm(QWidget* owner) : QWidget(owner) {
    setAutoFillBackground(true);
}

TForm::~TForm() = default;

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
// size is therefore the designed outer size less the frame as it is known, fitted again when the
// frame first becomes known.
void TForm::FitOuterSize() {
    fittedFrame_ = FrameExtra();
    const QSize client(std::max(designedOuter_.width() - fittedFrame_.width(), 0),
                       std::max(designedOuter_.height() - fittedFrame_.height(), 0));
    if (client != size()) {
        resize(client);
    }
}

void TForm::RefitWhenTheFrameChanges() {
    if (shown_ && FrameExtra() != fittedFrame_) {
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
        setFont(WindowFont(fontName_, fontHeight_ < 0 ? -fontHeight_ : fontHeight_));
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
    RefitWhenTheFrameChanges();
}

void TForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    RefitWhenTheFrameChanges();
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
    ApplyAnchors(event->oldSize(), event->size());
    RefitWhenTheFrameChanges();
    // Qt holds back the resize events of a hidden window and delivers the last one inside show(),
    // so no handler runs while the form description is read.
    RunEventHandler([this]() { Q_EMIT Resize(this); });
}
