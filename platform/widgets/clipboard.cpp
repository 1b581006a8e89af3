#include "platform/widgets/clipboard.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void TClipboard::Assign(const QImage& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (picture.isNull()) {
        clipboard->clear();
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    data->setImageData(picture);
    clipboard->setMimeData(data); // the clipboard takes ownership and drops what it held
}

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}
