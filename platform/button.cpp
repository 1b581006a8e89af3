/*
 * A push button that re-emits Qt's clicked as Click, passing itself along.
 */
#include "platform/button.h"

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, [this]() { Q_EMIT Click(this); });
}
