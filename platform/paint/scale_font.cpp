/*
 * Builds fonts from a wanted family, with one packaged family as the substitute and an exception
 * when neither is installed. ScaleFont and WindowFont both resolve names through FindFamily, so
 * they share that rule. The scale family and the unscaled font are kept in statics for later
 * calls.
 */
#include "platform/paint/scale_font.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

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
    // Looked up once per process, so a packaged font installed later goes unseen; the wanted
    // family is checked afresh on each call.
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

QFont ScaleFont(double scale) {
    // Every redraw asks; the font database is read once.
    static const QFont font = WindowFont(ScaleFontFamily(), kPixelSize);
    if (scale == 1.0) {
        return font;
    }
    // A scale of 1.25 gives 13.75, rounded to 14 pixels; the floor of 1 keeps a tiny scale from
    // giving size 0, which Qt does not accept.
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
