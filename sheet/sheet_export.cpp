// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheet/sheet_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <variant>

#include "errors/error_text.h"
#include "errors/exceptions.h"
#include "output/vector_page.h"
#include "paint/scale_font.h"
#include "paint/stroke_font.h"
#include "sheet/sheet_source.h"
#include "system/atomic_file.h"

namespace {

// Hairline cut marks: thin enough not to show beside a cut, thick enough for any printer.
constexpr double kCutMarkWidth = 0.25;                        // points
constexpr double kCutMarkReach = 3 * kPointsPerMillimetre;    // points
constexpr double kCutMarkReachOfGap = 0.4;                    // of the gap, at most
constexpr std::size_t kMaxTableBytes = std::size_t{16} << 20; // far beyond any panel's table

[[noreturn]] void FailRow(const TSheetExport& sheet, int line, const std::string& what) {
    throw Exception(LocatedMessage(sheet.TablePath, line, what));
}

TSheetSize PointsInMillimetres(TSheetSize points) {
    return {points.Width / kPointsPerMillimetre, points.Height / kPointsPerMillimetre};
}

[[noreturn]] void FailReading(const std::string& path, const std::string& why) {
    throw Exception("Cannot read the table '" + path + "': " + why);
}

std::string ReadTableFile(const std::string& path) {
    const int fd = path == "-" ? dup(STDIN_FILENO) : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        FailReading(path, std::generic_category().message(errno));
    }
    struct TClose {
        int Fd;
        ~TClose() { close(Fd); }
    } const closer{fd};
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            FailReading(path, std::generic_category().message(errno));
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > kMaxTableBytes) {
            FailReading(path, "it is larger than " + std::to_string(kMaxTableBytes >> 20) + " MiB");
        }
    }
}

// A scale converted, computed and drawn, with its size on the page.
struct TSheetTile {
    TVectorTile Tile;
    int Copies;
    int Line;
    TSheetSize Points;
};

// Whether the caption, the tile's last label, lies wholly inside the drawing area. A scale laid
// out for some sizes puts it partly or wholly off the picture, which the window shows as it is
// and which then leaves no shape at all on the page.
bool CaptionFits(const TVectorTile& tile, const std::string& caption) {
    if (caption.empty()) {
        return true;
    }
    const TPageText* text = nullptr;
    for (const TPageShape& shape : tile.Shapes) {
        if (const auto* label = std::get_if<TPageText>(&shape)) {
            text = label;
        }
    }
    if (text == nullptr || text->Text != caption) {
        return false;
    }
    const TShapedText& cell = TextShapesOf(ScaleFont()).Of(caption);
    const int top = text->Baseline - cell.Ascent;
    return text->X >= 0 && top >= 0 && text->X + cell.Width <= tile.Width &&
           top + cell.Height <= tile.Height;
}

} // namespace

TSheetScale ReadSheetScale(const TSheetRow& row, const TSheetExport& sheet) {
    TScaleChoice choice;
    choice.Picture.Format = sheet.Format;
    choice.Picture.TextAsPaths = sheet.TextAsPaths;
    choice.Picture.TextAsStrokes = sheet.TextAsStrokes;
    for (std::size_t column = 0; column < kSheetColumnCount; ++column) {
        if (const std::optional<std::string>& given = row.Cells[column]) {
            const TScaleSetting& setting = ScaleSettings()[column];
            if (const auto problem = ReadSetting(setting, setting.Column, *given, choice)) {
                FailRow(sheet, row.Line, *problem);
            }
        }
    }
    if (const auto problem =
            ResolveScale(choice, ColumnName(TScaleKey::RingDiameter), ColumnName(TScaleKey::Hole),
                         ColumnName(TScaleKey::Outline))) {
        FailRow(sheet, row.Line, *problem);
    }
    // The one label a row may give another text; the numbers are digits, which the font has.
    if (sheet.TextAsStrokes) {
        if (const auto lacking = StrokeFontLacks(choice.Picture.Entries.MarkingsCaption)) {
            FailRow(sheet, row.Line, ColumnName(TScaleKey::Caption) + ": " + *lacking);
        }
    }
    return {std::move(choice.Picture), choice.Copies, row.Line};
}

std::vector<TPageMark> CutMarks(double x, double y, double width, double height, double gap) {
    const double reach = std::min(kCutMarkReach, kCutMarkReachOfGap * gap);
    const double near = reach / 3;
    if (!(reach > 0)) {
        return {};
    }
    std::vector<TPageMark> marks;
    marks.reserve(8);
    for (const double cornerX : {x, x + width}) {
        for (const double cornerY : {y, y + height}) {
            // Outwards from the corner: left of the left edge, above the top, and so on.
            const double dx = cornerX == x ? -1 : 1;
            const double dy = cornerY == y ? -1 : 1;
            marks.push_back({cornerX + dx * near, cornerY, cornerX + dx * reach, cornerY});
            marks.push_back({cornerX, cornerY + dy * near, cornerX, cornerY + dy * reach});
        }
    }
    return marks;
}

namespace {

// Whether the rows ask for more than kMaxSheetScales scales before any row whose settings are at
// fault (that fault is then the one to report, and the rows are read again for it).
bool AsksForTooManyScales(const std::vector<TSheetRow>& rows, const TSheetExport& sheet) {
    long long scales = 0;
    for (const TSheetRow& row : rows) {
        try {
            scales += ReadSheetScale(row, sheet).Copies;
        } catch (const Exception&) {
            return false;
        }
        if (scales > kMaxSheetScales) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string RenderSheet(const TSheetExport& given, std::string_view table,
                        std::vector<std::string>* warnings) {
    // One row past the most scales a sheet holds is enough to refuse the table, and reading no
    // further keeps a huge one from filling the memory.
    const TSheetSource source =
        ReadSheetSource(table, given.TablePath == "-" ? "standard input" : given.TablePath,
                        given.SheetName, static_cast<std::size_t>(kMaxSheetScales) + 1);
    const std::vector<TSheetRow>& rows = source.Rows;
    // A row's faults name the sheet of a spreadsheet too.
    TSheetExport sheet = given;
    sheet.TablePath = source.Where;

    // Every row converted, computed and drawn, in table order, before anything is laid out: the
    // first fault of the table is the one reported, with its row's line. A table that asks for
    // more scales than a sheet holds is refused at the row that goes past them, or at a fault
    // before it: its rows are still drawn in order to find such a fault, but none is kept, as
    // thousands of drawn scales held only to be dropped would fill the memory.
    const bool refused = AsksForTooManyScales(rows, sheet);
    std::vector<TSheetTile> tiles;
    tiles.reserve(refused ? 0 : rows.size());
    long long scales = 0;
    for (const TSheetRow& row : rows) {
        const TSheetScale scale = ReadSheetScale(row, sheet);
        TSheetTile tile{{}, scale.Copies, scale.Line, {}};
        std::vector<std::string> said;
        try {
            tile.Tile = PaintScaleTile(scale.Picture, &said);
        } catch (const EOutOfResources&) {
            throw; // the machine's, not the row's
        } catch (const EFontMissing&) {
            throw;
        } catch (const Exception& failure) {
            FailRow(sheet, row.Line, failure.Message());
        }
        if (warnings != nullptr) {
            for (const std::string& warning : said) {
                warnings->push_back(LocatedMessage(sheet.TablePath, row.Line, warning));
            }
        }
        if (warnings != nullptr && !CaptionFits(tile.Tile, scale.Picture.Entries.MarkingsCaption)) {
            warnings->push_back(
                LocatedMessage(sheet.TablePath, row.Line,
                               "warning: the caption does not fit the drawing area of " +
                                   std::to_string(scale.Picture.Width) + " x " +
                                   std::to_string(scale.Picture.Height) +
                                   " pixels and is drawn cut, as the window draws it"));
        }
        tile.Points = {scale.Picture.Width * kPointsPerInch / scale.Picture.Dpi,
                       scale.Picture.Height * kPointsPerInch / scale.Picture.Dpi};
        if (!FitsOnPage(sheet.Page, sheet.Margin, tile.Points)) {
            const TSheetSize printable{sheet.Page.Width - 2 * sheet.Margin,
                                       sheet.Page.Height - 2 * sheet.Margin};
            FailRow(sheet, row.Line,
                    LargerThanPrintableArea(PointsInMillimetres(tile.Points),
                                            PointsInMillimetres(printable), 2) +
                        " (the page less its margins)");
        }
        scales += scale.Copies;
        if (scales > kMaxSheetScales) {
            FailRow(sheet, row.Line,
                    "the table asks for more than " + std::to_string(kMaxSheetScales) +
                        " scales, the most a sheet holds");
        }
        if (!refused) {
            tiles.push_back(std::move(tile));
        }
    }

    std::vector<TSheetSize> sizes;
    std::vector<const TSheetTile*> placedTiles;
    sizes.reserve(static_cast<std::size_t>(scales));
    placedTiles.reserve(static_cast<std::size_t>(scales));
    for (const TSheetTile& tile : tiles) {
        for (int copy = 0; copy < tile.Copies; ++copy) {
            sizes.push_back(tile.Points);
            placedTiles.push_back(&tile);
        }
    }
    const TSheetLayout layout = LayOutSheet(sheet.Page, sheet.Margin, sheet.Gap, sizes);
    if (FormatName(sheet.Format).OnePage && layout.Pages > 1) {
        throw ESheetOverOnePage(LocatedMessage(sheet.TablePath, 0,
                                               "the scales need " + std::to_string(layout.Pages) +
                                                   " pages, and " + FormatName(sheet.Format).Named +
                                                   " holds one"));
    }

    TVectorDocument document;
    document.Width = sheet.Page.Width;
    document.Height = sheet.Page.Height;
    document.UnitsPerInch = kPointsPerInch;
    document.Title = kExportDocumentTitle;
    document.Creator = kExportCreator;
    document.TextAsPaths = sheet.TextAsPaths;
    document.TextAsStrokes = sheet.TextAsStrokes;
    document.MarkWidth = kCutMarkWidth;
    document.Pages.resize(static_cast<std::size_t>(layout.Pages));
    for (std::size_t k = 0; k < placedTiles.size(); ++k) {
        const TTilePlace& place = layout.Tiles[k];
        TVectorPageContent& page = document.Pages[static_cast<std::size_t>(place.Page)];
        page.Tiles.push_back({&placedTiles[k]->Tile, place.X, place.Y});
        if (sheet.CutMarks) {
            const std::vector<TPageMark> marks =
                CutMarks(place.X, place.Y, sizes[k].Width, sizes[k].Height, sheet.Gap);
            page.Marks.insert(page.Marks.end(), marks.begin(), marks.end());
        }
    }
    return WriteExportDocument(sheet.Format, document, sheet.DxfVersion);
}

void ExportSheet(const TSheetExport& sheet, const std::string& path, std::ostream* warnings) {
    struct stat tableFile {};
    struct stat output {};
    if (sheet.TablePath != "-" && stat(sheet.TablePath.c_str(), &tableFile) == 0 &&
        stat(path.c_str(), &output) == 0 && tableFile.st_dev == output.st_dev &&
        tableFile.st_ino == output.st_ino) {
        throw Exception("The table '" + sheet.TablePath + "' is the output file '" + path +
                        "': writing the sheet would replace the table; name another output file");
    }
    TFileReplacement file(path);
    const std::string table = ReadTableFile(sheet.TablePath);
    std::vector<std::string> said;
    file.Commit(RenderSheet(sheet, table, &said));
    if (warnings != nullptr) {
        for (const std::string& warning : said) {
            *warnings << warning << '\n';
        }
    }
}
