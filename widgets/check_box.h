// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCheckBox>
#include <QFont>
#include <QObject>

class QStyleOptionButton;

// A check box whose OnClick (the Click signal) fires on each toggle by the user, mouse or Space.
class TCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)

public:
    explicit TCheckBox(QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }

    // Where the caption starts: the style's place for it, or nearer the mark where that leaves the
    // caption too little room in the box's width.
    int CaptionLeft() const;
    // The caption's font: the box's own, its letters a little closer where even the place above
    // leaves the caption too little room.
    QFont CaptionFont() const;

Q_SIGNALS:
    void Click(QObject* sender);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The last column the style's mark paints in its place `mark`.
    int MarkInkRight(const QRect& mark, const QStyleOptionButton& option) const;
};
