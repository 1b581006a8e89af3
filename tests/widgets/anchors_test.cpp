// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Anchors as the window base applies them: each side on its own, and only a control that follows
// the window's size is left out of what the scroll bars scroll to.

#include <ostream>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "widgets/anchors.h"
#include "widgets/form.h"
#include "widgets/image.h"

namespace {

struct TAnchorCase {
    const char* Name;
    TAnchors Anchors;
    int GrowsX, GrowsY; // how much of the window's growth the area takes
    bool Scrolls;       // whether the area, larger than the window, asks for scroll bars
};

void PrintTo(const TAnchorCase& c, std::ostream* out) {
    *out << c.Name;
}

class Anchors : public testing::TestWithParam<TAnchorCase> {};

TEST_P(Anchors, ResizeTheAreaByTheirSidesAndKeepFollowersOutOfTheScrolling) {
    const TAnchorCase c = GetParam();
    TForm form(nullptr);
    auto* label = new QLabel(QStringLiteral("stays"), &form);
    label->setGeometry(10, 10, 50, 20);
    auto* area = new TImage(&form);
    area->setGeometry(100, 10, 200, 150);
    area->setAnchors(c.Anchors);
    form.setWidth(400); // the designed outer size, the frame included
    form.setHeight(300);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    form.resize(form.size() + QSize(50, 30));
    QApplication::processEvents();
    EXPECT_EQ(area->Width(), 200 + c.GrowsX);
    EXPECT_EQ(area->Height(), 150 + c.GrowsY);
    EXPECT_EQ(label->geometry(), QRect(10, 10, 50, 20));
    EXPECT_FALSE(form.HorizontalScrollBar()->isVisible());

    // Smaller than the area but not the label: only an area that stays where it is needs scrolling.
    area->SetWidth(600);
    area->SetHeight(500);
    form.resize(120, 100);
    QApplication::processEvents();
    EXPECT_EQ(form.HorizontalScrollBar()->isVisible() || form.VerticalScrollBar()->isVisible(),
              c.Scrolls);
}

INSTANTIATE_TEST_SUITE_P(
    EachSide, Anchors,
    testing::Values(
        TAnchorCase{"LeftTop", TAnchor::Left | TAnchor::Top, 0, 0, true},
        TAnchorCase{"Right", TAnchor::Left | TAnchor::Top | TAnchor::Right, 50, 0, false},
        TAnchorCase{"Bottom", TAnchor::Left | TAnchor::Top | TAnchor::Bottom, 0, 30, false},
        TAnchorCase{"AllFour", TAnchor::Left | TAnchor::Top | TAnchor::Right | TAnchor::Bottom, 50,
                    30, false}),
    [](const testing::TestParamInfo<TAnchorCase>& info) { return std::string(info.param.Name); });

TEST(AnchorsByDefault, AreLeftAndTop) {
    EXPECT_EQ(TImage().Anchors(), TAnchor::Left | TAnchor::Top);
}

} // namespace
