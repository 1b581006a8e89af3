// The window as a user drives it, headless: start-up, every redraw trigger with the size it
// passes, tab order, resizing, failures in the error box, and the clipboard.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "main_window/Unit1.h"
#include "platform/widgets/application.h"
#include "scale/rendering/picture_area.h"
#include "tests/headless_main_form.h"
#include "tests/window_sizing.h"

namespace {

using Size = std::pair<int, int>;

// TakeRedraws and TakeErrors empty the fixture's lists as they read them, so each expectation
// covers just what happened since the last call. Most tests call TakeRedraws first to drop the
// redraws of start-up.
class MainWindow : public THeadlessMainFormTest {
protected:
    // Redraws since the last call.
    std::vector<Size> TakeRedraws() { return std::exchange(Redraws, {}); }
    std::vector<QString> TakeErrors() {
        std::vector<QString> texts;
        // The list is emptied before the loop runs, and the range-for keeps the taken one alive
        // until its end. Each title is checked here, so callers compare only the messages.
        for (const auto& [title, text] : std::exchange(Errors, {})) {
            EXPECT_EQ(title, Application->Title());
            texts.push_back(text);
        }
        return texts;
    }

    // Uses Width() and Height(), which keep negative values, where QWidget::size() would stop at
    // 0.
    Size AreaSize() const { return {MainForm->Image->Width(), MainForm->Image->Height()}; }

    // A real mouse press also moves the focus, so clicking a button while an entry has it sets off
    // that entry's exit redraw as well.
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // Aims at the round indicator, 5 pixels from the left edge: a radio button reacts only within
    // its indicator and label, which may end before the middle of a wide widget.
    static void ClickRadio(int index) {
        QRadioButton* button = MainForm->Markings->Buttons()[static_cast<std::size_t>(index)];
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    }
    static void Focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    static QWidget* Focused() { return QApplication::focusWidget(); }
};

TEST_F(MainWindow, StartsWithTheFirstPictureThenTheFirstResizeAndTheAngleSelected) {
    EXPECT_EQ(MainForm->Width(), 527);
    EXPECT_EQ(MainForm->Height(), 403);
    EXPECT_EQ(MainForm->Left(), 269);
    EXPECT_EQ(MainForm->Top(), 109);
    // The second size is what the outer 527 x 403 leaves after the margins: 527 - 166 = 361 and
    // 403 - 74 = 329.
    EXPECT_EQ(TakeRedraws(), (std::vector<Size>{{417, 281}, {361, 329}}));
    EXPECT_EQ(AreaSize(), (Size{361, 329}));
    EXPECT_TRUE(MainForm->DoubleBuffered());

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
    // The key goes straight to the minimum entry, although the angle entry has the focus. No entry
    // is left, so both redraws come from the keys alone: Return here, the keypad's Enter next.
    QTest::keyClick(MainForm->PotMinResEdit, Qt::Key_Return);
    QTest::keyClick(MainForm->PotAngleEdit, Qt::Key_Enter);
    EXPECT_EQ(TakeRedraws(), (std::vector<Size>{{361, 329}, {361, 329}}));
    EXPECT_EQ(Focused(), MainForm->PotAngleEdit);
    EXPECT_EQ(MainForm->PotAngleEdit->Text(), "280");
    EXPECT_EQ(MainForm->PotMinResEdit->Text(), "12");
}

TEST_F(MainWindow, OtherCharactersRedrawNothingAndReachTheEntry) {
    TakeRedraws();
    // Drops the initial selection and puts the cursor after "280". Otherwise the 5 would replace
    // the selected text; this way it becomes "2805x", then "2805" after Backspace.
    MainForm->PotAngleEdit->end(false);
    QTest::keyClicks(MainForm->PotAngleEdit, "5x");
    QTest::keyClick(MainForm->PotAngleEdit, Qt::Key_Backspace);
    QTest::keyClick(MainForm->PotAngleEdit, Qt::Key_Escape);
    EXPECT_TRUE(TakeRedraws().empty());
    EXPECT_EQ(MainForm->PotAngleEdit->Text(), "2805");
}

TEST_F(MainWindow, TabVisitsTheControlsInTheDesignedOrderRedrawingOnEachEntryLeft) {
    TakeRedraws();
    // The radio group is one stop in the tab order, at its selected button, so the second button
    // is not among the expected widgets.
    QRadioButton* hz = MainForm->Markings->Buttons()[0];
    const std::vector<QWidget*> expected{
        MainForm->PotMinResEdit,   MainForm->PotMaxResEdit, hz,
        MainForm->Button1,         MainForm->PotNomResEdit, MainForm->Button2,
        MainForm->MechLimitsCheck, MainForm->PotAngleEdit};
    std::vector<QWidget*> visited;
    // Eight Tabs go once round the window, from the angle entry back to it.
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
    // The angle entry has the focus from start-up: the press makes it lose the focus, which
    // redraws once, and the click itself redraws again.
    Click(MainForm->Button2);
    EXPECT_EQ(TakeRedraws(), (std::vector<Size>{{361, 329}, {361, 329}}));
    Click(MainForm->Button2); // the button holds the focus now
    EXPECT_EQ(TakeRedraws().size(), 1u);
    Focus(MainForm->MechLimitsCheck);
    Click(MainForm->Button2);
    EXPECT_EQ(TakeRedraws().size(), 1u);
}

TEST_F(MainWindow, MarkingsRedrawOnlyWhenTheSelectionChanges) {
    // Takes the focus off the entry first, so that a radio click is not joined by an exit redraw
    // and the counts show the selection alone.
    Focus(MainForm->Button2);
    TakeRedraws();
    ClickRadio(0); // already selected
    EXPECT_TRUE(TakeRedraws().empty());
    ClickRadio(1);
    EXPECT_EQ(TakeRedraws().size(), 1u);
    EXPECT_EQ(MainForm->Markings->ItemIndex(), 1);
    EXPECT_EQ(MainForm->Markings->SelectedItemText(), "RPM");
    // The click on the second button gave it the focus, so Up moves the selection back to the
    // first.
    QTest::keyClick(Focused(), Qt::Key_Up); // arrow keys select too
    EXPECT_EQ(MainForm->Markings->ItemIndex(), 0);
    EXPECT_EQ(TakeRedraws().size(), 1u);

    // From an entry, the entry's exit adds one.
    Focus(MainForm->PotMaxResEdit);
    TakeRedraws();
    // Hz is already selected, so this one redraw is the entry's exit; the click on the other
    // button below makes two, exit and selection.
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
    // The angle entry loses the focus before the button acts, so the copy holds the picture that
    // the exit redraw has just made.
    Click(MainForm->Button1);
    EXPECT_EQ(TakeRedraws(), (std::vector<Size>{{361, 329}}));
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(527, 403));
    // Both sides need the same pixel format, as QImage treats images of different formats as
    // unequal and the clipboard may return another one.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), MainForm->Image->Picture());
    EXPECT_EQ(QApplication::clipboard()->mimeData()->formats().value(0), "image/png");

    // Replaces the first copy, so that the checks below can pass only if the second click really
    // writes the picture again.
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
    // 160 x 70 must stay last: the checks after the loop read the negative area it leaves, 160 -
    // 166 = -6 by 70 - 74 = -4.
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
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and
    // must be unique in the table.
    const char* Name;
    const char* Angle; // the angle entry's text for the case
    // A pointer to member, not to a widget: the table is built when the tests are registered,
    // before the fixture has a window to point into.
    TEdit* TMainForm::*Entry;
    const char* Text;
    const char* Shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.Name;
}

class MainWindowFailure : public MainWindow, public testing::WithParamInterface<FailureCase> {};

TEST_P(MainWindowFailure, ShowsTheMessageWithItsFullStopAndKeepsThePicture) {
    const FailureCase& c = GetParam();
    // With the focus already on the button, the click below redraws once and so reports the error
    // once.
    Focus(MainForm->Button2);
    const QImage before = MainForm->Image->Picture();
    // The angle must be set before the case's own entry. In the case "Empty" both are the same
    // entry, and the other order would put 280 over the empty text and remove the failure.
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
    // The angle 300 differs from the 280 of the first picture, so a redraw that works must give a
    // different image.
    MainForm->PotAngleEdit->setText("300");
    Click(MainForm->Button2);
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_NE(MainForm->Image->Picture(), before);
}

// With minimum and maximum both 12 the range is 0. An angle of 280 then gives a division by zero,
// while an angle of 0 gives zero by zero, which has a message of its own.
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
    // Polls every 10 ms from whichever event loop is running, the box's own or that of qWait, so
    // the box can be closed while the test's code is waiting for it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&]() {
        // Null when no modal window is open or it is of another type; such a tick does nothing.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            EXPECT_EQ(box->text(), "'abc' is not a valid floating point value.");
            EXPECT_EQ(box->windowTitle(), Application->Title());
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            box->accept();
        }
    });
    closer.start(10);
    MainForm->PotMinResEdit->setText("abc");
    Focus(MainForm->PotMinResEdit);
    QTest::keyClick(MainForm->PotMinResEdit, Qt::Key_Tab);
    // Leaves time for about 20 more ticks, so a second box caused by the first one's focus changes
    // would be counted before the check.
    QTest::qWait(200);
    EXPECT_EQ(boxes, 1);

    // Closing the box may leave no window active, and without an active one setFocus() does not
    // give the entry the focus that the next Tab has to take away.
    QApplication::setActiveWindow(MainForm);
    Focus(MainForm->PotMinResEdit);
    QTest::keyClick(MainForm->PotMinResEdit, Qt::Key_Tab);
    QTest::qWait(200);
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(MainForm->PotMinResEdit->text(), "abc");
}

// Needs no window, just the application object. completeBaseName() drops only the last suffix, so
// "a.b.exe" would give "a.b".
TEST(ErrorBoxTitle, IsTheProgramFilesName) {
    EXPECT_EQ(Application->Title(),
              QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    // Ties the test to the name of its executable: renaming the build target means changing this
    // text too.
    EXPECT_EQ(Application->Title(), "test_main_window");
}

} // namespace
