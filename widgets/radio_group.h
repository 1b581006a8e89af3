// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

#include <QButtonGroup>
#include <QGroupBox>
#include <QObject>
#include <QRadioButton>
#include <QStringList>

// A framed group of radio buttons, one per item, in one column. OnClick (the Click signal) fires
// when the user selects the item that was not selected (mouse or arrow keys), never when the
// selected one is clicked again, and not when the program sets ItemIndex.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setCaption)
    Q_PROPERTY(QStringList Items READ Items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)

public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    void setCaption(const QString& caption) { setTitle(caption); }

    QStringList Items() const;
    void setItems(const QStringList& items);
    // -1 when no item is selected.
    int ItemIndex() const;
    void setItemIndex(int index);
    // The text of the item at ItemIndex, empty when none is selected.
    std::string SelectedItemText() const;

    const std::vector<QRadioButton*>& Buttons() const { return buttons_; }

Q_SIGNALS:
    void Click(QObject* sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void UpdateFocusPolicies();

    QButtonGroup group_;
    std::vector<QRadioButton*> buttons_;
    bool settingFromCode_ = false;
    int wantedIndex_ = -1; // an index set before its items exist applies once they do
};
