// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The least a Qt Widgets window costs to start: one top-level of the program's size with one
// label, started and ended the way the program's start-up probe is.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "bench/first_paint.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(527, 403);
    const QLabel label(QStringLiteral("Pot angle"), &window);
    const TStopAtFirstPaint stop(&window);
    window.show();
    QApplication::exec();
    return stop.Painted() ? 0 : 3;
}
