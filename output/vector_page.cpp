// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/vector_page.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include "errors/exceptions.h"
#include "output/export_lengths.h"
#include "output/fixed_point.h"
#include "output/svg_document.h"
#include "paint/pen.h"
#include "paint/scale_font.h"
#include "paint/stroke_font.h"

namespace {

std::string ToStdString(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A PDF number: fixed point, at most five decimals, no trailing zeros.
std::string PdfNumber(double value) {
    return TrimmedFixedPoint(ToStdString(QByteArray::number(value, 'f', 5)));
}

// Draws the shapes in picture pixels on a painter whose transform maps them onto the page.
class TPdfShapePainter {
public:
    TPdfShapePainter(QPainter& painter, bool textAsPaths, bool textAsStrokes = false)
        : painter_(painter), textAsPaths_(textAsPaths) {
        if (textAsStrokes) {
            strokes_.emplace();
        }
    }

    void operator()(const TPageFill& fill) {
        const TRect& r = fill.Rect;
        painter_.fillRect(QRectF(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top),
                          ToQColor(fill.Color));
    }
    void operator()(const TPageEllipse& e) {
        painter_.setPen(BlackFlatPen(e.PenWidth));
        painter_.setBrush(ToQColor(e.Fill));
        painter_.drawEllipse(QPointF(e.CentreX, e.CentreY), e.RadiusX, e.RadiusY);
    }
    void operator()(const TPageLine& line) {
        painter_.setPen(BlackFlatPen(line.PenWidth));
        painter_.drawLine(QPointF(line.X1, line.Y1), QPointF(line.X2, line.Y2));
    }
    void operator()(const TPageText& text) {
        if (strokes_) {
            // Round joins, as a tool turning in a letter's corner leaves them: a mitre's spike
            // would reach past the stroke.
            QPen pen = BlackFlatPen(kStrokePenWidth);
            pen.setJoinStyle(Qt::RoundJoin);
            painter_.setPen(pen);
            painter_.setBrush(Qt::NoBrush);
            for (const QPolygonF& stroke : (*strokes_)(text)) {
                painter_.drawPolyline(stroke);
            }
            return;
        }
        if (textAsPaths_) {
            painter_.fillPath(outlines_(text), ToQColor(text.Color));
            return;
        }
        painter_.setPen(ToQColor(text.Color));
        painter_.drawText(QPointF(text.X, text.Baseline), QString::fromStdString(text.Text));
    }

private:
    QPainter& painter_;
    bool textAsPaths_;
    TTextOutlines outlines_;
    std::optional<TTextStrokes> strokes_; // labels as single strokes
};

// What Qt's PDF engine reports only as a warning, a stream it could not compress (no memory for
// zlib, say), leaves that stream empty: the page would come out blank. Such a warning while the
// PDF is made fails it; every message still goes on to the handler that was there before.
class TPdfWarningWatch {
public:
    TPdfWarningWatch() {
        firstFailure_.clear();
        previous_ = qInstallMessageHandler(Watch);
    }
    ~TPdfWarningWatch() { qInstallMessageHandler(previous_); }

    TPdfWarningWatch(const TPdfWarningWatch&) = delete;
    TPdfWarningWatch& operator=(const TPdfWarningWatch&) = delete;

    // Throws what the first such warning means, if there was one.
    void ThrowAnyFailure() const {
        if (firstFailure_.isEmpty()) {
            return;
        }
        // zlib refuses to start only for want of memory.
        if (firstFailure_.contains(QLatin1String("deflate"), Qt::CaseInsensitive)) {
            throw EOutOfResources("Not enough memory to compress the PDF");
        }
        throw Exception("Cannot write the PDF: " + firstFailure_.toStdString());
    }

private:
    static void Watch(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg && firstFailure_.isEmpty() &&
            (text.contains(QLatin1String("QPdf")) ||
             text.contains(QLatin1String("deflate"), Qt::CaseInsensitive))) {
            firstFailure_ = text;
        }
        if (previous_ != nullptr) {
            previous_(type, context, text);
        }
    }

    static inline QtMessageHandler previous_ = nullptr;
    static inline QString firstFailure_;
};

// The tile's cuts as red hairlines, in its picture pixels.
void PaintCuts(QPainter& painter, const TVectorTile& tile) {
    if (tile.Cuts.empty()) {
        return;
    }
    QPen pen(ToQColor(kCutColor));
    pen.setWidthF(kHairlineInches * tile.Dpi);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const TPageCut& cut : tile.Cuts) {
        painter.drawEllipse(QPointF(cut.CentreX, cut.CentreY), cut.Radius, cut.Radius);
    }
}

// Without shaping a PDF's or a printout's text holds no ligature glyphs ("ff" as one), so that a
// viewer's search and copy find the words as typed.
QFont UnshapedScaleFont() {
    QFont font = ScaleFont();
    font.setStyleStrategy(
        static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

// The painter's transform and clip for the tile's picture pixels, placed as PaintTileAt says.
void PlaceTile(QPainter& painter, const TVectorTile& tile, QPointF topLeft, double unitsPerInch,
               const std::optional<QRectF>& within = std::nullopt) {
    painter.translate(topLeft);
    const double tileScale = unitsPerInch / tile.Dpi;
    painter.scale(tileScale, tileScale);
    QRectF clip(0, 0, tile.Width, tile.Height);
    if (within) {
        clip &= QRectF((within->topLeft() - topLeft) / tileScale, within->size() / tileScale);
    }
    painter.setClipRect(clip);
}

void PaintPdfPages(QPainter& painter, QPdfWriter& writer, const TVectorDocument& document) {
    const double pageScale = kPointsPerInch / document.UnitsPerInch;
    painter.setFont(UnshapedScaleFont());
    TPdfShapePainter draw(painter, document.TextAsPaths, document.TextAsStrokes);
    for (std::size_t p = 0; p < document.Pages.size(); ++p) {
        if (p > 0 && !writer.newPage()) {
            throw Exception("Cannot start page " + std::to_string(p + 1) + " of the PDF");
        }
        painter.resetTransform();
        painter.scale(pageScale, pageScale);
        const TVectorPageContent& page = document.Pages[p];
        for (const TPlacedTile& placed : page.Tiles) {
            const TVectorTile& tile = *placed.Tile;
            const bool wholePage = IsTheWholePage(document, placed);
            if (!wholePage) {
                // Clipped to its drawing area, as a page of its own would clip it.
                painter.save();
                PlaceTile(painter, tile, QPointF(placed.X, placed.Y), document.UnitsPerInch);
            }
            for (const TPageShape& shape : tile.Shapes) {
                std::visit(draw, shape);
            }
            PaintCuts(painter, tile);
            if (!wholePage) {
                painter.restore();
            }
        }
        if (!page.Marks.empty()) {
            QPen pen(ToQColor(clBlack));
            pen.setWidthF(document.MarkWidth);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            for (const TPageMark& mark : page.Marks) {
                painter.drawLine(QPointF(mark.X1, mark.Y1), QPointF(mark.X2, mark.Y2));
            }
        }
    }
}

std::string PdfDocument(const TVectorDocument& document) {
    const double widthPoints = document.Width * kPointsPerInch / document.UnitsPerInch;
    const double heightPoints = document.Height * kPointsPerInch / document.UnitsPerInch;

    const TPdfWarningWatch watch;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The painter and the writer live on the heap so that a failure can leave them alone: a
    // QPainter destroyed while active ends the PDF in its destructor, which needs memory and,
    // were memory what failed, would throw a second time there and abort the program.
    auto writer = std::make_unique<QPdfWriter>(&buffer);
    writer->setTitle(QString::fromStdString(document.Title));
    writer->setCreator(QString::fromStdString(document.Creator));
    // The device unit is the point; the painter's transform makes its unit the page unit, and
    // each tile's the picture pixel, whatever the dpi, whole or not.
    writer->setResolution(static_cast<int>(kPointsPerInch));
    const QPageSize size(QSizeF(widthPoints, heightPoints), QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    if (!size.isValid() ||
        !writer->setPageLayout(
            QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point))) {
        throw Exception("A PDF page of " + PdfNumber(widthPoints) + " x " +
                        PdfNumber(heightPoints) + " points cannot be made");
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(writer.get())) {
        // A painter that could not start on the device draws nothing, silently.
        throw Exception("Cannot paint the PDF page");
    }
    bool ended = false;
    try {
        PaintPdfPages(*painter, *writer, document);
        ended = painter->end();
    } catch (...) {
        // A failure that went through Qt's own code (built without exceptions) may have left the
        // engine half changed: ending it then can crash, and destroying an active painter ends it.
        // Neither object is touched again; their memory is the price of never aborting.
        static_cast<void>(painter.release());
        static_cast<void>(writer.release());
        throw;
    }
    watch.ThrowAnyFailure();
    if (!ended || buffer.data().isEmpty()) {
        throw Exception("Cannot finish the PDF");
    }
    painter.reset();
    writer.reset();
    std::string pdf = ToStdString(buffer.data());
    // Should a later Qt write the boxes in another form, the pages keep Qt's whole points: the
    // drawing still has its exact scale, only the paper around it may be up to half a point
    // larger.
    FitPdfPageBoxes(pdf, widthPoints, heightPoints);
    return pdf;
}

// The four numbers of the page box that starts at `from` and ends before `to`.
std::optional<std::array<double, 4>> BoxNumbers(const std::string& pdf, std::size_t from,
                                                std::size_t to) {
    const QList<QByteArray> fields =
        QByteArray(pdf.data() + from, static_cast<qsizetype>(to - from)).simplified().split(' ');
    if (fields.size() != 4) {
        return std::nullopt;
    }
    std::array<double, 4> box{};
    for (std::size_t i = 0; i < box.size(); ++i) {
        bool ok = false;
        box[i] = fields[static_cast<qsizetype>(i)].toDouble(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    return box;
}

} // namespace

TVectorTile PaintVectorTile(int width, int height, double dpi, bool textAsPaths,
                            const std::function<void(TCanvas&)>& paint) {
    TPageCanvas canvas(width, height);
    paint(canvas);
    if (textAsPaths) {
        canvas.CutLinesUnderLaterLabelBoxes();
    }
    return {width, height, dpi, canvas.Shapes(), {}};
}

void PaintTileShapes(QPainter& painter, const TVectorTile& tile, bool textAsPaths) {
    painter.save();
    painter.setFont(UnshapedScaleFont());
    TPdfShapePainter draw(painter, textAsPaths);
    for (const TPageShape& shape : tile.Shapes) {
        std::visit(draw, shape);
    }
    painter.restore();
}

void PaintTileAt(QPainter& painter, const TVectorTile& tile, QPointF topLeft, double unitsPerInch,
                 bool textAsPaths, const std::optional<QRectF>& within) {
    painter.save();
    PlaceTile(painter, tile, topLeft, unitsPerInch, within);
    PaintTileShapes(painter, tile, textAsPaths);
    painter.restore();
}

std::string WriteVectorDocument(TVectorFormat format, const TVectorDocument& document) {
    if (document.TextAsStrokes) {
        // A label the stroke font cannot draw fails here, before a PDF's painter is begun: a
        // failure while it paints leaves the painter to leak rather than end it.
        TTextStrokes strokes;
        for (const TVectorPageContent& page : document.Pages) {
            for (const TPlacedTile& placed : page.Tiles) {
                for (const TPageShape& shape : placed.Tile->Shapes) {
                    if (const auto* text = std::get_if<TPageText>(&shape)) {
                        strokes(*text);
                    }
                }
            }
        }
    }
    if (format == TVectorFormat::Svg) {
        if (document.Pages.size() != 1) {
            throw Exception("An SVG holds one page, not " + std::to_string(document.Pages.size()));
        }
        return SvgDocument(document);
    }
    if (document.Pages.empty()) {
        throw Exception("A PDF needs at least one page");
    }
    return PdfDocument(document);
}

bool FitPdfPageBoxes(std::string& pdf, double widthPoints, double heightPoints) {
    static const std::string kKey = "/MediaBox [";
    // Every box, and what it holds: Qt writes the same box for every page of one size.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::optional<std::array<double, 4>> written;
    for (std::size_t at = pdf.find(kKey); at != std::string::npos; at = pdf.find(kKey, at + 1)) {
        const std::size_t from = at + kKey.size();
        const std::size_t to = pdf.find(']', from);
        if (to == std::string::npos) {
            return false;
        }
        const std::optional<std::array<double, 4>> box = BoxNumbers(pdf, from, to);
        if (!box || (*box)[0] != 0 || (*box)[1] != 0 || (written && *box != *written)) {
            return false;
        }
        written = box;
        spans.push_back({from, to});
    }
    if (spans.empty()) {
        return false;
    }
    // The content is drawn downwards from the top of Qt's box; the exact box shares that top.
    const double top = (*written)[3];
    const std::string exact =
        "0 " + PdfNumber(top - heightPoints) + " " + PdfNumber(widthPoints) + " " + PdfNumber(top);
    for (const auto& [from, to] : spans) {
        if (exact.size() > to - from) {
            return false;
        }
    }
    for (const auto& [from, to] : spans) {
        std::string padded = exact;
        padded.append(to - from - exact.size(), ' ');
        pdf.replace(from, to - from, padded);
    }
    return true;
}
