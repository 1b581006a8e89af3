// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <limits>

#include "widgets/event_handler.h"

namespace {

// Focus changes that are not the user moving between controls of this window: the window losing
// or regaining activation (a message box opening among them), and popups such as the context menu.
bool LeavesTheWindowOnly(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// Qt lays out an entry's whole text again at every repaint, a second for a megabyte. Its cursor
// blinks by repainting twice a second, and would keep the window busy for good while such a text is
// in an entry: the cursor then stands still.
constexpr int kLongText = 20000;

struct TBlinking {
    int LongEntries = 0;
    int FlashTime = 0; // the desktop's setting, while it is overridden
};

TBlinking& Blinking() {
    static TBlinking blinking;
    return blinking;
}

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // No length limit of its own: whatever is typed or pasted is kept, and the conversion judges.
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, [this]() { HoldTheCursorStillWhileLong(); });
}

TEdit::~TEdit() {
    if (long_) {
        setText(QString());
    }
}

void TEdit::HoldTheCursorStillWhileLong() {
    const bool isLong = text().size() > kLongText;
    if (isLong == long_) {
        return;
    }
    long_ = isLong;
    TBlinking& blinking = Blinking();
    if (isLong && blinking.LongEntries++ == 0) {
        blinking.FlashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    } else if (!isLong && --blinking.LongEntries == 0) {
        QApplication::setCursorFlashTime(blinking.FlashTime);
    }
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!LeavesTheWindowOnly(event->reason()) && event->reason() != Qt::MouseFocusReason) {
        selectAll();
    }
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!LeavesTheWindowOnly(event->reason())) {
        RunEventHandler([this]() { Q_EMIT Exit(this); });
    }
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (!text.isEmpty()) {
        // One 8-bit character: the character's code where it fits, else '?'.
        const char16_t code = text.at(0).unicode();
        char key = code < 0x100 ? static_cast<char>(code) : '?';
        // A failed handler consumes its character, as an aborted keystroke does.
        if (!RunEventHandler([&]() { Q_EMIT KeyPress(this, key); })) {
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}
