// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window/Unit1.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>

#include "main_window/picture_output.h"
#include "rendering/picture_area.h"
#include "rendering/scale_redraw.h"
#include "ui_TMAINFORM.h"
#include "widgets/clipboard.h"

TMainForm* MainForm = nullptr;

namespace {

constexpr char kEnter = 13;

// A logical size in the screen's device pixels, rounded down (and kept a 32-bit size).
int DevicePixels(int logical, double ratio) {
    const double pixels = std::floor(logical * ratio);
    return static_cast<int>(std::clamp<double>(pixels, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

// The picture area reads as a picture to a screen reader (a plain widget reads as a filler); its
// name and description come from the form description.
QAccessibleInterface* PictureAreaAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TImage") && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    }
    return nullptr;
}

} // namespace

TMainForm::TMainForm(QWidget* owner) : TForm(owner) {
    static const bool accessibleInstalled =
        (QAccessible::installFactory(PictureAreaAccessible), true);
    (void)accessibleInstalled;
    Ui::TMAINFORM description;
    description.setupUi(this);
    // The window is white whatever the desktop's theme, so the text written straight on it (the
    // labels, the check box and radio captions, the group's title) is black whatever the theme
    // too. Some styles write a group's title in the entry text colour, so the group takes black
    // for that and white behind its radio marks, as on the window. Entries and buttons paint their
    // own background and keep the theme's colours.
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::black);
    setPalette(text);
    // Some styles (Adwaita among them) write a check box's caption in the entry text colour, near
    // white under a dark theme; and where a style's mark is wider than the form's room allows, the
    // check box grows to its caption rather than cutting it.
    QPalette check = description.MechLimitsCheck->palette();
    check.setColor(QPalette::Text, Qt::black);
    check.setColor(QPalette::Base, Qt::white);
    description.MechLimitsCheck->setPalette(check);
    TCheckBox* box = description.MechLimitsCheck;
    const int wanted =
        box->CaptionLeft() + QFontMetrics(box->CaptionFont()).horizontalAdvance(box->text());
    if (wanted > box->width()) {
        box->resize(wanted, box->height());
    }
    QPalette group = description.Markings->palette();
    group.setColor(QPalette::Text, Qt::black);
    group.setColor(QPalette::Base, Qt::white);
    description.Markings->setPalette(group);
    Label1 = description.Label1;
    PotAngleEdit = description.PotAngleEdit;
    Label2 = description.Label2;
    PotMinResEdit = description.PotMinResEdit;
    Label3 = description.Label3;
    PotMaxResEdit = description.PotMaxResEdit;
    Image = description.Image;
    Markings = description.Markings;
    Button1 = description.Button1;
    PotNomResEdit = description.PotNomResEdit;
    Label4 = description.Label4;
    Button2 = description.Button2;
    MechLimitsCheck = description.MechLimitsCheck;
    // The picture's context menu, shortcuts and drag; owned by the window.
    new TPictureOutput({this, Image, [this]() { return Entries(); },
                        [this]() { Button1Click(Button2); }, [this]() { ShowScaleDialog(); }});
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate(QObject*) {
    MainForm->SetDoubleBuffered(true);
    PaintScale(kFirstPictureWidth, kFirstPictureHeight);
}

void TMainForm::FormResize(QObject*) {
    Image->SetWidth(MainForm->Width() - kPictureAreaMarginX);
    Image->SetHeight(MainForm->Height() - kPictureAreaMarginY);
    PaintScale(Image->Width(), Image->Height());
}

void TMainForm::MarkingsClick(QObject*) {
    PaintScale(Image->Width(), Image->Height());
}

void TMainForm::PotMinResEditKeyPress(QObject*, char& Key) {
    if (Key == kEnter) {
        PaintScale(Image->Width(), Image->Height());
    }
}

void TMainForm::Button1Click(QObject*) {
    Clipboard()->Assign(Image->Picture());
}

TScaleEntries TMainForm::Entries() const {
    TScaleEntries entries;
    entries.PotAngle = PotAngleEdit->Text();
    entries.PotMinRes = PotMinResEdit->Text();
    entries.PotMaxRes = PotMaxResEdit->Text();
    entries.PotNomRes = PotNomResEdit->Text();
    entries.MarkingsIndex = Markings->ItemIndex();
    entries.MarkingsCaption = Markings->SelectedItemText();
    entries.MechLimits = MechLimitsCheck->Checked();
    if (customScale_) {
        entries.Custom = true;
        entries.CustomScale = customScale_->Scale;
        entries.MarkingsCaption = customScale_->Caption;
    }
    return entries;
}

std::vector<std::string> TMainForm::SetCustomScale(const std::optional<TCustomScaleChoice>& scale) {
    std::optional<TCustomScaleChoice> previous = std::exchange(customScale_, scale);
    std::vector<std::string> warnings;
    try {
        PaintScale(Image->Width(), Image->Height(), &warnings);
    } catch (...) {
        customScale_ = std::move(previous);
        throw;
    }
    return warnings;
}

void TMainForm::ShowScaleDialog() {
    if (scaleDialog_ == nullptr) {
        scaleDialog_ = new TScaleDialog(this, customScale_,
                                        [this](const std::optional<TCustomScaleChoice>& scale) {
                                            return SetCustomScale(scale);
                                        });
        scaleDialog_->PlaceBeside(this);
    }
    scaleDialog_->show();
    scaleDialog_->raise();
    scaleDialog_->activateWindow();
}

void TMainForm::PaintScale(int width, int height, std::vector<std::string>* warnings) {
    if (redrawObserver_) {
        redrawObserver_(width, height);
    }
    const TScaleEntries entries = Entries();

    // On a scaled screen the picture is drawn at the screen's own pixels, every size times the
    // device pixel ratio and the font with them, so its lines stay one pixel wide and crisp. At a
    // ratio of 1 every number is the logical one.
    const double ratio = MainForm->devicePixelRatioF();
    const TRect area = Image->ClientRect();
    const std::unique_ptr<TBitmap> raster = RedrawScale(
        DevicePixels(width, ratio), DevicePixels(height, ratio), entries,
        {DevicePixels(MainForm->Width(), ratio), DevicePixels(MainForm->Height(), ratio)},
        {DevicePixels(area.Left, ratio), DevicePixels(area.Top, ratio),
         DevicePixels(area.Right, ratio), DevicePixels(area.Bottom, ratio)},
        ratio, warnings);
    Image->SetPicture(raster->Image(), ratio);
}
