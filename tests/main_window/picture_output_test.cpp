// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The picture's way out of the window, driven through its real menu, keys and dialogs: saving
// gives the very file knobscale-export writes; printing (against a print system of the test's own,
// see tests/support/run-with-cups) puts the outer ring on paper at the chosen diameter.

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include "main_window/Unit1.h"
#include "main_window/picture_output.h"
#include "output/scale_export.h"
#include "tests/main_window/headless_main_form.h"

namespace {

// Answers the modal dialogs as they open, one answer each, in order; a replacement question, which
// some file dialogs ask and others leave to the program, is answered Yes wherever it comes.
class TDialogAnswers {
public:
    using TAnswer = std::function<void(QWidget* dialog)>;

    explicit TDialogAnswers(std::vector<TAnswer> answers) : answers_(std::move(answers)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this]() {
            QWidget* modal = QApplication::activeModalWidget();
            // Marked on the dialog itself: a new dialog may take a closed one's address.
            if (modal == nullptr || modal->property("answered").toBool() ||
                next_ == answers_.size()) {
                return;
            }
            modal->setProperty("answered", true);
            // From a call of its own: an answer may open the next dialog, whose own loop must see
            // this timer fire again.
            if (auto* box = qobject_cast<QMessageBox*>(modal);
                box && box->button(QMessageBox::Yes) != nullptr) {
                ++replacements_;
                QTimer::singleShot(0, box, [box]() { box->button(QMessageBox::Yes)->click(); });
                return;
            }
            QTimer::singleShot(0, modal,
                               [this, modal, index = next_++]() { answers_[index](modal); });
        });
        timer_.start();
    }
    std::size_t Answered() const { return next_; }
    int Replacements() const { return replacements_; }

private:
    std::vector<TAnswer> answers_;
    std::size_t next_ = 0;
    int replacements_ = 0;
    QTimer timer_;
};

TDialogAnswers::TAnswer ChooseFile(const QString& path) {
    return [path](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr) << dialog->metaObject()->className();
        // As a user types it: the whole path into the name field.
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(path);
        static_cast<QDialog*>(files)->accept(); // the Save button's checks, then done
    };
}

TDialogAnswers::TAnswer AnswerTrueSize(const TTrueSize& size) {
    return [size](QWidget* dialog) {
        ASSERT_NE(qobject_cast<TTrueSizeDialog*>(dialog), nullptr)
            << dialog->metaObject()->className();
        (size.ByRingDiameter ? dialog->findChild<QRadioButton*>("byRingDiameter")
                             : dialog->findChild<QRadioButton*>("byDpi"))
            ->setChecked(true);
        dialog->findChild<QDoubleSpinBox*>("ringDiameter")->setValue(size.RingDiameterMm);
        dialog->findChild<QSpinBox*>("dpi")->setValue(size.Dpi);
        auto* outlines = dialog->findChild<QCheckBox*>("textAsPaths");
        if (outlines->isEnabled()) {
            outlines->setChecked(size.TextAsPaths);
        }
        static_cast<QDialog*>(dialog)->accept();
    };
}

TDialogAnswers::TAnswer AcceptPrinting() {
    return [](QWidget* dialog) {
        auto* print = qobject_cast<QPrintDialog*>(dialog);
        ASSERT_NE(print, nullptr) << dialog->metaObject()->className();
        static_cast<QDialog*>(print)
            ->accept(); // what the dialog's Print button does: settings onto the printer first
    };
}

// In the print dialog as a user does it: `printer` chosen in its list of printers (the last entry,
// "Print to File (PDF)", where `file` is given, then typed into the file field), `meanwhile` done
// to the print system while the dialog shows the choice, then its Print button.
TDialogAnswers::TAnswer PrintOn(const QString& printer, const QString& file = {},
                                const std::function<void()>& meanwhile = {}) {
    return [=](QWidget* dialog) {
        ASSERT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr)
            << dialog->metaObject()->className();
        auto* printers = dialog->findChild<QComboBox*>("printers");
        ASSERT_NE(printers, nullptr);
        const int index = file.isEmpty() ? printers->findText(printer) : printers->count() - 1;
        ASSERT_GE(index, 0) << printer.toStdString();
        printers->setCurrentIndex(index);
        if (!file.isEmpty()) {
            auto* name = dialog->findChild<QLineEdit*>("filename");
            ASSERT_NE(name, nullptr);
            name->setText(file);
        }
        if (meanwhile) {
            meanwhile();
        }
        static_cast<QDialog*>(dialog)->accept();
    };
}

// Runs a tool of the print system's administration (on the PATH, or among the system's tools).
void Administer(const QString& tool, const QStringList& arguments) {
    QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) {
        path = QStandardPaths::findExecutable(tool, {"/usr/sbin", "/sbin"});
    }
    QProcess run;
    run.start(path, arguments);
    ASSERT_TRUE(run.waitForFinished(60000)) << tool.toStdString();
    ASSERT_EQ(run.exitCode(), 0) << tool.toStdString() << ": "
                                 << run.readAllStandardError().toStdString();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PDF without its creation date, the one thing two runs write differently.
QByteArray WithoutCreationDate(QByteArray pdf) {
    const qsizetype at = pdf.indexOf("/CreationDate");
    if (at >= 0) {
        pdf.remove(at, pdf.indexOf('\n', at) - at);
    }
    return pdf;
}

TPictureOutput* Output() {
    return MainForm->findChild<TPictureOutput*>();
}

class PictureOutput : public THeadlessMainFormTest {
protected:
    void SetUp() override {
        THeadlessMainFormTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        RememberedTrueSize() = TTrueSize{};
    }

    QString InFolder(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }

    // The window's values, as knobscale-export takes them.
    static QStringList ExportArguments() {
        return {
            "--angle",
            QString::fromStdString(MainForm->PotAngleEdit->Text()),
            "--min",
            QString::fromStdString(MainForm->PotMinResEdit->Text()),
            "--max",
            QString::fromStdString(MainForm->PotMaxResEdit->Text()),
            "--nominal",
            QString::fromStdString(MainForm->PotNomResEdit->Text()),
            "--size",
            QStringLiteral("%1x%2").arg(MainForm->Image->Width()).arg(MainForm->Image->Height())};
    }

    static QByteArray Exported(QStringList arguments, const QString& path) {
        QProcess program;
        arguments << "-o" << path;
        program.start(QStringLiteral(KNOBSCALE_EXPORT_PROGRAM), arguments);
        EXPECT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        return ReadAll(path);
    }

    static void Press(const QKeySequence& keys) {
        // Offscreen, no window is active after a dialog closed until one is activated again.
        QApplication::setActiveWindow(MainForm);
        QWidget* focused = QApplication::focusWidget();
        QTest::keySequence(focused != nullptr ? focused : MainForm, keys);
    }

    std::vector<QString> ErrorTexts() {
        std::vector<QString> texts;
        for (const auto& error : std::exchange(Errors, {})) {
            texts.push_back(error.second);
        }
        return texts;
    }

    QTemporaryDir folder_;
};

struct TSaveCase {
    const char* Name;
    const char* File;
    TTrueSize Size;
    QStringList SizeArguments;
    // The mode of a file already at the target, which the saved file keeps; 0: none there.
    mode_t Existing = 0;
};

void PrintTo(const TSaveCase& c, std::ostream* out) {
    *out << c.Name;
}

class SaveAs : public PictureOutput, public testing::WithParamInterface<TSaveCase> {};

TEST_P(SaveAs, WritesTheFileKnobscaleExportWritesForTheSameValues) {
    const TSaveCase& c = GetParam();
    // Not the defaults: every value of the window reaches the file.
    MainForm->PotAngleEdit->setText("300");
    MainForm->PotMaxResEdit->setText("47000");
    MainForm->Markings->Buttons()[1]->click();
    MainForm->MechLimitsCheck->click();
    MainForm->resize(700, 520);
    QApplication::processEvents();

    const QString saved = InFolder(c.File);
    if (c.Existing != 0) {
        QFile old(saved);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        ASSERT_EQ(chmod(QFile::encodeName(saved).constData(), c.Existing), 0);
    }
    TDialogAnswers answers({ChooseFile(saved), AnswerTrueSize(c.Size)});
    Press(QKeySequence::Save);
    EXPECT_EQ(answers.Answered(), 2u);
    EXPECT_LE(answers.Replacements(), 1);
    EXPECT_TRUE(ErrorTexts().empty());
    if (c.Existing != 0) {
        struct stat status {};
        ASSERT_EQ(stat(QFile::encodeName(saved).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.Existing);
    }

    QStringList arguments = ExportArguments();
    arguments << "--rpm"
              << "--no-limits" << c.SizeArguments;
    // Under the same name in a folder of its own: a footprint is named by its file.
    ASSERT_TRUE(QDir(InFolder("")).mkdir("by-export"));
    const QByteArray expected =
        Exported(arguments, InFolder("by-export") + "/" + QFileInfo(saved).fileName());
    const QByteArray written = ReadAll(saved);
    ASSERT_FALSE(written.isEmpty());
    if (saved.endsWith(".pdf")) {
        EXPECT_EQ(WithoutCreationDate(written), WithoutCreationDate(expected));
    } else {
        EXPECT_EQ(written, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SaveAs,
    testing::Values(
        TSaveCase{"PngAtARingDiameterOverAFileOfMode0640",
                  "scale.png",
                  {true, 30, 96, false},
                  {"--ring-diameter", "30mm"},
                  0640},
        TSaveCase{"SvgAtADpi", "scale.svg", {false, 40, 300, false}, {"--dpi", "300"}},
        TSaveCase{"SvgOutlines",
                  "scale.SVG",
                  {true, 25.5, 96, true},
                  {"--ring-diameter", "25.5mm", "--text-as-paths"}},
        TSaveCase{
            "PdfAtARingDiameter", "scale.pdf", {true, 42, 96, false}, {"--ring-diameter", "42mm"}},
        TSaveCase{"PdfOutlines",
                  "scale.pdf",
                  {false, 40, 150, true},
                  {"--dpi", "150", "--text-as-paths"}},
        TSaveCase{
            "DxfAtARingDiameter", "scale.dxf", {true, 30, 96, false}, {"--ring-diameter", "30mm"}},
        TSaveCase{"HpglOutlines",
                  "scale.plt",
                  {false, 40, 150, true},
                  {"--dpi", "150", "--text-as-paths"}},
        // labels as outlines are not asked for: a footprint's labels are strokes
        TSaveCase{"KicadFootprintAtARingDiameter",
                  "dial 30.kicad_mod",
                  {true, 30, 96, true},
                  {"--ring-diameter", "30mm"}}),
    [](const testing::TestParamInfo<TSaveCase>& info) { return std::string(info.param.Name); });

// Run with the SaveAs suite, beside knobscale-export.
class CustomScaleSaveAs : public PictureOutput {};

TEST_F(CustomScaleSaveAs, WritesTheScaleOfAnotherKindThatIsShownAndItsMarksAsTheExportDoes) {
    TCustomScaleEntries scale;
    scale.Readings = "1:10";
    scale.Labels = "1,2,5,10";
    scale.Minor = "2";
    MainForm->SetCustomScale(TCustomScaleChoice{scale, ""});
    // PNG is the window's raster, SVG the page shapes that printing paints too.
    for (const char* file : {"custom.png", "custom.svg"}) {
        const QString saved = InFolder(file);
        TDialogAnswers answers({ChooseFile(saved), AnswerTrueSize(TTrueSize{})});
        Press(QKeySequence::Save);
        EXPECT_EQ(answers.Answered(), 2u);
        EXPECT_TRUE(ErrorTexts().empty());
        QStringList arguments = ExportArguments();
        arguments << "--law"
                  << "linear"
                  << "--readings"
                  << "1:10"
                  << "--labels"
                  << "1,2,5,10"
                  << "--minor"
                  << "2"
                  << "--ring-diameter"
                  << "40mm";
        const QByteArray written = ReadAll(saved);
        ASSERT_FALSE(written.isEmpty()) << file;
        EXPECT_EQ(written, Exported(arguments, InFolder("by-export.") + QFileInfo(saved).suffix()))
            << file;
    }
    // The table of its marks, asked no size.
    const QString table = InFolder("custom.csv");
    TDialogAnswers answers({ChooseFile(table)});
    Press(QKeySequence::Save);
    EXPECT_EQ(answers.Answered(), 1u);
    EXPECT_TRUE(ErrorTexts().empty());
    QStringList arguments = ExportArguments();
    arguments << "--law"
              << "linear"
              << "--readings"
              << "1:10"
              << "--labels"
              << "1,2,5,10"
              << "--minor"
              << "2";
    const QByteArray written = ReadAll(table);
    EXPECT_TRUE(written.startsWith("angle,reading,label,kind")) << written.left(100).toStdString();
    EXPECT_EQ(written, Exported(arguments, InFolder("by-export.csv")));
}

TEST(SaveTarget, TheExtensionChoosesTheFormatElseTheFilterWhoseExtensionIsAdded) {
    struct TCase {
        const char* Chosen;
        const char* Filter;
        const char* Path;
        TExportFormat Format;
    };
    for (const TCase& c : {
             TCase{"/d/a.png", "PDF document (*.pdf)", "/d/a.png", TExportFormat::Png},
             TCase{"/d/a.Svg", "PNG image (*.png)", "/d/a.Svg", TExportFormat::Svg},
             TCase{"/d/a.PDF", "", "/d/a.PDF", TExportFormat::Pdf},
             TCase{"/d/a", "SVG drawing (*.svg)", "/d/a.svg", TExportFormat::Svg},
             TCase{"/d/a.txt", "PDF document (*.pdf)", "/d/a.txt.pdf", TExportFormat::Pdf},
             TCase{"/d/a", "", "/d/a.png", TExportFormat::Png},
             TCase{"/d/a", "DXF drawing (*.dxf)", "/d/a.dxf", TExportFormat::Dxf},
             TCase{"/d/a.PLT", "PNG image (*.png)", "/d/a.PLT", TExportFormat::Hpgl},
             TCase{"/d/knobs.pretty/dial", "KiCad footprint (*.kicad_mod)",
                   "/d/knobs.pretty/dial.kicad_mod", TExportFormat::KicadFootprint},
         }) {
        const TSaveTarget target = SaveTargetOf(c.Chosen, c.Filter);
        EXPECT_EQ(target.Path, c.Path);
        EXPECT_EQ(target.Format, c.Format) << c.Chosen;
    }
    // The dialog's filters, as the table of formats words them.
    EXPECT_EQ(SaveFilters(), "PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf);;DXF "
                             "drawing (*.dxf);;HPGL plot (*.plt);;KiCad footprint (*.kicad_mod);;"
                             "Table of marks (CSV) (*.csv)");
}

TEST_F(PictureOutput, TheNextQuestionStartsFromTheLastAnswer) {
    TDialogAnswers answers(
        {ChooseFile(InFolder("first.svg")), AnswerTrueSize({true, 33, 96, true})});
    Output()->SaveAction()->trigger();
    EXPECT_EQ(answers.Answered(), 2u);
    TTrueSizeDialog next(MainForm, RememberedTrueSize(), true);
    EXPECT_EQ(next.findChild<QDoubleSpinBox*>("ringDiameter")->value(), 33);
    EXPECT_TRUE(next.findChild<QRadioButton*>("byRingDiameter")->isChecked());
    EXPECT_TRUE(next.findChild<QCheckBox*>("textAsPaths")->isChecked());
    // A PNG has no outlines to choose.
    TTrueSizeDialog forPng(MainForm, RememberedTrueSize(), false);
    EXPECT_FALSE(forPng.findChild<QCheckBox*>("textAsPaths")->isEnabled());
}

TEST_F(PictureOutput, AFolderThatCannotTakeTheFileShowsTheBoxAndLeavesNothing) {
    // A plain file where the folder should be: refused whoever runs the test, root included.
    const QString notAFolder = InFolder("file");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString path = notAFolder + "/scale.pdf";
    TDialogAnswers answers({ChooseFile(path), AnswerTrueSize({false, 40, 96, false})});
    Press(QKeySequence::Save);
    EXPECT_EQ(answers.Answered(), 2u);
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(path)) << errors[0].toStdString();
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"file"});
}

TEST_F(PictureOutput, AnEntryThatIsNotANumberShowsTheUsualBoxAndWritesNothing) {
    MainForm->PotMinResEdit->setText("12,5x");
    const QString path = InFolder("never.png");
    TDialogAnswers answers({ChooseFile(path), AnswerTrueSize({false, 40, 96, false})});
    Press(QKeySequence::Save);
    EXPECT_EQ(answers.Answered(), 0u); // said before any dialog
    EXPECT_EQ(ErrorTexts(), std::vector<QString>{"'12,5x' is not a valid floating point value."});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());
}

TEST_F(PictureOutput, ANameCompletedFromTheFilterAsksBeforeReplacingAFile) {
    // "noext" with the PNG filter is noext.png, which exists: asked once, then replaced.
    const QString existing = InFolder("noext.png");
    {
        QFile old(existing);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    TDialogAnswers answers({ChooseFile(InFolder("noext")), AnswerTrueSize({false, 40, 96, false})});
    Press(QKeySequence::Save);
    EXPECT_EQ(answers.Answered(), 2u);
    EXPECT_EQ(answers.Replacements(), 1);
    EXPECT_TRUE(ReadAll(existing).startsWith("\x89PNG"));
    // A completed name that names no file is not asked about.
    TDialogAnswers fresh({ChooseFile(InFolder("other")), AnswerTrueSize({false, 40, 96, false})});
    Press(QKeySequence::Save);
    EXPECT_EQ(fresh.Replacements(), 0);
    EXPECT_TRUE(ReadAll(InFolder("other.png")).startsWith("\x89PNG"));
}

TEST_F(PictureOutput, NoToReplacingAFileKeepsItAndAsksForAnotherName) {
    const QString existing = InFolder("noext.png");
    {
        QFile old(existing);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // The file dialog, then No to the question, then the file dialog again, cancelled.
    int fileDialogs = 0;
    bool asked = false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal->property("answered").toBool()) {
            return;
        }
        modal->setProperty("answered", true);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked = true;
            QTimer::singleShot(0, box, [box]() { box->button(QMessageBox::No)->click(); });
        } else if (++fileDialogs == 1) {
            QTimer::singleShot(0, modal, [this, modal]() { ChooseFile(InFolder("noext"))(modal); });
        } else {
            QTimer::singleShot(0, modal, [modal]() { static_cast<QDialog*>(modal)->reject(); });
        }
    });
    answer.start();
    Press(QKeySequence::Save);
    EXPECT_TRUE(asked);
    EXPECT_EQ(fileDialogs, 2);
    EXPECT_EQ(ReadAll(existing), "old");
}

TEST_F(PictureOutput, TheTrueSizeQuestionTakesANumberTypedAtOnce) {
    TDialogAnswers answers({ChooseFile(InFolder("typed.png")), [](QWidget* dialog) {
                                ASSERT_NE(qobject_cast<TTrueSizeDialog*>(dialog), nullptr);
                                QWidget* field = dialog->focusWidget();
                                ASSERT_NE(field, nullptr);
                                QTest::keyClicks(field, "30");
                                QTest::keyClick(field, Qt::Key_Return);
                            }});
    Press(QKeySequence::Save);
    EXPECT_EQ(answers.Answered(), 2u);
    EXPECT_TRUE(RememberedTrueSize().ByRingDiameter);
    EXPECT_EQ(RememberedTrueSize().RingDiameterMm, 30);
    // By dpi, the dpi is the field asked.
    RememberedTrueSize() = TTrueSize{false, 40, 96, false};
    TDialogAnswers byDpi({ChooseFile(InFolder("typed.png")), [](QWidget* dialog) {
                              QWidget* field = dialog->focusWidget();
                              ASSERT_NE(field, nullptr);
                              QTest::keyClicks(field, "300");
                              QTest::keyClick(field, Qt::Key_Return);
                          }});
    Press(QKeySequence::Save);
    EXPECT_EQ(RememberedTrueSize().Dpi, 300);
}

TEST_F(PictureOutput, APreviewOfAScaleTooLargeForThePaperDoesNotOpen) {
    // Any window after the true size would be the preview.
    TDialogAnswers answers({AnswerTrueSize({false, 40, 10, false}),
                            [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); }});
    Output()->PreviewAction()->trigger();
    EXPECT_EQ(answers.Answered(), 1u);
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("larger than the page's printable area"))
        << errors[0].toStdString();
}

TEST_F(PictureOutput, ARingDiameterNoDpiGivesShowsTheExportsReason) {
    const QString path = InFolder("never.svg");
    TDialogAnswers answers({ChooseFile(path), AnswerTrueSize({true, 9000, 96, false})});
    Press(QKeySequence::Save);
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith("The ring diameter 9000 mm would take"))
        << errors[0].toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PictureOutput, TheMenuOnThePictureNamesItsItemsAndTheirKeys) {
    QMenu* menu = nullptr;
    QTimer::singleShot(0, [&]() {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->role(), QAccessible::PopupMenu);
        std::vector<QString> names;
        for (int i = 0; i < tree->childCount(); ++i) {
            QAccessibleInterface* item = tree->child(i);
            if (item->role() == QAccessible::MenuItem) {
                names.push_back(item->text(QAccessible::Name));
            }
        }
        EXPECT_EQ(names, (std::vector<QString>{"Copy picture", "Save as…", "Print…",
                                               "Print preview…", "Scale…"}));
        menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(100, 100),
                            MainForm->Image->mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(MainForm->Image, &click);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Output()->SaveAction()->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(Output()->PrintAction()->shortcut(), QKeySequence(QKeySequence::Print));
    EXPECT_TRUE(Output()->SaveAction()->isShortcutVisibleInContextMenu());
    // Nothing about the picture changed for opening its menu.
    EXPECT_TRUE(Redraws.size() == 2u);
}

TEST_F(PictureOutput, CopyPictureCopiesWhatTheButtonCopiesAndTheEntriesKeepTheirCopyKey) {
    Output()->CopyAction()->trigger();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              MainForm->Image->Picture().convertToFormat(QImage::Format_RGB32));

    MainForm->PotAngleEdit->setFocus();
    MainForm->PotAngleEdit->selectAll();
    QTest::keySequence(MainForm->PotAngleEdit, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "280");
}

TEST_F(PictureOutput, CancellingEitherQuestionWritesNothing) {
    const QString path = InFolder("cancelled.png");
    TDialogAnswers cancelFile({[](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); }});
    Press(QKeySequence::Save);
    TDialogAnswers cancelSize(
        {ChooseFile(path), [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); }});
    Press(QKeySequence::Save);
    EXPECT_EQ(cancelSize.Answered(), 2u);
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(PictureOutput, DraggingOffersThePngAndAFileInAPrivateFolderRemovedWithTheWindow) {
    const std::unique_ptr<QMimeData> data(Output()->DragData());
    ASSERT_TRUE(data->hasFormat("image/png"));
    ASSERT_EQ(data->urls().size(), 1);
    const QString file = data->urls().first().toLocalFile();
    EXPECT_EQ(ReadAll(file), data->data("image/png"));
    EXPECT_TRUE(data->data("image/png").startsWith("\x89PNG"));
    struct stat folder {};
    ASSERT_EQ(stat(QFile::encodeName(QFileInfo(file).path()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // The PNG is the one Save as writes.
    TDialogAnswers answers({ChooseFile(InFolder("saved.png")), AnswerTrueSize(TTrueSize{})});
    Press(QKeySequence::Save);
    EXPECT_EQ(ReadAll(InFolder("saved.png")), data->data("image/png"));

    delete MainForm;
    MainForm = nullptr;
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path()));
}

TEST_F(PictureOutput, TheDraggedFileIsWrittenOnlyWhenADropAsksForIt) {
    // Temporary folders go to the test's folder while the picture is dragged.
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder_.path()));
    const std::unique_ptr<QMimeData> data(Output()->DragData());
    EXPECT_TRUE(data->formats().contains("text/uri-list"));
    EXPECT_TRUE(data->data("image/png").startsWith("\x89PNG"));
    EXPECT_TRUE(QDir(folder_.path()).isEmpty()) << "a file before any drop asked for one";
    // A drop that takes files asks for the list, as bytes.
    const QList<QByteArray> list = data->data("text/uri-list").split('\n');
    if (tmp.isNull()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", tmp);
    }
    const QString file = QUrl::fromEncoded(list.first().trimmed()).toLocalFile();
    EXPECT_TRUE(file.startsWith(folder_.path())) << file.toStdString();
    EXPECT_EQ(ReadAll(file), data->data("image/png"));
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(file)});
}

// Printing, with CUPS_SERVER and KNOBSCALE_PRINTED_FOLDER set by tests/support/run-with-cups.
class Printing : public PictureOutput {
protected:
    void SetUp() override {
        PictureOutput::SetUp();
        printed_ = QString::fromLocal8Bit(qgetenv("KNOBSCALE_PRINTED_FOLDER"));
        if (printed_.isEmpty()) {
            GTEST_SKIP() << "needs the print system of tests/support/run-with-cups";
        }
        before_ = Printed();
        jobsBefore_ = Jobs();
    }

    QStringList Printed() const { return QDir(printed_).entryList({"*.pdf"}, QDir::Files); }
    static QByteArray Jobs() {
        QProcess jobs;
        jobs.start("lpstat", {"-W", "all", "-o"});
        jobs.waitForFinished();
        return jobs.readAllStandardOutput();
    }

    // The one PDF the queue has written, waiting for the print system to finish it.
    QString PrintedFile() const {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            QProcess jobs;
            jobs.start("lpstat", {"-o"});
            jobs.waitForFinished();
            QStringList files = Printed();
            for (const QString& old : before_) {
                files.removeAll(old);
            }
            if (jobs.readAllStandardOutput().isEmpty() && !files.isEmpty()) {
                EXPECT_EQ(files.size(), 1);
                return QDir(printed_).filePath(files.first());
            }
            QTest::qWait(100);
        }
        return {};
    }

    bool NothingPrinted() const { return Jobs() == jobsBefore_ && Printed() == before_; }

    // Prints the window's scale at an outer ring diameter and measures the ring on the page: its
    // diameter, and how far its middle lies from where centring the drawing area puts it, in
    // millimetres.
    void PrintAndMeasure(double ringMm);
    // Prints the window's scale at an outer ring diameter, and reads the printed page at a dpi.
    void PrintPage(double ringMm, int dpi, QImage& page);
    double DiameterMm = 0;
    double OffCentreMm = 0;

    QString printed_;
    QStringList before_;
    QByteArray jobsBefore_;
};

// The darkness-weighted distance from `from` along `direction` (a unit vector) of what is drawn
// between `near` and `far` pixels out: the middle of a stroke crossing the ray there, to a
// fraction of a pixel, however the renderer smoothed its edges.
std::optional<double> StrokeAlong(const QImage& page, QPointF from, QPointF direction, double near,
                                  double far) {
    double weight = 0, moment = 0;
    for (double t = near; t <= far; t += 0.125) {
        const QPoint at = (from + direction * t).toPoint();
        if (!page.rect().contains(at)) {
            return std::nullopt;
        }
        const double dark = (255 - qGray(page.pixel(at))) / 255.0;
        weight += dark;
        moment += dark * t;
    }
    if (weight < 1) {
        return std::nullopt;
    }
    return moment / weight;
}

void Printing::PrintPage(double ringMm, int dpi, QImage& page) {
    TDialogAnswers answers({AnswerTrueSize({true, ringMm, 96, false}), AcceptPrinting()});
    Press(QKeySequence::Print);
    EXPECT_EQ(answers.Answered(), 2u);
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    const QString pdf = PrintedFile();
    ASSERT_FALSE(pdf.isEmpty()) << "nothing printed";
    const QString pages = QDir(printed_).filePath("page");
    ASSERT_EQ(QProcess::execute("pdftoppm",
                                {"-r", QString::number(dpi), "-gray", "-singlefile", pdf, pages}),
              0);
    QImageReader::setAllocationLimit(1024); // a whole page at 600 dpi
    page = QImage(pages + ".pgm");
    ASSERT_FALSE(page.isNull());
}

void Printing::PrintAndMeasure(double ringMm) {
    constexpr double kDpi = 600;
    QImage page;
    PrintPage(ringMm, static_cast<int>(kDpi), page);
    if (HasFatalFailure()) {
        return;
    }

    // Where the ring must be: the scale's page centred on the paper, at the ring's dpi.
    const TScaleExport picture =
        PictureOfTheWindow({MainForm, MainForm->Image, [] { return MainForm->Entries(); }, {}, {}},
                           TExportFormat::Pdf, {true, ringMm, 96, false});
    const TVectorTile tile = PaintScaleTile(picture);
    const TPageEllipse* ring = nullptr;
    for (const TPageShape& shape : tile.Shapes) {
        if (const auto* e = std::get_if<TPageEllipse>(&shape);
            e && (!ring || e->RadiusX > ring->RadiusX)) {
            ring = e;
        }
    }
    ASSERT_NE(ring, nullptr);
    const double toPage = kDpi / picture.Dpi;
    const QPointF centre(page.width() / 2.0 + (ring->CentreX - tile.Width / 2.0) * toPage,
                         page.height() / 2.0 + (ring->CentreY - tile.Height / 2.0) * toPage);
    const double radius = ring->RadiusX * toPage;
    const double window = 0.5 / 25.4 * kDpi; // half a millimetre either side

    // Across the ring through its centre, midway between two ticks at the top, and through
    // the gap at the bottom, where nothing else touches the ring.
    const double pi = std::acos(-1.0);
    const double between = 280.0 / 90 / 2 * pi / 180;
    const QPointF up(std::sin(between), -std::cos(between));
    const std::optional<double> top =
        StrokeAlong(page, centre, up, radius - window, radius + window);
    const std::optional<double> bottom =
        StrokeAlong(page, centre, -up, radius - window, radius + window);
    ASSERT_TRUE(top && bottom) << "no ring where a centred, unscaled print has it";
    DiameterMm = (*top + *bottom) / kDpi * 25.4;
    OffCentreMm = (*top - *bottom) / 2 / kDpi * 25.4;
}

TEST_F(Printing, PrintsTheOuterRingAtTheChosenDiameterCentredAndUnscaled) {
    ASSERT_NO_FATAL_FAILURE(PrintAndMeasure(30));
    EXPECT_NEAR(DiameterMm, 30, 0.05);
    // Centred: the ring's middle is where centring puts it, to a tenth of a millimetre.
    EXPECT_NEAR(OffCentreMm, 0, 0.1);
}

TEST_F(Printing, ARingWhoseDrawingFitsThePaperPrintsThoughTheDrawingAreasWhiteDoesNot) {
    // At the window's first size a 100 mm ring's drawing area is wider than A4's printable area;
    // its rings, ticks and labels are not, and they print whole, at their size.
    constexpr double kRingMm = 100;
    QImage page;
    ASSERT_NO_FATAL_FAILURE(PrintPage(kRingMm, 150, page));
    QRect ink;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 128) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    const TScaleExport picture =
        PictureOfTheWindow({MainForm, MainForm->Image, [] { return MainForm->Entries(); }, {}, {}},
                           TExportFormat::Pdf, {true, kRingMm, 96, false});
    const std::optional<QRectF> drawn = DrawnExtent(PaintScaleTile(picture));
    ASSERT_TRUE(drawn);
    ASSERT_GT(drawn->width() / picture.Dpi * 25.4, 180); // wider than A4 less its margins
    // Nothing cut at the paper's edges: all that is drawn is on the page at its size, within the
    // labels' cells, which reach a little beyond their letters.
    const double pixelMm = 25.4 / 150;
    const double widthMm = drawn->width() / picture.Dpi * 25.4;
    const double heightMm = drawn->height() / picture.Dpi * 25.4;
    EXPECT_LE(ink.width() * pixelMm, widthMm + 2 * pixelMm);
    EXPECT_GE(ink.width() * pixelMm, widthMm - 4);
    EXPECT_LE(ink.height() * pixelMm, heightMm + 2 * pixelMm);
    EXPECT_GE(ink.height() * pixelMm, heightMm - 4);
    EXPECT_GT(ink.left(), 0);
    EXPECT_LT(ink.right(), page.width() - 1);
}

// The page size of a printed PDF, in points, as pdfinfo reads it.
QString PageSizeOf(const QString& pdf) {
    QProcess info;
    info.start("pdfinfo", {pdf});
    info.waitForFinished();
    for (const QString& line : QString::fromLocal8Bit(info.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("Page size:")) {
            return line.mid(10).trimmed();
        }
    }
    return {};
}

TEST_F(Printing, ThePaperChosenStaysChosenForTheNextPrint) {
    // A5 chosen in the print dialog's properties, then a second print accepted as it opens.
    TDialogAnswers answers({AnswerTrueSize({true, 30, 96, false}),
                            [](QWidget* dialog) {
                                auto* properties = dialog->findChild<QPushButton*>("properties");
                                ASSERT_NE(properties, nullptr);
                                properties->click(); // its own dialog, answered next
                                static_cast<QDialog*>(dialog)->accept();
                            },
                            [](QWidget* dialog) {
                                auto* sizes = dialog->findChild<QComboBox*>("pageSizeCombo");
                                ASSERT_NE(sizes, nullptr) << dialog->metaObject()->className();
                                const int a5 = sizes->findText("A5", Qt::MatchStartsWith);
                                ASSERT_GE(a5, 0);
                                sizes->setCurrentIndex(a5);
                                static_cast<QDialog*>(dialog)->accept();
                            },
                            AnswerTrueSize({true, 30, 96, false}), AcceptPrinting()});
    Press(QKeySequence::Print);
    ASSERT_EQ(answers.Answered(), 3u);
    const QString first = PrintedFile();
    ASSERT_FALSE(first.isEmpty()) << "nothing printed";
    EXPECT_TRUE(PageSizeOf(first).contains("A5")) << PageSizeOf(first).toStdString();
    before_ = Printed();
    Press(QKeySequence::Print);
    ASSERT_EQ(answers.Answered(), 5u);
    const QString second = PrintedFile();
    ASSERT_FALSE(second.isEmpty()) << "nothing printed the second time";
    EXPECT_TRUE(PageSizeOf(second).contains("A5")) << PageSizeOf(second).toStdString();
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(Printing, AScaleLargerThanThePrintableAreaIsAMessageAndNoPrint) {
    TDialogAnswers answers({AnswerTrueSize({false, 40, 10, false}), AcceptPrinting()});
    Press(QKeySequence::Print);
    EXPECT_EQ(answers.Answered(), 2u);
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("larger than the page's printable area"))
        << errors[0].toStdString();
    // A job goes to the queue before the print call returns: there is nothing to wait for.
    EXPECT_TRUE(NothingPrinted());
}

TEST_F(Printing, AnEntryThatIsNotANumberShowsTheUsualBoxAndPrintsNothing) {
    MainForm->PotNomResEdit->setText("abc");
    TDialogAnswers answers({AnswerTrueSize({true, 30, 96, false}), AcceptPrinting()});
    Press(QKeySequence::Print);
    EXPECT_EQ(answers.Answered(), 0u); // said before any dialog
    EXPECT_EQ(ErrorTexts(), std::vector<QString>{"'abc' is not a valid floating point value."});
    // A job goes to the queue before the print call returns: there is nothing to wait for.
    EXPECT_TRUE(NothingPrinted());
}

// A queue that takes no jobs (cupsreject) answers the job with a refusal, which is shown.
TEST_F(Printing, AQueueThatRejectsJobsIsAMessageNamingIt) {
    Administer("cupsreject", {"-r", "closed for the test", "pdf"});
    TDialogAnswers answers({AnswerTrueSize({true, 30, 96, false}), PrintOn("pdf")});
    Press(QKeySequence::Print);
    Administer("cupsaccept", {"pdf"});
    EXPECT_EQ(answers.Answered(), 2u);
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith("Cannot print on the printer 'pdf': "))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("not accepting jobs")) << errors[0].toStdString();
    EXPECT_TRUE(NothingPrinted());
}

// A queue removed while the print dialog shows it: the job reaches no queue, and that is said.
TEST_F(Printing, AQueueRemovedWhileTheDialogShowsItIsAMessageNamingIt) {
    Administer("lpadmin", {"-p", "doomed", "-v", "cups-pdf:/", "-m",
                           "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd", "-E"});
    TDialogAnswers answers({AnswerTrueSize({true, 30, 96, false}), PrintOn("doomed", {}, [] {
                                Administer("lpadmin", {"-x", "doomed"});
                            })});
    Press(QKeySequence::Print);
    EXPECT_EQ(answers.Answered(), 2u);
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith("Cannot print on the printer 'doomed': "))
        << errors[0].toStdString();
    EXPECT_TRUE(NothingPrinted());
}

// Print to File writes the whole PDF, or, where it cannot (a full disk, run by
// tests/support/run-with-full-folder), says why and leaves no file.
TEST_F(Printing, PrintToFileWritesTheWholePdfOrSaysWhyAndLeavesNothing) {
    const QString written = InFolder("printed.pdf");
    {
        TDialogAnswers answers({AnswerTrueSize({true, 30, 96, false}), PrintOn({}, written)});
        Press(QKeySequence::Print);
        EXPECT_EQ(answers.Answered(), 2u);
    }
    EXPECT_TRUE(ErrorTexts().empty());
    QProcess info;
    info.start("pdfinfo", {written});
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
    EXPECT_TRUE(info.readAllStandardOutput().contains("Pages:           1"));

    const QString full = QString::fromLocal8Bit(qgetenv("KNOBSCALE_FULL_FOLDER"));
    if (full.isEmpty()) {
        GTEST_SKIP() << "a full disk needs tests/support/run-with-full-folder";
    }
    const QStringList before =
        QDir(full).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString target = QDir(full).filePath("printed.pdf");
    {
        TDialogAnswers answers({AnswerTrueSize({true, 30, 96, false}), PrintOn({}, target)});
        Press(QKeySequence::Print);
        EXPECT_EQ(answers.Answered(), 2u);
    }
    EXPECT_EQ(ErrorTexts(), std::vector<QString>{"Cannot write the file '" + target +
                                                 "': No space left on device."});
    EXPECT_EQ(QDir(full).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_TRUE(NothingPrinted());
}

} // namespace
