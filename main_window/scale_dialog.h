// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The Scale dialog: every setting of a scale of another kind than Hz/RPM, beside the window. The
// window's picture follows the fields as they are typed; a text that makes no scale is said beside
// the field that was being typed, and the picture stays the last one drawn. Choosing "Hz/RPM
// scale" gives the window back its own scale, its entries untouched throughout.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "output/scale_settings.h"
#include "rendering/scale_painter.h"

class QButtonGroup;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

// A scale of another kind as the dialog sets it: its settings, and the caption drawn with it
// (none when empty, as the command draws none unless given one: Hz or RPM would misname it).
struct TCustomScaleChoice {
    TCustomScaleEntries Scale;
    std::string Caption;
    bool operator==(const TCustomScaleChoice&) const = default;
};

class TScaleDialog : public QDialog {
    Q_OBJECT

public:
    // Sets the window's scale (nothing: the Hz/RPM scale) and redraws it, returning the drawing's
    // warnings; throws Exception, the window keeping its picture, when the scale cannot be drawn.
    using TApply =
        std::function<std::vector<std::string>(const std::optional<TCustomScaleChoice>&)>;

    // The kinds of scale, in the order the dialog offers them.
    enum TKind { HzRpm, TaperAndLaw, Calibration, RotarySwitch };

    // Starts from the window's scale: `current`, or the fields' defaults and "Hz/RPM scale".
    TScaleDialog(QWidget* window, const std::optional<TCustomScaleChoice>& current, TApply apply);

    // The scale the fields describe: only the settings of the kind chosen, the others at their
    // defaults, as the command is given only the options of one kind; nothing for Hz/RPM.
    std::optional<TCustomScaleChoice> Scale() const;

    // Moves the dialog beside `window`, clear of it, where the screen has room for that.
    void PlaceBeside(const QWidget* window);

    // What the fields' last change could not draw, and the field it is shown beside; empty and
    // null once a change draws.
    QString Problem() const;
    QWidget* ProblemField() const { return problemField_; }
    // What the drawing of the scale last drawn warned of, one line each.
    QString Warnings() const;

private:
    // A labelled row of `form` for the field of the setting `key`, named and explained as the
    // settings table has it, and under it the place its problems are shown; a file's field has a
    // Browse button beside it.
    QLineEdit* AddField(QFormLayout* form, const QString& label, TScaleKey key,
                        const QString& browseTitle = {});
    QComboBox* AddChoice(QFormLayout* form, const QString& label, TScaleKey key,
                         const QStringList& items);
    void AddRow(QFormLayout* form, const QString& label, TScaleKey key, QWidget* field,
                QWidget* shown);
    void Fill(const TCustomScaleChoice& choice);
    void EnableForKind();
    // The fields changed by the user in `field`: the window is given the scale they describe.
    void Changed(QWidget* field);
    void ShowProblem(QWidget* field, const QString& problem);

    TApply apply_;
    QButtonGroup* kind_;
    QGroupBox* partAndCircuit_;
    QLineEdit* taper_;
    QComboBox* law_;
    QLineEdit* readings_;
    QGroupBox* measured_;
    QLineEdit* calibration_;
    QComboBox* calibrationScale_;
    QGroupBox* rotarySwitch_;
    QLineEdit* switch_;
    QLineEdit* step_;
    QGroupBox* marks_;
    QLineEdit* labels_;
    QLineEdit* minor_;
    QLineEdit* caption_;
    std::map<QWidget*, QLabel*> problemOf_; // each field's place for its problems
    std::map<std::string, QWidget*, std::less<>> fieldOfSetting_; // by a sheet's column name
    QLabel* warnings_;
    QLabel* kindProblem_; // the kind's choice's
    QWidget* problemField_ = nullptr;
};
