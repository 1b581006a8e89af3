#include "platform/widgets/edit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <limits>

#include "platform/widgets/event_handler.h"

namespace {

// Focus changes that are not the user moving between controls of this window: the window losing
// or regaining activation (a message box opening among them), and popups such as the context menu.
bool LeavesTheWindowOnly(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // No length limit of its own: whatever is typed or pasted is kept, and the conversion judges.
    setMaxLength(std::numeric_limits<int>::max());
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
