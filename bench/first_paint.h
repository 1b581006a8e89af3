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
