// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The footprint's text from a drawing made by hand: where each job goes, the origin at the ring's
// centre, and the names KiCad would not take. What KiCad itself reads and draws of a real scale's
// footprint is tests/export/kicad_footprint_check.py's.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "output/kicad_footprint.h"

namespace {

// A scale on a page, its centre at (50, 40): two rings, a tick, a closed contour, a mark, the
// shaft's hole and the dial's edge, and lines into the hole and off the edge.
TMachineDrawing HandMadeDrawing() {
    TMachineDrawing drawing;
    drawing.Width = 100;
    drawing.Height = 80;
    drawing.Centres = {{50, 40}};
    drawing.Circles = {
        {TMachineJob::Engrave, {50, 40}, 15, 0.2},
        {TMachineJob::Engrave, {50, 40}, 12.5, 0.2},
        {TMachineJob::Cut, {50, 40}, 3, 0},
        {TMachineJob::Cut, {50, 40}, 20, 0},
    };
    drawing.Paths = {
        {TMachineJob::Engrave, {{50, 25}, {50, 23.25}}, false, 0.1},
        {TMachineJob::Engrave, {{60, 40}, {61, 40}, {61, 41.5}}, true, 0},
        {TMachineJob::Mark, {{10, 5}, {12, 5}}, false, 0},
        // an end stop's line from the centre, and one running off the dial
        {TMachineJob::Engrave, {{50, 40}, {50, 65}}, false, 0.2},
        {TMachineJob::Engrave, {{75, 40}, {80, 40}}, false, 0.2},
    };
    return drawing;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the file ends in a newline";
    return lines;
}

bool Holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(KicadFootprint, EachJobOnItsLayerAroundTheRingsCentre) {
    const std::string text = KicadFootprint(HandMadeDrawing(), "dial 30");
    const std::vector<std::string> lines = LinesOf(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "(footprint \"dial 30\" (version 20211014) (generator knobscale)");
    EXPECT_EQ(lines.back(), ")");
    const char* expected[] = {
        "  (attr board_only exclude_from_pos_files exclude_from_bom)",
        // the rings, centred on the origin
        "  (fp_circle (center 0 0) (end 15 0) (layer \"F.SilkS\") (width 0.2) (fill none))",
        "  (fp_circle (center 0 0) (end 12.5 0) (layer \"F.SilkS\") (width 0.2) (fill none))",
        // the cut outside the rings is the board's edge, a hairline in KiCad's edge width
        "  (fp_circle (center 0 0) (end 20 0) (layer \"Edge.Cuts\") (width 0.05) (fill none))",
        // the tick, y downwards as on the page
        "  (fp_line (start 0 -15) (end 0 -16.75) (layer \"F.SilkS\") (width 0.1))",
        // the closed contour's three sides, a hairline in KiCad's silkscreen width
        "  (fp_line (start 10 0) (end 11 0) (layer \"F.SilkS\") (width 0.12))",
        "  (fp_line (start 11 0) (end 11 1.5) (layer \"F.SilkS\") (width 0.12))",
        "  (fp_line (start 11 1.5) (end 10 0) (layer \"F.SilkS\") (width 0.12))",
        "  (fp_line (start -40 -35) (end -38 -35) (layer \"Dwgs.User\") (width 0.1))",
        // the silkscreen stops off the drilled hole and off the edge's line, its own pen included
        "  (fp_line (start 0 3.101) (end 0 19.874) (layer \"F.SilkS\") (width 0.2))",
        // the cut inside the rings is the shaft's hole: drilled, no copper, the mask open
        "  (pad \"\" np_thru_hole circle (at 0 0) (size 6 6) (drill 6) (layers *.Cu *.Mask))",
    };
    for (const char* line : expected) {
        EXPECT_TRUE(Holds(lines, line)) << line << "\nin\n" << text;
    }
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("(fp_line") == 2; }),
              6);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("(fp_circle") == 2; }),
              3);
    // The fields are on the fab layer below all that is drawn; the reference is hidden.
    EXPECT_NE(text.find("(fp_text reference \"REF**\" (at 0 27.5) (layer \"F.Fab\") hide"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("(fp_text value \"dial 30\" (at 0 30) (layer \"F.Fab\")\n"),
              std::string::npos)
        << text;
}

TEST(KicadFootprint, RefusesADrawingOfSeveralScales) {
    TMachineDrawing sheet = HandMadeDrawing();
    sheet.Centres.push_back({50, 120});
    try {
        KicadFootprint(sheet, "panel");
        FAIL() << "a sheet was written as one footprint";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "A KiCad footprint holds one scale, placed where its knob's shaft "
                               "goes; this drawing has 2 scales");
    }
}

TEST(KicadFootprint, IsNamedByItsFileAsKicadTakesNames) {
    struct TCase {
        std::string Path, Name, Refusal;
    };
    const TCase cases[] = {
        {"out/dial.kicad_mod", "dial", ""},
        {"Dial 30 mm.kicad_mod", "Dial 30 mm", ""},
        {"a.b/Skala-\xc3\xa4.v2.kicad_mod", "Skala-\xc3\xa4.v2", ""},
        {".kicad_mod", ".kicad_mod", ""}, // a leading dot starts no extension
        {"out/a:b.kicad_mod", "", "KiCad takes no ':' in a footprint's name"},
        {"x\\y.kicad_mod", "", "KiCad takes no '\\'"},
        {"say\"hi\".kicad_mod", "", "KiCad takes no '\"'"},
        {"<b>.kicad_mod", "", "KiCad takes no '<'"},
        {"tab\there.kicad_mod", "", "KiCad takes no control character"},
        {"line\nfeed.kicad_mod", "", "no control character"},
        {"caf\xe9.kicad_mod", "", "is read as UTF-8, and the file name 'caf\xe9' is not"},
        // U+013A ends in the byte of ':' but is a letter
        {"\xc4\xba.kicad_mod", "\xc4\xba", ""},
        {"out/", "", "needs a file name"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        if (c.Refusal.empty()) {
            EXPECT_EQ(FootprintNameOf(c.Path), c.Name);
            continue;
        }
        try {
            FootprintNameOf(c.Path);
            ADD_FAILURE() << "taken";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(c.Refusal), std::string::npos) << e.Message();
        }
    }
}

} // namespace
