// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/dxf_document.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string_view>

#include "output/fixed_point.h"

namespace {

// The handles of the R2000 file's fixed objects, as AutoCAD numbers them in a new drawing; the
// entities' handles follow from kFirstFreeHandle on.
enum THandle : unsigned {
    kBlockRecordTable = 0x1,
    kLayerTable = 0x2,
    kStyleTable = 0x3,
    kLtypeTable = 0x5,
    kViewTable = 0x6,
    kUcsTable = 0x7,
    kVportTable = 0x8,
    kAppidTable = 0x9,
    kDimstyleTable = 0xA,
    kRootDictionary = 0xC,
    kGroupDictionary = 0xD,
    kLayoutDictionary = 0x1A,
    kModelSpaceRecord = 0x1F,
    kPaperSpaceRecord = 0x1B,
    kModelSpaceLayout = 0x22,
    kPaperSpaceLayout = 0x1E,
    // Above the highest fixed handle, 0x22, so the numbers NewHandle counts up from here cannot
    // meet one of them. A fixed object added to the list has to stay below it.
    kFirstFreeHandle = 0x30,
};

// Coordinates to a micrometre's thousandth: exact for every length a user types, and short.
std::string Number(double millimetres) {
    return FixedPointText(millimetres, 6);
}

// Upper-case digits without a prefix, as DXF writes a handle: kLayoutDictionary becomes "1A".
std::string Hex(unsigned handle) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", handle);
    return text;
}

const TDxfLayer& LayerOf(TMachineJob job) {
    for (const TDxfLayer& layer : kDxfLayers) {
        if (layer.Job == job) {
            return layer;
        }
    }
    // A job without a row in the table is drawn on the first layer, ENGRAVE.
    return kDxfLayers[0];
}

// The box around what is drawn, in DXF's frame. It starts inside out, the minimum at plus infinity
// and the maximum at minus infinity, so the first point added sets all four sides, and Empty can
// tell a box without points from one holding a single point, where minimum and maximum are equal.
struct TExtents {
    double MinX = std::numeric_limits<double>::infinity();
    double MinY = std::numeric_limits<double>::infinity();
    double MaxX = -std::numeric_limits<double>::infinity();
    double MaxY = -std::numeric_limits<double>::infinity();

    void Add(double x, double y) {
        MinX = std::min(MinX, x);
        MinY = std::min(MinY, y);
        MaxX = std::max(MaxX, x);
        MaxY = std::max(MaxY, y);
    }
    bool Empty() const { return MinX > MaxX; }
};

// Builds the file as one string, group by group. The small helpers at the top (Group, Coordinate,
// Point, Handle, Subclass) decide what a version gets: Handle and Subclass write nothing for R12,
// so the entity code above them serves both. A writer makes one document, since its handles are
// not counted from the start again, and it keeps a reference to the drawing, which has to outlive
// it.
class TDxfWriter {
public:
    TDxfWriter(const TMachineDrawing& drawing, TDxfVersion version)
        : Drawing(drawing), Modern(version == TDxfVersion::R2000) {}

    std::string Write() {
        // The header states the next free handle, known once everything else is written.
        Tables();
        Blocks();
        Entities();
        if (Modern) {
            Objects();
        }
        Group(0, "EOF");
        // The body is set aside because Header appends to Out like every other step, and its text
        // belongs in front. The clear is needed: a string moved from may hold anything.
        std::string body = std::move(Out);
        Out.clear();
        Header();
        if (Modern) {
            Section("CLASSES");
            EndSection();
        }
        return Out + body;
    }

private:
    const TMachineDrawing& Drawing;
    const bool Modern; // R2000: handles, owners and subclass markers
    std::string Out;
    // Also counts on for R12, where the numbers are handed out but not written.
    unsigned NextHandle = kFirstFreeHandle;

    // A group is two lines, the code right-aligned to three columns and then the value: Group(0,
    // "EOF") writes "  0" and "EOF". The buffer has room for a code of six digits.
    void Group(int code, std::string_view value) {
        char text[8];
        std::snprintf(text, sizeof text, "%3d\n", code);
        Out.append(text).append(value).append("\n");
    }
    void Group(int code, int value) { Group(code, std::to_string(value)); }
    // For every measure, even a zero: a double given straight to Group would choose the int
    // overload and lose its fraction.
    void Coordinate(int code, double value) { Group(code, Number(value)); }
    // A point of the page in DXF's frame: y up from the page's bottom edge, z 0; and the same
    // without z, as a lightweight polyline's vertices are written.
    void Point(int code, const TMachinePoint& p) {
        Coordinate(code, p.X);
        // Turns the page over: on a page 100 mm high, a point 30 mm below the top edge is written
        // as y 70. The point {0, Drawing.Height} therefore comes out as the origin, which is how
        // the callers below ask for it. The codes step by ten, so 11 gives 11, 21 and 31.
        Coordinate(code + 10, Drawing.Height - p.Y);
        Coordinate(code + 20, 0);
    }
    void PlanePoint(int code, const TMachinePoint& p) {
        Coordinate(code, p.X);
        Coordinate(code + 10, Drawing.Height - p.Y);
    }

    // The handle, the owner and the subclass markers of an R2000 object; nothing in R12.
    void Handle(unsigned handle, unsigned owner) {
        if (Modern) {
            Group(5, Hex(handle));
            Group(330, Hex(owner));
        }
    }
    // Each call uses a number up, so it is called once for each object written.
    unsigned NewHandle() { return NextHandle++; }
    void Subclass(std::string_view marker) {
        // An empty marker stands for an object with no subclass of its own, such as SEQEND.
        if (Modern && !marker.empty()) {
            Group(100, marker);
        }
    }

    void Section(std::string_view name) {
        Group(0, "SECTION");
        Group(2, name);
    }
    void EndSection() { Group(0, "ENDSEC"); }

    TExtents Extents() const {
        TExtents extents;
        for (const TMachineCircle& c : Drawing.Circles) {
            // Two opposite corners of the square around the circle are enough. Centre (20, 30) and
            // radius 10 on a page 100 high add (10, 60) and (30, 80).
            extents.Add(c.Centre.X - c.Radius, Drawing.Height - c.Centre.Y - c.Radius);
            extents.Add(c.Centre.X + c.Radius, Drawing.Height - c.Centre.Y + c.Radius);
        }
        for (const TMachinePath& path : Drawing.Paths) {
            // The same test as in Entities, so a path that is not written does not widen the
            // extents either.
            if (path.Points.size() < 2) {
                continue;
            }
            for (const TMachinePoint& p : path.Points) {
                extents.Add(p.X, Drawing.Height - p.Y);
            }
        }
        if (extents.Empty()) {
            // Nothing drawn: the page is all there is.
            extents.Add(0, 0);
            extents.Add(Drawing.Width, Drawing.Height);
        }
        return extents;
    }

    void Header() {
        Section("HEADER");
        Group(9, "$ACADVER");
        // The format's own codes for R2000 and R12.
        Group(1, Modern ? "AC1015" : "AC1009");
        if (Modern) {
            Group(9, "$HANDSEED");
            // Has to be greater than every handle in the file, which holds only because Write
            // calls Header after the last NewHandle.
            Group(5, Hex(NextHandle));
        }
        Group(9, "$INSBASE");
        Point(10, {0, Drawing.Height});
        const TExtents extents = Extents();
        Group(9, "$EXTMIN");
        Coordinate(10, extents.MinX);
        Coordinate(20, extents.MinY);
        Coordinate(30, 0);
        Group(9, "$EXTMAX");
        Coordinate(10, extents.MaxX);
        Coordinate(20, extents.MaxY);
        Coordinate(30, 0);
        // The limits are the whole page, whereas the extents above hug what is drawn.
        Group(9, "$LIMMIN");
        Coordinate(10, 0);
        Coordinate(20, 0);
        Group(9, "$LIMMAX");
        Coordinate(10, Drawing.Width);
        Coordinate(20, Drawing.Height);
        Group(9, "$INSUNITS");
        Group(70, 4); // millimetres
        Group(9, "$MEASUREMENT");
        Group(70, 1); // metric
        EndSection();
    }

    // Opens a table; the caller writes the entries and then EndTable. `entries` is stated before
    // them, so it must be kept equal to the number of entries that follow. Owner 0 means that no
    // object owns the table.
    void Table(std::string_view name, unsigned handle, int entries) {
        Group(0, "TABLE");
        Group(2, name);
        Handle(handle, 0);
        Subclass("AcDbSymbolTable");
        Group(70, entries);
    }
    void EndTable() { Group(0, "ENDTAB"); }
    // The common start of an entry whose handle nothing else refers to. Block records do not use
    // it, because blocks and layouts point to them by fixed handles.
    void TableEntry(std::string_view type, unsigned table, std::string_view subclass) {
        Group(0, type);
        Handle(NewHandle(), table);
        Subclass("AcDbSymbolTableRecord");
        Subclass(subclass);
    }

    void LineType(std::string_view name, std::string_view description) {
        TableEntry("LTYPE", kLtypeTable, "AcDbLinetypeTableRecord");
        Group(2, name);
        Group(70, 0);
        Group(3, description);
        Group(72, 65);
        Group(73, 0);
        Coordinate(40, 0);
    }

    // Refers to its line type by name, so CONTINUOUS is defined in the LTYPE table of both
    // versions, ahead of the layers.
    void Layer(std::string_view name, int colour) {
        TableEntry("LAYER", kLayerTable, "AcDbLayerTableRecord");
        Group(2, name);
        Group(70, 0);
        Group(62, colour);
        Group(6, "CONTINUOUS");
    }

    void Tables() {
        Section("TABLES");
        if (Modern) {
            Table("VPORT", kVportTable, 0);
            EndTable();
        }
        // R2000 readers expect the line types an entity's colour and type can defer to.
        Table("LTYPE", kLtypeTable, Modern ? 3 : 1);
        if (Modern) {
            LineType("BYBLOCK", "");
            LineType("BYLAYER", "");
        }
        LineType("CONTINUOUS", "Solid line");
        EndTable();
        // One more than the table's rows for layer "0", which the blocks lie on: three jobs make
        // 4.
        Table("LAYER", kLayerTable, static_cast<int>(std::size(kDxfLayers)) + 1);
        Layer("0", 7);
        for (const TDxfLayer& layer : kDxfLayers) {
            Layer(layer.Name, layer.Colour);
        }
        EndTable();
        if (Modern) {
            Table("STYLE", kStyleTable, 1);
            TableEntry("STYLE", kStyleTable, "AcDbTextStyleTableRecord");
            Group(2, "STANDARD");
            Group(70, 0);
            Coordinate(40, 0);
            Coordinate(41, 1);
            Coordinate(50, 0);
            Group(71, 0);
            Coordinate(42, 2.5);
            Group(3, "txt");
            Group(4, "");
            EndTable();
            Table("VIEW", kViewTable, 0);
            EndTable();
            Table("UCS", kUcsTable, 0);
            EndTable();
            Table("APPID", kAppidTable, 1);
            TableEntry("APPID", kAppidTable, "AcDbRegAppTableRecord");
            Group(2, "ACAD");
            Group(70, 0);
            EndTable();
            Table("DIMSTYLE", kDimstyleTable, 0);
            // This table has a second marker of its own, which comes after the count and so cannot
            // be written by Table.
            Subclass("AcDbDimStyleTable");
            EndTable();
            Table("BLOCK_RECORD", kBlockRecordTable, 2);
            BlockRecord("*MODEL_SPACE", kModelSpaceRecord, kModelSpaceLayout);
            BlockRecord("*PAPER_SPACE", kPaperSpaceRecord, kPaperSpaceLayout);
            EndTable();
        }
        EndSection();
    }

    // The record and its layout point at each other: group 340 here names the layout, and the last
    // group of Layout names the record. For model space that is 1F to 22 and back, so the pairs
    // given here and in Objects must agree.
    void BlockRecord(std::string_view name, unsigned handle, unsigned layout) {
        Group(0, "BLOCK_RECORD");
        Handle(handle, kBlockRecordTable);
        Subclass("AcDbSymbolTableRecord");
        Subclass("AcDbBlockTableRecord");
        Group(2, name);
        Group(340, Hex(layout));
    }

    // Begins and ends a block with nothing between: the drawing itself stands in the ENTITIES
    // section and belongs to model space through its owner handle. The beginning and the end are
    // objects with a handle each.
    void Block(std::string_view name, unsigned record, bool paper) {
        Group(0, "BLOCK");
        Handle(NewHandle(), record);
        Subclass("AcDbEntity");
        if (paper) {
            Group(67, 1);
        }
        Group(8, "0");
        Subclass("AcDbBlockBegin");
        Group(2, name);
        Group(70, 0);
        Point(10, {0, Drawing.Height});
        Group(3, name);
        Group(1, "");
        Group(0, "ENDBLK");
        Handle(NewHandle(), record);
        Subclass("AcDbEntity");
        if (paper) {
            Group(67, 1);
        }
        Group(8, "0");
        Subclass("AcDbBlockEnd");
    }

    // R12 gets the section too, but empty.
    void Blocks() {
        Section("BLOCKS");
        if (Modern) {
            Block("*MODEL_SPACE", kModelSpaceRecord, false);
            Block("*PAPER_SPACE", kPaperSpaceRecord, true);
        }
        EndSection();
    }

    // The groups all entities share, in the order R2000 wants them: the layer belongs under the
    // AcDbEntity marker, the shape's own groups under `subclass`, which the caller writes next. No
    // colour is given, so an entity takes its layer's.
    void EntityStart(std::string_view type, TMachineJob job, std::string_view subclass) {
        Group(0, type);
        Handle(NewHandle(), kModelSpaceRecord);
        Subclass("AcDbEntity");
        Group(8, LayerOf(job).Name);
        Subclass(subclass);
    }

    void Circle(const TMachineCircle& circle) {
        EntityStart("CIRCLE", circle.Job, "AcDbCircle");
        Point(10, circle.Centre);
        Coordinate(40, circle.Radius);
    }

    // Reads two points without a check; Entities sends it only paths that have exactly two.
    void Line(const TMachinePath& path) {
        EntityStart("LINE", path.Job, "AcDbLine");
        Point(10, path.Points[0]);
        Point(11, path.Points[1]);
    }

    void LightPolyline(const TMachinePath& path) {
        EntityStart("LWPOLYLINE", path.Job, "AcDbPolyline");
        // The reader is told the number of vertices beforehand, so it has to match the loop below.
        // The closing side is the flag in group 70; the first point is not repeated for it.
        Group(90, static_cast<int>(path.Points.size()));
        Group(70, path.Closed ? 1 : 0);
        for (const TMachinePoint& p : path.Points) {
            PlanePoint(10, p);
        }
    }

    // R12's polyline: a header entity, its vertices, and the end of the sequence.
    void Polyline(const TMachinePath& path) {
        EntityStart("POLYLINE", path.Job, "AcDb2dPolyline");
        // Announces that VERTEX entities follow, up to SEQEND. The point after it is only a
        // placeholder at the origin; the real coordinates are in the vertices.
        Group(66, 1);
        Point(10, {0, Drawing.Height});
        Group(70, path.Closed ? 1 : 0);
        for (const TMachinePoint& p : path.Points) {
            EntityStart("VERTEX", path.Job, "AcDbVertex");
            Point(10, p);
        }
        EntityStart("SEQEND", path.Job, "");
    }

    void Entities() {
        Section("ENTITIES");
        for (const TMachineCircle& circle : Drawing.Circles) {
            Circle(circle);
        }
        for (const TMachinePath& path : Drawing.Paths) {
            if (path.Points.size() < 2) {
                continue;
            }
            // A closed path of two points still goes to a polyline, as a LINE has no flag for
            // being closed.
            if (path.Points.size() == 2 && !path.Closed) {
                Line(path);
            } else if (Modern) {
                LightPolyline(path);
            } else {
                Polyline(path);
            }
        }
        EndSection();
    }

    // Writes only the start. The entries, a name in group 3 and a handle in group 350, belong to
    // the dictionary opened last, so the caller adds them before it begins another object.
    void Dictionary(unsigned handle, unsigned owner) {
        Group(0, "DICTIONARY");
        Handle(handle, owner);
        Subclass("AcDbDictionary");
        Group(281, 1);
    }

    void Objects() {
        Section("OBJECTS");
        // The root comes first in the section, where readers look for it, and leads to the two
        // others by name. The group dictionary stays empty.
        Dictionary(kRootDictionary, 0);
        Group(3, "ACAD_GROUP");
        Group(350, Hex(kGroupDictionary));
        Group(3, "ACAD_LAYOUT");
        Group(350, Hex(kLayoutDictionary));
        Dictionary(kGroupDictionary, kRootDictionary);
        Dictionary(kLayoutDictionary, kRootDictionary);
        Group(3, "Layout1");
        Group(350, Hex(kPaperSpaceLayout));
        Group(3, "Model");
        Group(350, Hex(kModelSpaceLayout));
        // Each layout uses the handle its dictionary has just listed under the same name.
        Layout("Model", kModelSpaceLayout, kModelSpaceRecord, 0);
        Layout("Layout1", kPaperSpaceLayout, kPaperSpaceRecord, 1);
        EndSection();
    }

    // One layout object in two parts, the plot settings and then the layout proper. Codes 1 and 70
    // occur in both with different meanings, and the marker before them tells which is meant, so a
    // group must not be moved across the AcDbLayout marker.
    void Layout(std::string_view name, unsigned handle, unsigned record, int order) {
        Group(0, "LAYOUT");
        Handle(handle, kLayoutDictionary);
        Group(100, "AcDbPlotSettings");
        Group(1, "");
        Group(4, "");
        Group(6, "");
        Coordinate(40, 0);
        Coordinate(41, 0);
        Coordinate(42, 0);
        Coordinate(43, 0);
        Coordinate(44, 0);
        Coordinate(45, 0);
        Coordinate(46, 0);
        Coordinate(47, 0);
        Coordinate(48, 0);
        Coordinate(49, 0);
        Coordinate(140, 0);
        Coordinate(141, 0);
        Coordinate(142, 1);
        Coordinate(143, 1);
        Group(70, 688);
        Group(72, 1); // millimetres
        Group(73, 0);
        Group(74, 5);
        Group(7, "");
        Group(75, 16);
        Coordinate(147, 1);
        Coordinate(148, 0);
        Coordinate(149, 0);
        Group(100, "AcDbLayout");
        Group(1, name);
        Group(70, 1);
        Group(71, order);
        Coordinate(10, 0);
        Coordinate(20, 0);
        // The page's size closes the limits here, and the extents at groups 15 and 25: a layout
        // gives the whole page for both, not the drawn box of the header.
        Coordinate(11, Drawing.Width);
        Coordinate(21, Drawing.Height);
        Coordinate(12, 0);
        Coordinate(22, 0);
        Coordinate(32, 0);
        Coordinate(14, 0);
        Coordinate(24, 0);
        Coordinate(34, 0);
        Coordinate(15, Drawing.Width);
        Coordinate(25, Drawing.Height);
        Coordinate(35, 0);
        Coordinate(146, 0);
        Coordinate(13, 0);
        Coordinate(23, 0);
        Coordinate(33, 0);
        // The directions of the x axis, (1, 0, 0), and of the y axis, (0, 1, 0): a frame that is
        // not rotated.
        Coordinate(16, 1);
        Coordinate(26, 0);
        Coordinate(36, 0);
        Coordinate(17, 0);
        Coordinate(27, 1);
        Coordinate(37, 0);
        Group(76, 0);
        Group(330, Hex(record));
    }
};

} // namespace

// A new writer for each call, so handles start at 30 again, and its reference to the drawing ends
// with the call.
std::string DxfDocument(const TMachineDrawing& drawing, TDxfVersion version) {
    return TDxfWriter(drawing, version).Write();
}
