// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A sheet: a table of scales through the program, onto PDF pages and an SVG page. The tables as
// spreadsheets write them, every fault with its file and line and no file written; the pages
// measured and read back; each tile shape for shape the export of its row alone.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "tests/export/export_program_support.h"

namespace export_test {
namespace {

// Runs the export program as a user would and judges it from outside, by its exit status, its
// error text, the files it leaves and what those files contain. WriteFile puts a table into a
// temporary folder that belongs to one test or one case, RunProgram works in that folder, and the
// result is read back in the way its format allows. For an SVG, ReadSvgSheet turns the page into a
// TSvgSheet of tiles, clips and cut marks that can be compared as text and numbers. For a PDF, the
// checks use its extracted text, its drawing lines, or a rendering in which DarkRunMiddle finds
// the rings. Nothing is shared between tests, so they can run in whatever order.
constexpr double kMillimetresPerPoint = 25.4 / 72;

// Adds to a copy of the headless environment, so the other runs keep theirs. LC_ALL overrides LANG
// and the single LC_ variables, whatever the base environment holds. LOCPATH tells glibc where to
// look for compiled locales, so the tests do not need de_DE installed on the machine.
QProcessEnvironment GermanEnvironment() {
    QProcessEnvironment german = HeadlessEnvironment();
    german.insert("LOCPATH", KNOBSCALE_TEST_LOCALES);
    german.insert("LC_ALL", "de_DE.UTF-8");
    return german;
}

// Opened without the Text flag, so line ends, byte-order marks and bytes that are not UTF-8 reach
// the program exactly as the case spells them. The file is closed on return, before the program is
// started. A failed ASSERT here leaves only this function: the failure is recorded, but the
// calling test goes on.
void WriteFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

// A header and `rows` rows, each a scale of the default drawing area at 96 dpi with a caption.
std::string ManyRows(int rows) {
    std::string table = "caption\n";
    // Counts from 1, so the last caption carries the number of rows: ManyRows(40) ends in "Knob
    // 40", the text its case looks for to know that the last row was drawn.
    for (int i = 1; i <= rows; ++i) {
        table += "Knob " + std::to_string(i) + "\n";
    }
    return table;
}

// Gives an empty string when times is zero or less. With ",,,\n" and 200 it makes the tail of
// blank rows that must not count as scales.
std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// One run of the program and its outcome. Err decides which half of the test applies: with a
// message, the run must fail and leave nothing behind, and Pages and Texts are not looked at;
// without one, the run must succeed in silence and the sheet is opened.
struct TTableCase {
    const char* Name;
    std::string Table;
    // They follow --sheet knobs.csv on the command line, so a case can name another table with a
    // second --sheet: the case with missing.csv expects the fault to name that file, although
    // knobs.csv exists.
    QStringList Options; // besides --sheet knobs.csv
    QString Output;
    bool German;
    std::string Err; // exact; empty for a sheet that is written
    // Compared only when Output ends in .pdf; the SVG cases and the refused ones put 0 here.
    int Pages;       // of a written PDF
    // Looked for as plain substrings, in the text pdftotext extracts or in the SVG's raw source. A
    // caption that XML escapes would have to be written here in its escaped form for an SVG case.
    std::vector<std::string> Texts;
};

// Messages are compared whole, so a change of wording, of the column list or of a line number in
// the program has to be made here too. Tables are named by a relative path, which keeps the
// temporary folder's name out of the expected messages.
TEST(ExportSheet, TablesAsSpreadsheetsWriteThemAndTheirFaults) {
    const std::string columns = "(the columns are caption, angle, min, max, nominal, markings, "
                                "limits, ring_diameter, hole, outline, size, copies)";
    // Line 7 is the sixth row: the line a fault names is the file's, header included.
    const std::string row7 = "angle,min\n300,0\n290,1\n280,2\n270,3\n260,4\nabc,5\n";
    std::string tooMany = "copies\n";
    for (int i = 0; i < 11; ++i) {
        tooMany += "1000\n";
    }
    // The same, with a scale that cannot be computed before the row that goes past the most.
    std::string faultBeforeTooMany = "copies,min,max\n1000,1,2\n1000,5,5\n";
    for (int i = 0; i < 10; ++i) {
        faultBeforeTooMany += "1000,1,2\n";
    }
    // A message ending in a quote gets no full stop, by the window's rule.
    const TTableCase cases[] = {
        {"comma dialect",
         "caption,angle,min,max,nominal,markings,limits\nVolume,300,0,10000,10000,Hz,yes\n"
         "Tone,270,12.5,22030,22000,RPM,no\n",
         {},
         "sheet.pdf",
         false,
         "",
         1,
         {"Volume", "Tone"}},
        {"semicolon dialect with decimal commas, in a decimal-comma locale",
         "Caption;Angle;Min;Max;Nominal\r\nBass;280;12,5;22030;22000,5\r\n",
         {},
         "sheet.pdf",
         true,
         "",
         1,
         {"Bass"}},
        {"the same where the decimal mark is a point",
         "Caption;Angle;Min;Max;Nominal\r\nBass;280;12,5;22030;22000,5\r\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:2: '12,5' is not a valid floating point value.\n",
         0,
         {}},
        {"quoted captions with delimiters and quotes",
         "caption,markings\n\"Gain, input\",Hz\n\"Say \"\"hi\"\"\",RPM\n",
         {},
         "sheet.pdf",
         false,
         "",
         1,
         {"Gain, input", "Say \"hi\""}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "caption,angle\nLevel,300\n",
         {},
         "sheet.svg",
         false,
         "",
         0,
         {"Level"}},
        {"missing columns and empty cells take the defaults",
         "angle,markings\n300,\n,RPM\n",
         {},
         "sheet.pdf",
         false,
         "",
         1,
         {"Hz", "RPM"}},
        {"40 rows over several pages", ManyRows(40), {}, "sheet.pdf", false, "", 14, {"Knob 40"}},
        {"copies count as rows", "caption,copies\nKnob,40\n", {}, "sheet.pdf", false, "", 14, {}},
        {"a larger page holds more",
         ManyRows(40),
         {"--page", "300x200mm"},
         "sheet.pdf",
         false,
         "",
         10,
         {}},
        {"an SVG is one page",
         ManyRows(40),
         {},
         "sheet.svg",
         false,
         "knobs.csv: the scales need 14 pages, and an SVG holds one: write a PDF, or choose a "
         "larger --page.\n",
         0,
         {}},
        {"empty file",
         "",
         {},
         "sheet.pdf",
         false,
         "knobs.csv: the table is empty: it needs a header row naming its columns (caption, "
         "angle, min, max, nominal, markings, limits, ring_diameter, hole, outline, size, copies) and a row for "
         "each scale.\n",
         0,
         {}},
        {"header only",
         "caption,angle\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv: the table has a header but no rows.\n",
         0,
         {}},
        {"unknown column",
         "caption,colour\nA,red\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:1: unknown column 'colour' " + columns + "\n",
         0,
         {}},
        {"a bad value in row 7",
         row7,
         {},
         "sheet.pdf",
         false,
         "knobs.csv:7: 'abc' is not a valid floating point value.\n",
         0,
         {}},
        {"a row the geometry refuses",
         "min,max\n1,2\n5,5\n",
         {},
         "sheet.svg",
         false,
         "knobs.csv:3: Floating point division by zero.\n",
         0,
         {}},
        {"a scale too large for the page",
         "caption,size\nSmall,100x100\nHuge,3000x2000\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:3: the scale is 793.75 x 529.17 mm, larger than the page's printable area of "
         "190 x 277 mm (the page less its margins)\n",
         0,
         {}},
        {"a ring too large for the page",
         "ring_diameter\n30mm\n100mm\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:3: the scale is 252.73 x 170.3 mm, larger than the page's printable area of "
         "190 x 277 mm (the page less its margins)\n",
         0,
         {}},
        {"markings",
         "markings\nkHz\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:2: markings must be Hz or RPM, not 'kHz'\n",
         0,
         {}},
        {"limits",
         "limits\nYes\nmaybe\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:3: limits must be yes or no, not 'maybe'\n",
         0,
         {}},
        {"size",
         "size\n0x10\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:2: size wants WIDTHxHEIGHT, each 1 to 32767 pixels, not '0x10'\n",
         0,
         {}},
        {"ring diameter as a length",
         "caption;ring_diameter\nA;30,5mm\n",
         {},
         "sheet.pdf",
         true,
         "knobs.csv:2: ring_diameter wants a length such as 30mm, 1.2in, 3cm or 85pt, not "
         "'30,5mm'\n",
         0,
         {}},
        {"ring diameter beyond the dpi",
         "ring_diameter\n0.01mm\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:2: ring_diameter 0.01mm would take 419100 dpi for an outer ring of 165 "
         "pixels; the dpi must be 10 to 9600.\n",
         0,
         {}},
        {"copies",
         "copies\n0\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:2: copies wants a whole number from 1 to 1000, not '0'\n",
         0,
         {}},
        {"more scales than a sheet holds",
         tooMany,
         {},
         "sheet.pdf",
         false,
         "knobs.csv:12: the table asks for more than 10000 scales, the most a sheet holds.\n",
         0,
         {}},
        {"a fault before the row past the most scales is the one reported",
         faultBeforeTooMany,
         {},
         "sheet.pdf",
         false,
         "knobs.csv:3: Floating point division by zero.\n",
         0,
         {}},
        {"a caption of two lines",
         "caption\n\"Two\nlines\"\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:2: a caption is one line of text, without line breaks or other control "
         "characters.\n",
         0,
         {}},
        {"rows of empty cells, as a spreadsheet writes blank rows, are no scales",
         "caption,angle,,\nA,300,,\n" + Repeated(",,,\n", 200),
         {},
         "sheet.pdf",
         false,
         "",
         1,
         {"A"}},
        {"a number that digit grouping would make another",
         "caption,max\nA,22.030\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:2: max '22.030' could be 22030 (with '.' grouping digits) or 22.03 (with '.' "
         "the decimal mark): write 22030 or 22.03, which read one way only.\n",
         0,
         {}},
        {"a heading-less column holding a note",
         "caption,angle,,\nA,300,,\nB,270,,check\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:3: column 4 has no heading, but holds 'check': name it in the header (caption, "
         "angle, min, max, nominal, markings, limits, ring_diameter, hole, outline, size, copies) or empty it.\n",
         0,
         {}},
        {"booleans as spreadsheets write them",
         "caption,limits\nOn,TRUE\nCutoff,false\n",
         {},
         "sheet.pdf",
         false,
         "",
         1,
         // Found by a text search: the PDF's text has no "ff" ligature.
         {"On", "Cutoff"}},
        {"a Latin-1 table",
         "caption\nCaf\xE9\n",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:2: the table is not UTF-8 text; it looks like Latin-1 (ISO 8859-1) or "
         "Windows-1252: save it as UTF-8 (in LibreOffice: File > Save As, Text CSV, \"Edit filter "
         "settings\", Character set \"Unicode (UTF-8)\")\n",
         0,
         {}},
        {"old-Mac line ends",
         "angle\r300\rabc\r",
         {},
         "sheet.pdf",
         false,
         "knobs.csv:3: 'abc' is not a valid floating point value.\n",
         0,
         {}},
        {"a table that is not there",
         "caption\nA\n",
         {"--sheet", "missing.csv"},
         "sheet.pdf",
         false,
         "Cannot read the table 'missing.csv': No such file or directory.\n",
         0,
         {}},
    };
    for (const TTableCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new folder for each case, so that a sheet left by one case cannot satisfy the next,
        // and so that the listing after a refusal can be compared with a single name.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        WriteFile(folder.filePath("knobs.csv"), c.Table);
        const QStringList arguments = QStringList{"--sheet", "knobs.csv"} << c.Options << "-o"
                                                                          << c.Output;
        // The environment is passed explicitly in both cases, since the same semicolon table is
        // expected to succeed where the comma is the decimal mark and to be refused at '12,5'
        // where the point is.
        const TRun run = RunProgram(arguments, folder.path(),
                                    c.German ? GermanEnvironment() : HeadlessEnvironment());
        // These checks are EXPECTs, so a wrong exit status does not hide a wrong message or a file
        // left behind. The continue skips the checks of a written sheet, which have nothing to
        // open here.
        if (!c.Err.empty()) {
            EXPECT_EQ(run.ExitCode, 1);
            EXPECT_EQ(run.Err, c.Err);
            // Nothing written, not even a temporary file.
            EXPECT_EQ(FolderEntries(folder.path()), QStringList{"knobs.csv"});
            continue;
        }
        // An ASSERT ends the whole test, not just this case, so the cases after it in the table
        // are not run. The silence on both streams checked next means that a good sheet draws no
        // warning either.
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, "");
        const QString sheet = folder.filePath(c.Output);
        std::string text;
        if (c.Output.endsWith(".pdf")) {
            // How 40 default scales give 14 pages: one is 110.3 x 74.3 mm, the printable area 190
            // x 277 mm and the gap 5 mm. Two side by side would need 225.7 mm, so there is one
            // across and three down, and 40 / 3 rounds up to 14. On 300 x 200 mm, 280 x 180 mm are
            // printable, two across and two down fit, and 40 / 4 gives 10.
            EXPECT_EQ(PdfPageCount(sheet), c.Pages);
            // The "-" makes pdftotext write to its standard output, which ToolOutput hands back,
            // so no text file is left in the folder.
            text = ToolOutput(KNOBSCALE_PDFTOTEXT, {sheet, "-"});
        } else {
            QFile file(sheet);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            text = file.readAll().toStdString();
        }
        for (const std::string& expected : c.Texts) {
            EXPECT_NE(text.find(expected), std::string::npos) << expected;
        }
    }
}

// The same parts table as LibreOffice saved it, read from each form and from standard input: the
// same sheet, byte for byte.
TEST(ExportSheet, EachFormOfATableGivesTheSameSheet) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString tables = QStringLiteral(KNOBSCALE_TABLES) + "/";
    std::string first;
    // Runs the program on one table and returns the bytes of the SVG. The input is empty when the
    // table is named on the command line; otherwise it is the file to feed through standard input
    // while the table is given as "-". Its checks are EXPECTs because an ASSERT cannot be used in
    // a function that returns a value.
    const auto sheetOf = [&](const QStringList& table, const QString& input) {
        const QString output = folder.filePath("sheet.svg");
        // The calls share one output name. Without the removal, a run that wrote nothing would be
        // compared by the sheet of the run before it, and would pass.
        QFile::remove(output);
        // An SVG holds a single page, so a page of 400 x 400 mm is asked for to give the table's
        // scales room on it.
        const TRun run = RunProgram(QStringList{"--sheet"} << table << "--page"
                                                           << "400x400mm"
                                                           << "-o" << output,
                                    folder.path(), HeadlessEnvironment(), [input]() {
                                        if (!input.isEmpty()) {
                                            // Opens the table and puts it in the place of
                                            // descriptor 0, which makes it the standard input of
                                            // the process that runs this callback. The path is
                                            // captured by value, so the callback does not depend
                                            // on the lambda's parameter.
                                            const int fd =
                                                open(input.toLocal8Bit().constData(), O_RDONLY);
                                            dup2(fd, 0);
                                        }
                                    });
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        QFile file(output);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    };
    const std::string expected = sheetOf({tables + "panel_parts.ods"}, {});
    // Shows that the reference sheet really holds the table's content, since the comparisons below
    // only ask for equality. The quotes appear as &quot; because the search runs over the SVG's
    // source, where they are escaped.
    EXPECT_NE(expected.find("Cutoff, &quot;fine&quot;"), std::string::npos);
    for (const char* form :
         {"panel_parts.xlsx", "panel_parts-comma-raw.csv", "panel_parts-semicolon-raw.csv",
          "boolean_cells.xlsx", "boolean_cells.ods", "openpyxl_panel.xlsx", "sheetjs_panel.xlsx"}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(sheetOf({tables + form}, {}), expected);
    }
    // Given as "-", a table has no file name and so no extension to tell its kind by. One
    // spreadsheet and one CSV file are tried, to cover both kinds of content.
    for (const char* form : {"panel_parts.xlsx", "panel_parts-comma-raw.csv"}) {
        SCOPED_TRACE(std::string("standard input: ") + form);
        EXPECT_EQ(sheetOf({"-"}, tables + form), expected);
    }
    // The README's example table, as a spreadsheet too.
    const QString docs = tables + "../../../docs/";
    // Both calls write to the same sheet.svg, but each returns the file's bytes before the other
    // can remove it, so the order in which the two are evaluated does not matter.
    EXPECT_EQ(sheetOf({docs + "panel.ods"}, {}), sheetOf({docs + "panel.csv"}, {}));
}

// A spreadsheet's fractions in a locale whose decimal mark is a comma draw the sheet that the same
// numbers typed into a CSV file draw in the C locale.
TEST(ExportSheet, ASpreadsheetDrawsTheSameSheetInEveryLocale) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The numbers have fractions on purpose: whole numbers would read alike with either decimal
    // mark, and the comparison could not show a dependence on the locale.
    WriteFile(folder.filePath("clean.csv"),
              "caption,angle,min,max,nominal\nVolume,270.5,0.5,300.25,12.5\n");
    const auto sheetOf = [&](const QString& table, const QProcessEnvironment& environment) {
        const QString output = folder.filePath("sheet.svg");
        QFile::remove(output);
        const TRun run = RunProgram({"--sheet", table, "-o", output}, folder.path(), environment);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        QFile file(output);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    };
    // The reference comes from the CSV file in the headless environment, while the spreadsheet
    // below is read in the German one. Looking for the caption first makes sure that the equality
    // is not one of two sheets without the scale.
    const std::string expected = sheetOf(folder.filePath("clean.csv"), HeadlessEnvironment());
    EXPECT_NE(expected.find("Volume"), std::string::npos);
    EXPECT_EQ(
        sheetOf(QStringLiteral(KNOBSCALE_TABLES) + "/locale_fractions.ods", GermanEnvironment()),
        expected);
}

// The table is named .svg so that its name is also a valid output. It is then addressed in three
// ways, by its own name, through a symbolic link and with a leading "./", so comparing the two
// names as text would catch only the first.
TEST(ExportSheet, TheTableIsNeverTheOutput) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string table = "caption\nA\n";
    WriteFile(folder.filePath("same.svg"), table);
    QFile::link(folder.filePath("same.svg"), folder.filePath("other.svg"));
    for (const char* output : {"same.svg", "other.svg", "./same.svg"}) {
        SCOPED_TRACE(output);
        const TRun run = RunProgram({"--sheet", "same.svg", "-o", output}, folder.path());
        EXPECT_EQ(run.ExitCode, 1);
        // The message repeats the output as it was typed, not the file it leads to, so the link's
        // run names other.svg and the last one ./same.svg.
        EXPECT_EQ(run.Err, std::string("The table 'same.svg' is the output file '") + output +
                               "': writing the sheet would replace the table; name another "
                               "output file.\n");
        // Read back after every run, because a refusal and its message alone do not prove that the
        // table was left as it was.
        QFile file(folder.filePath("same.svg"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), table);
    }
}

TEST(ExportSheet, ACaptionOffItsTileIsDrawnAsTheWindowDrawsItAndNamed) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The default size keeps its caption; a wider area puts it below the picture, a lower one
    // cuts it at the edge.
    WriteFile(folder.filePath("knobs.csv"), "caption,size\nFits,\nGone,600x281\nCut,417x200\n");
    const TRun run = RunProgram({"--sheet", "knobs.csv", "-o", "sheet.svg"}, folder.path());
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err, "knobs.csv:3: warning: the caption does not fit the drawing area of 600 x "
                       "281 pixels and is drawn cut, as the window draws it\n"
                       "knobs.csv:4: warning: the caption does not fit the drawing area of 417 x "
                       "200 pixels and is drawn cut, as the window draws it\n");
    EXPECT_TRUE(QFile::exists(folder.filePath("sheet.svg")));
}

TEST(ExportSheet, ColumnNamesInCapitalsInATurkishLocale) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteFile(folder.filePath("knobs.csv"), "CAPTION,MIN,LIMITS\nIzmir,1,YES\n");
    QProcessEnvironment turkish = HeadlessEnvironment();
    turkish.insert("LOCPATH", KNOBSCALE_TEST_LOCALES);
    turkish.insert("LC_ALL", "tr_TR.UTF-8");
    const TRun run =
        RunProgram({"--sheet", "knobs.csv", "-o", "sheet.svg"}, folder.path(), turkish);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
}

TEST(ExportSheet, EveryCaptionMakesAnSvgThatIsXml) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The two sequences are valid UTF-8 for U+FFFF and U+FFFE, which XML 1.0 does not allow in a
    // document, not even escaped. The literal is split before the B because a hexadecimal escape
    // takes in as many hexadecimal digits as follow, and B is one.
    WriteFile(folder.filePath("knobs.csv"), "caption\nA\xEF\xBF\xBF"
                                            "B\xEF\xBF\xBE\n");
    const TRun run = RunProgram({"--sheet", "knobs.csv", "-o", "sheet.svg"}, folder.path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    QFile file(folder.filePath("sheet.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    // Each of the two is replaced by one U+FFFD and the letters around them stay, so the caption
    // keeps its length.
    EXPECT_TRUE(svg.contains("A\xEF\xBF\xBD"
                             "B\xEF\xBF\xBD"));
    QXmlStreamReader reader(svg);
    // atEnd() is also true once the reader has met an error, so the loop ends for a malformed
    // document too, and hasError() afterwards tells the two endings apart.
    while (!reader.atEnd()) {
        reader.readNext();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}

// An SVG sheet or a single export, read back: the shapes of each placed tile, the shapes straight
// on the page (a single export's), and the cut marks, each shape as its element and attributes.
struct TSvgTile {
    // Taken from the group's transform: the tile's top left corner on the page, in points, and the
    // number of points one picture pixel takes.
    double X = 0, Y = 0, Scale = 0;
    // The clip-path attribute as written, "url(#id)", which is also the form of the keys in
    // TSvgSheet::Clips, so it can be looked up there unchanged.
    QString Clip;
    std::vector<std::string> Shapes;
};

// A sheet fills Tiles and leaves PageShapes empty; a single export does the opposite, its shapes
// lying straight in the page's group. Comparing one's Tiles[i].Shapes with the other's PageShapes
// is how a tile is matched with its own export.
struct TSvgSheet {
    std::vector<TSvgTile> Tiles;
    std::vector<std::string> PageShapes;
    std::map<QString, QSizeF> Clips; // id: the clip rectangle's size, from 0,0
    std::vector<QLineF> Marks;
    double MarkWidth = 0;
};

// Must be called while the reader stands on a start element. It writes the name and the attributes
// in document order, such as "line x1=1 y1=2", so two shapes are equal only if their numbers are
// spelled alike. A tile's place is in its group's transform and not in its shapes, which is what
// makes them comparable with a single export's.
std::string Shape(const QXmlStreamReader& xml) {
    std::string shape = xml.name().toString().toStdString();
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about " " + a
        // temporary.
        shape += ' ';
        shape += a.name().toString().toStdString() + "=" + a.value().toString().toStdString();
    }
    return shape;
}

TSvgSheet ReadSvgSheet(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    TSvgSheet sheet;
    std::vector<std::string> open; // the roles of the open elements: page, tile, marks, clip, other
    // The id stands on the clipPath element but the size on the rectangle inside it, so the id is
    // kept until that child is reached.
    QString clipId;
    // Three captures: the two offsets and the scale. Only the scale may have an exponent. The
    // whole attribute has to match, so another order or a further transform fails the test instead
    // of being misread.
    const std::regex transform(R"(translate\(([-0-9.]+) ([-0-9.]+)\) scale\(([-0-9.e]+)\))");
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // Relies on each start element having pushed exactly one role. The one exception is a
            // text element, whose end is consumed where its content is read. A new branch that
            // forgets its push would make this pop the role of an enclosing element.
            open.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView name = xml.name();
        // A copy and not a reference, because the branches below push onto the stack, which may
        // move its strings, and the tile branch still needs the parent afterwards. It is empty for
        // the root element.
        const std::string parent = open.empty() ? "" : open.back();
        if (name == QLatin1String("g")) {
            // The attributes tell the groups apart, and the order of the tests counts: a group
            // with a transform is a tile whatever else it has, one with only a font-family is the
            // page, and what is left is taken for the cut marks.
            if (a.hasAttribute("transform")) {
                TSvgTile tile;
                std::smatch m;
                const std::string text = a.value("transform").toString().toStdString();
                EXPECT_TRUE(std::regex_match(text, m, transform)) << text;
                // A match has the whole text and three captures, hence 4. After a failed match the
                // tile keeps its zeros but is still stored, so that its children have a tile to go
                // to and the reading can finish.
                if (m.size() == 4) {
                    tile.X = std::stod(m[1]);
                    tile.Y = std::stod(m[2]);
                    tile.Scale = std::stod(m[3]);
                }
                tile.Clip = a.value("clip-path").toString();
                sheet.Tiles.push_back(tile);
                open.push_back("tile");
            } else if (a.hasAttribute("font-family")) {
                open.push_back("page");
            } else {
                sheet.MarkWidth = a.value("stroke-width").toDouble();
                open.push_back("marks");
            }
        } else if (name == QLatin1String("clipPath")) {
            clipId = a.value("id").toString();
            open.push_back("clip");
        } else if (parent == "clip") {
            // The key is built in the form in which a tile refers to its clip: the id "a" becomes
            // "url(#a)".
            sheet.Clips["url(#" + clipId + ")"] =
                QSizeF(a.value("width").toDouble(), a.value("height").toDouble());
            open.push_back("other");
        } else if (parent == "marks") {
            sheet.Marks.emplace_back(a.value("x1").toDouble(), a.value("y1").toDouble(),
                                     a.value("x2").toDouble(), a.value("y2").toDouble());
            open.push_back("other");
        } else if (parent == "tile" || parent == "page") {
            // Taken before the text is read, since readElementText() moves the reader off this
            // element and its attributes.
            std::string shape = Shape(xml);
            if (name == QLatin1String("text")) {
                shape += " >" + xml.readElementText().toStdString(); // consumes its end
            } else {
                open.push_back("other");
            }
            (parent == "tile" ? sheet.Tiles.back().Shapes : sheet.PageShapes).push_back(shape);
        } else {
            open.push_back("other");
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return sheet;
}

// One row of a table and the command line of the same scale's export alone.
struct TRowCase {
    std::string Cells; // angle, min, max, nominal, markings, limits, ring_diameter, hole, outline, size, copies
    // Without the output file and without --text-as-paths, both of which the test adds for each
    // run.
    QStringList Single;
};

// Exports a table as one sheet and every row as a picture of its own, then compares the two, in
// SVG tile by tile and in PDF as one sequence of lines. It does so for both delimiters, with text
// and with outlines. An empty cell in a row corresponds to an option left out of its Single.
TEST(ExportSheet, EachTileIsTheExportOfItsRowAlone) {
    struct TDialect {
        const char* Name;
        char Delimiter;
        bool German;
        std::vector<TRowCase> Rows;
    };
    const TDialect dialects[] = {
        {"comma",
         ',',
         false,
         {
             {"300,0,10000,10000,Hz,yes,30mm,,1",
              {"--angle", "300", "--min", "0", "--max", "10000", "--nominal", "10000",
               "--ring-diameter", "30mm"}},
             {",,,,RPM,no,20mm,300x300,2",
              {"--rpm", "--no-limits", "--ring-diameter", "20mm", "--size", "300x300"}},
             {"180,0,1,1,,,,400x280,",
              {"--angle", "180", "--min", "0", "--max", "1", "--nominal", "1", "--size",
               "400x280"}},
             // Minimum and maximum swapped: the scale runs the other way round.
             {"280,22030,12,22000,hz,YES,1.2in,361x329,1",
              {"--min", "22030", "--max", "12", "--ring-diameter", "1.2in", "--size", "361x329"}},
         }},
        {"semicolon",
         ';',
         true,
         {
             {"280;12,5;22030;22000,5;;;30mm;;",
              {"--min", "12,5", "--nominal", "22000,5", "--ring-diameter", "30mm"}},
             {"270,5;0;1000;900;rpm;no;;200x150;3",
              {"--angle", "270,5", "--min", "0", "--max", "1000", "--nominal", "900", "--rpm",
               "--no-limits", "--size", "200x150"}},
         }},
    };
    // The order in which the rows' cells are written. Copies has to stay the last column, because
    // the number of copies is read below from the text after a row's last delimiter.
    const std::string header = "angle,min,max,nominal,markings,limits,ring_diameter,size,copies";
    for (const TDialect& d : dialects) {
        for (const bool outlines : {false, true}) {
            SCOPED_TRACE(std::string(d.Name) + (outlines ? ", text as paths" : ", text"));
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            const QProcessEnvironment environment =
                d.German ? GermanEnvironment() : HeadlessEnvironment();
            std::string table = header;
            // Done on the header alone, before the rows are added: they already use their own
            // delimiter, and in the semicolon dialect their commas are decimal marks that must
            // stay.
            std::replace(table.begin(), table.end(), ',', d.Delimiter);
            table += "\n";
            for (const TRowCase& row : d.Rows) {
                table += row.Cells + "\n";
            }
            WriteFile(folder.filePath("knobs.csv"), table);
            QStringList options{"--page", "400x400mm"};
            if (outlines) {
                options << "--text-as-paths";
            }
            for (const char* output : {"sheet.svg", "sheet.pdf"}) {
                const TRun run =
                    RunProgram(QStringList{"--sheet", "knobs.csv"} << options << "-o" << output,
                               folder.path(), environment);
                ASSERT_EQ(run.ExitCode, 0) << run.Err;
            }
            const TSvgSheet sheet = ReadSvgSheet(folder.filePath("sheet.svg"));
            QFile pdf(folder.filePath("sheet.pdf"));
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            const std::vector<std::string> sheetLines = PdfLines(PdfStreams(pdf.readAll()));

            // The expected drawing of the whole PDF: the lines of each row's own export, once per
            // copy, in the order of the table. The comparison therefore also fixes the order of
            // the tiles and keeps copies next to each other.
            std::vector<std::string> singleLines;
            // Runs on over rows and copies. The comma table comes to 1 + 2 + 1 + 1 = 5 tiles and
            // the semicolon one to 1 + 3 = 4.
            std::size_t tile = 0;
            for (std::size_t r = 0; r < d.Rows.size(); ++r) {
                SCOPED_TRACE("row " + std::to_string(r + 2));
                QStringList single = d.Rows[r].Single;
                if (outlines) {
                    single << "--text-as-paths";
                }
                for (const char* output : {"single.svg", "single.pdf"}) {
                    ASSERT_EQ(RunProgram(QStringList(single) << "-o" << output, folder.path(),
                                         environment)
                                  .ExitCode,
                              0);
                }
                const std::vector<std::string> shapes =
                    ReadSvgSheet(folder.filePath("single.svg")).PageShapes;
                // A real scale has well over a hundred shapes. Without this floor, a reader that
                // found nothing in either file would compare two empty lists and pass. The PDF's
                // lines get the same floor below.
                ASSERT_GT(shapes.size(), 100u);
                QFile singlePdf(folder.filePath("single.pdf"));
                ASSERT_TRUE(singlePdf.open(QIODevice::ReadOnly));
                const std::vector<std::string> lines = PdfLines(PdfStreams(singlePdf.readAll()));
                ASSERT_GE(lines.size(), 101u);
                // The text after the last delimiter: "2" in the row for 20mm, and nothing in rows
                // that end in a delimiter, which stand for a single copy.
                const std::string copiesCell = d.Rows[r].Cells.substr(
                    d.Rows[r].Cells.find_last_of(std::string(1, d.Delimiter)) + 1);
                const int copies = copiesCell.empty() ? 1 : std::stoi(copiesCell);
                for (int copy = 0; copy < copies; ++copy, ++tile) {
                    // Stops before the index runs past the tiles that were found; the comparison
                    // of the counts after the loop catches the opposite, tiles that no row
                    // accounts for.
                    ASSERT_LT(tile, sheet.Tiles.size());
                    EXPECT_EQ(sheet.Tiles[tile].Shapes, shapes) << "tile " << tile;
                    singleLines.insert(singleLines.end(), lines.begin(), lines.end());
                }
            }
            EXPECT_EQ(tile, sheet.Tiles.size());
            EXPECT_TRUE(sheet.PageShapes.empty());
            // The PDF strokes each tile's lines in its own picture pixels, as its export does.
            EXPECT_EQ(sheetLines, singleLines);
        }
    }
}

TEST(ExportSheet, ACaptionTakesTheMarkingsPlaceAndNothingElseChanges) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The caption contains the delimiter and is therefore quoted, and the markings are RPM, so the
    // export to compare with is the one made by --rpm.
    WriteFile(folder.filePath("knobs.csv"), "markings,caption\nRPM,\"Volume, left\"\n");
    ASSERT_EQ(RunProgram({"--sheet", "knobs.csv", "-o", "sheet.svg"}, folder.path()).ExitCode, 0);
    ASSERT_EQ(RunProgram({"--rpm", "-o", "single.svg"}, folder.path()).ExitCode, 0);
    const TSvgSheet sheet = ReadSvgSheet(folder.filePath("sheet.svg"));
    ASSERT_EQ(sheet.Tiles.size(), 1u);
    std::vector<std::string> tile = sheet.Tiles[0].Shapes;
    std::vector<std::string> single = ReadSvgSheet(folder.filePath("single.svg")).PageShapes;
    ASSERT_GT(single.size(), 2u);
    // Equal counts, and more than two, are asserted first, so that cutting two shapes off both
    // lists below removes matching ones and cannot go below zero.
    ASSERT_EQ(tile.size(), single.size());
    // The last two shapes are the caption's box and text; the numbering stays 6 to 60.
    EXPECT_TRUE(single.back().ends_with(" >RPM")) << single.back();
    EXPECT_TRUE(tile.back().ends_with(" >Volume, left")) << tile.back();
    // The box goes along with the text. What remains has to be equal shape for shape.
    tile.resize(tile.size() - 2);
    single.resize(single.size() - 2);
    EXPECT_EQ(tile, single);
}

// The middle of the first run of dark pixels from `from` towards `to` along a row or column of a
// rendering, in pixels from the image's edge (a pixel k covering k to k + 1); -1 if none.
double DarkRunMiddle(const QImage& image, int fixed, int from, int to, bool alongRow) {
    // The scan may go either way, and `to` itself is not examined. With from equal to to, the loop
    // does not run and the result is -1. Both ends and the fixed coordinate have to lie inside the
    // image.
    const int step = to > from ? 1 : -1;
    auto dark = [&](int i) {
        const QRgb p = alongRow ? image.pixel(i, fixed) : image.pixel(fixed, i);
        return qGray(p) < 128;
    };
    for (int i = from; i != to; i += step) {
        if (!dark(i)) {
            continue;
        }
        int j = i;
        while (j + step != to && dark(j + step)) {
            j += step;
        }
        // Taking the smaller and larger end makes the result the same in both directions. Dark
        // pixels 12 to 14 cover 12 to 15, and (12 + 14 + 1) / 2 = 13.5. The smallest possible
        // result is 0.5, so -1 cannot be mistaken for a position.
        return (std::min(i, j) + std::max(i, j) + 1) / 2.0;
    }
    return -1;
}

TEST(ExportSheet, PdfPagesOfTheSizeAskedWithRingsWhereTheLayoutPutsThemAtTheirDiameter) {
    // The default angle, so that nothing but the outer ring lies left of it on the centre's row,
    // above it on the centre's column, and between it and the middle of the area on that row.
    struct TTile {
        const char* Row;
        const char* Caption;
        int Width, Height;   // the drawing area
        double RingDiameter; // mm; 0 for the default 96 dpi
        double X, Y;         // mm, where the layout puts it (worked out below)
    };
    // The outer ring of a width w area runs 2 (w / 5) - 1 pixels across, so a ring of D mm takes
    // that many pixels per D mm: the tile is w / (2 (w / 5) - 1) x D mm wide.
    //   Volume: 417 x 281 at 30 mm over 165 pixels: 75.818 x 51.091 mm.
    //   Gain:   300 x 300 at 20 mm over 119 pixels: 50.420 x 50.420 mm.
    //   Tone:   417 x 281 at 96 dpi: 110.331 x 74.348 mm.
    //   Level:  500 x 300 at 25.4 mm over 199 pixels: 63.819 x 38.291 mm.
    // On a 250 x 200 mm page, 10 mm margins and 5 mm gaps: Volume at (10, 10), Gain beside it
    // at 10 + 75.818 + 5; Tone would end at 146.238 + 110.331 > 240, so starts a row at
    // 10 + 51.091 + 5; Level beside it at 10 + 110.331 + 5.
    const double row2 = 10 + 30 * 281.0 / 165 + 5;
    const TTile tiles[] = {
        {"Volume,,,417x281,30mm", "Volume", 417, 281, 30, 10, 10},
        {"\"Gain, input\",RPM,no,300x300,20mm", "Gain, input", 300, 300, 20,
         10 + 30 * 417.0 / 165 + 5, 10},
        {"Tone,hz,yes,,", "Tone", 417, 281, 0, 10, row2},
        {"Level,,,500x300,1in", "Level", 500, 300, 25.4, 10 + 417 * 25.4 / 96 + 5, row2},
    };
    std::string table = "caption,markings,limits,size,ring_diameter\n";
    for (const TTile& t : tiles) {
        table += std::string(t.Row) + "\n";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteFile(folder.filePath("knobs.csv"), table);
    const TRun run = RunProgram({"--sheet", "knobs.csv", "--page", "250x200mm", "-o", "sheet.pdf"},
                                folder.path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const QString pdf = folder.filePath("sheet.pdf");

    EXPECT_EQ(PdfPageCount(pdf), 1);
    const auto [width, height] = PdfPageSize(pdf);
    // The page's size comes back in points, 72 to the inch, and is turned into millimetres to be
    // compared with what --page asked for.
    EXPECT_NEAR(width * kMillimetresPerPoint, 250, 0.001);
    EXPECT_NEAR(height * kMillimetresPerPoint, 200, 0.001);

    const std::string text = ToolOutput(KNOBSCALE_PDFTOTEXT, {pdf, "-"});
    for (const TTile& t : tiles) {
        EXPECT_NE(text.find(t.Caption), std::string::npos) << t.Caption;
    }

    constexpr int kRenderDpi = 300;
    ToolOutput(KNOBSCALE_PDFTOPPM, {"-r", QString::number(kRenderDpi), "-png", "-singlefile", pdf,
                                    folder.filePath("rendered")});
    const QImage image(folder.filePath("rendered.png"));
    ASSERT_FALSE(image.isNull());
    // About 11.8 pixels per millimetre, so the tolerance of 0.1 mm used below is a little over one
    // pixel of the rendering.
    const double pixelsPerMm = kRenderDpi / 25.4;
    for (const TTile& t : tiles) {
        SCOPED_TRACE(t.Caption);
        const int radius = t.Width / 5;
        // For Volume, 417 / 5 = 83 in whole numbers, the ring is 2 x 83 - 1 = 165 pixels across,
        // and at 30 mm that makes 139.7 dpi, or 0.1818 mm per pixel. The divisions for radius and
        // centre are integer ones, like the layout's in the comment above; rounding them would
        // shift the expected ring.
        const double dpi = t.RingDiameter > 0 ? (2 * radius - 1) / (t.RingDiameter / 25.4) : 96;
        const double mmPerPixel = 25.4 / dpi;
        // The ring's centre is the layout's centre of the area, (w / 4, h / 2) picture pixels.
        const int cx = t.Width / 4;
        const int cy = t.Height / 2;
        const int row = static_cast<int>((t.Y + cy * mmPerPixel) * pixelsPerMm);
        const int column = static_cast<int>((t.X + cx * mmPerPixel) * pixelsPerMm);
        // One pixel further in, so the scan starts past the pixel that the tile's edge may cut
        // through.
        const int tileLeft = static_cast<int>(t.X * pixelsPerMm) + 1;
        const int tileTop = static_cast<int>(t.Y * pixelsPerMm) + 1;
        // The starting point for finding the ring's right side from outside. For Volume the middle
        // is at picture pixel 208 and the ring ends at 104 + 83 = 187, so the scan leftwards meets
        // the outer ring before the ones inside it.
        const int tileMiddle = static_cast<int>((t.X + t.Width / 2 * mmPerPixel) * pixelsPerMm);
        const double left = DarkRunMiddle(image, row, tileLeft, column, true);
        const double right = DarkRunMiddle(image, row, tileMiddle, column, true);
        const double top = DarkRunMiddle(image, column, tileTop, row, false);
        // Rules out the -1 of a scan that found nothing, which would give meaningless distances
        // below.
        ASSERT_GT(left, 0);
        ASSERT_GT(right, 0);
        ASSERT_GT(top, 0);
        // Its line runs through the middle of the pixels R - 1/2 from the centre.
        EXPECT_NEAR(left / pixelsPerMm, t.X + (cx - radius + 0.5) * mmPerPixel, 0.1);
        EXPECT_NEAR(top / pixelsPerMm, t.Y + (cy - radius + 0.5) * mmPerPixel, 0.1);
        // Measured between the middles of the two strokes, so the pen's thickness drops out. Tone
        // has no diameter of its own, and its 165 pixels at 96 dpi give 43.66 mm.
        const double diameter = (right - left) / pixelsPerMm;
        EXPECT_NEAR(diameter, t.RingDiameter > 0 ? t.RingDiameter : (2 * radius - 1) * mmPerPixel,
                    0.1);
    }
}

TEST(ExportSheet, CutMarksStandInTheGapAtEveryCornerOfEachDrawingArea) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Three, two and one copies make the six tiles expected below. The sizes and scales differ, so
    // that the marks are checked where tiles of unequal height and width are neighbours.
    WriteFile(folder.filePath("knobs.csv"),
              "size,ring_diameter,copies\n417x281,30mm,3\n300x300,20mm,2\n417x100,,1\n");
    struct TCase {
        QString Gap;
        double ReachMm; // 3 mm, or 0.4 of the gap where that is less
    };
    // One gap on each side of the limit: 0.4 of 4 mm is 1.6 mm, less than 3, while 0.4 of 10 mm
    // would be 4 mm, so the reach stays at 3.
    for (const TCase& c : {TCase{"4mm", 1.6}, TCase{"10mm", 3}}) {
        SCOPED_TRACE(c.Gap.toStdString());
        const TRun run =
            RunProgram({"--sheet", "knobs.csv", "--gap", c.Gap, "--cut-marks", "-o", "sheet.svg"},
                       folder.path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const TSvgSheet sheet = ReadSvgSheet(folder.filePath("sheet.svg"));
        ASSERT_EQ(sheet.Tiles.size(), 6u);
        // Four corners with two marks each, for every tile, so 48 here. Neighbouring tiles do not
        // share marks.
        EXPECT_EQ(sheet.Marks.size(), 8 * sheet.Tiles.size());
        EXPECT_EQ(sheet.MarkWidth, 0.25);
        // From millimetres to the page's points: 1.6 mm are 4.54 points and 3 mm are 8.50.
        const double reach = c.ReachMm / kMillimetresPerPoint;
        std::vector<QRectF> areas;
        for (const TSvgTile& tile : sheet.Tiles) {
            // Every tile is clipped to its drawing area, which its clip's size scaled gives.
            ASSERT_EQ(sheet.Clips.count(tile.Clip), 1u) << tile.Clip.toStdString();
            // The clip is given in picture pixels and starts at 0,0 inside the tile's group, so
            // its size times the scale, placed at the group's offset, is the drawing area on the
            // page.
            const QSizeF size = sheet.Clips.at(tile.Clip) * tile.Scale;
            areas.emplace_back(tile.X, tile.Y, size.width(), size.height());
        }
        for (const QRectF& area : areas) {
            for (const QPointF corner :
                 {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
                // The signs point away from the area: -1 at a left or top corner and 1 at a right
                // or bottom one. The exact comparison holds because the corner's coordinates are
                // taken from the same rectangle.
                const double outX = corner.x() == area.left() ? -1 : 1;
                const double outY = corner.y() == area.top() ? -1 : 1;
                // On the lines of the two edges, from a third of the reach to the reach.
                const QLineF expected[] = {
                    QLineF(corner.x() + outX * reach / 3, corner.y(), corner.x() + outX * reach,
                           corner.y()),
                    QLineF(corner.x(), corner.y() + outY * reach / 3, corner.x(),
                           corner.y() + outY * reach),
                };
                // Both ends have to agree to within 0.0001 point, which leaves room for the
                // rounding of numbers written as text. The ends are compared in order, so a mark
                // drawn from its outer end inwards would not be found.
                for (const QLineF& mark : expected) {
                    const bool found =
                        std::any_of(sheet.Marks.begin(), sheet.Marks.end(), [&](const QLineF& m) {
                            return QLineF(m.p1(), mark.p1()).length() < 1e-4 &&
                                   QLineF(m.p2(), mark.p2()).length() < 1e-4;
                        });
                    EXPECT_TRUE(found)
                        << mark.x1() << "," << mark.y1() << " " << mark.x2() << "," << mark.y2();
                }
            }
        }
        // No mark touches a drawing area, its own or another's.
        for (const QLineF& mark : sheet.Marks) {
            // Eleven points along the mark, both ends included, are tested against all areas,
            // because a mark that is clear of its own tile could still reach into the neighbour
            // across the gap. The areas are widened by a hair so that a point exactly on an edge
            // counts as touching.
            for (const QRectF& area : areas) {
                for (int i = 0; i <= 10; ++i) {
                    EXPECT_FALSE(
                        area.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(mark.pointAt(i / 10.0)));
                }
            }
        }
        // For the PDF only the success of the export is checked; the positions of the marks are
        // measured in the SVG.
        ASSERT_EQ(
            RunProgram({"--sheet", "knobs.csv", "--gap", c.Gap, "--cut-marks", "-o", "sheet.pdf"},
                       folder.path())
                .ExitCode,
            0);
    }
}

} // namespace
} // namespace export_test
