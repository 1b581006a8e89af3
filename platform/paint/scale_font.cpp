#include "platform/paint/scale_font.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <QTextLine>

#include "errors/exceptions.h"

namespace {

constexpr int kPixelSize = 11;
const char* const kPreferredFamily = "MS Sans Serif";
const char* const kPackagedFamily = "DejaVu Sans Condensed"; // Debian: fonts-dejavu-extra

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
    throw Exception(std::string("The font '") + kPackagedFamily +
                    "' is not installed (Debian package fonts-dejavu-extra)");
}

} // namespace

QString ScaleFontFamily() {
    static const QString family = FindFamily(QString::fromLatin1(kPreferredFamily));
    return family;
}

QFont ScaleFont() {
    // Every redraw asks; the font database is read once.
    static const QFont font = WindowFont(ScaleFontFamily(), kPixelSize);
    return font;
}

QFont WindowFont(const QString& family, int pixelSize) {
    QFont font(FindFamily(family));
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    font.setStyleStrategy(QFont::NoAntialias);
    // Full hinting snaps every advance to whole pixels, so a text measures the sum of its glyphs.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    return font;
}

namespace {

// Enough for every label and caption of every font a program uses; a program that shapes more
// texts than this in one font starts that font's shapings afresh, so the cache stays bounded.
constexpr std::size_t kMostTextsPerFont = 256;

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
    if (!line.isValid()) {
        return shaped; // an empty text has no line and no glyphs
    }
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
    return shaped;
}

struct TFontShapings {
    QFont Font;
    std::map<std::string, TShapedText, std::less<>> Texts;
};

// The fonts shaped so far, each with its texts. A handful of fonts at most: the scale font, and
// the same at another pixel size where a screen asks for it.
std::vector<std::unique_ptr<TFontShapings>>& Shapings() {
    static std::vector<std::unique_ptr<TFontShapings>> shapings;
    return shapings;
}

void ForgetShapings() {
    Shapings().clear();
}

TFontShapings& ShapingsOf(const QFont& font) {
    std::vector<std::unique_ptr<TFontShapings>>& shapings = Shapings();
    for (const std::unique_ptr<TFontShapings>& known : shapings) {
        if (known->Font == font) {
            return *known;
        }
    }
    if (shapings.empty()) {
        // Called as the application object goes, before the fonts do; a later application object
        // starts with an empty cache and registers again.
        qAddPostRoutine(ForgetShapings);
    }
    shapings.push_back(std::make_unique<TFontShapings>(TFontShapings{font, {}}));
    return *shapings.back();
}

} // namespace

TShapedText ShapedText(const QFont& font, const std::string& text) {
    TFontShapings& shapings = ShapingsOf(font);
    const auto found = shapings.Texts.find(text);
    if (found != shapings.Texts.end()) {
        return found->second;
    }
    if (shapings.Texts.size() >= kMostTextsPerFont) {
        shapings.Texts.clear();
    }
    return shapings.Texts.emplace(text, Shape(font, text)).first->second;
}
