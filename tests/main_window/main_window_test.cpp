// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window as a user drives it, headless: start-up, every redraw trigger with the size it
// passes, tab order, resizing, failures in the error box, and the clipboard.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "main_window/Unit1.h"
#include "paint/scale_font.h"
#include "rendering/picture_area.h"
#include "tests/main_window/headless_main_form.h"
#include "tests/main_window/window_sizing.h"
#include "widgets/application.h"
#include "widgets/event_handler.h"

namespace {

using Size = std::pair<int, int>;

class MainWindow : public THeadlessMainFormTest {
protected:
    // Redraws since the last call.
    std::vector<Size> TakeRedraws() { return std::exchange(Redraws, {}); }
    std::vector<QString> TakeErrors() {
        std::vector<QString> texts;
        for (const auto& [title, text] : std::exchange(Errors, {})) {
            EXPECT_EQ(title, Application->Title());
            texts.push_back(text);
        }
        return texts;
    }

    Size AreaSize() const { return {MainForm->Image->Width(), MainForm->Image->Height()}; }

    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    static void ClickRadio(int index) {
        QRadioButton* button = MainForm->Markings->Buttons()[static_cast<std::size_t>(index)];
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    }
    static void Focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    static QWidget* Focused() { return QApplication::focusWidget(); }
    static bool OnWayland() { return QGuiApplication::platformName() == "wayland"; }
};

TEST_F(MainWindow, StartsWithTheFirstPictureThenTheFirstResizeAndTheAngleSelected) {
    EXPECT_EQ(MainForm->Width(), 527);
    EXPECT_EQ(MainForm->Height(), 403);
    if (!OnWayland()) { // a Wayland compositor places windows itself
        EXPECT_EQ(MainForm->Left(), 269);
        EXPECT_EQ(MainForm->Top(), 109);
    }
    EXPECT_EQ(TakeRedraws(), (std::vector<Size>{{417, 281}, {361, 329}}));
    EXPECT_EQ(AreaSize(), (Size{361, 329}));

    EXPECT_EQ(MainForm->windowTitle(), "MainForm");
    EXPECT_EQ(Focused(), MainForm->PotAngleEdit);
    EXPECT_EQ(MainForm->PotAngleEdit->selectedText(), "280");
    EXPECT_EQ(MainForm->PotAngleEdit->Text(), "280");
    EXPECT_EQ(MainForm->PotMinResEdit->Text(), "12");
    EXPECT_EQ(MainForm->PotMaxResEdit->Text(), "22030");
    EXPECT_EQ(MainForm->PotNomResEdit->Text(), "22000");
    EXPECT_EQ(MainForm->Markings->ItemIndex(), 0);
    EXPECT_EQ(MainForm->Markings->SelectedItemText(), "Hz");
    EXPECT_TRUE(MainForm->MechLimitsCheck->Checked());
    // The picture is the raster of the window's outer size.
    EXPECT_EQ(MainForm->Image->Picture().size(), QSize(527, 403));
}

TEST_F(MainWindow, EnterRedrawsOnceAndLeavesFocusAndTextAlone) {
    TakeRedraws();
    QTest::keyClick(MainForm->PotMinResEdit, Qt::Key_Return);
    QTest::keyClick(MainForm->PotAngleEdit, Qt::Key_Enter);
    EXPECT_EQ(TakeRedraws(), (std::vector<Size>{{361, 329}, {361, 329}}));
    EXPECT_EQ(Focused(), MainForm->PotAngleEdit);
    EXPECT_EQ(MainForm->PotAngleEdit->Text(), "280");
    EXPECT_EQ(MainForm->PotMinResEdit->Text(), "12");
}

TEST_F(MainWindow, OtherCharactersRedrawNothingAndReachTheEntry) {
    TakeRedraws();
    MainForm->PotAngleEdit->end(false);
    QTest::keyClicks(MainForm->PotAngleEdit, "5x");
    QTest::keyClick(MainForm->PotAngleEdit, Qt::Key_Backspace);
    QTest::keyClick(MainForm->PotAngleEdit, Qt::Key_Escape);
    EXPECT_TRUE(TakeRedraws().empty());
    EXPECT_EQ(MainForm->PotAngleEdit->Text(), "2805");
}

TEST_F(MainWindow, TabVisitsTheControlsInTheDesignedOrderRedrawingOnEachEntryLeft) {
    TakeRedraws();
    QRadioButton* hz = MainForm->Markings->Buttons()[0];
    const std::vector<QWidget*> expected{
        MainForm->PotMinResEdit,   MainForm->PotMaxResEdit, hz,
        MainForm->Button1,         MainForm->PotNomResEdit, MainForm->Button2,
        MainForm->MechLimitsCheck, MainForm->PotAngleEdit};
    std::vector<QWidget*> visited;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QTest::keyClick(Focused(), Qt::Key_Tab);
        visited.push_back(Focused());
    }
    EXPECT_EQ(visited, expected);
    // Four entries were left (angle, minimum, maximum, nominal): one redraw each.
    EXPECT_EQ(TakeRedraws().size(), 4u);

    // Shift+Tab runs the same way back.
    QTest::keyClick(Focused(), Qt::Key_Backtab);
    EXPECT_EQ(Focused(), MainForm->MechLimitsCheck);
    EXPECT_EQ(TakeRedraws().size(), 1u); // the angle entry was left
}

TEST_F(MainWindow, RedrawButtonDrawsTwiceFromAnEntryOnceOtherwise) {
    TakeRedraws();
    Click(MainForm->Button2);
    EXPECT_EQ(TakeRedraws(), (std::vector<Size>{{361, 329}, {361, 329}}));
    Click(MainForm->Button2); // the button holds the focus now
    EXPECT_EQ(TakeRedraws().size(), 1u);
    Focus(MainForm->MechLimitsCheck);
    Click(MainForm->Button2);
    EXPECT_EQ(TakeRedraws().size(), 1u);
}

TEST_F(MainWindow, MarkingsRedrawOnlyWhenTheSelectionChanges) {
    Focus(MainForm->Button2);
    TakeRedraws();
    ClickRadio(0); // already selected
    EXPECT_TRUE(TakeRedraws().empty());
    ClickRadio(1);
    EXPECT_EQ(TakeRedraws().size(), 1u);
    EXPECT_EQ(MainForm->Markings->ItemIndex(), 1);
    EXPECT_EQ(MainForm->Markings->SelectedItemText(), "RPM");
    QTest::keyClick(Focused(), Qt::Key_Up); // arrow keys select too
    EXPECT_EQ(MainForm->Markings->ItemIndex(), 0);
    EXPECT_EQ(TakeRedraws().size(), 1u);

    // From an entry, the entry's exit adds one.
    Focus(MainForm->PotMaxResEdit);
    TakeRedraws();
    ClickRadio(0);
    EXPECT_EQ(TakeRedraws().size(), 1u);
    Focus(MainForm->PotMaxResEdit);
    TakeRedraws();
    ClickRadio(1);
    EXPECT_EQ(TakeRedraws().size(), 2u);
}

TEST_F(MainWindow, CheckBoxRedrawsOnEveryToggleByMouseOrSpace) {
    Focus(MainForm->Button2);
    TakeRedraws();
    Click(MainForm->MechLimitsCheck);
    EXPECT_FALSE(MainForm->MechLimitsCheck->Checked());
    QTest::keyClick(MainForm->MechLimitsCheck, Qt::Key_Space);
    EXPECT_TRUE(MainForm->MechLimitsCheck->Checked());
    EXPECT_EQ(TakeRedraws().size(), 2u);
}

TEST_F(MainWindow, CopyRightAfterStartRedrawsFromTheEntryThenCopiesTheWholeRaster) {
    TakeRedraws();
    Click(MainForm->Button1);
    EXPECT_EQ(TakeRedraws(), (std::vector<Size>{{361, 329}}));
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(527, 403));
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), MainForm->Image->Picture());
    EXPECT_EQ(QApplication::clipboard()->mimeData()->formats().value(0), "image/png");

    QApplication::clipboard()->setText("something else");
    Click(MainForm->Button1); // the button has the focus: no redraw, the same picture again
    EXPECT_TRUE(TakeRedraws().empty());
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasText());
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              MainForm->Image->Picture());
}

TEST_F(MainWindow, ResizingSizesThePictureAreaFromTheOuterSizeAndNeverMovesTheColumn) {
    std::vector<QRect> column;
    for (QWidget* w : std::initializer_list<QWidget*>{MainForm->Label1, MainForm->PotAngleEdit,
                                                      MainForm->Markings, MainForm->Button1,
                                                      MainForm->MechLimitsCheck}) {
        column.push_back(w->geometry());
    }
    struct Case {
        int OuterW, OuterH;
    };
    for (const Case c : {Case{800, 600}, Case{527, 403}, Case{1920, 1080}, Case{160, 70}}) {
        TakeRedraws();
        ResizeOuter(QSize(c.OuterW, c.OuterH));
        const Size area{c.OuterW - kPictureAreaMarginX, c.OuterH - kPictureAreaMarginY};
        EXPECT_EQ(AreaSize(), area) << c.OuterW << "x" << c.OuterH;
        EXPECT_EQ(TakeRedraws(), std::vector<Size>{area});
        EXPECT_TRUE(TakeErrors().empty());
    }
    // Zero and negative sizes are kept as they are, the widget itself is merely empty.
    EXPECT_EQ(MainForm->Image->ClientRect(), (TRect{0, 0, -6, -4}));
    EXPECT_EQ(MainForm->Image->size(), QSize(0, 0));
    std::vector<QRect> after;
    for (QWidget* w : std::initializer_list<QWidget*>{MainForm->Label1, MainForm->PotAngleEdit,
                                                      MainForm->Markings, MainForm->Button1,
                                                      MainForm->MechLimitsCheck}) {
        after.push_back(w->geometry());
    }
    EXPECT_EQ(after, column);
}

struct FailureCase {
    const char* Name;
    const char* Angle; // the angle entry's text for the case
    TEdit* TMainForm::*Entry;
    const char* Text;
    const char* Shown;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.Name;
}

class MainWindowFailure : public MainWindow, public testing::WithParamInterface<FailureCase> {};

TEST_P(MainWindowFailure, ShowsTheMessageWithItsFullStopAndKeepsThePicture) {
    const FailureCase& c = GetParam();
    Focus(MainForm->Button2);
    const QImage before = MainForm->Image->Picture();
    MainForm->PotAngleEdit->setText(c.Angle);
    (MainForm->*c.Entry)->setText(QString::fromUtf8(c.Text));
    TakeRedraws();
    Click(MainForm->Button2);
    EXPECT_EQ(TakeRedraws().size(), 1u);
    EXPECT_EQ(TakeErrors(), std::vector<QString>{QString::fromUtf8(c.Shown)});
    EXPECT_EQ(MainForm->Image->Picture(), before);
    EXPECT_EQ((MainForm->*c.Entry)->text(), QString::fromUtf8(c.Text)); // the entry keeps it

    // After the box the window works on.
    (MainForm->*c.Entry)->setText(c.Entry == &TMainForm::PotMaxResEdit ? "22030" : "300");
    MainForm->PotAngleEdit->setText("300");
    Click(MainForm->Button2);
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_NE(MainForm->Image->Picture(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, MainWindowFailure,
    testing::Values(FailureCase{"Empty", "280", &TMainForm::PotAngleEdit, "",
                                "'' is not a valid floating point value."},
                    FailureCase{"CommaWhereTheSeparatorIsADot", "280", &TMainForm::PotMinResEdit,
                                "12,5", "'12,5' is not a valid floating point value."},
                    FailureCase{"TooLargeForASingle", "280", &TMainForm::PotNomResEdit, "1e39",
                                "Floating point overflow."},
                    FailureCase{"MaximumEqualsMinimum", "280", &TMainForm::PotMaxResEdit, "12",
                                "Floating point division by zero."},
                    FailureCase{"ZeroByZero", "0", &TMainForm::PotMaxResEdit, "12",
                                "Invalid floating point operation."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.Name; });

TEST_F(MainWindow, LeavingABadEntryByTabShowsTheRealBoxOncePerLeave) {
    // The real modal box this time, closed as soon as it shows: its own focus changes must not
    // start another redraw.
    Application->SetErrorPresenter(nullptr);
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            // Read left to right as the English sentence it is, whatever an entry holds.
            EXPECT_EQ(box->text(),
                      QChar(0x200E) + QString("'abc' is not a valid floating point value."));
            EXPECT_EQ(box->windowTitle(), Application->Title());
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            box->accept();
        }
    });
    closer.start(10);
    MainForm->PotMinResEdit->setText("abc");
    Focus(MainForm->PotMinResEdit);
    QTest::keyClick(MainForm->PotMinResEdit, Qt::Key_Tab);
    QTest::qWait(200);
    EXPECT_EQ(boxes, 1);

    QApplication::setActiveWindow(MainForm);
    Focus(MainForm->PotMinResEdit);
    QTest::keyClick(MainForm->PotMinResEdit, Qt::Key_Tab);
    QTest::qWait(200);
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(MainForm->PotMinResEdit->text(), "abc");
}

TEST_F(MainWindow, ResizesWhileAFailureIsShownWaitForTheBoxThenTheAreaFollowsTheSize) {
    // The box is up while the window manager resizes the window: nothing may run then, and once
    // the box is closed the picture area follows the size the window has by then, once.
    Focus(MainForm->Button2);
    MainForm->PotMinResEdit->setText("abc");
    int shown = 0;
    std::vector<Size> redrawsWhileShown;
    Application->SetErrorPresenter([&](const QString&, const QString&) {
        if (++shown == 1) {
            EXPECT_TRUE(ShowingHandlerFailure());
            EXPECT_EQ(TakeRedraws().size(), 1u); // the click's own, which failed
            for (const int w : {600, 640, 700}) {
                ResizeOuter(QSize(w, w - 100));
            }
            redrawsWhileShown = TakeRedraws();
        }
    });
    TakeRedraws();
    Click(MainForm->Button2);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(redrawsWhileShown.empty());
    QApplication::processEvents();
    EXPECT_EQ(TakeRedraws(), (std::vector<Size>{{700 - 166, 600 - 74}}));
    EXPECT_EQ(AreaSize(), (Size{700 - 166, 600 - 74}));
    EXPECT_EQ(shown, 2); // the held redraw failed too, and its box came after the first

    MainForm->PotMinResEdit->setText("12");
    Click(MainForm->Button2);
    EXPECT_EQ(MainForm->Image->Picture().height(),
              static_cast<int>(std::floor(600 * MainForm->devicePixelRatioF())));
    EXPECT_EQ(shown, 2);
}

TEST_F(MainWindow, AButtonPressWhoseFocusChangeFailedIsGivenUp) {
    struct Case {
        const char* MinText;
        bool Fails;
    };
    for (const Case c : {Case{"abc", true}, Case{"12", false}}) {
        Focus(MainForm->PotMinResEdit);
        MainForm->PotMinResEdit->setText(c.MinText);
        TakeRedraws();
        TakeErrors();
        QTest::mousePress(MainForm->Button2, Qt::LeftButton);
        // The release of a real click comes while the box is up and never reaches the button.
        EXPECT_EQ(MainForm->Button2->isDown(), !c.Fails) << c.MinText;
        QTest::mouseRelease(MainForm->Button2, Qt::LeftButton);
        EXPECT_FALSE(MainForm->Button2->isDown());
        EXPECT_EQ(TakeErrors().size(), c.Fails ? 1u : 0u);
        // The entry's exit redraw, and the click's own only when the press went through.
        EXPECT_EQ(TakeRedraws().size(), c.Fails ? 1u : 2u) << c.MinText;
    }
}

TEST_F(MainWindow, EnterAndSpacePressTheFocusedButton) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        Focus(MainForm->Button2);
        TakeRedraws();
        QTest::keyClick(MainForm->Button2, key);
        EXPECT_EQ(TakeRedraws().size(), 1u) << key;

        QApplication::clipboard()->setText("before");
        Focus(MainForm->Button1);
        QTest::keyClick(MainForm->Button1, key);
        EXPECT_EQ(QApplication::clipboard()->image().size(), MainForm->Image->Picture().size())
            << key;
    }
    // Enter with a modifier is not a press.
    Focus(MainForm->Button2);
    TakeRedraws();
    QTest::keyClick(MainForm->Button2, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(TakeRedraws().empty());
}

TEST_F(MainWindow, AMegabyteEntryIsShownShortenedInTheBox) {
    const QString digits(1'000'000, QLatin1Char('7'));
    Focus(MainForm->Button2);
    MainForm->PotMaxResEdit->setText(digits + "x");
    Click(MainForm->Button2);
    const std::vector<QString> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    const QString& shown = errors[0];
    EXPECT_LE(shown.size(), 161);
    EXPECT_TRUE(shown.startsWith("'" + digits.left(40))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("77x' is not a valid floating point value.")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_EQ(MainForm->PotMaxResEdit->text().size(), 1'000'001); // the entry keeps it all
}

TEST(ErrorBoxText, IsShortenedOnlyBeyondWhatABoxShowsAtOnce) {
    const QString fits(160, QLatin1Char('a'));
    EXPECT_EQ(TextForErrorBox(fits), fits);
    EXPECT_EQ(TextForErrorBox(""), "");
    const QString longer = QString(100, QLatin1Char('b')) + QString(61, QLatin1Char('c'));
    const QString shortened = TextForErrorBox(longer);
    EXPECT_EQ(shortened, QString(60, QLatin1Char('b')) + QChar(0x2026) +
                             QString(19, QLatin1Char('b')) + QString(61, QLatin1Char('c')));
    // A character outside the Basic Multilingual Plane is never cut in two.
    QString astral = QString(59, QLatin1Char('d')) + QString::fromUcs4(U"\U0001F600") +
                     QString(200, QLatin1Char('e'));
    const QString cut = TextForErrorBox(astral);
    EXPECT_TRUE(cut.startsWith(QString(59, QLatin1Char('d')) + QChar(0x2026)));
    for (qsizetype i = 0; i < cut.size(); ++i) {
        EXPECT_FALSE(cut.at(i).isHighSurrogate() &&
                     (i + 1 == cut.size() || !cut.at(i + 1).isLowSurrogate()));
    }
}

TEST_F(MainWindow, ScrollBarsShowOnlyWhenTheWindowIsSmallerThanItsControls) {
    // The column reaches 152 pixels across (the check box) and 361 down ("Copy to clipboard");
    // the picture area follows the window and asks for none.
    const QSize frame = MainForm->frameGeometry().size() - MainForm->size();
    const int bar = MainForm->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    struct Case {
        int ClientW, ClientH;
        bool Horizontal, Vertical;
    };
    for (const Case c : {Case{523, 399, false, false}, Case{1800, 1000, false, false},
                         Case{152, 361, false, false}, Case{151, 600, true, false},
                         Case{600, 360, false, true}, Case{100, 200, true, true},
                         // one bar takes the room that then lacks the other way
                         Case{160, 350, true, true}, Case{140, 370, true, true}}) {
        ResizeOuter(QSize(c.ClientW + frame.width(), c.ClientH + frame.height()));
        const std::string name = std::to_string(c.ClientW) + "x" + std::to_string(c.ClientH);
        EXPECT_EQ(MainForm->HorizontalScrollBar()->isVisible(), c.Horizontal) << name;
        EXPECT_EQ(MainForm->VerticalScrollBar()->isVisible(), c.Vertical) << name;
    }
    // Scrolled to the end, the last control is in view; made large again, every
    // control is back where the form places it.
    ResizeOuter(QSize(300 + frame.width(), 200 + frame.height()));
    const QRect copyButton = MainForm->Button1->geometry();
    const_cast<QScrollBar*>(MainForm->VerticalScrollBar())->setValue(1000);
    EXPECT_FALSE(MainForm->HorizontalScrollBar()->isVisible());
    EXPECT_EQ(MainForm->Button1->geometry().bottom() + 1, 200);
    EXPECT_EQ(MainForm->Label1->y(), 8 - (copyButton.bottom() + 1 - 200));
    EXPECT_EQ(MainForm->VerticalScrollBar()->geometry(), QRect(300 - bar, 0, bar, 200));
    ResizeOuter(QSize(800, 600));
    EXPECT_FALSE(MainForm->VerticalScrollBar()->isVisible());
    EXPECT_EQ(MainForm->Button1->geometry(), copyButton);
    EXPECT_EQ(MainForm->Label1->pos(), QPoint(16, 8));
}

TEST_F(MainWindow, ControlsTextIsSmoothedWithTheMetricsOfThePicturesCrispFont) {
    EXPECT_NE(MainForm->font().styleStrategy() & QFont::PreferAntialias, 0);
    EXPECT_NE(ScaleFont().styleStrategy() & QFont::NoAntialias, 0);
    const QFontMetrics smooth(MainForm->font());
    const QFontMetrics crisp(ScaleFont());
    EXPECT_EQ(smooth.height(), crisp.height());
    for (const char* text : {"Pot nominal resistance", "Draw mechanical limits",
                             "Copy to clipboard", "Markings", "22030", "RPM"}) {
        EXPECT_EQ(smooth.horizontalAdvance(text), crisp.horizontalAdvance(text)) << text;
    }
}

TEST_F(MainWindow, MarkingsItemsHaveAsMuchRoomAboveTheFirstAsBelowTheLast) {
    const QRect inside = MainForm->Markings->contentsRect();
    const QRect hz = MainForm->Markings->Buttons()[0]->geometry();
    const QRect rpm = MainForm->Markings->Buttons()[1]->geometry();
    const int above = hz.top() - inside.top();
    const int between = rpm.top() - (hz.bottom() + 1);
    const int below = inside.bottom() + 1 - (rpm.bottom() + 1);
    EXPECT_GE(above, 4);
    EXPECT_LE(std::abs(above - below), 1);
    EXPECT_LE(std::abs(above - between), 1);
}

// On a scaled screen (run again with QT_SCALE_FACTOR 2 and 1.5) the picture is drawn at the
// screen's own pixels; at a ratio of 1 these are the logical numbers.
TEST_F(MainWindow, PictureIsDrawnAtTheScreensDevicePixels) {
    const double ratio = MainForm->devicePixelRatioF();
    auto device = [ratio](int logical) { return static_cast<int>(std::floor(logical * ratio)); };
    EXPECT_EQ(TakeRedraws(), (std::vector<Size>{{417, 281}, {361, 329}}));
    EXPECT_EQ(MainForm->Image->Picture().size(), QSize(device(527), device(403)));
    Click(MainForm->Button1);
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(device(527), device(403)));
    ResizeOuter(QSize(700, 500));
    EXPECT_EQ(TakeRedraws().back(), (Size{700 - 166, 500 - 74}));
    EXPECT_EQ(AreaSize(), (Size{700 - 166, 500 - 74}));
    EXPECT_EQ(MainForm->Image->Picture().size(), QSize(device(700), device(500)));
}

// Another program reads what the window copied, as a user pastes it elsewhere. Only on a display
// another program can reach; headless, the clipboard stays inside the process.
TEST_F(MainWindow, AnotherProgramPastesTheCopiedPicture) {
    const QString reader = OnWayland() ? "wl-paste" : QStringLiteral("xclip");
    if (QGuiApplication::platformName() == "offscreen") {
        GTEST_SKIP() << "no clipboard shared with other programs headless";
    }
    ASSERT_FALSE(QStandardPaths::findExecutable(reader).isEmpty()) << reader.toStdString();
    // A compositor takes a selection only from the window that has the keyboard.
    ASSERT_TRUE(QTest::qWaitFor([]() { return MainForm->isActiveWindow(); }, 10000));
    Focus(MainForm->Button1);
    Click(MainForm->Button1);
    QTest::qWait(300); // the selection reaches the compositor from the event loop
    QProcess paste;
    paste.start(reader, OnWayland()
                            ? QStringList{"--no-newline", "--type", "image/png"}
                            : QStringList{"-selection", "clipboard", "-t", "image/png", "-o"});
    // The window hands the data over from its own event loop, so the loop must run meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return paste.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(paste.exitCode(), 0) << paste.readAllStandardError().toStdString();
    QImage pasted;
    ASSERT_TRUE(pasted.loadFromData(paste.readAllStandardOutput(), "PNG"));
    EXPECT_EQ(pasted.convertToFormat(QImage::Format_RGB32), MainForm->Image->Picture());
}

TEST(ErrorBoxTitle, IsTheProgramFilesName) {
    EXPECT_EQ(Application->Title(),
              QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    EXPECT_EQ(Application->Title(), "test_main_window");
}

} // namespace
