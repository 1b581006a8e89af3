// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include <QLineEdit>
#include <QObject>

// A one-line entry. OnExit (the Exit signal) fires whenever the focus moves from the entry to
// another control of the same window, edited or not, and never when the window itself loses or
// regains activation or a popup opens. OnKeyPress (the KeyPress signal) sees every character that
// reaches the entry, Enter as character 13, before the entry handles it; the entry then receives
// the character unchanged. The whole text is selected when the entry receives the focus from
// another control by keyboard or at start, as a user of a form expects.
class TEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)

public:
    explicit TEdit(QWidget* parent = nullptr);
    ~TEdit() override;

    std::string Text() const { return text().toStdString(); }

    // The most a paste may bring an entry to, Qt's own limit for a line edit. A person types far
    // less; a paste of megabytes would keep the window busy for seconds at every key after it.
    static constexpr qsizetype kMaxPastedLength = 32767;

    // Inserts `offered` in place of the selection as a paste does, cut where the entry would grow
    // beyond kMaxPastedLength, and then reports, as a failure in the error box, that it was cut.
    void Paste(const QString& offered);

Q_SIGNALS:
    void Exit(QObject* sender);
    void KeyPress(QObject* sender, char& key);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void HoldTheCursorStillWhileLong();

    bool long_ = false;
};
