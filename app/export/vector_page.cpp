#include "app/export/vector_page.h"

#include <array>
#include <cstddef>

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QSvgGenerator>

#include "errors/exceptions.h"
#include "platform/paint/painter_canvas.h"

namespace {

constexpr double kPointsPerInch = 72.0;

std::string ToStdString(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Runs the painting on `device`, then hands back what the buffer received. The canvas ends before
// the buffer is read, so the file is complete.
std::string Paint(QPaintDevice* device, QBuffer& buffer, const TVectorPage& page,
                  const std::function<void(TCanvas&)>& paint, const char* what) {
    {
        TPainterCanvas canvas(device, TPainterCanvas::TMode::Vector,
                              TRect{0, 0, page.Width, page.Height});
        paint(canvas);
        canvas.End();
    }
    if (buffer.data().isEmpty()) {
        // A painter that could not start on the device draws nothing, silently.
        throw Exception(std::string("Cannot paint the ") + what + " page");
    }
    return ToStdString(buffer.data());
}

std::string PaintSvg(const TVectorPage& page, const std::function<void(TCanvas&)>& paint) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // The size at the resolution gives the physical width and height; the view box keeps every
    // coordinate in picture pixels.
    generator.setSize(QSize(page.Width, page.Height));
    generator.setViewBox(QRect(0, 0, page.Width, page.Height));
    generator.setResolution(page.Dpi);
    generator.setTitle(QString::fromStdString(page.Title));
    generator.setDescription(QString::fromStdString("Made with " + page.Creator));
    return Paint(&generator, buffer, page, paint, "SVG");
}

std::string PaintPdf(const TVectorPage& page, const std::function<void(TCanvas&)>& paint) {
    const double widthPoints = page.Width * kPointsPerInch / page.Dpi;
    const double heightPoints = page.Height * kPointsPerInch / page.Dpi;

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(QString::fromStdString(page.Title));
    writer.setCreator(QString::fromStdString(page.Creator));
    // One device unit is one picture pixel: the painter's coordinates are the picture's.
    writer.setResolution(page.Dpi);
    const QPageSize size(QSizeF(widthPoints, heightPoints), QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    if (!size.isValid() ||
        !writer.setPageLayout(
            QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point))) {
        throw Exception("A PDF page of " + std::to_string(page.Width) + " x " +
                        std::to_string(page.Height) + " pixels at " + std::to_string(page.Dpi) +
                        " dpi cannot be made");
    }
    std::string pdf = Paint(&writer, buffer, page, paint, "PDF");
    // Should a later Qt write the box in another form, the page keeps Qt's whole points: the
    // drawing still has its exact scale, only the paper around it may be up to half a point larger.
    FitPdfPageBox(pdf, widthPoints, heightPoints);
    return pdf;
}

// A PDF number: fixed point, at most five decimals, no trailing zeros.
std::string PdfNumber(double value) {
    QByteArray text = QByteArray::number(value, 'f', 5);
    while (text.endsWith('0')) {
        text.chop(1);
    }
    if (text.endsWith('.')) {
        text.chop(1);
    }
    if (text == "-0") {
        text = "0";
    }
    return ToStdString(text);
}

} // namespace

std::string PaintVectorPage(TVectorFormat format, const TVectorPage& page,
                            const std::function<void(TCanvas&)>& paint) {
    return format == TVectorFormat::Svg ? PaintSvg(page, paint) : PaintPdf(page, paint);
}

bool FitPdfPageBox(std::string& pdf, double widthPoints, double heightPoints) {
    static const std::string kKey = "/MediaBox [";
    const std::size_t at = pdf.find(kKey);
    if (at == std::string::npos || pdf.find(kKey, at + 1) != std::string::npos) {
        return false;
    }
    const std::size_t from = at + kKey.size();
    const std::size_t to = pdf.find(']', from);
    if (to == std::string::npos) {
        return false;
    }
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
    std::string exact =
        "0 " + PdfNumber(top - heightPoints) + " " + PdfNumber(widthPoints) + " " + PdfNumber(top);
    if (exact.size() > to - from) {
        return false;
    }
    exact.append(to - from - exact.size(), ' ');
    pdf.replace(from, to - from, exact);
    return true;
}
