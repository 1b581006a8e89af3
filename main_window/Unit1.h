// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window: four entries, the markings choice, the end-stop box, two buttons and the
// picture area. Every redraw reads the controls afresh; the one thing the window keeps besides
// them is the scale of another kind set in its Scale dialog, which has no control on the window.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>

#include "main_window/scale_dialog.h"
#include "rendering/scale_painter.h"
#include "widgets/button.h"
#include "widgets/check_box.h"
#include "widgets/edit.h"
#include "widgets/form.h"
#include "widgets/image.h"
#include "widgets/label.h"
#include "widgets/radio_group.h"

class TMainForm : public TForm {
    Q_OBJECT

public:
    // The controls, created from the form description TMAINFORM and owned by the window.
    TLabel* Label1;
    TEdit* PotAngleEdit;
    TLabel* Label2;
    TEdit* PotMinResEdit;
    TLabel* Label3;
    TEdit* PotMaxResEdit;
    TImage* Image;
    TRadioGroup* Markings;
    TButton* Button1;
    TEdit* PotNomResEdit;
    TLabel* Label4;
    TButton* Button2;
    TCheckBox* MechLimitsCheck;

    explicit TMainForm(QWidget* owner);
    ~TMainForm() override;

    // Told the drawing-area size at the start of every redraw: how tests and benchmarks see how
    // often the window redraws and for which size. The window keeps nothing else for them.
    using TRedrawObserver = std::function<void(int width, int height)>;
    void SetRedrawObserver(TRedrawObserver observer) { redrawObserver_ = std::move(observer); }

    // The scale's texts and choices as the controls hold them now: what a redraw draws, and what
    // saving and printing write.
    TScaleEntries Entries() const;

    // The scale of another kind than Hz/RPM that the window draws, or nothing for the Hz/RPM
    // scale. Setting it redraws and returns what the drawing warned of (marks left out, labels
    // that overlap); when that fails the window keeps its picture and the scale it had, and the
    // failure goes on to the caller.
    std::optional<TCustomScaleChoice> CustomScale() const { return customScale_; }
    std::vector<std::string> SetCustomScale(const std::optional<TCustomScaleChoice>& scale);

    // Opens the Scale dialog, or brings it to the front where it is already open.
    void ShowScaleDialog();

    // Event handlers, bound to the controls' events by name in the form description (their map:
    // kEventBindings, below).
public Q_SLOTS:
    void FormResize(QObject* Sender);
    void FormCreate(QObject* Sender);
    void MarkingsClick(QObject* Sender);
    void Button1Click(QObject* Sender);
    void PotMinResEditKeyPress(QObject* Sender, char& Key);

private:
    // One redraw for a drawing area of width x height; the picture area keeps its old picture if
    // it fails. The drawing's warnings are added to `warnings` when given.
    void PaintScale(int width, int height, std::vector<std::string>* warnings = nullptr);

    TRedrawObserver redrawObserver_;
    std::optional<TCustomScaleChoice> customScale_;
    TScaleDialog* scaleDialog_ = nullptr; // made when first asked for; owned by the window
};

// The one main window.
extern TMainForm* MainForm;

// Which event calls which handler. The form description's connections make the bindings; this is
// their map, and a test holds it to them both ways.
struct TEventBinding {
    std::string_view Sender, Event, Handler;
};
// clang-format off
inline constexpr TEventBinding kEventBindings[] = {
    {"MainForm",        "Create",   "FormCreate"},
    {"MainForm",        "Resize",   "FormResize"},
    // Seven events redraw: leaving any entry, a choice of markings, Redraw, the end-stop box.
    {"PotAngleEdit",    "Exit",     "MarkingsClick"},
    {"PotMinResEdit",   "Exit",     "MarkingsClick"},
    {"PotMaxResEdit",   "Exit",     "MarkingsClick"},
    {"PotNomResEdit",   "Exit",     "MarkingsClick"},
    {"Markings",        "Click",    "MarkingsClick"},
    {"Button2",         "Click",    "MarkingsClick"},
    {"MechLimitsCheck", "Click",    "MarkingsClick"},
    // A key in any entry; Enter redraws.
    {"PotAngleEdit",    "KeyPress", "PotMinResEditKeyPress"},
    {"PotMinResEdit",   "KeyPress", "PotMinResEditKeyPress"},
    {"PotMaxResEdit",   "KeyPress", "PotMinResEditKeyPress"},
    {"PotNomResEdit",   "KeyPress", "PotMinResEditKeyPress"},
    {"Button1",         "Click",    "Button1Click"},
};
// clang-format on
