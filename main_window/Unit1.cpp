#include "main_window/Unit1.h"

#include <memory>

#include "platform/widgets/clipboard.h"
#include "scale/rendering/picture_area.h"
#include "scale/rendering/scale_redraw.h"
#include "ui_TMAINFORM.h"

TMainForm* MainForm = nullptr;

namespace {

constexpr char kEnter = 13;

} // namespace

TMainForm::TMainForm(QWidget* owner) : TForm(owner) {
    Ui::TMAINFORM description;
    description.setupUi(this);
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

void TMainForm::PaintScale(int width, int height) {
    if (redrawObserver_) {
        redrawObserver_(width, height);
    }
    TScaleEntries entries;
    entries.PotAngle = PotAngleEdit->Text();
    entries.PotMinRes = PotMinResEdit->Text();
    entries.PotMaxRes = PotMaxResEdit->Text();
    entries.PotNomRes = PotNomResEdit->Text();
    entries.MarkingsIndex = Markings->ItemIndex();
    entries.MarkingsCaption = Markings->SelectedItemText();
    entries.MechLimits = MechLimitsCheck->Checked();

    const std::unique_ptr<TBitmap> raster = RedrawScale(
        width, height, entries, {MainForm->Width(), MainForm->Height()}, Image->ClientRect());
    Image->SetPicture(raster->Image());
}
