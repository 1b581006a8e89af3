// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What users met on other desktops: a paste of megabytes, right-to-left text in the box, a
// window smaller than its controls under the keyboard and the wheel, the icon's sizes, the check
// box's caption under a style that writes it in the entry text colour.

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "main_window/Unit1.h"
#include "main_window/window_program.h"
#include "tests/main_window/headless_main_form.h"
#include "widgets/event_handler.h"

namespace {

class WindowCare : public THeadlessMainFormTest {
protected:
    std::vector<QString> ErrorTexts() {
        std::vector<QString> texts;
        for (const auto& error : std::exchange(Errors, {})) {
            texts.push_back(error.second);
        }
        return texts;
    }
};

TEST_F(WindowCare, APasteOfMegabytesIsCutAndSaysSoAtOnce) {
    TEdit* entry = MainForm->PotNomResEdit;
    entry->setFocus();
    entry->selectAll();
    QApplication::clipboard()->setText(QString(10 << 20, QLatin1Char('7')));
    QTest::keySequence(entry, QKeySequence::Paste);
    QApplication::processEvents();
    EXPECT_EQ(entry->text(), QString(TEdit::kMaxPastedLength, QLatin1Char('7')));
    EXPECT_EQ(ErrorTexts(),
              std::vector<QString>{"The pasted text of 10485760 characters was cut to "
                                   "32767: an entry holds at most 32767."});
    // Typing on goes on as usual.
    QTest::keyClick(entry, Qt::Key_Backspace);
    EXPECT_EQ(entry->text().size(), TEdit::kMaxPastedLength - 1);
}

TEST_F(WindowCare, APasteFromTheEntrysOwnMenuIsCutAndSaysSo) {
    TEdit* entry = MainForm->PotNomResEdit;
    entry->setFocus();
    entry->selectAll();
    QApplication::clipboard()->setText(QString(10 << 20, QLatin1Char('7')));
    bool pasted = false;
    QTimer::singleShot(0, [&]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            // Chosen as a user chooses it: the item Paste, then Enter.
            if (action->text().startsWith(QLatin1String("&Paste"))) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                pasted = true;
                return;
            }
        }
        menu->close();
    });
    const QPoint at = entry->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, entry->mapToGlobal(at));
    QApplication::sendEvent(entry, &click);
    ASSERT_TRUE(pasted) << "no Paste in the entry's menu";
    EXPECT_EQ(entry->text(), QString(TEdit::kMaxPastedLength, QLatin1Char('7')));
    EXPECT_EQ(ErrorTexts(),
              std::vector<QString>{"The pasted text of 10485760 characters was cut to "
                                   "32767: an entry holds at most 32767."});
}

// Memory that runs out in a step of the window's own is said in the box as the export says it, not
// by the C++ library's name for the failure; the window goes on.
TEST_F(WindowCare, AFailedAllocationIsShownAsNotEnoughMemory) {
    RunEventHandler([] { throw std::bad_alloc(); });
    EXPECT_EQ(ErrorTexts(), std::vector<QString>{"Not enough memory for this picture."});
    RunEventHandler([] { throw std::bad_array_new_length(); }); // a kind of std::bad_alloc
    EXPECT_EQ(ErrorTexts(), std::vector<QString>{"Not enough memory for this picture."});
    RunEventHandler([] { throw Exception("another failure"); });
    EXPECT_EQ(ErrorTexts(), std::vector<QString>{"another failure."});
}

TEST_F(WindowCare, APasteThatFitsGoesInWholeInPlaceOfTheSelection) {
    TEdit* entry = MainForm->PotMaxResEdit;
    entry->setFocus();
    entry->setText("22030");
    entry->setSelection(1, 3); // "203"
    QApplication::clipboard()->setText("4");
    QTest::keySequence(entry, QKeySequence::Paste);
    EXPECT_EQ(entry->text(), "240");
    // Up to the limit exactly: nothing cut, nothing said.
    entry->setText(QString(TEdit::kMaxPastedLength - 5, QLatin1Char('1')));
    entry->end(false);
    QApplication::clipboard()->setText("23456");
    QTest::keySequence(entry, QKeySequence::Paste);
    EXPECT_EQ(entry->text().size(), TEdit::kMaxPastedLength);
    EXPECT_TRUE(ErrorTexts().empty());
    // A character outside the first plane is never cut in half.
    entry->setText(QString(TEdit::kMaxPastedLength - 1, QLatin1Char('1')));
    entry->end(false);
    QApplication::clipboard()->setText(QString::fromUcs4(U"\U0001F600"));
    QTest::keySequence(entry, QKeySequence::Paste);
    EXPECT_EQ(entry->text().size(), TEdit::kMaxPastedLength - 1);
    EXPECT_EQ(ErrorTexts().size(), 1u);
}

TEST_F(WindowCare, RightToLeftTextInTheBoxKeepsTheSentencesOrder) {
    MainForm->PotAngleEdit->setText(QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"));
    MainForm->Button2->click();
    EXPECT_EQ(ErrorTexts(),
              std::vector<QString>{QString::fromUtf8("'\xE2\x81\xA8\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"
                                                     "\xE2\x81\xA9' is not a valid floating point "
                                                     "value.")});
}

// The drawn text of an image: the box around its dark pixels, in grey.
QImage Ink(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QRect ink;
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            if (qGray(grey.pixel(x, y)) < 128) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return grey.copy(ink);
}

// How unlike two drawings of text are: the sum of their grey differences where they overlap, and
// everything for what only one of them covers.
long long Unlike(const QImage& a, const QImage& b) {
    long long sum = 255LL * std::abs(a.width() * a.height() - b.width() * b.height());
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
        }
    }
    return sum;
}

// The text as a line drawn in the given paragraph direction, in the label's font.
QImage Drawn(const QLabel& label, const QString& text, Qt::LayoutDirection direction) {
    QImage image(label.fontMetrics().horizontalAdvance(text) + 20,
                 label.fontMetrics().height() + 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(label.font());
    painter.setPen(Qt::black);
    painter.drawText(
        image.rect().adjusted(10, 5, 0, 0),
        Qt::AlignLeft | Qt::AlignTop |
            (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft),
        text);
    return image;
}

TEST_F(WindowCare, RightToLeftTextInTheRealBoxReadsInTheSentencesOrder) {
    // The real box, drawn, and its text read against the same text drawn as an English sentence
    // (left to right) and as one in the entry's language.
    Application->SetErrorPresenter(nullptr);
    for (const char* typed :
         {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 12"}) {
        QImage shown, asEnglish, asTyped;
        QString text;
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label != nullptr) {
                text = label->text();
                shown = Ink(label->grab().toImage());
                asEnglish = Ink(Drawn(*label, text, Qt::LeftToRight));
                asTyped = Ink(Drawn(*label, text, Qt::RightToLeft));
            }
            box->accept();
        });
        reader.start(10);
        MainForm->PotAngleEdit->setText(QString::fromUtf8(typed));
        MainForm->Button2->click();
        reader.stop();
        ASSERT_FALSE(shown.isNull()) << "no box";
        EXPECT_TRUE(text.endsWith("' is not a valid floating point value.")) << text.toStdString();
        EXPECT_LT(Unlike(shown, asEnglish), Unlike(shown, asTyped)) << typed;
    }
}

TEST_F(WindowCare, TheFocusedControlIsScrolledIntoViewAndTheWheelScrolls) {
    MainForm->resize(200, 150);
    QApplication::processEvents();
    const QScrollBar* vertical = MainForm->VerticalScrollBar();
    ASSERT_TRUE(vertical->isVisible());
    ASSERT_EQ(vertical->value(), 0);
    // The copy button lies far below a 150-pixel window.
    MainForm->Button1->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QRect shown(MainForm->Button1->mapTo(MainForm, QPoint(0, 0)), MainForm->Button1->size());
    EXPECT_GT(vertical->value(), 0);
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), MainForm->height() - (MainForm->HorizontalScrollBar()->isVisible()
                                                        ? MainForm->HorizontalScrollBar()->height()
                                                        : 0));
    // Back to the first entry: the view follows up again, as far as its top.
    MainForm->PotAngleEdit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(MainForm->PotAngleEdit->mapTo(MainForm, QPoint(0, 0)).y(), 0);
    const int top = vertical->value();

    // The wheel over a label scrolls the window down, then up. Qt passes a real wheel event that a
    // control leaves unused on to the window; a made one it does not, so it goes to the window.
    QWidget* label = MainForm;
    const QPointF at = MainForm->Label2->mapTo(MainForm, QPointF(5, 5));
    QWheelEvent down(at, label->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(label, &down);
    EXPECT_GT(vertical->value(), top);
    QWheelEvent up(at, label->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(label, &up);
    EXPECT_EQ(vertical->value(), top);
}

TEST_F(WindowCare, TheWheelDoesNothingWhileTheControlsFit) {
    Redraws.clear();
    QWidget* label = MainForm;
    const QPoint before = MainForm->Label1->pos();
    const QPointF at = MainForm->Label1->mapTo(MainForm, QPointF(5, 5));
    QWheelEvent down(at, label->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(label, &down);
    EXPECT_EQ(MainForm->Label1->pos(), before);
    EXPECT_FALSE(MainForm->VerticalScrollBar()->isVisible());
    EXPECT_TRUE(Redraws.empty());
}

TEST(WindowIcon, OffersTheScalableIconsSizesBesidesTheClassic32) {
    const QList<QSize> sizes = WindowIcon().availableSizes();
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    }
    EXPECT_EQ(WindowIcon().pixmap(QSize(256, 256)).size(), QSize(256, 256));
}

TEST_F(WindowCare, TheCheckBoxCaptionIsBlackForStylesThatUseTheTextColourAndFits) {
    const QPalette palette = MainForm->MechLimitsCheck->palette();
    EXPECT_EQ(palette.color(QPalette::Text), QColor(Qt::black));
    // The caption is whole: it ends before the box's own right edge, where a cut caption would
    // run into it.
    QCheckBox* box = MainForm->MechLimitsCheck;
    ASSERT_FALSE(box->hasFocus()); // no focus frame around the caption
    const QImage drawn = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.width(), box->width());
    const QRgb background = drawn.pixel(drawn.width() - 1, 0);
    int rightmostInk = -1;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) != background) {
                rightmostInk = std::max(rightmostInk, x);
            }
        }
    }
    EXPECT_LT(rightmostInk, drawn.width() - 1) << box->style()->name().toStdString();
    // The column keeps the form's 136 pixels wherever they are enough.
    if (box->style()->name() == QLatin1String("fusion")) {
        EXPECT_EQ(box->width(), 136);
    }
}

TEST_F(WindowCare, TheCheckBoxCaptionEndsBeforeThePictureArea) {
    // The caption as drawn: its last dark pixel lies left of the picture area, under any style.
    QCheckBox* box = MainForm->MechLimitsCheck;
    const QImage drawn = box->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    int last = -1;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (qGray(drawn.pixel(x, y)) < 128) {
                last = std::max(last, x);
            }
        }
    }
    ASSERT_GE(last, 0) << "no caption drawn";
    EXPECT_LT(box->x() + last, MainForm->Image->x()) << box->style()->name().toStdString();
}

} // namespace
