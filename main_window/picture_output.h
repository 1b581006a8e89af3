// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The picture's ways out of the window besides the Copy button: its context menu (copy, save,
// print, print preview) with the standard Save and Print shortcuts, and dragging it out. Files are
// written and pages painted by the export's own code, so a file saved here is the file
// knobscale-export writes for the same values.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPageSize>
#include <QPoint>
#include <QRectF>
#include <QString>

#include "main_window/true_size_dialog.h"
#include "output/scale_export.h"
#include "output/vector_page.h"

class QAction;
class QMimeData;
class QPagedPaintDevice;
class QPrinter;
class QTemporaryDir;
class QWidget;
class TImage;

// What the picture's ways out need of the window: the window itself, for dialogs to belong to; its
// picture area; the entries and choices as they stand; the Copy button's work; and the Scale
// dialog's opening, which the picture's menu offers too.
struct TPictureSource {
    QWidget* Window;
    TImage* Image;
    std::function<TScaleEntries()> Entries;
    std::function<void()> Copy;
    std::function<void()> EditScale;
};

// The window's current picture as an export: the controls' entries and the picture area's
// drawing size, at the true size given. A ring diameter that no allowed dpi gives throws
// Exception with the export's message.
TScaleExport PictureOfTheWindow(const TPictureSource& source, TExportFormat format,
                                const TTrueSize& size);

// The file a save dialog's answer names: the format by the name's extension (one of the formats'
// table, in any case), or, without one of those, by the chosen filter, whose extension is then
// added.
struct TSaveTarget {
    QString Path;
    TExportFormat Format;
};
TSaveTarget SaveTargetOf(const QString& chosen, const QString& selectedFilter);

// The save dialog's filters, PNG first.
QString SaveFilters();

// Where the tile's drawn shapes lie, in its pixels: every stroke, ring and label, but not the fill
// behind them all, the drawing area's white, which paper does not need. Nothing for a tile that
// draws nothing.
std::optional<QRectF> DrawnExtent(const TVectorTile& tile);

// Prints the tile on the printer's current page at its own dpi, never scaled: its drawing area
// centred on the paper, or moved from there as little as brings what it draws inside the
// printable area. What it draws must fit that area, or Exception says so before anything is
// painted; the drawing area's white is printed only where it fits.
void PrintTile(QPagedPaintDevice& printer, const TVectorTile& tile, bool textAsPaths);

// Prints the tile as PrintTile does into the PDF file the printer names (the print dialog's
// Print to File), written whole or not at all: a failed write throws EWriteError naming the file
// and the reason, and leaves no file.
void PrintToFile(const QPrinter& printer, const TVectorTile& tile, bool textAsPaths);

// Throws what PrintTile throws for a tile too large for the printer's paper, painting nothing.
void CheckTileFitsPrinter(const QPagedPaintDevice& printer, const TVectorTile& tile);

// The picture's menu, shortcuts and drag, attached to a main window for its lifetime.
class TPictureOutput : public QObject {
    Q_OBJECT

public:
    // Parented to the source's window, whose picture area it serves.
    explicit TPictureOutput(TPictureSource source);
    ~TPictureOutput() override;

    QAction* CopyAction() const { return copy_; }
    QAction* SaveAction() const { return save_; }
    QAction* PrintAction() const { return print_; }
    QAction* PreviewAction() const { return preview_; }
    QAction* ScaleAction() const { return scale_; }

    void SaveAs();
    void Print();
    void PrintPreview();

    // What dragging the picture out offers: its PNG as image/png and as a file in a private
    // temporary folder (text/uri-list), written when a drop first asks for it, the folder removed
    // with the window. The caller owns the data.
    QMimeData* DragData();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Converts the entries and computes the scale, throwing the redraw's exception for a value
    // that makes none, before any dialog opens.
    void CheckEntries() const;
    // The scale as the printer takes it, converted before any dialog opens, so an entry that is
    // not a number shows its box and nothing is printed. Nothing when the question is cancelled.
    std::optional<std::pair<TVectorTile, bool>> TileToPrint();
    QPrinter& Printer();
    void DragOut();
    // Writes the dragged PNG into the private folder, made at the first write; its path.
    QString WriteDraggedFile(const QByteArray& png);

    TPictureSource source_;
    QObject* image_; // compared only
    QAction* copy_;
    QAction* save_;
    QAction* print_;
    QAction* preview_;
    QAction* scale_;
    QString lastPath_;
    QString lastFilter_;
    std::unique_ptr<QPrinter> printer_;
    std::optional<QPageSize> paper_;            // chosen in the last print dialog accepted
    std::unique_ptr<QTemporaryDir> dragFolder_; // removed with the window, at the program's end
    std::optional<QPoint> pressedAt_;
};
