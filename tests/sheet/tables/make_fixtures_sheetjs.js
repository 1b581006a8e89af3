// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The fixtures of make-fixtures that SheetJS writes: the panel table with its default options,
// and with shared strings, where "Hz" follows itself.
const XLSX = require("xlsx");
const path = require("path");
const here = process.argv[2];
const rows = [
    ["caption", "angle", "min", "max", "nominal", "markings", "limits", "size", "copies"],
    ["Volume", 300, 0, 10, 5, "Hz", "yes", null, 1],
    [],
    ['Cutoff, "fine"', 270, 20, 22030, 1000, "Hz", "no", null, 2],
    ["Speed", 270, 33, 78, 45, "rpm", "TRUE", "400x300", null],
];
for (const [name, options] of [["sheetjs_panel.xlsx", {}], ["sheetjs_shared.xlsx", {bookSST: true}]]) {
    const book = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet(rows), "Knobs");
    XLSX.writeFile(book, path.join(here, name), options);
}
