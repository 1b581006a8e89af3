#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The knobscale developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What ezdxf reads in a DXF file, as JSON for the export's tests.

Reads the file through ezdxf's recover reader, which reports what it had to repair, then audits
the document, and prints: the version, every error and fix of both, the header's units and
extents, the units ezdxf takes the drawing to be in, the extents ezdxf works out from the
entities, the layers with their colours, the model space's entities counted by type, and the
circles, straight lines (polyline pieces apart) and polylines (whether closed, how many
vertices) with their layers. Warnings ezdxf logs while
it reads count as errors too.
"""

import json
import logging
import sys

from ezdxf import bbox, recover


class Warnings(logging.Handler):
    def __init__(self):
        super().__init__(logging.WARNING)
        self.messages = []

    def emit(self, record):
        self.messages.append(record.getMessage())


def main(path):
    warnings = Warnings()
    logging.getLogger("ezdxf").addHandler(warnings)
    doc, recovered = recover.readfile(path)
    audited = doc.audit()
    msp = doc.modelspace()
    counts = {}
    for entity in msp:
        counts[entity.dxftype()] = counts.get(entity.dxftype(), 0) + 1
    circles = [
        {"layer": e.dxf.layer, "x": e.dxf.center.x, "y": e.dxf.center.y, "r": e.dxf.radius}
        for e in msp.query("CIRCLE")
    ]
    lines = [
        {"layer": e.dxf.layer, "x1": e.dxf.start.x, "y1": e.dxf.start.y,
         "x2": e.dxf.end.x, "y2": e.dxf.end.y}
        for e in msp.query("LINE")
    ]
    polylines = [
        {"layer": e.dxf.layer, "closed": bool(e.is_closed), "vertices": len(e)}
        for e in msp.query("POLYLINE LWPOLYLINE")
    ]
    box = bbox.extents(msp)
    header = doc.header
    print(json.dumps({
        "version": doc.dxfversion,
        "errors": [e.message for e in recovered.errors + audited.errors] + warnings.messages,
        "fixes": [e.message for e in recovered.fixes + audited.fixes],
        "insunits": header.get("$INSUNITS"),
        "measurement": header.get("$MEASUREMENT"),
        "units": doc.units,
        "extmin": list(header.get("$EXTMIN", (0, 0, 0)))[:2],
        "extmax": list(header.get("$EXTMAX", (0, 0, 0)))[:2],
        "bbox": [box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y] if box.has_data else [],
        "layers": {layer.dxf.name: layer.dxf.color for layer in doc.layers},
        "counts": counts,
        "circles": circles,
        "lines": lines,
        "polylines": polylines,
    }))


if __name__ == "__main__":
    main(sys.argv[1])
