// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/check_box.h"

#include <QProxyStyle>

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

} // namespace

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent) {
    auto* style = new TCloseCaptionStyle;
    style->setParent(this); // a widget does not own the style it is given
    setStyle(style);
    connect(this, &QCheckBox::clicked, this,
            [this]() { RunEventHandler([this]() { Q_EMIT Click(this); }); });
}
