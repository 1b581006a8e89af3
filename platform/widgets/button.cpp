/*
 * Passes Qt's clicked signal on as Click through RunEventHandler, so a handler's standard
 * exception is reported, not thrown through Qt.
 */
#include "platform/widgets/button.h"

#include "platform/widgets/event_handler.h"

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this,
            [this]() { RunEventHandler([this]() { Q_EMIT Click(this); }); });
}
