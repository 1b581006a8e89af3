// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window/scale_dialog.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "errors/error_text.h"
#include "errors/exceptions.h"
#include "output/scale_settings.h"
#include "rendering/custom_scale_entries.h"
#include "widgets/event_handler.h"

namespace {

std::string TextOf(const QLineEdit* field) {
    return field->text().toStdString();
}

std::string TextOf(const QComboBox* choice) {
    return choice->currentText().toStdString();
}

QString Shown(const std::string& text) {
    return QString::fromStdString(text);
}

// Where a problem is said: hidden until there is one, in red as problems are in dialogs.
QLabel* ProblemLabel(const QString& name) {
    auto* shown = new QLabel;
    shown->setObjectName(name);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setStyleSheet(QStringLiteral("color: #c01c28"));
    shown->hide();
    return shown;
}

// The law that reads a level in decibels and takes no readings.
const QString kDecibelLaw = QString::fromUtf8(kLawNames[3].Name);
// The index in kDecibelLaw relies on the order of the law table. If the table is reordered, the
// build stops here; otherwise EnableForKind would switch the readings off for a different law.
static_assert(kLawNames[3].Value == TLaw::Db);

// A choice's items, as the settings' reader takes them.
template <typename TValue, std::size_t N>
QStringList NamesOf(const TSettingName<TValue> (&names)[N]) {
    // The array's length is deduced, so a name added to a table appears in its combo box with no
    // change here.
    QStringList items;
    for (const TSettingName<TValue>& name : names) {
        items << QString::fromUtf8(name.Name);
    }
    return items;
}

} // namespace

// The fields are built first, then filled, then the kind is checked, and the signals are connected
// last. Nothing done while building therefore reaches apply_, and opening the dialog leaves the
// window's picture as it is.
TScaleDialog::TScaleDialog(QWidget* window, const std::optional<TCustomScaleChoice>& current,
                           TApply apply)
    : QDialog(window), apply_(std::move(apply)) {
    setWindowTitle(QStringLiteral("Scale"));
    setObjectName(QStringLiteral("ScaleDialog"));

    auto* kinds = new QHBoxLayout;
    kind_ = new QButtonGroup(this);
    const std::pair<TKind, QString> kindNames[] = {
        {HzRpm, QStringLiteral("&Hz/RPM scale")},
        {TaperAndLaw, QStringLiteral("&Taper and law")},
        {Calibration, QStringLiteral("&Calibration")},
        {RotarySwitch, QStringLiteral("Rotary &switch")},
    };
    for (const auto& [kind, name] : kindNames) {
        auto* button = new QRadioButton(name);
        button->setObjectName(QStringLiteral("kind%1").arg(kind));
        // The enum value serves as the button's id, from 0 for HzRpm to 3 for RotarySwitch, so
        // checkedId() compares directly with TKind.
        kind_->addButton(button, kind);
        kinds->addWidget(button);
    }
    kinds->addStretch();
    kindProblem_ = ProblemLabel(QStringLiteral("kindProblem"));
    // Changed takes the clicked radio button as its field, and ShowProblem looks that up with
    // at(), which throws for a widget not in the map. So every button is entered, all sharing one
    // label under the row.
    for (QAbstractButton* button : kind_->buttons()) {
        problemOf_[button] = kindProblem_;
    }

    partAndCircuit_ = new QGroupBox(QStringLiteral("The part and the circuit"));
    auto* partForm = new QFormLayout(partAndCircuit_);
    taper_ = AddField(partForm, QStringLiteral("Ta&per:"), TScaleKey::Taper,
                      QStringLiteral("The measured taper of the part"));
    law_ = AddChoice(partForm, QStringLiteral("&Law:"), TScaleKey::Law, NamesOf(kLawNames));
    readings_ = AddField(partForm, QStringLiteral("&Readings:"), TScaleKey::Readings);
    readings_->setPlaceholderText(QStringLiteral("A:B"));

    measured_ = new QGroupBox(QStringLiteral("Measured on the knob"));
    auto* measuredForm = new QFormLayout(measured_);
    calibration_ =
        AddField(measuredForm, QStringLiteral("Calibration &file:"), TScaleKey::Calibration,
                 QStringLiteral("The calibration measured on the knob"));
    calibrationScale_ = AddChoice(measuredForm, QStringLiteral("&Interpolated:"),
                                  TScaleKey::CalibrationScale, NamesOf(kCalibrationScaleNames));

    rotarySwitch_ = new QGroupBox(QStringLiteral("Rotary switch"));
    auto* switchForm = new QFormLayout(rotarySwitch_);
    switch_ = AddField(switchForm, QStringLiteral("P&ositions:"), TScaleKey::Switch);
    step_ = AddField(switchForm, QStringLiteral("St&ep:"), TScaleKey::Step);
    step_->setPlaceholderText(QStringLiteral("degrees"));

    marks_ = new QGroupBox(QStringLiteral("Marks"));
    auto* marksForm = new QFormLayout(marks_);
    labels_ = AddField(marksForm, QStringLiteral("La&bels:"), TScaleKey::Labels);
    minor_ = AddField(marksForm, QStringLiteral("&Minor marks:"), TScaleKey::Minor);
    caption_ = AddField(marksForm, QStringLiteral("Capt&ion:"), TScaleKey::Caption);
    caption_->setPlaceholderText(QStringLiteral("none"));

    // Not a problem: the scale is drawn, without what they name.
    warnings_ = new QLabel;
    warnings_->setObjectName(QStringLiteral("warnings"));
    warnings_->setWordWrap(true);
    warnings_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    warnings_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter in a field closes the dialog, as the button a dialog's Enter presses.
    buttons->button(QDialogButtonBox::Close)->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addWidget(kindProblem_);
    layout->addWidget(partAndCircuit_);
    layout->addWidget(measured_);
    layout->addWidget(rotarySwitch_);
    layout->addWidget(marks_);
    layout->addWidget(warnings_);
    layout->addStretch();
    layout->addWidget(buttons);

    // The groups' fields in one column, as one form's.
    int widest = 0;
    // The first pass measures all four forms and the second sets the result, since the widest
    // label is known only after the last form. Labels 60, 90 and 75 pixels wide all get a minimum
    // of 90. A row without a label has no item in that role and is skipped.
    for (QFormLayout* form : {partForm, measuredForm, switchForm, marksForm}) {
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        for (int row = 0; row < form->rowCount(); ++row) {
            if (QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole)) {
                widest = std::max(widest, label->widget()->sizeHint().width());
            }
        }
    }
    for (QFormLayout* form : {partForm, measuredForm, switchForm, marksForm}) {
        for (int row = 0; row < form->rowCount(); ++row) {
            if (QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole)) {
                label->widget()->setMinimumWidth(widest);
            }
        }
    }

    // Without a current scale the fields take the values of a default-constructed choice, so they
    // hold sensible text as soon as another kind is picked.
    Fill(current.value_or(TCustomScaleChoice{}));
    TKind kind = HzRpm;
    // The kind is not stored in the choice but read back from its entries: a filled Switch means a
    // rotary switch, else a filled Calibration means a calibration, else it is taper and law.
    // Changed refuses an empty count or file for the same reason.
    if (current) {
        kind = !current->Scale.Switch.empty()        ? RotarySwitch
               : !current->Scale.Calibration.empty() ? Calibration
                                                     : TaperAndLaw;
    }
    kind_->button(kind)->setChecked(true);
    // The toggled signal is not connected yet, so the groups have to be enabled for the starting
    // kind by hand.
    EnableForKind();
    // Moving from one kind to another toggles two buttons, one off and one on. Only the one
    // switched on is acted upon, so the window is redrawn once.
    connect(kind_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            Changed(kind_->button(id));
        }
    });
    // textEdited comes from the user's typing but not from setText, so filling fields in code does
    // not redraw. Likewise activated, used for the combo boxes below, reports only the user's
    // choice.
    for (QLineEdit* field :
         {taper_, readings_, calibration_, switch_, step_, labels_, minor_, caption_}) {
        connect(field, &QLineEdit::textEdited, this, [this, field]() { Changed(field); });
    }
    for (QComboBox* choice : {law_, calibrationScale_}) {
        connect(choice, &QComboBox::activated, this, [this, choice]() { Changed(choice); });
    }
}

// `field` is the widget that holds the value, and `shown` is what the form displays: the same
// widget, or a container that also has the Browse button. Names, tooltips and problems belong to
// `field`. Both lookup maps are filled here, so a setting added by another route would have no
// place for its problems.
void TScaleDialog::AddRow(QFormLayout* form, const QString& label, TScaleKey key, QWidget* field,
                          QWidget* shown) {
    const std::string column = ColumnName(key);
    field->setObjectName(QString::fromStdString(column));
    // What the command's help says of the setting, with its names in the command and a sheet.
    std::string help = ScaleSetting(key).Help();
    // toupper is defined only for unsigned char values and EOF, so a plain char, which may be
    // negative, is cast first.
    help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
    field->setToolTip(Shown(MessageWithFullStop(help) + "\nknobscale-export " + OptionName(key) +
                            ", a sheet's column " + column));
    fieldOfSetting_[column] = field;
    form->addRow(label, shown);
    // The form makes `shown` the label's buddy. For a file's row that is the container, so the
    // label's shortcut key is pointed at the line edit instead.
    if (auto* named = qobject_cast<QLabel*>(form->labelForField(shown))) {
        named->setBuddy(field);
    }
    QLabel* problem = ProblemLabel(field->objectName() + QStringLiteral("Problem"));
    form->addRow(QString(), problem);
    problemOf_[field] = problem;
}

QLineEdit* TScaleDialog::AddField(QFormLayout* form, const QString& label, TScaleKey key,
                                  const QString& browseTitle) {
    auto* field = new QLineEdit;
    if (browseTitle.isEmpty()) {
        AddRow(form, label, key, field, field);
        return field;
    }
    auto* browse = new QPushButton(QStringLiteral("Browse…"));
    browse->setObjectName(QString::fromStdString(ColumnName(key)) + QStringLiteral("Browse"));
    browse->setAutoDefault(false); // Enter in the field is not a click of it
    connect(browse, &QPushButton::clicked, this, [this, field, browseTitle]() {
        const QString chosen = QFileDialog::getOpenFileName(
            this, browseTitle, field->text(), QStringLiteral("CSV table (*.csv);;All files (*)"));
        // A cancelled file dialog returns an empty string, and the field keeps its text. After a
        // choice Changed is called directly, because setText does not emit textEdited.
        if (!chosen.isEmpty()) {
            field->setText(chosen);
            Changed(field);
        }
    });
    auto* row = new QWidget;
    auto* both = new QHBoxLayout(row);
    both->setContentsMargins(0, 0, 0, 0);
    both->addWidget(field, 1);
    both->addWidget(browse);
    AddRow(form, label, key, field, row);
    return field;
}

QComboBox* TScaleDialog::AddChoice(QFormLayout* form, const QString& label, TScaleKey key,
                                   const QStringList& items) {
    auto* choice = new QComboBox;
    choice->addItems(items);
    AddRow(form, label, key, choice, choice);
    return choice;
}

// The combo boxes must already have their items: setCurrentText on one that is not editable
// selects a matching item and ignores a text that matches none.
void TScaleDialog::Fill(const TCustomScaleChoice& choice) {
    const TCustomScaleEntries& scale = choice.Scale;
    taper_->setText(Shown(scale.Taper));
    law_->setCurrentText(Shown(scale.Law));
    readings_->setText(Shown(scale.Readings));
    calibration_->setText(Shown(scale.Calibration));
    calibrationScale_->setCurrentText(Shown(scale.CalibrationScale));
    switch_->setText(Shown(scale.Switch));
    step_->setText(Shown(scale.Step));
    labels_->setText(Shown(scale.Labels));
    minor_->setText(Shown(scale.Minor));
    caption_->setText(Shown(choice.Caption));
}

// Must run after each change of kind or law and before Scale(), which consults the readings
// field's enabled state. Disabling a field keeps its text, so it is there again when the user
// returns to that kind or law.
void TScaleDialog::EnableForKind() {
    const int kind = kind_->checkedId();
    partAndCircuit_->setEnabled(kind == TaperAndLaw);
    readings_->setEnabled(law_->currentText() != kDecibelLaw);
    measured_->setEnabled(kind == Calibration);
    rotarySwitch_->setEnabled(kind == RotarySwitch);
    marks_->setEnabled(kind != HzRpm);
}

std::optional<TCustomScaleChoice> TScaleDialog::Scale() const {
    TCustomScaleChoice choice;
    TCustomScaleEntries& scale = choice.Scale;
    switch (kind_->checkedId()) {
    case TaperAndLaw:
        scale.Taper = TextOf(taper_);
        scale.Law = TextOf(law_);
        // With the decibel law the field is disabled and its text is left out. If "10:1" was typed
        // before that law was chosen, Readings stays at its default here while the field still
        // shows 10:1.
        if (readings_->isEnabled()) {
            scale.Readings = TextOf(readings_);
        }
        break;
    case Calibration:
        scale.Calibration = TextOf(calibration_);
        scale.CalibrationScale = TextOf(calibrationScale_);
        break;
    case RotarySwitch:
        scale.Switch = TextOf(switch_);
        scale.Step = TextOf(step_);
        break;
    default:
        return std::nullopt;
    }
    // The marks and the caption are common to the three kinds that get this far; Hz/RPM has
    // already returned nothing.
    scale.Labels = TextOf(labels_);
    scale.Minor = TextOf(minor_);
    choice.Caption = TextOf(caption_);
    return choice;
}

// Asks isHidden, which reflects the label's own state, as a label in a dialog not yet shown is
// never visible. A change that fails leaves the label alone, so the warnings still belong to the
// picture in the window.
QString TScaleDialog::Warnings() const {
    return warnings_->isHidden() ? QString() : warnings_->text();
}

// problemField_ decides whether there is a problem. A label that has been hidden keeps its old
// text, so the text alone proves nothing.
QString TScaleDialog::Problem() const {
    return problemField_ == nullptr ? QString() : problemOf_.at(problemField_)->text();
}

// The groups are enabled first, then the scale is read from them, then it is given to the window
// through apply_. The two returns for an empty file or count come before apply_, so the window is
// not asked to draw and keeps its picture.
void TScaleDialog::Changed(QWidget* field) {
    RunEventHandler([this, field]() {
        EnableForKind();
        const std::optional<TCustomScaleChoice> scale = Scale();
        // An empty file or count would read as no calibration or no switch, and so as a scale
        // of another kind than the one chosen.
        if (scale && kind_->checkedId() == Calibration && scale->Scale.Calibration.empty()) {
            ShowProblem(calibration_,
                        QStringLiteral("Type or choose the file of angles and readings."));
            return;
        }
        if (scale && kind_->checkedId() == RotarySwitch && scale->Scale.Switch.empty()) {
            ShowProblem(switch_, QStringLiteral("Type the number of the switch's positions."));
            return;
        }
        try {
            QStringList said;
            for (const std::string& warning : apply_(scale)) {
                said << Shown(MessageWithFullStop(warning));
            }
            warnings_->setText(said.join(QLatin1Char('\n')));
            warnings_->setVisible(!said.isEmpty());
            // Reached only when apply_ has returned without throwing, so an earlier problem stays
            // on show until a scale is really drawn.
            ShowProblem(nullptr, {});
        } catch (const Exception& failure) {
            const QString problem = Shown(MessageWithFullStop(failure.Message()));
            // Beside the field of the setting the message names first (as a sheet's column), else
            // beside the field it arose in while typing elsewhere has not changed it, else beside
            // the field typed.
            const std::string& message = failure.Message();
            // The key is the message up to its first space or colon: both "abc: wrong" and "abc is
            // wrong" look up "abc". With neither character present the whole message is looked up.
            const auto named = fieldOfSetting_.find(message.substr(0, message.find_first_of(" :")));
            // Example of the middle case: a problem shown beside the taper comes back word for
            // word after typing in the caption, and it stays beside the taper instead of moving to
            // the caption.
            ShowProblem(named != fieldOfSetting_.end() ? named->second
                        : problem == Problem()         ? problemField_
                                                       : field,
                        problem);
        }
    });
}

// At most one problem is shown at a time; a null field clears it.
void TScaleDialog::ShowProblem(QWidget* field, const QString& problem) {
    // Said under the field, and by a screen reader with the field's name.
    if (problemField_ != nullptr && problemField_ != field) {
        problemOf_.at(problemField_)->hide();
        problemField_->setAccessibleDescription({});
    }
    problemField_ = field;
    if (field != nullptr) {
        // This must follow the hiding above. The radio buttons share one label, so when a problem
        // passes from one button to another, the opposite order would hide the new text.
        QLabel* shown = problemOf_.at(field);
        shown->setText(problem);
        shown->show();
        field->setAccessibleDescription(problem);
    }
}

void TScaleDialog::PlaceBeside(const QWidget* window) {
    // Where the window's picture stays in sight: right of the window, else left of it, top edges
    // level; where neither fits the screen, the window manager places it.
    adjustSize();
    const QRect outer = window->frameGeometry();
    // What the window's frame adds around the dialog's contents; it is zero while the dialog has
    // no frame yet.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize size = sizeHint() + frame;
    const QRect screen = window->screen()->availableGeometry();
    constexpr int kGap = 8;
    // QRect's right() is the last pixel inside, hence the 1. A window at left 100 and 600 wide has
    // right() 699, so the dialog goes to 708. On its other side, a dialog 300 wide would start at
    // 100 - 8 - 300 = -208, which a screen starting at 0 does not contain.
    for (const int left : {outer.right() + 1 + kGap, outer.left() - kGap - size.width()}) {
        const QRect placed(QPoint(left, outer.top()), size);
        // The whole rectangle must fit, so a dialog reaching below the screen's available area is
        // refused on both sides.
        if (screen.contains(placed)) {
            move(placed.topLeft());
            return;
        }
    }
}
