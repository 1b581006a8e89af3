// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/display_check.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Tells the user in one line why no window can open, first from the environment, then from Qt's
// messages while the window system starts. Between the span's constructor and Opened, HoldOrEnd
// stands in as Qt's message handler and queues what arrives. A fatal message ends the process
// there; otherwise Opened restores the earlier handler and replays the queue in order. The handler
// is a plain function without an object, so it shares its data with the span through State.
bool CheckDisplayOrExplain(const char* programName) {
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    std::fprintf(stderr,
                 "%s: no display to open a window on (DISPLAY is not set); try: xvfb-run -a %s\n",
                 programName, programName);
    return false;
}

namespace {

struct THeldMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};

struct TOpeningState {
    const char* ProgramName = "";
    QtMessageHandler Previous = nullptr;
    std::vector<THeldMessage> Held;
    bool Active = false;
};

TOpeningState& State() {
    static TOpeningState state;
    return state;
}

// Where the window was to be opened, as the user set it.
std::string WhereTheWindowWasToOpen() {
    std::string where;
    // With QT_QPA_PLATFORM=xcb and DISPLAY=:1 this gives "QT_QPA_PLATFORM=xcb, DISPLAY=:1"; a
    // variable set to nothing counts as unset.
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            where += where.empty() ? "" : ", ";
            where += std::string(variable) + "=" + value;
        }
    }
    return where.empty() ? "no display set" : where;
}

// Qt's own reason: its first message, before the general ones about loading a plugin.
std::string Reason(const std::vector<THeldMessage>& held) {
    for (const THeldMessage& m : held) {
        if (!m.Text.contains(QStringLiteral("even though it was found"))) {
            // simplified() turns line breaks into spaces, which keeps the report on one line.
            return m.Text.simplified().toStdString();
        }
    }
    return "the window system did not start";
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    TOpeningState& state = State();
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: cannot open a window (%s): %s\n", state.ProgramName,
                     WhereTheWindowWasToOpen().c_str(), Reason(state.Held).c_str());
        // std::_Exit runs no destructors and need not flush streams, hence the flush; returning
        // instead would let Qt abort.
        std::fflush(stderr);
        std::_Exit(1);
    }
    // The category is copied because the message outlives the context it came with; a null one
    // becomes empty.
    state.Held.push_back({type, QByteArray(context.category ? context.category : ""), text});
}

} // namespace

TWindowSystemOpening::TWindowSystemOpening(const char* programName) {
    TOpeningState& state = State();
    state.ProgramName = programName;
    state.Held.clear();
    state.Active = true;
    state.Previous = qInstallMessageHandler(HoldOrEnd);
}

TWindowSystemOpening::~TWindowSystemOpening() {
    Opened();
}

void TWindowSystemOpening::Opened() {
    TOpeningState& state = State();
    // The destructor calls this again after an explicit Opened, and must not replay or restore
    // twice.
    if (!state.Active) {
        return;
    }
    state.Active = false;
    // Restored before the replay, so that a message raised during it is not queued again.
    qInstallMessageHandler(state.Previous);
    std::vector<THeldMessage> held;
    held.swap(state.Held);
    for (const THeldMessage& m : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.Category.constData());
        if (state.Previous != nullptr) {
            state.Previous(m.Type, context, m.Text);
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(m.Text));
        }
    }
}
