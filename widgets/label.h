// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>
#include <QString>

// A caption beside a control: sized to its text, never takes the focus.
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setCaption)

public:
    explicit TLabel(QWidget* parent = nullptr) : QLabel(parent) {
        setFocusPolicy(Qt::NoFocus);
        setTextFormat(Qt::PlainText);
    }

    void setCaption(const QString& caption) {
        setText(caption);
        adjustSize();
    }
};
