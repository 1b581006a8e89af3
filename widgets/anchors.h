// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFlags>
#include <QObject>
#include <QSize>

// The sides of its window a control is anchored to. Left and top, the default, keep it where the
// form places it; anchored to the right it grows and shrinks with the window's width, anchored to
// the bottom with its height.
enum class TAnchor : unsigned { Left = 0x1, Top = 0x2, Right = 0x4, Bottom = 0x8 };
Q_DECLARE_FLAGS(TAnchors, TAnchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

// A control that follows its window's size by its anchors. The window asks its controls for this
// role, not for their classes.
class TAnchoredControl {
public:
    virtual ~TAnchoredControl() = default;
    virtual TAnchors Anchors() const = 0;
    // Follows a change of the window's own size by `delta`, as far as the anchors say.
    virtual void Anchor(QSize delta) = 0;
};
Q_DECLARE_INTERFACE(TAnchoredControl, "org.knobscale.TAnchoredControl")

// A control anchored to the right or bottom follows the window's size: there is nothing beyond it
// to scroll to. A control that is no anchored control stays where the form places it.
inline bool FollowsTheWindow(const QObject* control) {
    const auto* anchored = qobject_cast<const TAnchoredControl*>(control);
    return anchored != nullptr &&
           anchored->Anchors().testAnyFlags(TAnchor::Right | TAnchor::Bottom);
}
