// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/radio_group.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include "widgets/event_handler.h"

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {
    // A stop in the tab order of its own, passed on to the selected item by the focus proxy.
    setFocusPolicy(Qt::TabFocus);
    group_.setExclusive(true);
    connect(&group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (!checked) {
            return;
        }
        UpdateFocusPolicies();
        if (!settingFromCode_) {
            RunEventHandler([this]() { Q_EMIT Click(this); });
        }
    });
}

QStringList TRadioGroup::Items() const {
    QStringList items;
    for (const QRadioButton* button : buttons_) {
        items << button->text();
    }
    return items;
}

void TRadioGroup::setItems(const QStringList& items) {
    const int selected = ItemIndex() >= 0 ? ItemIndex() : wantedIndex_;
    for (QRadioButton* button : buttons_) {
        group_.removeButton(button);
        delete button;
    }
    buttons_.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_.addButton(button, i);
        buttons_.push_back(button);
        button->show();
    }
    Layout();
    setItemIndex(selected);
}

int TRadioGroup::ItemIndex() const {
    return group_.checkedId();
}

void TRadioGroup::setItemIndex(int index) {
    wantedIndex_ = index;
    settingFromCode_ = true;
    if (index >= 0 && index < static_cast<int>(buttons_.size())) {
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
    } else if (QAbstractButton* checked = group_.checkedButton()) {
        group_.setExclusive(false);
        checked->setChecked(false);
        group_.setExclusive(true);
    }
    settingFromCode_ = false;
    UpdateFocusPolicies();
}

// The group is one stop in the tab order: Tab enters it at the selected item and leaves it from
// there; the other items are reached with the arrow keys or the mouse.
void TRadioGroup::UpdateFocusPolicies() {
    QAbstractButton* checked = group_.checkedButton();
    for (QRadioButton* button : buttons_) {
        const bool stop = checked ? button == checked : button == buttons_.front();
        button->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
    setFocusProxy(checked ? checked : (buttons_.empty() ? nullptr : buttons_.front()));
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    Layout();
}

std::string TRadioGroup::SelectedItemText() const {
    const QAbstractButton* checked = group_.checkedButton();
    return checked ? checked->text().toStdString() : std::string();
}

// One column, the items spread evenly over the inside of the frame, with as much room above the
// first item and below the last as between two items: the caption's height alone left the first
// item close under the frame's top edge.
void TRadioGroup::Layout() {
    if (buttons_.empty()) {
        return;
    }
    constexpr int kItemHeight = 17;
    const QRect inside = contentsRect();
    const int n = static_cast<int>(buttons_.size());
    const int room = std::max(inside.height() - n * kItemHeight, 0);
    for (int i = 0; i < n; ++i) {
        const int y = inside.top() + room * (i + 1) / (n + 1) + i * kItemHeight;
        buttons_[static_cast<std::size_t>(i)]->setGeometry(8, y, std::max(width() - 16, 1),
                                                           kItemHeight);
    }
}
