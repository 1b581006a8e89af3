// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "errors/exceptions.h"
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
    // No length limit of its own: whatever is typed or set is kept, and the conversion judges; only
    // a paste or a drop is held to kMaxPastedLength (see Paste), and said to be cut. (Qt's own
    // maximum length would cut whatever is set too, and a paste without a word.)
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

void TEdit::Paste(const QString& offered) {
    if (isReadOnly()) {
        return;
    }
    const qsizetype kept = text().size() - selectedText().size();
    const qsizetype room = std::max<qsizetype>(0, kMaxPastedLength - kept);
    if (offered.size() <= room) {
        insert(offered);
        return;
    }
    qsizetype cut = room;
    // Never between the two halves of a character outside the Basic Multilingual Plane.
    if (cut > 0 && offered.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    insert(offered.left(cut));
    RunEventHandler([&]() {
        throw Exception("The pasted text of " + std::to_string(offered.size()) +
                        " characters was cut to " + std::to_string(cut) +
                        ": an entry holds at most " + std::to_string(kMaxPastedLength));
    });
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The X11 selection pasted with the middle button, through the same limit.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        deselect();
        Paste(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // Qt names the item "edit-paste" only from 6.5 on; its text, in the language the menu is in,
    // is the same in every version.
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction* item : menu->actions()) {
        if (item->objectName() == QLatin1String("edit-paste") ||
            item->text().section(QLatin1Char('\t'), 0, 0) == pasteText) {
            item->disconnect();
            connect(item, &QAction::triggered, this,
                    [this]() { Paste(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
        }
    }
    menu->exec(event->globalPos());
}

void TEdit::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (isReadOnly() || !data->hasText() || event->source() == this ||
        text().size() + data->text().size() <= kMaxPastedLength) {
        QLineEdit::dropEvent(event);
        return;
    }
    // A long dropped text goes in where it was dropped, through the same limit as a paste.
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    event->acceptProposedAction();
    Paste(data->text());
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
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        Paste(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
