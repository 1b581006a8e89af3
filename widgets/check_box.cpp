// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/check_box.h"

#include <algorithm>

#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "widgets/event_handler.h"

namespace {

// A classic check box keeps its caption close to the box; the rest of the look is the platform's.
class TCloseCaptionStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_CheckBoxLabelSpacing) {
            return 3;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The least room between the mark and the caption, where a style's own leaves the caption too
// little.
constexpr int kLeastCaptionGap = 2;
// The most the letters of a caption close up where even that is too little room, in pixels.
constexpr double kMostCloser = 0.5;

} // namespace

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent) {
    auto* style = new TCloseCaptionStyle;
    style->setParent(this); // a widget does not own the style it is given
    setStyle(style);
    connect(this, &QCheckBox::clicked, this,
            [this]() { RunEventHandler([this]() { Q_EMIT Click(this); }); });
}

int TCheckBox::CaptionLeft() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    const QRect mark = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const int excess = contents.left() + fontMetrics().horizontalAdvance(text()) - width();
    if (excess <= 0) {
        return contents.left();
    }
    // Some styles (Adwaita among them) give their mark a wide place and leave a gap after it,
    // whatever the label spacing asked for: the caption moves towards the mark as drawn as far as
    // it needs, up to a little gap.
    return std::max(MarkInkRight(mark, option) + 1 + kLeastCaptionGap, contents.left() - excess);
}

int TCheckBox::MarkInkRight(const QRect& mark, const QStyleOptionButton& option) const {
    QImage drawn(mark.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        QStyleOptionButton at = option;
        at.rect = QRect(QPoint(0, 0), mark.size());
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &at, &painter, this);
    }
    for (int x = drawn.width() - 1; x >= 0; --x) {
        for (int y = 0; y < drawn.height(); ++y) {
            if (qAlpha(drawn.pixel(x, y)) != 0) {
                return mark.left() + x;
            }
        }
    }
    return mark.right();
}

QFont TCheckBox::CaptionFont() const {
    QFont font = this->font();
    const int letters = static_cast<int>(text().size());
    const int excess = CaptionLeft() + fontMetrics().horizontalAdvance(text()) - width();
    if (excess <= 0 || letters < 2) {
        return font;
    }
    // What the mark leaves is still short by a few pixels: the letters close up by a fraction
    // of a pixel each, no more than kMostCloser.
    const double closer = std::min(kMostCloser, (excess + 0.5) / (letters - 1));
    font.setLetterSpacing(QFont::AbsoluteSpacing, -closer);
    return font;
}

void TCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    const int left = CaptionLeft();
    if (left == contents.left()) {
        painter.drawControl(QStyle::CE_CheckBox, option);
        return;
    }
    painter.setFont(CaptionFont());
    QStyleOptionButton mark = option;
    mark.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, mark);
    QStyleOptionButton caption = option;
    caption.rect = QRect(left, contents.top(), width() - left, contents.height());
    painter.drawControl(QStyle::CE_CheckBoxLabel, caption);
}
