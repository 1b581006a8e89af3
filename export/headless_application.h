// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The application object of a program that paints without ever showing a window.

#include <memory>
#include <string>

class QGuiApplication;

// Starts Qt for painting only, always off-screen whatever QT_QPA_PLATFORM says and without the
// session's platform theme, so the program works the same with or without a display (a desktop, a
// terminal over the network, cron, CI). While it lives, only Qt's critical and fatal messages are
// printed, and while it is built only fatal ones: what Qt remarks (a runtime folder it cannot
// make, a non-UTF-8 locale) concerns a session, not a picture, so a successful run stays silent, and QT_FATAL_WARNINGS cannot turn such a remark into
// an abort. Like any QCoreApplication it sets the C locale from the environment, so entry texts
// read afterwards use the user's decimal separator.
class THeadlessApplication {
public:
    explicit THeadlessApplication(const char* programName);
    ~THeadlessApplication();

    THeadlessApplication(const THeadlessApplication&) = delete;
    THeadlessApplication& operator=(const THeadlessApplication&) = delete;

private:
    // Qt keeps references to the argument count and vector for the application's lifetime.
    std::string programName_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};
