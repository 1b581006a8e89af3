// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>

#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>

class QScrollBar;
class TFrameWatch;
class TScrollBars;

// A top-level window as the program sees it: its outer size (frame and caption bar included) is
// Width and Height; OnCreate runs once construction is complete; OnResize after every change of the
// outer size the system reports, once the window is shown, and after the picture area's anchoring.
// The designed outer size is applied once, when the window first appears; from then on the user and
// the window manager own the size. Scroll bars appear when the window is smaller than its controls
// (those that do not follow its size), and the controls scroll with them. Controls anchored to the
// right or bottom follow the window's size before OnResize runs.
class TForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Top READ Top WRITE setTop)
    Q_PROPERTY(int Width READ Width WRITE setWidth)
    Q_PROPERTY(int Height READ Height WRITE setHeight)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(QString FontName READ FontName WRITE setFontName)
    Q_PROPERTY(int FontHeight READ FontHeight WRITE setFontHeight)

public:
    explicit TForm(QWidget* owner);
    ~TForm() override;

    int Left() const;
    int Top() const;
    // The outer size: the frame's where the platform draws one, else the window's own.
    int Width() const;
    int Height() const;
    QString Caption() const { return windowTitle(); }
    int Color() const { return color_; }
    QString FontName() const { return fontName_; }
    int FontHeight() const { return fontHeight_; }

    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    void setColor(int rgb);
    void setFontName(const QString& name);
    void setFontHeight(int height);

    bool DoubleBuffered() const { return doubleBuffered_; }
    // Qt composes every window off-screen before it reaches the screen; the flag is kept so the
    // program can state what it relies on.
    void SetDoubleBuffered(bool on) { doubleBuffered_ = on; }

    // Raises OnCreate; a failure in it is shown like any handler's and start-up goes on.
    void DoCreate();

    void setVisible(bool visible) override;

    // Raises the OnResize that was held back while a failure was shown, if the outer size changed
    // meanwhile: the picture area then follows the window's current size.
    void ResizeHeldBack();

    // The scroll bars, for tests: hidden while the controls fit.
    const QScrollBar* HorizontalScrollBar() const;
    const QScrollBar* VerticalScrollBar() const;

Q_SIGNALS:
    void Create(QObject* sender);
    void Resize(QObject* sender);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyFont();
    QSize FrameExtra() const;
    void FocusFirstTabStop();
    void FitOuterSize();
    void FitOnceTheFrameIsKnown();
    void RaiseResizeIfTheOuterSizeChanged();
    void ApplyAnchors(QSize oldClient, QSize newClient);

    QSize designedOuter_{0, 0};
    QSize fittedFrame_{0, 0};  // the frame the window's size was last fitted to
    QSize fittedClient_{0, 0}; // the size that fit gave the window
    bool designApplies_ = true;
    QSize reportedOuter_;  // the outer size the last OnResize was raised for
    QSize anchoredClient_; // the window's own size when the anchors were last applied
    bool resizeHeld_ = false;
    std::unique_ptr<TScrollBars> scrollBars_;
    // An X11 window manager's frame, where it announces it.
    std::unique_ptr<TFrameWatch> frameWatch_;
    bool shown_ = false;
    int color_ = 0xFFFFFF;
    QString fontName_;
    int fontHeight_ = -11;
    bool doubleBuffered_ = false;
};
