/*
 * Turns one page of canvas calls into the text of an SVG or PDF file. PaintVectorPage lets the
 * caller paint on a recording canvas, then hands the recorded shapes to SvgDocument or to
 * PdfDocument below. The PDF path replays them in recorded order through a QPainter on a
 * QPdfWriter that writes into memory. FitPdfPageBox then edits the finished bytes in place, so it
 * has to run after the writer is done. Both sizes in points come from pixels * 72 / dpi.
 */
#include "app/export/vector_page.h"

#include <array>
#include <cstddef>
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
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include "app/export/page_canvas.h"
#include "app/export/svg_document.h"
#include "errors/exceptions.h"
#include "platform/paint/scale_font.h"

namespace {

constexpr double kPointsPerInch = 72.0;

std::string ToStdString(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A PDF number: fixed point, at most five decimals, no trailing zeros.
std::string PdfNumber(double value) {
    // Five decimals are always written, so there is a point to stop at: 100 becomes "100.00000",
    // then "100." and "100", keeping its own zeros.
    QByteArray text = QByteArray::number(value, 'f', 5);
    while (text.endsWith('0')) {
        text.chop(1);
    }
    if (text.endsWith('.')) {
        text.chop(1);
    }
    // A tiny negative such as -0.000001 rounds to "-0.00000" and is stripped to "-0".
    if (text == "-0") {
        text = "0";
    }
    return ToStdString(text);
}

// Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8000 gives 255, 128, 0.
QColor ToQColor(TColor color) {
    return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

QPen BlackPen(int width) {
    QPen pen(ToQColor(clBlack));
    pen.setWidth(width);
    // A flat cap ends the line exactly at its end points; Qt's default square cap would lengthen
    // it by half the pen width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Draws the shapes in picture pixels on a painter whose transform maps them onto the page.
class TPdfShapePainter {
public:
    TPdfShapePainter(QPainter& painter, bool textAsPaths)
        : painter_(painter), textAsPaths_(textAsPaths) {}

    // std::visit picks the overload by the shape's type, so a new alternative in TPageShape needs
    // an overload here.
    void operator()(const TPageFill& fill) {
        const TRect& r = fill.Rect;
        painter_.fillRect(QRectF(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top),
                          ToQColor(fill.Color));
    }
    void operator()(const TPageEllipse& e) {
        painter_.setPen(BlackPen(e.PenWidth));
        painter_.setBrush(ToQColor(e.Fill));
        painter_.drawEllipse(QPointF(e.CentreX, e.CentreY), e.RadiusX, e.RadiusY);
    }
    void operator()(const TPageLine& line) {
        painter_.setPen(BlackPen(line.PenWidth));
        painter_.drawLine(QPointF(line.X1, line.Y1), QPointF(line.X2, line.Y2));
    }
    void operator()(const TPageText& text) {
        if (textAsPaths_) {
            painter_.fillPath(TextOutlines(text), ToQColor(text.Color));
            return;
        }
        // drawText takes its colour from the pen and its font from the painter, which PdfDocument
        // sets before the first shape. The y coordinate is the baseline, not the top of the text.
        painter_.setPen(ToQColor(text.Color));
        painter_.drawText(QPointF(text.X, text.Baseline), QString::fromStdString(text.Text));
    }

private:
    QPainter& painter_;
    bool textAsPaths_;
};

std::string PdfDocument(const TVectorPage& page, const std::vector<TPageShape>& shapes) {
    const double widthPoints = page.Width * kPointsPerInch / page.Dpi;
    const double heightPoints = page.Height * kPointsPerInch / page.Dpi;

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the writer's life before the buffer is read, so the bytes below are
        // the finished document.
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromStdString(page.Title));
        writer.setCreator(QString::fromStdString(page.Creator));
        // The device unit is the point; the painter's transform makes its unit the picture pixel,
        // whatever the dpi, whole or not.
        writer.setResolution(static_cast<int>(kPointsPerInch));
        // ExactMatch keeps the size as computed; a looser match could swap it for a nearby
        // standard paper size.
        const QPageSize size(QSizeF(widthPoints, heightPoints), QPageSize::Point, QString(),
                             QPageSize::ExactMatch);
        if (!size.isValid() ||
            !writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                              QPageLayout::Point))) {
            throw Exception("A PDF page of " + std::to_string(page.Width) + " x " +
                            std::to_string(page.Height) + " pixels at " + PdfNumber(page.Dpi) +
                            " dpi cannot be made");
        }
        QPainter painter;
        if (painter.begin(&writer)) {
            // At 96 dpi the factor is 0.75, so a shape at pixel 361 lands at 270.75 points.
            painter.scale(kPointsPerInch / page.Dpi, kPointsPerInch / page.Dpi);
            painter.setFont(ScaleFont());
            TPdfShapePainter draw(painter, page.TextAsPaths);
            for (const TPageShape& shape : shapes) {
                std::visit(draw, shape);
            }
            painter.end();
        }
    }
    if (buffer.data().isEmpty()) {
        // A painter that could not start on the device draws nothing, silently.
        throw Exception("Cannot paint the PDF page");
    }
    std::string pdf = ToStdString(buffer.data());
    // Should a later Qt write the box in another form, the page keeps Qt's whole points: the
    // drawing still has its exact scale, only the paper around it may be up to half a point larger.
    FitPdfPageBox(pdf, widthPoints, heightPoints);
    return pdf;
}

} // namespace

std::string PaintVectorPage(TVectorFormat format, const TVectorPage& page,
                            const std::function<void(TCanvas&)>& paint) {
    TPageCanvas canvas(page.Width, page.Height);
    paint(canvas);
    // Has to follow paint, since it works on the lines and labels already recorded.
    if (page.TextAsPaths) {
        canvas.CutLinesUnderLaterLabelBoxes();
    }
    if (format == TVectorFormat::Svg) {
        return SvgDocument({page.Width, page.Height, page.Dpi, page.Title,
                            "Made with " + page.Creator, page.TextAsPaths},
                           canvas.Shapes());
    }
    return PdfDocument(page, canvas.Shapes());
}

bool FitPdfPageBox(std::string& pdf, double widthPoints, double heightPoints) {
    static const std::string kKey = "/MediaBox [";
    const std::size_t at = pdf.find(kKey);
    // With two boxes it would be unclear which one to change, so a second match is refused just
    // like none. Nothing is written to pdf before the final replace, so each early return leaves
    // it as it was.
    if (at == std::string::npos || pdf.find(kKey, at + 1) != std::string::npos) {
        return false;
    }
    const std::size_t from = at + kKey.size();
    const std::size_t to = pdf.find(']', from);
    if (to == std::string::npos) {
        return false;
    }
    // simplified() folds runs of blanks and trims the ends, so padding between the numbers gives
    // no empty fields.
    const QList<QByteArray> fields =
        QByteArray(pdf.data() + from, static_cast<qsizetype>(to - from)).simplified().split(' ');
    if (fields.size() != 4) {
        return false;
    }
    std::array<double, 4> box{};
    for (std::size_t i = 0; i < box.size(); ++i) {
        bool ok = false;
        box[i] = fields[static_cast<qsizetype>(i)].toDouble(&ok);
        if (!ok) {
            return false;
        }
    }
    if (box[0] != 0 || box[1] != 0) {
        return false;
    }
    // The content is drawn downwards from the top of Qt's box; the exact box shares that top.
    const double top = box[3];
    // For a page of 270.75 x 246.75 points in a box whose top is 247, this gives "0 0.25 270.75
    // 247": the lower edge moves up and the top stays.
    std::string exact =
        "0 " + PdfNumber(top - heightPoints) + " " + PdfNumber(widthPoints) + " " + PdfNumber(top);
    // The new text may only fill the room between the brackets. The example above needs 17
    // characters; a shorter field is refused, a longer one is padded with blanks, which PDF allows
    // between the numbers and the bracket.
    if (exact.size() > to - from) {
        return false;
    }
    exact.append(to - from - exact.size(), ' ');
    pdf.replace(from, to - from, exact);
    return true;
}
