// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/headless_application.h"

#include <cstdlib>

#include <QGuiApplication>
#include <QtGlobal>

namespace {

QtMessageHandler severeMessageHandler = nullptr;

// Passes on only what stops the program; everything milder is start-up chatter.
void KeepSevereMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && severeMessageHandler != nullptr) {
        severeMessageHandler(type, context, text);
    }
}

} // namespace

THeadlessApplication::THeadlessApplication(const char* programName) : programName_(programName) {
    // A program that never opens a window paints off-screen whatever the session names: a
    // platform that cannot start (Wayland or X without a display, over ssh, in cron) would
    // otherwise abort it.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Nor does it need a desktop's look: a theme named by the session may want a display too
    // (GTK's ends the program without one).
    unsetenv("QT_QPA_PLATFORMTHEME");
    // Only the program name reaches Qt, so no argument of ours is read as one of Qt's options.
    argv_[0] = programName_.data();
    severeMessageHandler = qInstallMessageHandler(KeepSevereMessages);
    application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    qInstallMessageHandler(severeMessageHandler);
}

THeadlessApplication::~THeadlessApplication() = default;
