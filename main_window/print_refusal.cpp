// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window/print_refusal.h"

#include <string>

#include <cups/cups.h>

#include "errors/exceptions.h"

void ThrowIfThePrintSystemRefused(const QString& printer) {
    // The statuses below the errors are successes, some with remarks (options ignored or changed).
    if (cupsLastError() < IPP_STATUS_ERROR_BAD_REQUEST) {
        return;
    }
    const char* reason = cupsLastErrorString();
    throw Exception("Cannot print on the printer '" + printer.toStdString() +
                    "': " + (reason != nullptr ? reason : ippErrorString(cupsLastError())));
}
