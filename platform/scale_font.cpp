/*
 * Picks the first installed of two font families and builds the 11-pixel scale font from it.
 * ScaleFont gets the family from ScaleFontFamily, which keeps the first successful search; a
 * search that throws stores nothing, so the next call tries again.
 */
#include "platform/scale_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include "platform/exceptions.h"

namespace {

constexpr int kPixelSize = 11;
const char* const kPreferredFamily = "MS Sans Serif";
const char* const kPackagedFamily = "DejaVu Sans Condensed"; // Debian: fonts-dejavu-extra

QString FindFamily() {
    const QStringList families = QFontDatabase::families();
    // The order decides when both are installed: the preferred family wins.
    for (const char* family : {kPreferredFamily, kPackagedFamily}) {
        if (families.contains(QString::fromLatin1(family), Qt::CaseInsensitive)) {
            return QString::fromLatin1(family);
        }
    }
    throw Exception(std::string("The font '") + kPackagedFamily +
                    "' is not installed (Debian package fonts-dejavu-extra)");
}

} // namespace

QString ScaleFontFamily() {
    static const QString family = FindFamily();
    return family;
}

QFont ScaleFont() {
    QFont font(ScaleFontFamily());
    font.setPixelSize(kPixelSize);
    font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    font.setStyleStrategy(QFont::NoAntialias);
    // Full hinting snaps every advance to whole pixels, so a text measures the sum of its glyphs.
    font.setHintingPreference(QFont::PreferFullHinting);
    // Kerning would shift pairs of glyphs and break the sum of advances.
    font.setKerning(false);
    return font;
}
