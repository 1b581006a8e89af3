// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The DXF file read back group by group: the header's units and extents, the layers and their
// colours, every entity where the drawing put it with y turned up, and in R2000 the handles and
// owners that hold the file together.

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/dxf_document.h"

namespace {

struct TGroup {
    int Code;
    std::string Value;
};

// The file as group code and value pairs; a code that is no number fails the test.
std::vector<TGroup> Groups(const std::string& dxf) {
    std::istringstream lines(dxf);
    std::vector<TGroup> groups;
    std::string code, value;
    while (std::getline(lines, code) && std::getline(lines, value)) {
        std::size_t used = 0;
        const int number = std::stoi(code, &used);
        EXPECT_EQ(used, code.size()) << "group code '" << code << "'";
        groups.push_back({number, value});
    }
    EXPECT_FALSE(std::getline(lines, code)) << "a code without its value at the end";
    return groups;
}

// One object of the file: its type (group 0) and every group up to the next object.
struct TObject {
    std::string Section;
    std::string Type;
    std::multimap<int, std::string> Groups;
    std::vector<TGroup> InOrder;

    double Number(int code) const { return std::stod(Groups.find(code)->second); }
    std::string Text(int code) const {
        const auto found = Groups.find(code);
        return found == Groups.end() ? std::string() : found->second;
    }
};

std::vector<TObject> Objects(const std::string& dxf) {
    std::vector<TObject> objects;
    std::string section;
    bool nameNext = false;
    for (const TGroup& g : Groups(dxf)) {
        if (g.Code == 0) {
            if (g.Value == "ENDSEC" || g.Value == "EOF") {
                section.clear();
            }
            objects.push_back({section, g.Value, {}, {}});
            nameNext = g.Value == "SECTION";
            continue;
        }
        if (nameNext && g.Code == 2) {
            section = g.Value;
            objects.back().Section = section;
            nameNext = false;
        }
        EXPECT_FALSE(objects.empty()) << "a group before the first object";
        if (!objects.empty()) {
            objects.back().Groups.insert({g.Code, g.Value});
            objects.back().InOrder.push_back(g);
        }
    }
    return objects;
}

// The header's variables: each name with the groups that follow it.
std::map<std::string, std::vector<TGroup>> Header(const std::vector<TObject>& objects) {
    std::map<std::string, std::vector<TGroup>> header;
    for (const TObject& o : objects) {
        if (o.Type != "SECTION" || o.Section != "HEADER") {
            continue;
        }
        std::string name;
        for (const TGroup& g : o.InOrder) {
            if (g.Code == 9) {
                name = g.Value;
            } else if (!name.empty()) {
                header[name].push_back(g);
            }
        }
    }
    return header;
}

std::vector<TObject> EntitiesOf(const std::vector<TObject>& objects) {
    std::vector<TObject> entities;
    for (const TObject& o : objects) {
        if (o.Section == "ENTITIES" && o.Type != "SECTION") {
            entities.push_back(o);
        }
    }
    return entities;
}

// A page of 100 x 80 mm: a ring and a hole at (50, 40) from the top-left, a tick above the
// centre, an open stroke of three points, a closed cut mark, and two paths that draw nothing.
TMachineDrawing Drawing() {
    TMachineDrawing d;
    d.Width = 100;
    d.Height = 80;
    d.Centres = {{50, 40}};
    d.Circles = {{TMachineJob::Engrave, {50, 40}, 15, 0.25},
                 {TMachineJob::Cut, {50, 40}, 3.175, 0}};
    d.Paths = {{TMachineJob::Engrave, {{50, 25}, {50, 22.5}}, false, 0.25},
               {TMachineJob::Engrave, {{60, 25}, {62, 22}, {64, 25}}, false, 0.25},
               {TMachineJob::Mark, {{1, 1}, {5, 1}, {5, 5}}, true, 0},
               {TMachineJob::Engrave, {{7, 7}}, false, 0.25},
               {TMachineJob::Engrave, {}, true, 0.25}};
    return d;
}

class DxfDocumentTest : public testing::TestWithParam<TDxfVersion> {};

TEST_P(DxfDocumentTest, StatesMillimetresAndTheDrawingsExtents) {
    const auto header = Header(Objects(DxfDocument(Drawing(), GetParam())));
    EXPECT_EQ(header.at("$ACADVER").at(0).Value,
              GetParam() == TDxfVersion::R12 ? "AC1009" : "AC1015");
    EXPECT_EQ(header.at("$INSUNITS").at(0).Code, 70);
    EXPECT_EQ(header.at("$INSUNITS").at(0).Value, "4");
    EXPECT_EQ(header.at("$MEASUREMENT").at(0).Code, 70);
    EXPECT_EQ(header.at("$MEASUREMENT").at(0).Value, "1");
    // The ring reaches 35 to 65 across and 25 to 55 up from the bottom; the tick's top is
    // 22.5 mm from the page's top (57.5 up), the mark's corner 1 mm (79 up), x from 1.
    const auto& min = header.at("$EXTMIN");
    const auto& max = header.at("$EXTMAX");
    ASSERT_EQ(min.size(), 3u);
    ASSERT_EQ(max.size(), 3u);
    EXPECT_DOUBLE_EQ(std::stod(min[0].Value), 1);
    EXPECT_DOUBLE_EQ(std::stod(min[1].Value), 25);
    EXPECT_DOUBLE_EQ(std::stod(max[0].Value), 65);
    EXPECT_DOUBLE_EQ(std::stod(max[1].Value), 79);
}

TEST_P(DxfDocumentTest, PutsEachJobOnItsLayerInItsColour) {
    const std::vector<TObject> objects = Objects(DxfDocument(Drawing(), GetParam()));
    std::map<std::string, int> colours;
    for (const TObject& o : objects) {
        if (o.Type == "LAYER") {
            colours[o.Text(2)] = std::stoi(o.Text(62));
            EXPECT_EQ(o.Text(6), "CONTINUOUS");
        }
    }
    EXPECT_EQ(colours,
              (std::map<std::string, int>{{"0", 7}, {"ENGRAVE", 7}, {"CUT", 1}, {"MARK", 5}}));
    std::vector<std::string> layers;
    for (const TObject& e : EntitiesOf(objects)) {
        if (e.Type != "VERTEX" && e.Type != "SEQEND") {
            layers.push_back(e.Text(8));
        }
    }
    EXPECT_EQ(layers, (std::vector<std::string>{"ENGRAVE", "CUT", "ENGRAVE", "ENGRAVE", "MARK"}));
}

TEST_P(DxfDocumentTest, DrawsEveryShapeWithYUpAndNothingElse) {
    const std::vector<TObject> entities = EntitiesOf(Objects(DxfDocument(Drawing(), GetParam())));
    const bool r12 = GetParam() == TDxfVersion::R12;
    std::vector<std::string> types;
    for (const TObject& e : entities) {
        types.push_back(e.Type);
    }
    const std::vector<std::string> expected =
        r12 ? std::vector<std::string>{"CIRCLE", "CIRCLE", "LINE",   "POLYLINE", "VERTEX",
                                       "VERTEX", "VERTEX", "SEQEND", "POLYLINE", "VERTEX",
                                       "VERTEX", "VERTEX", "SEQEND"}
            : std::vector<std::string>{"CIRCLE", "CIRCLE", "LINE", "LWPOLYLINE", "LWPOLYLINE"};
    ASSERT_EQ(types, expected);

    EXPECT_DOUBLE_EQ(entities[0].Number(10), 50);
    EXPECT_DOUBLE_EQ(entities[0].Number(20), 40);
    EXPECT_DOUBLE_EQ(entities[0].Number(40), 15);
    EXPECT_DOUBLE_EQ(entities[1].Number(40), 3.175);
    // The tick runs up from the ring: 55 mm up to 57.5 mm up.
    EXPECT_DOUBLE_EQ(entities[2].Number(10), 50);
    EXPECT_DOUBLE_EQ(entities[2].Number(20), 55);
    EXPECT_DOUBLE_EQ(entities[2].Number(11), 50);
    EXPECT_DOUBLE_EQ(entities[2].Number(21), 57.5);

    // The polylines' points in order, and whether each is closed.
    std::vector<std::vector<std::pair<double, double>>> points;
    std::vector<int> closed;
    for (const TObject& e : entities) {
        if (e.Type == "POLYLINE" || e.Type == "LWPOLYLINE") {
            points.emplace_back();
            closed.push_back(std::stoi(e.Text(70)) & 1);
        }
        if (e.Type == "VERTEX") {
            points.back().emplace_back(e.Number(10), e.Number(20));
        }
        if (e.Type == "LWPOLYLINE") {
            EXPECT_EQ(e.Text(90), "3");
            std::vector<double> xs, ys;
            for (const TGroup& g : e.InOrder) {
                if (g.Code == 10) {
                    xs.push_back(std::stod(g.Value));
                } else if (g.Code == 20) {
                    ys.push_back(std::stod(g.Value));
                }
            }
            ASSERT_EQ(xs.size(), ys.size());
            for (std::size_t k = 0; k < xs.size(); ++k) {
                points.back().emplace_back(xs[k], ys[k]);
            }
        }
    }
    using P = std::vector<std::pair<double, double>>;
    EXPECT_EQ(points,
              (std::vector<P>{{{60, 55}, {62, 58}, {64, 55}}, {{1, 79}, {5, 79}, {5, 75}}}));
    EXPECT_EQ(closed, (std::vector<int>{0, 1}));
}

TEST_P(DxfDocumentTest, IsWholeSectionsEndingTheFile) {
    const std::vector<TGroup> groups = Groups(DxfDocument(Drawing(), GetParam()));
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.back().Code, 0);
    EXPECT_EQ(groups.back().Value, "EOF");
    std::vector<std::string> sections;
    bool open = false;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        if (groups[k].Code != 0) {
            continue;
        }
        if (groups[k].Value == "SECTION") {
            EXPECT_FALSE(open);
            open = true;
            sections.push_back(groups.at(k + 1).Value);
        } else if (groups[k].Value == "ENDSEC") {
            EXPECT_TRUE(open);
            open = false;
        } else if (groups[k].Value != "EOF") {
            EXPECT_TRUE(open) << groups[k].Value << " outside a section";
        }
    }
    using TNames = std::vector<std::string>;
    const TNames expected =
        GetParam() == TDxfVersion::R12
            ? TNames{"HEADER", "TABLES", "BLOCKS", "ENTITIES"}
            : TNames{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
    EXPECT_EQ(sections, expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, DxfDocumentTest,
                         testing::Values(TDxfVersion::R12, TDxfVersion::R2000),
                         [](const testing::TestParamInfo<TDxfVersion>& info) {
                             return std::string(kDxfVersions[static_cast<int>(info.param)].Name);
                         });

// R12 has no handles: an importer that reads only R12 must find nothing of R2000's in it.
TEST(DxfDocument, R12HoldsNoHandlesOwnersOrSubclasses) {
    for (const TGroup& g : Groups(DxfDocument(Drawing(), TDxfVersion::R12))) {
        EXPECT_NE(g.Code, 5) << g.Value;
        EXPECT_NE(g.Code, 100) << g.Value;
        EXPECT_NE(g.Code, 330) << g.Value;
    }
}

// Every R2000 object has a handle of its own below the header's next free one, and every owner
// and pointer names an object of the file.
TEST(DxfDocument, R2000HandlesAreUniqueAndEveryReferenceResolves) {
    const std::vector<TObject> objects = Objects(DxfDocument(Drawing(), TDxfVersion::R2000));
    const unsigned long seed = std::stoul(Header(objects).at("$HANDSEED").at(0).Value, nullptr, 16);
    std::set<unsigned long> handles;
    std::vector<unsigned long> references;
    for (const TObject& o : objects) {
        if (o.Type == "SECTION" || o.Type == "ENDSEC" || o.Type == "ENDTAB" || o.Type == "EOF") {
            continue;
        }
        ASSERT_EQ(o.Groups.count(5), 1u) << o.Type << " without one handle";
        const unsigned long handle = std::stoul(o.Text(5), nullptr, 16);
        EXPECT_TRUE(handles.insert(handle).second) << o.Type << " repeats handle " << o.Text(5);
        EXPECT_LT(handle, seed);
        for (const int code : {330, 340, 350}) {
            const auto [begin, end] = o.Groups.equal_range(code);
            for (auto it = begin; it != end; ++it) {
                references.push_back(std::stoul(it->second, nullptr, 16));
            }
        }
    }
    for (const unsigned long reference : references) {
        EXPECT_TRUE(reference == 0 || handles.count(reference)) << std::hex << reference;
    }
}

TEST(DxfDocument, AnEmptyDrawingSpansItsPage) {
    TMachineDrawing empty;
    empty.Width = 30;
    empty.Height = 20;
    const auto header = Header(Objects(DxfDocument(empty, TDxfVersion::R12)));
    EXPECT_EQ(header.at("$EXTMIN").at(0).Value, "0");
    EXPECT_EQ(header.at("$EXTMIN").at(1).Value, "0");
    EXPECT_EQ(header.at("$EXTMAX").at(0).Value, "30");
    EXPECT_EQ(header.at("$EXTMAX").at(1).Value, "20");
}

} // namespace
