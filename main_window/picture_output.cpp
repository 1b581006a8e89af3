// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window/picture_output.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QUrl>

#include "errors/exceptions.h"
#include "main_window/print_refusal.h"
#include "output/export_lengths.h"
#include "system/atomic_file.h"
#include "widgets/event_handler.h"
#include "widgets/image.h"

namespace {

struct TFilter {
    const char* Text;
    TExportFormat Format;
};

constexpr TFilter kFilters[] = {
    {"PNG image (*.png)", TExportFormat::Png},
    {"SVG drawing (*.svg)", TExportFormat::Svg},
    {"PDF document (*.pdf)", TExportFormat::Pdf},
};

constexpr const char* kDraggedFileName = "knob-scale.png";

std::string ToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString Millimetres(double inches) {
    return QString::fromStdString(Shown(inches * kMillimetresPerInch, 1));
}

} // namespace

TScaleExport PictureOfTheWindow(const TPictureSource& source, TExportFormat format,
                                const TTrueSize& size) {
    TScaleExport picture;
    picture.Entries = source.Entries();
    picture.Width = source.Image->Width();
    picture.Height = source.Image->Height();
    picture.Format = format;
    picture.TextAsPaths = size.TextAsPaths && format != TExportFormat::Png;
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
    for (const TFilter& filter : kFilters) {
        filters << QString::fromLatin1(filter.Text);
    }
    return filters.join(QStringLiteral(";;"));
}

TSaveTarget SaveTargetOf(const QString& chosen, const QString& selectedFilter) {
    if (const std::optional<TExportFormat> format =
            FormatOfExtension(QFileInfo(chosen).suffix().toStdString())) {
        return {chosen, *format};
    }
    const TFilter* by = &kFilters[0];
    for (const TFilter& filter : kFilters) {
        if (selectedFilter == QLatin1String(filter.Text)) {
            by = &filter;
        }
    }
    return {chosen + QLatin1Char('.') + QLatin1String(ExtensionOf(by->Format)), by->Format};
}

void PrintTile(QPagedPaintDevice& printer, const TVectorTile& tile, bool textAsPaths) {
    // Device pixels of the printer; the painter's origin is the printable area's top-left corner.
    const int resolution = printer.logicalDpiX();
    const QRectF paper = printer.pageLayout().fullRectPixels(resolution);
    const QRectF printable = printer.pageLayout().paintRectPixels(resolution);
    const double perPixel = resolution / tile.Dpi;
    const QSizeF size(tile.Width * perPixel, tile.Height * perPixel);
    const QRectF placed(paper.left() + (paper.width() - size.width()) / 2,
                        paper.top() + (paper.height() - size.height()) / 2, size.width(),
                        size.height());
    if (!printable.contains(placed)) {
        throw Exception(("The scale is " + Millimetres(size.width() / resolution) + " x " +
                         Millimetres(size.height() / resolution) +
                         " mm, larger than the page's printable area of " +
                         Millimetres(printable.width() / resolution) + " x " +
                         Millimetres(printable.height() / resolution) +
                         " mm: choose a smaller ring diameter, a higher dpi or larger paper")
                            .toStdString());
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        const auto* named = dynamic_cast<const QPrinter*>(&printer);
        throw Exception("Cannot start printing" +
                        (named ? " on " + named->printerName().toStdString() : std::string()));
    }
    painter.translate(placed.topLeft() - printable.topLeft());
    painter.scale(perPixel, perPixel);
    painter.setClipRect(QRectF(0, 0, tile.Width, tile.Height));
    PaintTileShapes(painter, tile, textAsPaths);
    painter.end();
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
    for (QAction* action : {copy_, save_, print_, preview_}) {
        // Anywhere in the window; the entries' own keys (Ctrl+C among them) stay theirs.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
    }
    connect(copy_, &QAction::triggered, this, [this]() { RunEventHandler(source_.Copy); });
    connect(save_, &QAction::triggered, this, &TPictureOutput::SaveAs);
    connect(print_, &QAction::triggered, this, &TPictureOutput::Print);
    connect(preview_, &QAction::triggered, this, &TPictureOutput::PrintPreview);

    auto* separator = new QAction(this);
    separator->setSeparator(true);
    image->addActions({copy_, separator, save_, print_, preview_});
    image->setContextMenuPolicy(Qt::ActionsContextMenu);
    image->installEventFilter(this);
}

TPictureOutput::~TPictureOutput() = default;

void TPictureOutput::SaveAs() {
    RunEventHandler([this]() {
        QString filter =
            lastFilter_.isEmpty() ? QString::fromLatin1(kFilters[0].Text) : lastFilter_;
        const QString start = lastPath_.isEmpty()
                                  ? QDir::current().filePath(QStringLiteral("knob-scale.png"))
                                  : lastPath_;
        const QString chosen = QFileDialog::getSaveFileName(
            source_.Window, QStringLiteral("Save the scale as"), start, SaveFilters(), &filter);
        if (chosen.isEmpty()) {
            return;
        }
        const TSaveTarget target = SaveTargetOf(chosen, filter);
        lastPath_ = target.Path;
        lastFilter_ = filter;
        TTrueSize size;
        if (!AskTrueSize(source_.Window, target.Format != TExportFormat::Png, size)) {
            return;
        }
        ExportScale(PictureOfTheWindow(source_, target.Format, size), ToPath(target.Path));
    });
}

std::optional<std::pair<TVectorTile, bool>> TPictureOutput::TileToPrint() {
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
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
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

QMimeData* TPictureOutput::DragData() {
    // The picture's PNG as Save as writes it, at the last true size where that gives a dpi.
    TScaleExport picture;
    try {
        picture = PictureOfTheWindow(source_, TExportFormat::Png, RememberedTrueSize());
    } catch (const Exception&) {
        picture = PictureOfTheWindow(source_, TExportFormat::Png, TTrueSize{false, 0, 96, false});
    }
    const std::string png = RenderScaleExport(picture);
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
    WriteFileAtomically(ToPath(path), png);
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"),
                  QByteArray(png.data(), static_cast<qsizetype>(png.size())));
    data->setUrls({QUrl::fromLocalFile(path)});
    return data;
}

void TPictureOutput::DragOut() {
    RunEventHandler([this]() {
        auto* drag = new QDrag(source_.Image);
        drag->setMimeData(DragData());
        drag->exec(Qt::CopyAction);
    });
}
