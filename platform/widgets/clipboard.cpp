/*
 * Offers a picture on the clipboard both as PNG bytes and as Qt image data, so the receiving
 * program can take either form.
 */
#include "platform/widgets/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/paint/png_encoding.h"

void TClipboard::Assign(const QImage& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A null picture empties the clipboard instead of leaving the old content.
    if (picture.isNull()) {
        clipboard->clear();
        return;
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), EncodePng(picture));
    data->setImageData(picture);
    clipboard->setMimeData(data); // the clipboard takes ownership and drops what it held
}

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}
