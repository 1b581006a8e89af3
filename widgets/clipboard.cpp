// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "paint/png_encoding.h"

void TClipboard::Assign(const QImage& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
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
