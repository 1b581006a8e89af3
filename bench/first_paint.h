// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Ends the event loop once a window has been painted for the first time. The exit is queued behind
// the paint that is under way, so the window's children are painted and the window is flushed
// before the loop returns: the program is then where a user would first see the window. The loop is
// left with exit, not quit: quit closes every window first, and a program may go on with it.

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QWidget>

class TStopAtFirstPaint : public QObject {
public:
    // A window that is never painted ends the loop after this long, and the program then fails
    // instead of hanging its caller.
    static constexpr int kGiveUpMilliseconds = 10000;

    explicit TStopAtFirstPaint(QWidget* window) {
        window->installEventFilter(this);
        QTimer::singleShot(kGiveUpMilliseconds, this, []() { QCoreApplication::exit(0); });
    }

    bool Painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), []() { QCoreApplication::exit(0); },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool painted_ = false;
};

#include <cstdio>

#include <QString>

#include "errors/exceptions.h"
#include "main_window/Unit1.h"
#include "main_window/window_program.h"
#include "widgets/application.h"

// The window program's start-up as its entry point runs it, up to the window's first paint instead
// of its closing. A failure is written on standard error, where a modal box would wait for a click
// that never comes, and sets `failed`, which must outlive the application. Returns whether the
// window was painted with nothing failed.
inline bool StartWindowProgramUntilFirstPaint(TApplication& application, bool& failed) {
    application.SetErrorPresenter([&failed](const QString& title, const QString& text) {
        failed = true;
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    });
    try {
        StartMainWindow(application);
        const TStopAtFirstPaint stop(MainForm);
        Application->Run();
        return stop.Painted() && !failed;
    } catch (const Exception& failure) {
        Application->ShowException(failure);
        return false;
    }
}
