// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The small files a scale's settings name (a taper measured on the part, a calibration measured on
// the knob): rows of two numbers. They are read where the entry texts become numbers, at every
// redraw, so the window, the export, a sheet and a print read the same file the same way, and the
// scale layer below stays free of files.

#include <string>
#include <utility>
#include <vector>

// Reads `path` (relative to the working folder) as rows of two numbers separated by a comma, a
// semicolon or a tab, with a point as the decimal separator; empty lines and lines starting with
// '#' are skipped, and so is a first line that is not two numbers (a header). Throws Exception
// naming `setting` and the file for a file that cannot be read, is larger than a table of points
// can be, or holds a row that is not two numbers (with its line).
std::vector<std::pair<long double, long double>> ReadPointTableFile(const std::string& path,
                                                                    const std::string& setting);
