// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPushButton>

// A push button whose OnClick (the Click signal) fires when the user presses it, by mouse or
// keyboard: Space, and Enter while it has the focus. Neither a default nor a cancel button.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

Q_SIGNALS:
    void Click(QObject* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
