// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint/scale_font.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QStringList>
#include <QTextLayout>
#include <QTextLine>

#include "errors/exceptions.h"

namespace {

constexpr int kPixelSize = 11;
const char* const kPreferredFamily = "MS Sans Serif";
const char* const kPackagedFamily = "DejaVu Sans Condensed"; // Debian: fonts-dejavu-extra
const char* const kPackagedFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";

bool IsInstalled(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QString FindFamily(const QString& wanted) {
    if (IsInstalled(wanted)) {
        return wanted;
    }
    static const bool packagedInstalled = IsInstalled(QString::fromLatin1(kPackagedFamily));
    if (packagedInstalled) {
        return QString::fromLatin1(kPackagedFamily);
    }
    // Fontconfig answers from its cache; a cache left empty or stale (a run out of memory can
    // leave it so) hides fonts that are on the disk, and reinstalling would not help.
    if (QFile::exists(QString::fromLatin1(kPackagedFile))) {
        throw EFontMissing(std::string("The font '") + kPackagedFamily +
                           "' is missing from fontconfig's list although its file " +
                           kPackagedFile +
                           " is installed: its cache may be stale; run "
                           "'fc-cache -f' (as root for the system's cache)");
    }
    throw EFontMissing(std::string("The font '") + kPackagedFamily +
                       "' is not installed (Debian package fonts-dejavu-extra)");
}

} // namespace

QString ScaleFontFamily() {
    static const QString family = FindFamily(QString::fromLatin1(kPreferredFamily));
    return family;
}

QFont ScaleFont(double scale) {
    // Every redraw asks; the font database is read once.
    static const QFont font = WindowFont(ScaleFontFamily(), kPixelSize);
    if (scale == 1.0) {
        return font;
    }
    return WindowFont(ScaleFontFamily(), std::max(qRound(kPixelSize * scale), 1));
}

QFont WindowFont(const QString& family, int pixelSize, TTextSmoothing smoothing) {
    const QFont::StyleStrategy strategy =
        smoothing == TTextSmoothing::Crisp ? QFont::NoAntialias : QFont::PreferAntialias;
    QFont font(FindFamily(family));
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif, strategy);
    font.setStyleStrategy(strategy);
    // Full hinting snaps every advance to whole pixels, so a text measures the sum of its glyphs.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    return font;
}

namespace {

// Enough for every label and caption of every font a program uses; a program that shapes more
// texts than this in one font starts that font's shapings afresh, so the cache stays bounded.
constexpr std::size_t kMostTextsPerFont = 256;

constexpr QRgb kInkWhite = 0xFFFFFFFFu;
constexpr QRgb kInkBlack = 0xFF000000u;

// Draws the glyphs once on a white raster of their own, with the pen a raster canvas paints text
// with, and reads the black pixels back as runs from the cell's top-left. False where anything but
// black and white came out, or the glyphs reached the scratch raster's edge.
bool ReadInk(const QFont& font, const QString& text, TShapedText& shaped) {
    const QRect bounds = QFontMetrics(font).boundingRect(text); // from the baseline's left end
    const int margin = std::max(shaped.Height, 4);
    QImage scratch(bounds.width() + 2 * margin, bounds.height() + 2 * margin, QImage::Format_RGB32);
    if (scratch.isNull()) {
        return false;
    }
    scratch.fill(Qt::white);
    const QPoint baseline(margin - bounds.left(), margin - bounds.top());
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(QColor(Qt::black));
        for (const QGlyphRun& run : shaped.Glyphs) {
            painter.drawGlyphRun(baseline, run);
        }
    }
    const QPoint cellTopLeft = baseline - QPoint(0, shaped.Ascent);
    for (int y = 0; y < scratch.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width();) {
            if (row[x] == kInkWhite) {
                ++x;
                continue;
            }
            const bool edge =
                x == 0 || y == 0 || x == scratch.width() - 1 || y == scratch.height() - 1;
            if (row[x] != kInkBlack || edge) {
                return false;
            }
            const int from = x;
            while (x < scratch.width() && row[x] == kInkBlack) {
                ++x;
            }
            shaped.Ink.push_back({from - cellTopLeft.x(), y - cellTopLeft.y(), x - from});
        }
    }
    return true;
}

TShapedText Shape(const QFont& font, const std::string& text) {
    const QString qtext = QString::fromStdString(text);
    const QFontMetrics metrics(font);
    TShapedText shaped;
    shaped.Width = metrics.horizontalAdvance(qtext);
    shaped.Height = metrics.height();
    shaped.Ascent = metrics.ascent();

    QTextLayout layout(qtext, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
        // The layout places glyphs from its own top-left; move them to the baseline's left end.
        const QPointF baseline(0, line.y() + line.ascent());
        for (QGlyphRun run : layout.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions) {
                position -= baseline;
            }
            run.setPositions(positions);
            shaped.Glyphs.push_back(run);
        }
    }
    shaped.InkKnown = ReadInk(font, qtext, shaped);
    if (!shaped.InkKnown) {
        shaped.Ink.clear();
    }
    return shaped;
}

// The fonts shaped so far. A handful at most: the scale font, and the same at another pixel size
// where a screen asks for it.
std::vector<std::unique_ptr<TTextShapes>>& FontShapes() {
    static std::vector<std::unique_ptr<TTextShapes>> fonts;
    return fonts;
}

void ForgetShapes() {
    FontShapes().clear();
}

} // namespace

const TShapedText& TTextShapes::Of(const std::string& text) {
    const auto found = texts_.find(text);
    if (found != texts_.end()) {
        return found->second;
    }
    if (texts_.size() >= kMostTextsPerFont) {
        texts_.clear();
    }
    return texts_.emplace(text, Shape(font_, text)).first->second;
}

TTextShapes& TextShapesOf(const QFont& font) {
    std::vector<std::unique_ptr<TTextShapes>>& fonts = FontShapes();
    for (const std::unique_ptr<TTextShapes>& known : fonts) {
        if (known->Font() == font) {
            return *known;
        }
    }
    if (fonts.empty()) {
        // Called as the application object goes, before the fonts do; a later application object
        // starts with an empty cache and registers again.
        qAddPostRoutine(ForgetShapes);
    }
    fonts.push_back(std::make_unique<TTextShapes>(font));
    return *fonts.back();
}
