// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Scale dialog driven headless: opened by its key and the picture's menu, a scale of another
// kind typed into it reaching the window's picture and everything the window writes, a problem
// said beside its field, and Hz/RPM giving back the window's own picture.

#include <optional>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "main_window/Unit1.h"
#include "main_window/picture_output.h"
#include "main_window/scale_dialog.h"
#include "output/scale_settings.h"
#include "tests/main_window/headless_main_form.h"

namespace {

class ScaleDialog : public THeadlessMainFormTest {
protected:
    static TPictureOutput* Output() { return MainForm->findChild<TPictureOutput*>(); }
    static TScaleDialog* Dialog() { return MainForm->findChild<TScaleDialog*>(); }

    // Ctrl+L where the focus is, as a user presses it: the dialog it opens.
    static TScaleDialog* PressTheKey() {
        QApplication::setActiveWindow(MainForm);
        QWidget* focused = QApplication::focusWidget();
        QTest::keySequence(focused != nullptr ? focused : MainForm, QKeySequence("Ctrl+L"));
        return Dialog();
    }

    template <typename TField> static TField* Field(const char* name) {
        auto* field = Dialog()->findChild<TField*>(QString::fromLatin1(name));
        EXPECT_NE(field, nullptr) << name;
        return field;
    }
    static void Choose(TScaleDialog::TKind kind) {
        Field<QAbstractButton>(QStringLiteral("kind%1").arg(kind).toLatin1().constData())->click();
    }
    // The field's text replaced by typing, a key at a time.
    static void Type(const char* name, const char* text) {
        auto* field = Field<QLineEdit>(name);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString::fromUtf8(text));
    }
    static QImage Picture() { return MainForm->Image->Picture(); }
};

TEST_F(ScaleDialog, TheKeyInAnEntryAndThePicturesMenuOpenTheOneDialogBesideTheWindow) {
    MainForm->PotAngleEdit->setFocus(Qt::TabFocusReason);
    TScaleDialog* dialog = PressTheKey();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), "Scale");
    // The entry's text stays as it was: the key is none of the entry's own.
    EXPECT_EQ(MainForm->PotAngleEdit->Text(), "280");
    // It starts where the window is: the Hz/RPM scale, its fields for another kind unused.
    EXPECT_TRUE(Field<QAbstractButton>("kind0")->isChecked());
    EXPECT_FALSE(Field<QLineEdit>("labels")->isEnabled());
    EXPECT_EQ(dialog->Scale(), std::nullopt);
    // Each field is explained by the export's own help for its setting, and named as there.
    for (const auto& [name, key] : {std::pair{"taper", TScaleKey::Taper},
                                    std::pair{"calibration_scale", TScaleKey::CalibrationScale},
                                    std::pair{"caption", TScaleKey::Caption}}) {
        const QString tip = Field<QWidget>(name)->toolTip();
        EXPECT_TRUE(tip.contains(QString::fromStdString(ScaleSetting(key).Help()).mid(1)))
            << tip.toStdString();
        EXPECT_TRUE(tip.contains(QString::fromStdString(OptionName(key)))) << tip.toStdString();
    }

    dialog->close();
    ASSERT_FALSE(dialog->isVisible());
    EXPECT_EQ(Output()->ScaleAction()->text(), "Sc&ale…");
    EXPECT_EQ(Output()->ScaleAction()->shortcut(), QKeySequence("Ctrl+L"));
    Output()->ScaleAction()->trigger();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(MainForm->findChildren<TScaleDialog*>().size(), 1);
}

TEST_F(ScaleDialog, EachKindDescribesItsOwnSettingsAndTheOthersDefaults) {
    struct TKindCase {
        TScaleDialog::TKind Kind;
        std::vector<std::pair<const char*, const char*>> Typed;
        std::pair<const char*, const char*> Chosen;
        TCustomScaleEntries Expected;
    };
    // One after the other, the marks typed first kept throughout: what the fields of the kinds
    // not chosen hold is left out.
    const TKindCase cases[] = {
        {TScaleDialog::TaperAndLaw,
         {{"taper", "log:15"}, {"readings", "10000:100"}, {"labels", "100,1k,10k"}, {"minor", "4"}},
         {"law", "reciprocal"},
         {"log:15", "reciprocal", "10000:100", "", "linear", "100,1k,10k", "4", "", ""}},
        {TScaleDialog::Calibration,
         {{"calibration", "dial.csv"}},
         {"calibration_scale", "log"},
         {"linear", "linear", "", "dial.csv", "log", "100,1k,10k", "4", "", ""}},
        {TScaleDialog::RotarySwitch,
         {{"switch", "3"}, {"step", "30"}},
         {"law", "exponential"},
         {"linear", "linear", "", "", "linear", "100,1k,10k", "4", "3", "30"}},
    };
    TScaleDialog* dialog = PressTheKey();
    for (const TKindCase& c : cases) {
        Choose(c.Kind);
        Field<QComboBox>(c.Chosen.first)->setCurrentText(QString::fromLatin1(c.Chosen.second));
        for (const auto& [name, text] : c.Typed) {
            Type(name, text);
        }
        EXPECT_EQ(dialog->Scale()->Scale, c.Expected) << c.Kind;
    }

    // The decibel law takes no readings: they are left out, and their field is not to be typed.
    Choose(TScaleDialog::TaperAndLaw);
    Field<QComboBox>("law")->setCurrentText("db");
    QTest::keyClick(Field<QLineEdit>("labels"), Qt::Key_End); // any change applies the choice
    QTest::keyClicks(Field<QLineEdit>("labels"), "0");
    EXPECT_FALSE(Field<QLineEdit>("readings")->isEnabled());
    EXPECT_EQ(dialog->Scale()->Scale.Readings, "");
    EXPECT_EQ(dialog->Scale()->Scale.Law, "db");
}

TEST_F(ScaleDialog, ThePictureFollowsEachKeyTypedAndAProblemIsSaidBesideTheFieldItNames) {
    TScaleDialog* dialog = PressTheKey();
    const QImage seed = Picture();
    Redraws.clear();
    // The linear law wants readings: said beside them, though the kind was what changed.
    Choose(TScaleDialog::TaperAndLaw);
    EXPECT_EQ(dialog->ProblemField(), Field<QLineEdit>("readings"));
    EXPECT_TRUE(dialog->Problem().contains("readings")) << dialog->Problem().toStdString();
    EXPECT_EQ(Picture(), seed);

    Type("readings", "1:10");
    EXPECT_EQ(dialog->Problem(), "");
    EXPECT_EQ(dialog->ProblemField(), nullptr);
    EXPECT_FALSE(Field<QLabel>("readingsProblem")->isVisible());
    const QImage typed = Picture();
    EXPECT_NE(typed, seed);
    const std::size_t redraws = Redraws.size();
    Type("labels", "2,4");
    // A redraw for every key: the one that clears the field and each of the three typed.
    EXPECT_EQ(Redraws.size(), redraws + 4);
    EXPECT_NE(Picture(), typed);
    // A log taper of 6 % draws; one key more, 60 % is none: said beside the taper, with the
    // value; the picture and the window's scale stay those of 6 %, and no box opens.
    Type("taper", "log:6");
    const QImage shown = Picture();
    EXPECT_NE(shown, typed);
    QTest::keyClick(Field<QLineEdit>("taper"), Qt::Key_0);
    EXPECT_EQ(dialog->ProblemField(), Field<QLineEdit>("taper"));
    EXPECT_TRUE(Field<QLabel>("taperProblem")->isVisible());
    EXPECT_TRUE(dialog->Problem().contains("taper 'log:60'")) << dialog->Problem().toStdString();
    EXPECT_EQ(Field<QLineEdit>("taper")->accessibleDescription(), dialog->Problem());
    EXPECT_EQ(Picture(), shown);
    EXPECT_EQ(MainForm->CustomScale()->Scale.Taper, "log:6");
    EXPECT_TRUE(Errors.empty());
    // Typing elsewhere leaves the problem beside its field.
    Type("minor", "1");
    EXPECT_EQ(dialog->ProblemField(), Field<QLineEdit>("taper"));
    Type("taper", "log:15");
    EXPECT_EQ(dialog->Problem(), "");
    EXPECT_EQ(MainForm->CustomScale()->Scale.Taper, "log:15");
    EXPECT_EQ(MainForm->CustomScale()->Scale.Minor, "1");

    // A mark beyond the part's travel is left out, and the dialog says which.
    Type("labels", "2,4,20");
    EXPECT_EQ(dialog->Problem(), "");
    EXPECT_TRUE(dialog->Warnings().contains("'20'")) << dialog->Warnings().toStdString();
    Type("labels", "2,4");
    EXPECT_EQ(dialog->Warnings(), "");
}

TEST_F(ScaleDialog, AnEmptyFileOrSwitchIsSaidBesideItsFieldAndTheWindowKeepsItsScale) {
    TScaleDialog* dialog = PressTheKey();
    const QImage before = Picture();
    Choose(TScaleDialog::Calibration);
    EXPECT_EQ(dialog->ProblemField(), Field<QLineEdit>("calibration"));
    EXPECT_TRUE(Field<QLabel>("calibrationProblem")->isVisible());
    EXPECT_FALSE(dialog->Problem().isEmpty());
    Choose(TScaleDialog::RotarySwitch);
    EXPECT_EQ(dialog->ProblemField(), Field<QLineEdit>("switch"));
    EXPECT_FALSE(Field<QLabel>("calibrationProblem")->isVisible());
    EXPECT_TRUE(Field<QLabel>("switchProblem")->isVisible());
    EXPECT_EQ(MainForm->CustomScale(), std::nullopt);
    EXPECT_EQ(Picture(), before);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(ScaleDialog, HzRpmGivesBackTheWindowsOwnPictureAndEntries) {
    MainForm->PotAngleEdit->setText("300");
    MainForm->Markings->Buttons()[1]->click();
    const QImage seed = Picture();
    const TScaleEntries seedEntries = MainForm->Entries();
    TScaleDialog* dialog = PressTheKey();
    Choose(TScaleDialog::TaperAndLaw);
    Type("readings", "6:60");
    Type("labels", "6,20,40,60");
    Type("caption", "rev/s");
    EXPECT_EQ(dialog->Problem(), "");
    EXPECT_TRUE(MainForm->Entries().Custom);
    EXPECT_EQ(MainForm->Entries().MarkingsCaption, "rev/s");
    EXPECT_EQ(MainForm->Entries().CustomScale.Labels, "6,20,40,60");
    Choose(TScaleDialog::HzRpm);
    EXPECT_EQ(dialog->Problem(), "");
    EXPECT_EQ(MainForm->CustomScale(), std::nullopt);
    EXPECT_EQ(Picture(), seed);
    const TScaleEntries entries = MainForm->Entries();
    EXPECT_FALSE(entries.Custom);
    EXPECT_EQ(entries.CustomScale, TCustomScaleEntries{});
    EXPECT_EQ(entries.PotAngle, seedEntries.PotAngle);
    EXPECT_EQ(entries.MarkingsCaption, "RPM");
    // Reopened, the dialog still holds what was typed, for another try.
    dialog->close();
    EXPECT_EQ(PressTheKey(), dialog);
    EXPECT_EQ(Field<QLineEdit>("readings")->text(), "6:60");
}

} // namespace
