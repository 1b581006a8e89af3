// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/application.h"

#include <malloc.h>

#include <cstdio>
#include <new>

#include <QAbstractButton>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QMouseEvent>

#include "errors/error_text.h"
#include "widgets/event_handler.h"

TApplication* Application = nullptr;

namespace {

// Every redraw allocates a raster of the window's size and frees it right after; while the frame is
// dragged that happens for every new size. Left to itself the C library maps each such block fresh
// from the system and returns it on free, and the first write to each page then costs a fault: the
// first drag after start-up ran some forty times slower than later ones. Freed blocks up to the
// size of a full-HD raster and more are kept for the next redraw instead.
void KeepRasterMemoryForReuse() {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

// An entry can hold a megabyte of text, and a message quoting it made the box take seconds to lay
// out and grow wider than the screen. Beyond this many characters the middle is left out: the
// beginning shows what was typed, the end keeps the message's own wording.
constexpr qsizetype kLongestBoxText = 160;
constexpr qsizetype kBoxTextHead = 60;
constexpr qsizetype kBoxTextTail = 80;

// Once a failure has been shown, the window may have changed size behind the box without its
// handler running; it catches up from the event loop, after the failed handler has been left.
void LetWindowsCatchUp() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TForm*>(widget)) {
            QMetaObject::invokeMethod(
                form, [form]() { form->ResizeHeldBack(); }, Qt::QueuedConnection);
        }
    }
}

const QString kLeftToRight = QString(QChar(0x200E)); // LEFT-TO-RIGHT MARK

} // namespace

QString TextForErrorBox(const QString& text) {
    if (text.size() <= kLongestBoxText) {
        return text;
    }
    qsizetype head = kBoxTextHead;
    qsizetype tail = text.size() - kBoxTextTail;
    // Never between the two halves of a character outside the Basic Multilingual Plane.
    if (text.at(head - 1).isHighSurrogate()) {
        --head;
    }
    if (text.at(tail).isLowSurrogate()) {
        ++tail;
    }
    return text.left(head) + QChar(0x2026) + text.mid(tail);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    KeepRasterMemoryForReuse();
    Application = this;
    SetHandlerFailureReporter([this](const std::exception& failure) { ShowException(failure); });
    // The last window closing ends the loop: the program has one window.
    setQuitOnLastWindowClosed(true);
    installEventFilter(this);
}

TApplication::~TApplication() {
    if (destroyMainForm_) {
        destroyMainForm_();
    }
    SetHandlerFailureReporter(nullptr);
    Application = nullptr;
}

QString TApplication::Title() const {
    return QFileInfo(applicationFilePath()).completeBaseName();
}

void TApplication::SetErrorPresenter(TErrorPresenter presenter) {
    presenter_ = std::move(presenter);
}

void TApplication::ShowException(const std::exception& failure) {
    const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
    const QString text = TextForErrorBox(QString::fromStdString(
        MessageWithFullStop(outOfMemory ? kNotEnoughMemory : failure.what())));
    if (ShowingHandlerFailure()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(Title()), qPrintable(text));
        return;
    }
    ++failuresShown_;
    {
        const TShowingHandlerFailure showing;
        if (presenter_) {
            presenter_(Title(), text);
        } else {
            // The messages are English sentences, read left to right whatever the text they
            // quote. A label takes its text's direction from the first strong character outside
            // any isolate, and Qt 6.4 does not skip isolates there: the label's direction is set
            // by a left-to-right mark ahead of the sentence.
            QMessageBox box(QMessageBox::Critical, Title(), kLeftToRight + text, QMessageBox::Ok,
                            mainForm_ && mainForm_->isVisible() ? mainForm_ : nullptr);
            box.exec();
        }
    }
    LetWindowsCatchUp();
}

void TApplication::Run() {
    if (mainForm_ == nullptr) {
        return;
    }
    mainForm_->show();
    exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    // A press moves the focus before it reaches its control; the mark tells whether that showed a
    // failure. Saved and restored, as a press on the box's own button comes in between.
    const bool press = event->type() == QEvent::MouseButtonPress && event->spontaneous();
    const unsigned outerMark = failuresShownAtPress_;
    if (press) {
        failuresShownAtPress_ = failuresShown_;
    }
    bool handled = false;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        // Around the innermost event: the program carries on with the next one.
        ShowException(failure);
    }
    if (press) {
        failuresShownAtPress_ = outerMark;
    }
    return handled;
}

// A press on a button whose focus change failed (an entry's redraw on leaving it) is given up, as
// an aborted keystroke is: the error box opened before the press reached the button, and the
// release went to the blocked window while the box was up, so a button that took the press would
// stay drawn pressed until the next click.
bool TApplication::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && event->spontaneous() &&
        failuresShown_ != failuresShownAtPress_ && qobject_cast<QAbstractButton*>(watched)) {
        return true;
    }
    return QApplication::eventFilter(watched, event);
}
