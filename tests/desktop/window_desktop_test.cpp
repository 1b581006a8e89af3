// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on a user's desktop: the text written straight on the white window stays dark under a
// dark theme, and a screen reader hears every control by a name.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QPalette>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <gtest/gtest.h>

#include "main_window/Unit1.h"
#include "tests/main_window/headless_main_form.h"

namespace {

// The style's own option for a control, as the control paints itself with it.
struct CheckBoxOption : QCheckBox {
    static QStyleOptionButton Of(const QCheckBox* box) {
        QStyleOptionButton option;
        (box->*(&CheckBoxOption::initStyleOption))(&option);
        return option;
    }
};
struct RadioButtonOption : QRadioButton {
    static QStyleOptionButton Of(const QRadioButton* button) {
        QStyleOptionButton option;
        (button->*(&RadioButtonOption::initStyleOption))(&option);
        return option;
    }
};
struct GroupBoxOption : QGroupBox {
    static QStyleOptionGroupBox Of(const QGroupBox* box) {
        QStyleOptionGroupBox option;
        (box->*(&GroupBoxOption::initStyleOption))(&option);
        return option;
    }
};

struct TextArea {
    std::string What;
    QRect Rect; // in the window's coordinates
};

// Where the window's own text is drawn: the labels, the check box's caption, the group's title and
// the radio captions. Entries and buttons paint their own background and may follow the theme.
std::vector<TextArea> TextOnTheWindow(const TMainForm& form) {
    std::vector<TextArea> areas;
    for (const TLabel* label : {form.Label1, form.Label2, form.Label3, form.Label4}) {
        areas.push_back({label->text().toStdString(), label->geometry()});
    }
    // A button's caption is drawn left and vertically centred in its contents; the contents of
    // the first radio reach up over the group's frame line.
    const auto captionOf = [&form](const QAbstractButton* button, QStyle::SubElement contents,
                                   const QStyleOptionButton& option) {
        const QRect rect = button->style()->subElementRect(contents, &option, button);
        return TextArea{button->text().toStdString(),
                        button->fontMetrics()
                            .boundingRect(rect, Qt::AlignLeft | Qt::AlignVCenter, button->text())
                            .intersected(rect)
                            .translated(button->mapTo(&form, QPoint(0, 0)))};
    };
    areas.push_back(captionOf(form.MechLimitsCheck, QStyle::SE_CheckBoxContents,
                              CheckBoxOption::Of(form.MechLimitsCheck)));
    const QGroupBox* group = form.Markings;
    const QStyleOptionGroupBox groupOption = GroupBoxOption::Of(group);
    areas.push_back(
        {group->title().toStdString(),
         group->style()
             ->subControlRect(QStyle::CC_GroupBox, &groupOption, QStyle::SC_GroupBoxLabel, group)
             .translated(group->pos())});
    for (const QRadioButton* radio : form.Markings->Buttons()) {
        areas.push_back(
            captionOf(radio, QStyle::SE_RadioButtonContents, RadioButtonOption::Of(radio)));
    }
    return areas;
}

// WCAG's relative luminance and contrast ratio.
double Luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}
double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What WCAG asks of body text (AA); the complaint was about 1.1 : 1.
constexpr double kMinContrast = 4.5;
constexpr QRgb kWhite = 0xFFFFFF;
// A background this close to white is the window's white.
constexpr double kMaxShadeOfWhite = 1.1;

// Each text area, in a grab of the window, is the window's white (as the style shades it: a group
// is filled a shade darker) with text in it, whose colour stands out from it as readable text
// does.
void ExpectDarkTextOnWhite(TMainForm& form) {
    const QImage picture = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    for (const TextArea& area : TextOnTheWindow(form)) {
        SCOPED_TRACE(area.What);
        const QRect rect = area.Rect.intersected(picture.rect());
        ASSERT_FALSE(rect.isEmpty());
        std::map<QRgb, int> colours;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                ++colours[picture.pixel(x, y) & 0xFFFFFF];
            }
        }
        const QRgb background =
            std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
        EXPECT_LT(Contrast(background, kWhite), kMaxShadeOfWhite)
            << "the background #" << QString::number(background, 16).toStdString()
            << " is not the window's white";
        // The controls' text is smoothed, so the edges of its strokes fade into the white: the
        // text's own colour is that of its darkest pixels, and a good part of the text has it.
        int textPixels = 0;
        int readablePixels = 0;
        QRgb darkest = background;
        for (const auto& [rgb, count] : colours) {
            if (rgb == background) {
                continue;
            }
            textPixels += count;
            if (Contrast(rgb, background) >= kMinContrast) {
                readablePixels += count;
            }
            if (Contrast(rgb, background) > Contrast(darkest, background)) {
                darkest = rgb;
            }
        }
        EXPECT_GE(textPixels, 10) << "no text drawn";
        EXPECT_GE(readablePixels * 4, textPixels) << "most of the text is faint";
        EXPECT_GE(Contrast(darkest, background), kMinContrast)
            << "darkest text pixel #" << QString::number(darkest, 16).toStdString() << " on #"
            << QString::number(background, 16).toStdString() << "; colours:" << [&] {
                   std::string all;
                   for (const auto& [rgb, count] : colours) {
                       all += " #" + QString::number(rgb, 16).toStdString() + " x" +
                              std::to_string(count);
                   }
                   return all;
               }();
    }
}

// A dark theme's palette, as GNOME's Adwaita-dark gives Qt: light text on dark grey.
QPalette DarkPalette() {
    QPalette dark(QColor(0x32, 0x32, 0x32));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                            QPalette::BrightText, QPalette::PlaceholderText}) {
        dark.setColor(role, QColor(0xF0, 0xF0, 0xF0));
    }
    dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::Button, QColor(0x32, 0x32, 0x32));
    return dark;
}

bool IsDark(const QPalette& palette) {
    return Luminance(palette.color(QPalette::WindowText).rgb()) >
           Luminance(palette.color(QPalette::Window).rgb());
}

class WindowUnderDarkPalette : public THeadlessMainFormTest {
protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        QApplication::setPalette(DarkPalette());
        THeadlessMainFormTest::SetUp();
    }
    void TearDown() override {
        THeadlessMainFormTest::TearDown();
        QApplication::setPalette(saved_);
    }

private:
    QPalette saved_;
};

TEST_F(WindowUnderDarkPalette, TextOnTheWindowIsDark) {
    ASSERT_TRUE(IsDark(QApplication::palette()));
    ExpectDarkTextOnWhite(*MainForm);
}

class WindowUnderLightPalette : public THeadlessMainFormTest {};

// The desktop switching to a dark theme while the window is open.
TEST_F(WindowUnderLightPalette, TextStaysDarkWhenTheThemeTurnsDark) {
    ExpectDarkTextOnWhite(*MainForm);
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    QApplication::processEvents();
    ExpectDarkTextOnWhite(*MainForm);
    QApplication::setPalette(saved);
}

// Run on its own, on a real display with Qt's GTK platform theme asked for Adwaita:dark (see
// tests/desktop/CMakeLists.txt): the theme's own palette, not one the test made.
// An X display without a window manager activates no window, so this one is only shown.
class WindowUnderDesktopTheme : public testing::Test {
protected:
    void SetUp() override {
        MainForm = new TMainForm(nullptr);
        MainForm->DoCreate();
        MainForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    }
    void TearDown() override {
        delete MainForm;
        MainForm = nullptr;
    }
};

TEST_F(WindowUnderDesktopTheme, DarkThemeLeavesTheTextOnTheWindowDark) {
    ASSERT_TRUE(IsDark(QApplication::palette()))
        << "the desktop theme gave no dark palette (WindowText "
        << QApplication::palette().color(QPalette::WindowText).name().toStdString()
        << "): is Qt's GTK platform theme (qt6-gtk-platformtheme) installed?";
    ExpectDarkTextOnWhite(*MainForm);
}

class WindowAccessibility : public THeadlessMainFormTest {
protected:
    static QAccessibleInterface* Accessible(QObject* object) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
        EXPECT_NE(accessible, nullptr);
        return accessible;
    }
};

TEST_F(WindowAccessibility, EachEntryIsNamedAndLabelledByItsLabel) {
    const struct {
        TLabel* Label;
        TEdit* Entry;
    } pairs[] = {{MainForm->Label1, MainForm->PotAngleEdit},
                 {MainForm->Label2, MainForm->PotMinResEdit},
                 {MainForm->Label3, MainForm->PotMaxResEdit},
                 {MainForm->Label4, MainForm->PotNomResEdit}};
    for (const auto& [label, entry] : pairs) {
        SCOPED_TRACE(label->text().toStdString());
        QAccessibleInterface* accessible = Accessible(entry);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::EditableText);
        EXPECT_EQ(accessible->text(QAccessible::Name), label->text());
        const auto labelledBy = accessible->relations(QAccessible::Label);
        ASSERT_EQ(labelledBy.size(), 1);
        EXPECT_EQ(labelledBy.front().first->object(), label);
    }
}

TEST_F(WindowAccessibility, PictureAreaIsANamedPicture) {
    QAccessibleInterface* accessible = Accessible(MainForm->Image);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Graphic);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Scale picture"));
    EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty());
}

// Whatever a screen reader walks through in the window has a name to say.
TEST_F(WindowAccessibility, EveryControlInTheTreeHasAName) {
    std::vector<QAccessibleInterface*> pending{Accessible(MainForm)};
    int controls = 0;
    while (!pending.empty()) {
        QAccessibleInterface* node = pending.back();
        pending.pop_back();
        ASSERT_NE(node, nullptr);
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            ASSERT_NE(child, nullptr);
            if (child->state().invisible) {
                continue;
            }
            ++controls;
            EXPECT_FALSE(child->text(QAccessible::Name).isEmpty())
                << "unnamed " << child->object()->metaObject()->className() << " "
                << child->object()->objectName().toStdString();
            pending.push_back(child);
        }
    }
    EXPECT_GE(controls, 15); // the four labels and entries, and seven more controls
}

} // namespace
