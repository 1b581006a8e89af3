#include "platform/check_box.h"

#include "platform/event_handler.h"

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent) {
    // A classic check box keeps its caption close to the box.
    setStyleSheet(QStringLiteral("QCheckBox { spacing: 3px; }"));
    connect(this, &QCheckBox::clicked, this,
            [this]() { RunEventHandler([this]() { Q_EMIT Click(this); }); });
}
