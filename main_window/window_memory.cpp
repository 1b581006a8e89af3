// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window/window_memory.h"

#include <malloc.h>

#include <QLatin1String>
#include <QSemaphore>
#include <QThreadPool>
#include <QtGlobal>

#include "system/out_of_memory.h"

namespace {

// The handler every message goes on to.
QtMessageHandler qtsOwnHandler = nullptr;

// Until the window's start-up is over, when no failure can be shown yet.
bool startingUp = true;

// What Qt says just before it would wait forever, or end the program in its own words.
bool QtCannotGoOn(QtMsgType type, const QString& text) {
    if (type == QtFatalMsg) {
        return AddressSpaceIsShort() ||
               text.contains(QLatin1String("out of memory"), Qt::CaseInsensitive);
    }
    if (type != QtWarningMsg && type != QtCriticalMsg) {
        return false;
    }
    // At start-up Qt's complaint while memory is short is for lack of it (a display connection
    // not set up, whose tidying then waits on its reader thread forever), and nothing is shown yet.
    if (startingUp && AddressSpaceIsShort()) {
        return true;
    }
    // A thread that would not start: whatever Qt started it for now waits on it.
    if (text.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
        return true;
    }
    // The display connection lost because the library under it could not allocate: Qt ends the
    // program after this, in its own words.
    return text.startsWith(QLatin1String("The X11 connection broke")) && AddressSpaceIsShort();
}

void EndWhereQtCannotGoOn(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (QtCannotGoOn(type, text)) {
        EndForLackOfMemory();
    }
    if (qtsOwnHandler != nullptr) {
        qtsOwnHandler(type, context, text);
    }
}

} // namespace

void EndWhereQtCannotGoOnForLackOfMemory() {
    const QtMessageHandler previous = qInstallMessageHandler(EndWhereQtCannotGoOn);
    if (previous != EndWhereQtCannotGoOn) {
        qtsOwnHandler = previous;
    }
}

void AllocateInOneArena() {
    mallopt(M_ARENA_MAX, 1);
}

void KeepThePaintingThreadReady() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    // Started and seen running: a thread that could not start has ended the program above.
    QSemaphore running;
    pool->start([&running] { running.release(); });
    running.acquire();
    startingUp = false;
}
