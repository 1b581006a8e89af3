#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>

// A top-level window as the program sees it: its outer size (frame and caption bar included) is
// Width and Height; OnCreate runs once construction is complete; OnResize after every size change
// the system reports, once the window is shown, and after the picture area's anchoring.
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

Q_SIGNALS:
    void Create(QObject* sender);
    void Resize(QObject* sender);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyFont();
    QSize FrameExtra() const;
    void FocusFirstTabStop();
    void FitOuterSize();
    void RefitWhenTheFrameChanges();
    void ApplyAnchors(QSize oldClient, QSize newClient);

    QSize designedOuter_{0, 0};
    QSize fittedFrame_{0, 0}; // the frame the window's size was last fitted to
    bool shown_ = false;
    int color_ = 0xFFFFFF;
    QString fontName_;
    int fontHeight_ = -11;
    bool doubleBuffered_ = false;
};
