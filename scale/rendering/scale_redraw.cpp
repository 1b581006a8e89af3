/*
 * Draws one scale into a new bitmap that the caller owns, after telling the registered listener,
 * if there is one, the size asked for. The layout follows that size, while the bitmap takes its
 * own from the raster.
 */
#include "scale/rendering/scale_redraw.h"

#include <utility>

#include "scale/rendering/redraw_listener.h"

namespace {

TRedrawListener& Listener() {
    // Made on first use and empty until set; setting an empty function stops the calls.
    static TRedrawListener listener;
    return listener;
}

} // namespace

void SetRedrawListener(TRedrawListener listener) {
    Listener() = std::move(listener);
}

std::unique_ptr<TBitmap> RedrawScale(int width, int height, const TScaleEntries& entries,
                                     TRasterSize raster, const TRect& pictureArea,
                                     double fontScale) {
    if (Listener()) {
        Listener()(width, height);
    }
    const TScaleLayout layout = ComputeScaleLayout(width, height);
    const float potAngle = ConvertScaleNumber(entries.PotAngle);

    auto bitmap = std::make_unique<TBitmap>(fontScale);
    bitmap->SetHeight(raster.Height);
    bitmap->SetWidth(raster.Width);
    DrawScale(bitmap->Canvas(), layout, potAngle, entries, pictureArea);
    return bitmap;
}
