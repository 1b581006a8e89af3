// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One scale as a board footprint: a panel designer places it where the knob's shaft goes, and
// the fab prints the scale on the silkscreen. Written in the KiCad 6 footprint format (version
// 20211014), which KiCad 6 and every later version read; KiCad 6 refuses a newer file without a
// word, so nothing of a later syntax may slip in.
//
// The origin is the ring's centre, so the footprint's position is the shaft's. What is engraved
// goes on the front silkscreen: the rings as circles, everything else as straight lines (labels
// are strokes here, outlines would only trace their edges). A cut inside every ring is the
// shaft's hole, an unplated drilled pad with the solder mask opened around it; any other cut is
// the board's edge (Edge.Cuts): the dial as a board of its own. Marks go on the user drawing
// layer, which no fab makes. The footprint is a board graphic: no part to buy or place.

#include <string>
#include <string_view>

#include "output/machine_drawing.h"

inline constexpr const char* kFootprintGenerator = "knobscale";

// The footprint of the drawing's one scale, named `name` (see FootprintNameOf). A drawing of
// several scales is refused: a footprint stands for one knob, placed where its shaft goes.
std::string KicadFootprint(const TMachineDrawing& drawing, const std::string& name);

// The footprint's name for a file: its name without folder and extension, as KiCad names the
// footprints of a library folder by their files. A name KiCad would not take (empty, not UTF-8,
// or holding a control character or one of : \ < > ") is refused, naming the character.
std::string FootprintNameOf(std::string_view path);
