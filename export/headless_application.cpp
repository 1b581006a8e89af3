// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/headless_application.h"

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QLatin1String>
#include <QString>
#include <QtGlobal>

#include "system/atomic_file.h"
#include "system/open_files.h"
#include "system/out_of_memory.h"
#include "system/standard_error_held.h"

namespace {

QtMessageHandler qtsOwnHandler = nullptr;

// While the application object is being built, Qt speaks only of the session it finds: the
// platform, its theme, the runtime folder. Its platform set-up looks for a "flatpak-info" file in
// the runtime folder, to decide whether to ask a desktop portal for dialogs, and so creates the
// folder XDG_RUNTIME_DIR names when it is missing; where that fails (a folder under one that does
// not exist, as in a service's environment) Qt reports it as a critical message, on one machine
// and not on another that happens to have the parent folder. None of this concerns a picture.
bool buildingTheApplication = false;

// Passes on only what the user must know, what stops the program; Qt's warnings and notes on a
// session (a missing runtime folder, few file handles, a non-UTF-8 locale) concern no picture,
// and a successful run stays silent. Qt would abort after a fatal message, with a core dump; the
// program instead says why and ends as a failed run does, with status 1 (an unfinished file has
// no name and goes with the process). Its allocator failing ends the program as any failed
// allocation does.
void KeepSevereMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt says it ran out of memory, or says something else because it did (a platform
        // plugin that could not load).
        if (text.contains(QLatin1String("out of memory"), Qt::CaseInsensitive) ||
            AddressSpaceIsShort()) {
            EndForLackOfMemory();
        }
        // Or it names a plugin to reinstall when too few files may be open to load one.
        const std::optional<std::string> limit = TooFewOpenFiles("to start");
        const std::string line = limit ? *limit + ".\n" : text.toLocal8Bit().toStdString() + '\n';
        [[maybe_unused]] const ssize_t written =
            write(UnheldStandardError(), line.data(), line.size());
        RemoveUnfinishedTemporary();
        _exit(1);
    }
    if (type == QtCriticalMsg && !buildingTheApplication && qtsOwnHandler != nullptr) {
        qtsOwnHandler(type, context, text);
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
    // A warning is no failure of this program: made fatal, a harmless remark of Qt's would abort
    // a good run with no message. Qt reads these once, at its first warning, which is yet to come.
    unsetenv("QT_FATAL_WARNINGS");
    unsetenv("QT_FATAL_CRITICALS");
    qtsOwnHandler = qInstallMessageHandler(KeepSevereMessages);
    buildingTheApplication = true;
    application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    buildingTheApplication = false;
}

THeadlessApplication::~THeadlessApplication() {
    application_.reset();
    qInstallMessageHandler(qtsOwnHandler);
}
