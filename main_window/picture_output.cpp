// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window/picture_output.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include "errors/exceptions.h"
#include "main_window/print_refusal.h"
#include "output/export_lengths.h"
#include "system/atomic_file.h"
#include "widgets/event_handler.h"
#include "widgets/image.h"

namespace {

// A format as the save dialog offers it: "PNG image (*.png)".
QString FilterOf(const TExportFormatName& format) {
    return QStringLiteral("%1 (*.%2)")
        .arg(QLatin1String(format.Kind), QLatin1String(format.Extension));
}

constexpr const char* kDraggedFileName = "knob-scale.png";

const QString kSaveTitle = QStringLiteral("Save the scale as");

// The question a file dialog asks before it replaces a file, in its words.
bool ReplaceExisting(QWidget* window, const QString& path) {
    return QMessageBox::warning(window, kSaveTitle,
                                QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                    .arg(QFileInfo(path).fileName()),
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

std::string ToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Device pixels of a printer in millimetres.
TSheetSize DevicePixelsInMillimetres(QSizeF pixels, double resolution) {
    return {pixels.width() / resolution * kMillimetresPerInch,
            pixels.height() / resolution * kMillimetresPerInch};
}

} // namespace

TScaleExport PictureOfTheWindow(const TPictureSource& source, TExportFormat format,
                                const TTrueSize& size) {
    TScaleExport picture;
    picture.Entries = source.Entries();
    picture.Width = source.Image->Width();
    picture.Height = source.Image->Height();
    picture.Format = format;
    picture.TextAsPaths = size.TextAsPaths && TakesTextAsPaths(format);
    if (!size.ByRingDiameter) {
        picture.Dpi = size.Dpi;
        return picture;
    }
    const TRingDpi dpi = DpiForRingDiameter(
        {picture.Width, picture.Height}, size.RingDiameterMm / kMillimetresPerInch,
        "The ring diameter", Shown(size.RingDiameterMm) + " mm");
    if (!dpi.Problem.empty()) {
        throw Exception(dpi.Problem);
    }
    picture.Dpi = dpi.Dpi;
    return picture;
}

QString SaveFilters() {
    QStringList filters;
    for (const TExportFormatName& format : kExportFormats) {
        filters << FilterOf(format);
    }
    return filters.join(QStringLiteral(";;"));
}

TSaveTarget SaveTargetOf(const QString& chosen, const QString& selectedFilter) {
    if (const std::optional<TExportFormat> format =
            FormatOfExtension(QFileInfo(chosen).suffix().toStdString())) {
        return {chosen, *format};
    }
    const TExportFormatName* by = &kExportFormats[0];
    for (const TExportFormatName& format : kExportFormats) {
        if (selectedFilter == FilterOf(format)) {
            by = &format;
        }
    }
    return {chosen + QLatin1Char('.') + QLatin1String(by->Extension), by->Format};
}

std::optional<QRectF> DrawnExtent(const TVectorTile& tile) {
    QRectF extent;
    const auto add = [&](const QRectF& rect) { extent = extent.isNull() ? rect : extent | rect; };
    for (const TPageShape& shape : tile.Shapes) {
        if (const auto* fill = std::get_if<TPageFill>(&shape); fill && fill->LabelBox) {
            const TRect& r = fill->Rect;
            add(QRectF(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
        } else if (const auto* ellipse = std::get_if<TPageEllipse>(&shape)) {
            const double half = ellipse->PenWidth / 2.0;
            add(QRectF(ellipse->CentreX - ellipse->RadiusX - half,
                       ellipse->CentreY - ellipse->RadiusY - half, 2 * (ellipse->RadiusX + half),
                       2 * (ellipse->RadiusY + half)));
        } else if (const auto* line = std::get_if<TPageLine>(&shape)) {
            const double half = line->PenWidth / 2.0;
            add(QRectF(QPointF(line->X1, line->Y1), QPointF(line->X2, line->Y2))
                    .normalized()
                    .adjusted(-half, -half, half, half));
        }
    }
    // The tile clips what lies beyond its drawing area.
    extent &= QRectF(0, 0, tile.Width, tile.Height);
    if (extent.isEmpty()) {
        return std::nullopt;
    }
    return extent;
}

namespace {

// The tile on the printer's paper at its own dpi, in the printer's device pixels: its drawing area
// centred on the paper, or moved from there as little as brings what it draws inside the printable
// area. Throws Exception when what it draws is larger than that.
struct TTileOnPaper {
    QRectF Placed;
    double PerPixel; // device pixels per picture pixel
};

TTileOnPaper PlaceTile(const QPagedPaintDevice& printer, const TVectorTile& tile) {
    const int resolution = printer.logicalDpiX();
    const QRectF paper = printer.pageLayout().fullRectPixels(resolution);
    const QRectF printable = printer.pageLayout().paintRectPixels(resolution);
    const double perPixel = resolution / tile.Dpi;
    const QSizeF size(tile.Width * perPixel, tile.Height * perPixel);
    QRectF placed(paper.left() + (paper.width() - size.width()) / 2,
                  paper.top() + (paper.height() - size.height()) / 2, size.width(), size.height());
    const std::optional<QRectF> drawn = DrawnExtent(tile);
    if (!drawn) {
        return {placed, perPixel};
    }
    const QRectF onPaper(placed.left() + drawn->left() * perPixel,
                         placed.top() + drawn->top() * perPixel, drawn->width() * perPixel,
                         drawn->height() * perPixel);
    if (onPaper.width() > printable.width() || onPaper.height() > printable.height()) {
        std::string reason =
            LargerThanPrintableArea(DevicePixelsInMillimetres(onPaper.size(), resolution),
                                    DevicePixelsInMillimetres(printable.size(), resolution), 1);
        reason[0] = 'T'; // it starts the sentence
        throw Exception(reason + ": choose a smaller ring diameter, a higher dpi or larger paper");
    }
    const auto into = [](double low, double high, double from, double to) {
        return low < from ? from - low : high > to ? to - high : 0.0;
    };
    placed.translate(into(onPaper.left(), onPaper.right(), printable.left(), printable.right()),
                     into(onPaper.top(), onPaper.bottom(), printable.top(), printable.bottom()));
    return {placed, perPixel};
}

} // namespace

void PrintTile(QPagedPaintDevice& printer, const TVectorTile& tile, bool textAsPaths) {
    const TTileOnPaper onPaper = PlaceTile(printer, tile);
    // Device pixels of the printer; the painter's origin is the printable area's top-left corner.
    const int resolution = printer.logicalDpiX();
    const QRectF printable = printer.pageLayout().paintRectPixels(resolution);
    QPainter painter;
    if (!painter.begin(&printer)) {
        const auto* named = dynamic_cast<const QPrinter*>(&printer);
        throw Exception("Cannot start printing" +
                        (named ? " on " + named->printerName().toStdString() : std::string()));
    }
    // The drawing area's white goes only as far as the printable area; the drawn shapes are
    // inside it.
    PaintTileAt(painter, tile, onPaper.Placed.topLeft() - printable.topLeft(), resolution,
                textAsPaths, QRectF(QPointF(0, 0), printable.size()));
    painter.end();
}

void CheckTileFitsPrinter(const QPagedPaintDevice& printer, const TVectorTile& tile) {
    (void)PlaceTile(printer, tile);
}

void PrintToFile(const QPrinter& printer, const TVectorTile& tile, bool textAsPaths) {
    // Qt's printer writes its file as it goes and keeps no account of a write that failed (a full
    // disk leaves an empty file); the page is made in memory instead, with the printer's paper,
    // margins and resolution, and written whole or not at all, as Save as writes.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&bytes);
        pdf.setPageLayout(printer.pageLayout());
        pdf.setResolution(printer.resolution());
        pdf.setTitle(printer.docName());
        pdf.setCreator(printer.creator());
        PrintTile(pdf, tile, textAsPaths);
    }
    WriteFileAtomically(
        ToPath(printer.outputFileName()),
        std::string_view(bytes.data().constData(), static_cast<std::size_t>(bytes.data().size())));
}

TPictureOutput::TPictureOutput(TPictureSource source)
    : QObject(source.Window), source_(std::move(source)), image_(source_.Image) {
    TImage* image = source_.Image;
    copy_ = new QAction(QStringLiteral("&Copy picture"), this);
    save_ = new QAction(QStringLiteral("&Save as…"), this);
    save_->setShortcut(QKeySequence::Save);
    print_ = new QAction(QStringLiteral("&Print…"), this);
    print_->setShortcut(QKeySequence::Print);
    preview_ = new QAction(QStringLiteral("Print pre&view…"), this);
    scale_ = new QAction(QStringLiteral("Sc&ale…"), this);
    // None of an entry's own keys, so it works wherever the focus is in the window.
    scale_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    for (QAction* action : {copy_, save_, print_, preview_, scale_}) {
        // Anywhere in the window; the entries' own keys (Ctrl+C among them) stay theirs.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
    }
    connect(copy_, &QAction::triggered, this, [this]() { RunEventHandler(source_.Copy); });
    connect(save_, &QAction::triggered, this, &TPictureOutput::SaveAs);
    connect(print_, &QAction::triggered, this, &TPictureOutput::Print);
    connect(preview_, &QAction::triggered, this, &TPictureOutput::PrintPreview);
    connect(scale_, &QAction::triggered, this, [this]() { RunEventHandler(source_.EditScale); });

    auto* separator = new QAction(this);
    separator->setSeparator(true);
    auto* beforeScale = new QAction(this);
    beforeScale->setSeparator(true);
    image->addActions({copy_, separator, save_, print_, preview_, beforeScale, scale_});
    image->setContextMenuPolicy(Qt::ActionsContextMenu);
    image->installEventFilter(this);
}

TPictureOutput::~TPictureOutput() = default;

void TPictureOutput::SaveAs() {
    RunEventHandler([this]() {
        CheckEntries();
        QString filter = lastFilter_.isEmpty() ? FilterOf(kExportFormats[0]) : lastFilter_;
        QString start = lastPath_.isEmpty()
                            ? QDir::current().filePath(QStringLiteral("knob-scale.png"))
                            : lastPath_;
        TSaveTarget target;
        for (;;) {
            const QString chosen = QFileDialog::getSaveFileName(source_.Window, kSaveTitle, start,
                                                                SaveFilters(), &filter);
            if (chosen.isEmpty()) {
                return;
            }
            target = SaveTargetOf(chosen, filter);
            // The file dialog asked about the name as typed; a name completed from the filter
            // may name another file that exists.
            if (target.Path == chosen || !QFileInfo::exists(target.Path) ||
                ReplaceExisting(source_.Window, target.Path)) {
                break;
            }
            start = target.Path;
        }
        lastPath_ = target.Path;
        lastFilter_ = filter;
        const TExportFormatName& format = FormatName(target.Format);
        TTrueSize size{false, 0, kDefaultDpi, false};
        if (format.Sized && !AskTrueSize(source_.Window, format.TextAsPaths, size)) {
            return;
        }
        ExportScale(PictureOfTheWindow(source_, target.Format, size), ToPath(target.Path));
    });
}

void TPictureOutput::CheckEntries() const {
    // The entries converted and the scale computed as a redraw does them, at any size: a value
    // that makes no scale is said before the user chooses a file, a size or a printer for it.
    (void)PaintScaleTile(
        PictureOfTheWindow(source_, TExportFormat::Pdf, TTrueSize{false, 40, 96, false}));
}

std::optional<std::pair<TVectorTile, bool>> TPictureOutput::TileToPrint() {
    CheckEntries();
    TTrueSize size;
    if (!AskTrueSize(source_.Window, true, size)) {
        return std::nullopt;
    }
    const TScaleExport picture = PictureOfTheWindow(source_, TExportFormat::Pdf, size);
    return std::pair{PaintScaleTile(picture), picture.TextAsPaths};
}

QPrinter& TPictureOutput::Printer() {
    // One printer for the program's run, so the printer and paper chosen stay chosen.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setDocName(QString::fromLatin1(kExportDocumentTitle));
        printer_->setCreator(QStringLiteral("knobscale"));
    }
    return *printer_;
}

void TPictureOutput::Print() {
    RunEventHandler([this]() {
        const auto tile = TileToPrint();
        if (!tile) {
            return;
        }
        QPrinter& printer = Printer();
        QPrintDialog dialog(&printer, source_.Window);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        // Qt 6.4's print dialog sets the queue's default paper on the printer unless the user
        // opens its properties, though it keeps the copies and the orientation: the paper last
        // chosen stays chosen until the user chooses another there.
        bool paperShown = false;
        for (QPushButton* properties :
             dialog.findChildren<QPushButton*>(QStringLiteral("properties"))) {
            connect(properties, &QPushButton::clicked, &dialog,
                    [&paperShown]() { paperShown = true; });
        }
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        if (paper_ && !paperShown) {
            printer.setPageSize(*paper_);
        }
        paper_ = printer.pageLayout().pageSize();
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
            PrintToFile(printer, tile->first, tile->second);
            return;
        }
        PrintTile(printer, tile->first, tile->second);
        ThrowIfThePrintSystemRefused(printer.printerName());
    });
}

void TPictureOutput::PrintPreview() {
    RunEventHandler([this]() {
        const auto tile = TileToPrint();
        if (!tile) {
            return;
        }
        // A scale too large for the paper is said instead of a preview of it.
        CheckTileFitsPrinter(Printer(), tile->first);
        QPrintPreviewDialog dialog(&Printer(), source_.Window);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&tile](QPrinter* printer) {
            RunEventHandler([&]() { PrintTile(*printer, tile->first, tile->second); });
        });
        dialog.exec();
    });
}

bool TPictureOutput::eventFilter(QObject* watched, QEvent* event) {
    // Also seen while the window is being destroyed, when only its QWidget part is left.
    if (watched != image_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressedAt_ = mouse->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (pressedAt_ && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - *pressedAt_).manhattanLength() >=
                QApplication::startDragDistance()) {
            pressedAt_.reset();
            DragOut();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        pressedAt_.reset();
        break;
    default:
        break;
    }
    return false;
}

namespace {

// The dragged picture: its PNG, and a file of it that is written only when a drop asks for one (a
// file manager, an editor that opens files), so a drag that ends anywhere else leaves no folder
// behind, whatever way the program ends later.
class TDraggedPicture : public QMimeData {
public:
    TDraggedPicture(QByteArray png, std::function<QString(const QByteArray&)> writeFile)
        : png_(std::move(png)), writeFile_(std::move(writeFile)) {}

    QStringList formats() const override { return {kPng, kUriList}; }
    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }
    // Why the file could not be written, once a drop asked for it.
    const QString& Failure() const { return failure_; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (mimeType == kPng) {
            return png_;
        }
        if (mimeType != kUriList) {
            return {};
        }
        if (!file_ && failure_.isEmpty()) {
            // Asked for in the middle of the window system's drop, where no box can open: the
            // failure is said when the drag is over.
            try {
                file_ = QUrl::fromLocalFile(writeFile_(png_));
            } catch (const Exception& failure) {
                failure_ = QString::fromStdString(failure.Message());
            }
        }
        if (!file_) {
            return {};
        }
        if (type.id() == QMetaType::QByteArray) {
            return file_->toEncoded() + "\r\n";
        }
        return QVariantList{*file_};
    }

private:
    inline static const QString kPng = QStringLiteral("image/png");
    inline static const QString kUriList = QStringLiteral("text/uri-list");
    QByteArray png_;
    std::function<QString(const QByteArray&)> writeFile_;
    mutable std::optional<QUrl> file_;
    mutable QString failure_;
};

} // namespace

QMimeData* TPictureOutput::DragData() {
    // The picture's PNG as Save as writes it, at the last true size where that gives a dpi.
    TScaleExport picture;
    try {
        picture = PictureOfTheWindow(source_, TExportFormat::Png, RememberedTrueSize());
    } catch (const Exception&) {
        picture = PictureOfTheWindow(source_, TExportFormat::Png,
                                     TTrueSize{false, 0, kDefaultDpi, false});
    }
    const std::string png = RenderScaleExport(picture);
    return new TDraggedPicture(QByteArray(png.data(), static_cast<qsizetype>(png.size())),
                               [self = QPointer<TPictureOutput>(this)](const QByteArray& bytes) {
                                   if (!self) {
                                       throw Exception("The window is closed");
                                   }
                                   return self->WriteDraggedFile(bytes);
                               });
}

QString TPictureOutput::WriteDraggedFile(const QByteArray& png) {
    if (!dragFolder_) {
        dragFolder_ = std::make_unique<QTemporaryDir>(); // mode 0700
        if (!dragFolder_->isValid()) {
            const QString why = dragFolder_->errorString();
            dragFolder_.reset();
            throw Exception("Cannot make a temporary folder for the dragged picture: " +
                            why.toStdString());
        }
    }
    const QString path = dragFolder_->filePath(QString::fromLatin1(kDraggedFileName));
    WriteFileAtomically(ToPath(path), png.toStdString());
    return path;
}

void TPictureOutput::DragOut() {
    RunEventHandler([this]() {
        auto* data = static_cast<TDraggedPicture*>(DragData());
        const QPointer<TDraggedPicture> dragged(data);
        auto* drag = new QDrag(source_.Image);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        if (dragged && !dragged->Failure().isEmpty()) {
            throw Exception(dragged->Failure().toStdString());
        }
    });
}
