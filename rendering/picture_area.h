// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The window's picture area is its outer size less these margins, and a redraw's raster takes the
// window's outer size. The window sizes its picture area by them; the export program uses them to
// make the raster the window would have for the same drawing area.
inline constexpr int kPictureAreaMarginX = 166;
inline constexpr int kPictureAreaMarginY = 74;

// The drawing area of the window's first picture, drawn before the window has a size of its own;
// the export program's default drawing area.
inline constexpr int kFirstPictureWidth = 417;
inline constexpr int kFirstPictureHeight = 281;
