// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The PDF page boxes set to the exact size in points, in place, without moving the drawing.

#include <string>
#include <vector>

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

#include "output/vector_page.h"

namespace {

std::string PdfWithBox(const std::string& box) {
    return "%PDF-1.4\n6 0 obj\n<<\n/Type /Page\n/MediaBox [" + box + "]\n>>\nendobj\nxref\n";
}

// Pages as Qt writes them, one object each, every one with its box.
std::string PdfWithBoxes(const std::vector<std::string>& boxes) {
    std::string pdf = "%PDF-1.4\n";
    for (const std::string& box : boxes) {
        pdf += "6 0 obj\n<<\n/Type /Page\n/MediaBox [" + box + "]\n>>\nendobj\n";
    }
    return pdf + "xref\n";
}

// The four numbers of the (single) page box.
QList<double> Box(const std::string& pdf) {
    const std::size_t from = pdf.find("/MediaBox [") + 11;
    const std::string inside = pdf.substr(from, pdf.find(']', from) - from);
    QList<double> numbers;
    for (const QByteArray& field : QByteArray::fromStdString(inside).simplified().split(' ')) {
        numbers.push_back(field.toDouble());
    }
    return numbers;
}

TEST(PdfPageBox, TakesTheExactSizeAndKeepsTheTopWhereTheDrawingStarts) {
    struct TCase {
        std::string Written; // as Qt writes it, in whole points
        double Width, Height;
        QList<double> Expected;
    };
    const TCase cases[] = {
        // Rounded up: the drawing hangs from y = 211 down to 0.25.
        {"0 0 313.000000 211.000000", 312.75, 210.75, {0, 0.25, 312.75, 211}},
        // Rounded down: the drawing reaches below zero.
        {"0 0 312.000000 211.000000", 312.25, 211.4, {0, -0.4, 312.25, 211}},
        {"0 0 15.000000 15.000000", 15, 15, {0, 0, 15, 15}},
        {"0 0 0.000000 0.000000", 0.0075, 0.0075, {0, -0.0075, 0.0075, 0}},
        {"0 0 1029.000000 1029.000000",
         1028.5714285714,
         1028.5714285714,
         {0, 0.42857, 1028.57143, 1029}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Written);
        std::string pdf = PdfWithBox(c.Written);
        const std::size_t length = pdf.size();
        ASSERT_TRUE(FitPdfPageBoxes(pdf, c.Width, c.Height));
        EXPECT_EQ(pdf.size(), length); // the cross-reference offsets stay right
        const QList<double> box = Box(pdf);
        ASSERT_EQ(box.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(box[i], c.Expected[i], 1e-5) << i;
        }
        EXPECT_EQ(pdf.substr(pdf.find(']')), "]\n>>\nendobj\nxref\n");
    }
}

TEST(PdfPageBox, FitsEveryPageOfASheet) {
    // A4 as Qt writes it: whole points.
    std::string pdf = PdfWithBoxes(std::vector<std::string>(3, "0 0 595.000000 842.000000"));
    const std::size_t length = pdf.size();
    ASSERT_TRUE(FitPdfPageBoxes(pdf, 595.2755906, 841.8897638));
    EXPECT_EQ(pdf.size(), length);
    const std::string fitted = "/MediaBox [0 0.11024 595.27559 842";
    std::size_t boxes = 0;
    for (std::size_t at = pdf.find(fitted); at != std::string::npos;
         at = pdf.find(fitted, at + 1)) {
        ++boxes;
    }
    EXPECT_EQ(boxes, 3u);
    EXPECT_EQ(pdf.find("595.000000"), std::string::npos);
}

TEST(PdfPageBox, LeavesAFileOfAnotherFormAsItIs) {
    const std::string cases[] = {
        "%PDF-1.4\n/Type /Page\n", // no box
        // Pages of different boxes, which Qt does not write for one page size.
        PdfWithBoxes({"0 0 313.000000 211.000000", "0 0 312.000000 211.000000"}),
        PdfWithBox("10 0 313.000000 211.000000"),           // moved origin
        PdfWithBox("0 0 313.000000"),                       // three numbers
        PdfWithBox("0 0 wide 211.000000"),                  // no number
        PdfWithBox("0 0 313 211"),                          // no room for the exact numbers
        "%PDF-1.4\n/MediaBox [0 0 313.000000 211.000000\n", // no end
    };
    for (const std::string& original : cases) {
        SCOPED_TRACE(original);
        std::string pdf = original;
        EXPECT_FALSE(FitPdfPageBoxes(pdf, 312.75, 210.75));
        EXPECT_EQ(pdf, original);
    }
}

} // namespace
