// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string_view>

// A number as the settings of a custom scale write it, whatever the locale: a point as the
// decimal separator (a comma separates a list's items), an optional sign and exponent, and an
// optional SI prefix letter (p, n, u, µ, m, k, M, G): "4.7k", "-6", "1e3". Spaces around it are
// allowed.
std::optional<long double> ReadPlainNumber(std::string_view text);

// The text without the spaces and tabs around it, as a setting's text is read.
std::string_view Trimmed(std::string_view text);
