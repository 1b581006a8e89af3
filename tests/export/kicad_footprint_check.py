#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The knobscale developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A 30 mm dial's footprint as KiCad 6 reads, draws and checks it.

knobscale-export writes two footprints into a library folder, the dial with the shaft's hole and
the same dial with its edge as well, and the dial as an SVG page. KiCad's own Python module
(Debian's, for Debian's python3) loads the footprints from the library. The first is placed on a
front panel, whose front silkscreen is plotted to Gerber and SVG, whose drill files are written
and which the design rule check checks. What KiCad read and drew is measured: the outer ring's
diameter on both plots, every label's strokes within the box the SVG page gives it, the drilled
hole's size and place, and no DRC violation (with a track laid across the hole, the same check
must find one, so that it is known to look). The second is a board of its own: its edge is the
circle asked for, the silkscreen stays on it, and the check finds nothing.

    kicad_footprint_check.py KNOBSCALE_EXPORT
"""

import math
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

RING_MM = 30.0
HOLE_MM = 6.0
# The largest edge about the ring's centre that the dial's drawing area holds; it crosses the
# labels of the lowest values and the caption, whose silkscreen stops at it.
EDGE_MM = 37.0
PANEL_MM = (200.0, 160.0)
PLACED_AT = (100.0, 80.0)  # mm on the panel, y down
# A circle or a hole on the plot is where it was asked to within KiCad's 1 nm grid and the plot
# formats' 6 decimals; a label's strokes lie in its box, widened by half their pen.
EXACT_MM = 0.001

failures = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures.append(what)
    return ok


def private_environment(folder):
    """KiCad writes its settings, caches and logs under HOME and the XDG folders, and would
    open a display if one were named: the test lends it a home of its own and none."""
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "KICAD_CONFIG_HOME", "KICAD6_FOOTPRINT_DIR"):
        os.environ.pop(name, None)
    home = os.path.join(folder, "home")
    os.makedirs(home)
    os.environ["HOME"] = home
    for name, sub in (("XDG_CONFIG_HOME", ".config"), ("XDG_CACHE_HOME", ".cache"),
                      ("XDG_DATA_HOME", ".local/share")):
        os.environ[name] = os.path.join(home, sub)


def export(program, folder, *arguments):
    run = subprocess.run([program, *arguments], cwd=folder, capture_output=True, text=True,
                         env=dict(os.environ, LC_ALL="C.UTF-8"))
    if run.returncode != 0:
        sys.exit("knobscale-export %s failed (%d): %s" % (" ".join(arguments), run.returncode,
                                                         run.stderr))


def label_boxes(svg_path):
    """Each label's box on the SVG page, in mm from the outer ring's centre, y down: the white
    rectangle painted under each <text>."""
    root = ET.parse(svg_path).getroot()
    mm_per_unit = float(root.get("width").removesuffix("mm")) / float(
        root.get("viewBox").split()[2])
    shapes = [e for e in root.iter() if e.tag.split("}")[-1] in ("rect", "circle", "text")]
    ring = max((e for e in shapes if e.tag.endswith("circle")), key=lambda e: float(e.get("r")))
    cx, cy = float(ring.get("cx")), float(ring.get("cy"))
    check(abs(2 * float(ring.get("r")) * mm_per_unit - RING_MM) < EXACT_MM,
          "the SVG page's outer ring is %g mm across" % RING_MM)
    boxes = {}
    for before, shape in zip(shapes, shapes[1:]):
        if shape.tag.endswith("text") and before.tag.endswith("rect"):
            x, y = float(before.get("x")), float(before.get("y"))
            w, h = float(before.get("width")), float(before.get("height"))
            boxes[shape.text] = ((x - cx) * mm_per_unit, (y - cy) * mm_per_unit,
                                 (x + w - cx) * mm_per_unit, (y + h - cy) * mm_per_unit)
    return boxes


def gerber_shapes(path):
    """The strokes and arcs of a Gerber file from KiCad (mm, %FSLAX46Y46%), in board mm with y
    down again: segments as ((x1, y1), (x2, y2), width), arcs as (centre, radius, width)."""
    text = open(path).read()
    check("%MOMM*%" in text and "%FSLAX46Y46*%" in text, "the Gerber plot is in mm with 6 decimals")
    apertures = {m.group(1): float(m.group(2))
                 for m in re.finditer(r"%ADD(\d+)C,([0-9.]+)\*%", text)}
    segments, arcs = [], []
    x = y = 0.0
    width = 0.0
    for m in re.finditer(r"(?:G0?([123])\*?)?(?:X(-?\d+))?(?:Y(-?\d+))?(?:I(-?\d+))?(?:J(-?\d+))?"
                         r"D0?(\d+)\*", text):
        mode, gx, gy, gi, gj, d = m.groups()
        if int(d) >= 10:
            width = apertures.get(d, 0.0)
            continue
        nx = int(gx) / 1e6 if gx is not None else x
        ny = -int(gy) / 1e6 if gy is not None else y
        if d == "1":
            if gi is not None or gj is not None:
                i = int(gi or 0) / 1e6
                j = -int(gj or 0) / 1e6
                arcs.append(((x + i, y + j), math.hypot(i, j), width))
            else:
                segments.append(((x, y), (nx, ny), width))
        x, y = nx, ny
    return segments, arcs


def svg_plot_circles(path):
    """The circles of KiCad's SVG plot, in mm on the board: (cx, cy, r)."""
    root = ET.parse(path).getroot()
    mm_per_unit = float(root.get("width").removesuffix("cm")) * 10 / float(
        root.get("viewBox").split()[2])
    return [(float(e.get("cx")) * mm_per_unit, float(e.get("cy")) * mm_per_unit,
             float(e.get("r")) * mm_per_unit)
            for e in root.iter() if e.tag.split("}")[-1] == "circle"]


def plot_silkscreen(board, folder, name):
    """The board's front silkscreen as KiCad plots it to Gerber and to SVG: their paths."""
    controller = pcbnew.PLOT_CONTROLLER(board)
    options = controller.GetPlotOptions()
    options.SetOutputDirectory(folder)
    options.SetPlotFrameRef(False)
    options.SetAutoScale(False)
    options.SetScale(1)
    options.SetMirror(False)
    options.SetUseAuxOrigin(False)
    controller.SetLayer(pcbnew.F_SilkS)
    written = {}
    for kind, suffix in ((pcbnew.PLOT_FORMAT_GERBER, "gerber"), (pcbnew.PLOT_FORMAT_SVG, "svg")):
        controller.OpenPlotfile(name + "-silk-" + suffix, kind, "front silkscreen")
        check(controller.PlotLayer(), "KiCad plots the front silkscreen of %s as %s" %
              (name, suffix))
        written[suffix] = controller.GetPlotFileName()
    controller.ClosePlot()
    return written


def violations(board, report):
    check(pcbnew.WriteDRCReport(board, report, pcbnew.EDA_UNITS_MILLIMETRES, True),
          "KiCad writes the DRC report " + os.path.basename(report))
    text = open(report).read()
    found = re.search(r"\*\* Found (\d+) DRC violations \*\*", text)
    if found and found.group(1) != "0":
        print(text)
    return int(found.group(1)) if found else None


def placed(footprint, folder, name, panel):
    """A board holding the footprint at PLACED_AT, inside a rectangular panel's edge if asked,
    as KiCad saves and loads it again."""
    board = pcbnew.BOARD()
    if panel:
        edge = pcbnew.PCB_SHAPE(board)
        edge.SetShape(pcbnew.SHAPE_T_RECT)
        edge.SetStart(pcbnew.wxPointMM(0, 0))
        edge.SetEnd(pcbnew.wxPointMM(*PANEL_MM))
        edge.SetLayer(pcbnew.Edge_Cuts)
        edge.SetWidth(pcbnew.FromMM(0.1))
        board.Add(edge)
    board.Add(footprint)
    footprint.SetPosition(pcbnew.wxPointMM(*PLACED_AT))
    path = os.path.join(folder, name + ".kicad_pcb")
    pcbnew.SaveBoard(path, board)
    return pcbnew.LoadBoard(path)


def load(library, name):
    # FootprintLoad gives None, and says nothing, for a file it could not read.
    footprint = pcbnew.FootprintLoad(library, name)
    if not check(footprint is not None, "KiCad loads the footprint %s from its library" % name):
        sys.exit("%d check(s) failed" % len(failures))
    check(footprint.GetFPID().GetLibItemName() == name, "it is named by its file")
    wanted = pcbnew.FP_BOARD_ONLY | pcbnew.FP_EXCLUDE_FROM_POS_FILES | pcbnew.FP_EXCLUDE_FROM_BOM
    check(footprint.GetAttributes() == wanted,
          "board only, not in the BOM or the position files (%d)" % footprint.GetAttributes())
    pads = list(footprint.Pads())
    if check(len(pads) == 1, "one pad, the shaft's hole (%d)" % len(pads)):
        pad = pads[0]
        check(pad.GetAttribute() == pcbnew.PAD_ATTRIB_NPTH, "the hole is unplated")
        check(abs(pcbnew.ToMM(pad.GetDrillSize().x) - HOLE_MM) < EXACT_MM and
              pad.GetDrillSize().x == pad.GetDrillSize().y, "the drill is %g mm" % HOLE_MM)
        check(pad.IsOnLayer(pcbnew.F_Mask) and pad.IsOnLayer(pcbnew.B_Mask),
              "the solder mask is opened over the hole on both sides")
    return footprint


def main():
    global pcbnew
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="knobscale-kicad.") as folder:
        private_environment(folder)
        import pcbnew  # after the environment: it reads its settings' folders when loaded

        check(pcbnew.Version().startswith("6."), "KiCad's Python module is KiCad 6 (%s)" %
              pcbnew.Version())
        library = os.path.join(folder, "knobs.pretty")
        os.makedirs(library)
        dial = ["--ring-diameter", "%gmm" % RING_MM]
        export(program, folder, *dial, "-o", "dial.svg")
        export(program, folder, *dial, "--hole", "%gmm" % HOLE_MM, "-o",
               os.path.join(library, "dial30.kicad_mod"))
        export(program, folder, *dial, "--hole", "%gmm" % HOLE_MM, "--outline", "%gmm" % EDGE_MM,
               "-o", os.path.join(library, "disc30.kicad_mod"))
        boxes = label_boxes(os.path.join(folder, "dial.svg"))
        check(len(boxes) >= 10, "the SVG page has the labels' boxes (%d)" % len(boxes))
        centre = PLACED_AT

        # The dial on a front panel.
        footprint = load(library, "dial30")
        check(not any(item.GetLayerName() == "Edge.Cuts" for item in footprint.GraphicalItems()),
              "without an edge asked for, the footprint has none")
        board = placed(footprint, folder, "panel", True)
        written = plot_silkscreen(board, os.path.join(folder, "plots"), "panel")
        segments, arcs = gerber_shapes(written["gerber"])
        rings = sorted(r for (c, r, w) in arcs if math.dist(c, centre) < EXACT_MM)
        check(len(rings) == 2 and abs(2 * rings[-1] - RING_MM) < EXACT_MM,
              "the Gerber plot draws two rings around the footprint's place, the outer one "
              "%g mm across: %s" % (RING_MM, [round(2 * r, 4) for r in rings]))
        circles = svg_plot_circles(written["svg"])
        outer = max((r for (x, y, r) in circles if math.dist((x, y), centre) < 0.01), default=0)
        check(abs(2 * outer - RING_MM) < 0.01,
              "the SVG plot's outer ring is %g mm across: %g" % (RING_MM, 2 * outer))
        for label, (left, top, right, bottom) in sorted(boxes.items()):
            inside = []
            for (a, b, w) in segments:
                pad = w / 2 + EXACT_MM
                if all(left - pad <= p[0] - centre[0] <= right + pad and
                       top - pad <= p[1] - centre[1] <= bottom + pad for p in (a, b)):
                    inside.append((a, b))
            xs = [p[0] - centre[0] for s in inside for p in s]
            ys = [p[1] - centre[1] for s in inside for p in s]
            check(len(inside) >= 2 and max(ys) - min(ys) > (bottom - top) / 3 and
                  abs((min(xs) + max(xs)) / 2 - (left + right) / 2) < (right - left) / 4,
                  "label %s is drawn in strokes within its box, centred across it" % label)

        writer = pcbnew.EXCELLON_WRITER(board)
        writer.SetOptions(False, False, pcbnew.wxPoint(0, 0), False)
        writer.SetFormat(True)
        writer.CreateDrillandMapFilesSet(os.path.join(folder, "plots"), True, False)
        drill = open(os.path.join(folder, "plots", "panel-NPTH.drl")).read()
        tools = dict(re.findall(r"^(T\d+)C([0-9.]+)$", drill, re.M))
        hits = re.findall(r"^X(-?[0-9.]+)Y(-?[0-9.]+)$", drill, re.M)
        check(list(tools.values()) == ["%.3f" % HOLE_MM] and len(hits) == 1 and
              math.dist((float(hits[0][0]), -float(hits[0][1])), centre) < EXACT_MM,
              "the drill file has one %g mm hole at the footprint's place: %s %s" %
              (HOLE_MM, tools, hits))

        check(violations(board, os.path.join(folder, "panel.rpt")) == 0,
              "the design rule check finds no violation on the panel")
        track = pcbnew.PCB_TRACK(board)
        track.SetStart(pcbnew.wxPointMM(centre[0] - 5, centre[1]))
        track.SetEnd(pcbnew.wxPointMM(centre[0] + 5, centre[1]))
        track.SetWidth(pcbnew.FromMM(0.25))
        track.SetLayer(pcbnew.F_Cu)
        board.Add(track)
        count = violations(board, os.path.join(folder, "crossed.rpt"))
        check(count is not None and count > 0,
              "with a track across the hole the check finds it (%s)" % count)

        # The dial as a board of its own, cut round.
        disc = load(library, "disc30")
        edges = [item for item in disc.GraphicalItems() if item.GetLayerName() == "Edge.Cuts"]
        check(len(edges) == 1 and edges[0].GetShape() == pcbnew.SHAPE_T_CIRCLE and
              abs(pcbnew.ToMM(edges[0].GetRadius()) - EDGE_MM / 2) < EXACT_MM,
              "the dial's edge is one circle of %g mm on Edge.Cuts" % EDGE_MM)
        board = placed(disc, folder, "disc", False)
        check(violations(board, os.path.join(folder, "disc.rpt")) == 0,
              "the design rule check finds no violation on the round board")
        written = plot_silkscreen(board, os.path.join(folder, "plots"), "disc")
        segments, arcs = gerber_shapes(written["gerber"])
        inner = EDGE_MM / 2 - pcbnew.ToMM(edges[0].GetWidth()) / 2
        reach = max(math.dist(p, centre) + w / 2 for (a, b, w) in segments for p in (a, b))
        check(inner - 0.5 < reach <= inner,
              "the silkscreen reaches the edge's line and stops there: %.4f mm from the centre, "
              "the line from %.4f mm" % (reach, inner))

    if failures:
        sys.exit("%d check(s) failed" % len(failures))


if __name__ == "__main__":
    main()
