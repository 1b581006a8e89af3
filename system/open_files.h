// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The limit on open files (ulimit -n), named to the user when it is what stopped a run.

#include <optional>
#include <string>

// When the process may open only a few more files, a message that names the limit as what kept it
// from `doing` ("to read the fonts"), and the least limit a run needs: the files the process was
// started with and the few it opens at once; otherwise nothing. Asked after Qt or fontconfig has
// failed: with so few files they fail first, and their own words would send the user elsewhere (a
// font cache to rebuild, a plugin to reinstall).
std::optional<std::string> TooFewOpenFiles(const std::string& doing);
