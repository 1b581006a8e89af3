// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Entry texts to the numbers of a scale.

#include <string>

// Text to single precision by the entry grammar. Fails with EConvertError (not a number, or beyond
// the extended range) or EOverflow (too large for a single).
float ConvertScaleNumber(const std::string& text, const std::string& decimalSeparator);
// The same with the decimal separator of the user's locale, read again on every call.
float ConvertScaleNumber(const std::string& text);

// The decimal separator of the user's locale as it stands now; "." where the locale gives none.
std::string LocaleDecimalSeparator();
