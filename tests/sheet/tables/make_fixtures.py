# SPDX-FileCopyrightText: 2026 The knobscale developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The fixtures of make-fixtures that Python writes: flat OpenDocument text for LibreOffice to open
# and save, the files of openpyxl and XlsxWriter, and (with --damaged) damaged copies of those.
import struct
import sys
import zipfile
from pathlib import Path

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"')
STYLES = '''<office:automatic-styles>
<number:currency-style style:name="N1"><number:currency-symbol>€</number:currency-symbol>
<number:number number:decimal-places="2" number:min-integer-digits="1"/></number:currency-style>
<number:percentage-style style:name="N2"><number:number number:decimal-places="0"
 number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
<number:date-style style:name="N3"><number:year/><number:text>-</number:text><number:month/>
<number:text>-</number:text><number:day/></number:date-style>
<number:time-style style:name="N4"><number:hours/><number:text>:</number:text><number:minutes/>
</number:time-style>
<style:style style:name="cur" style:family="table-cell" style:data-style-name="N1"/>
<style:style style:name="pct" style:family="table-cell" style:data-style-name="N2"/>
<style:style style:name="day" style:family="table-cell" style:data-style-name="N3"/>
<style:style style:name="hour" style:family="table-cell" style:data-style-name="N4"/>
</office:automatic-styles>'''

PANEL = [['caption', 'angle', 'min', 'max', 'nominal', 'markings', 'limits', 'size', 'copies'],
         ['Volume', 300, 0, 10, 5, 'Hz', 'yes', None, 1],
         [],
         ['Cutoff, "fine"', 270, 20, 22030, 1000, 'Hz', 'no', None, 2],
         ['Speed', 270, 33, 78, 45, 'rpm', 'TRUE', '400x300', None]]


def esc(text):
    return text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;').replace('"', '&quot;')


def s(text):
    return f'<table:table-cell office:value-type="string"><text:p>{esc(text)}</text:p></table:table-cell>'


def f(value, style=None, kind='float'):
    st = f' table:style-name="{style}"' if style else ''
    return f'<table:table-cell{st} office:value-type="{kind}" office:value="{value}"><text:p>{value}</text:p></table:table-cell>'


EMPTY = '<table:table-cell/>'


def row(cells, attributes=''):
    return f'<table:table-row{attributes}>' + ''.join(cells) + '</table:table-row>'


def table(name, rows):
    return f'<table:table table:name="{name}">' + ''.join(rows) + '</table:table>'


def fods(path, tables):
    path.write_text(f'<?xml version="1.0" encoding="UTF-8"?>\n<office:document {NS} office:version="1.3" '
                    'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
                    f'{STYLES}<office:body><office:spreadsheet>{"".join(tables)}'
                    '</office:spreadsheet></office:body></office:document>\n', encoding='utf-8')


def write_fods(work):
    header = row([s(t) for t in ['caption', 'angle', 'min', 'max', 'nominal']])
    fods(work / 'locale_fractions.fods', [table('Knobs', [
        header, row([s('Volume'), f('270.5'), f('0.5'), f('300.25'), f('12.5')])])])
    fods(work / 'currency_percent.fods', [table('Knobs', [
        row([s(t) for t in ['caption', 'min', 'max', 'nominal']]),
        row([s('Money'), f('3.5', 'cur', 'currency'), f('12.5', 'pct', 'percentage'), f('5')])])])
    fods(work / 'merged_cells.fods', [table('Knobs', [
        header,
        row(['<table:table-cell office:value-type="string" table:number-columns-spanned="2" '
             'table:number-rows-spanned="1"><text:p>Wide</text:p></table:table-cell>',
             '<table:covered-table-cell/>', f('10'), f('50000'), f('1000')]),
        row(['<table:table-cell office:value-type="string" table:number-columns-spanned="1" '
             'table:number-rows-spanned="2"><text:p>Tall</text:p></table:table-cell>',
             f('270'), f('1'), f('100'), f('50')]),
        row(['<table:covered-table-cell/>', f('270'), f('1'), f('100'), f('50')])])])
    fods(work / 'date_time_lines.fods', [
        table('Date', [row([s('caption'), s('min')]),
                       row([s('Day'), '<table:table-cell table:style-name="day" office:value-type="date" '
                            'office:date-value="2026-12-15"><text:p>2026-12-15</text:p></table:table-cell>'])]),
        table('Time', [row([s('caption'), s('min')]),
                       row([s('Hour'), '<table:table-cell table:style-name="hour" office:value-type="time" '
                            'office:time-value="PT12H30M00S"><text:p>12:30</text:p></table:table-cell>'])]),
        table('Lines', [row([s('caption'), s('min')]),
                        row(['<table:table-cell office:value-type="string"><text:p>Two</text:p>'
                             '<text:p>lines</text:p></table:table-cell>', f('1')])])])
    fods(work / 'hidden_rows.fods', [table('Knobs', [
        header,
        row([s('Shown'), f('300'), f('0'), f('10'), f('5')]),
        row([s('Hidden'), f('700'), f('0'), f('10'), f('5')], ' table:visibility="collapse"'),
        row([s('Filtered'), f('700'), f('0'), f('10'), f('5')], ' table:visibility="filter"'),
        row([s('Also shown'), f('270'), f('1'), f('100'), f('50')])])])


def write_python(here):
    import openpyxl
    import xlsxwriter
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = 'Knobs'
    for r, cells in enumerate(PANEL, start=1):
        for c, value in enumerate(cells, start=1):
            if value is not None:
                sheet.cell(row=r, column=c, value=value)
    book.save(here / 'openpyxl_panel.xlsx')

    book = openpyxl.Workbook()
    sheet = book.active
    for cells in [['caption', 'angle', 'min', 'max', 'nominal'], ['Shown', 300, 0, 10, 5],
                  ['Hidden', 700, 0, 10, 5], ['Also shown', 270, 1, 100, 50]]:
        sheet.append(cells)
    sheet.row_dimensions[3].hidden = True
    book.save(here / 'hidden_rows.xlsx')

    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(['caption', 'min', 'max'])
    sheet.append(['Formula', 1, '=B2*10'])
    book.save(here / 'formula_no_result.xlsx')

    for name, options in [('xlsxwriter_panel.xlsx', {}),
                          ('inline_strings.xlsx', {'constant_memory': True})]:
        book = xlsxwriter.Workbook(str(here / name), options)
        sheet = book.add_worksheet('Knobs')
        for r, cells in enumerate(PANEL):
            for c, value in enumerate(cells):
                if value is not None:
                    sheet.write(r, c, value)
        book.close()

    book = xlsxwriter.Workbook(str(here / 'formula_placeholder.xlsx'))
    sheet = book.add_worksheet()
    sheet.write_row(0, 0, ['caption', 'min', 'max'])
    sheet.write_row(1, 0, ['Formula', 1])
    sheet.write_formula(1, 2, '=B2*10')
    book.close()


def rewrite(source, target, part, edit, method=zipfile.ZIP_DEFLATED):
    """A copy of the archive `source` with its `part` edited, as a hostile sender would."""
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, 'w', method) as new:
        for item in old.infolist():
            data = old.read(item.filename)
            new.writestr(item.filename, edit(data) if item.filename == part else data,
                         compress_type=zipfile.ZIP_STORED if item.filename == 'mimetype' else method)


def write_damaged(here):
    # Numbers that are none, which no writer stores.
    rewrite(here / 'openpyxl_panel.xlsx', here / 'number_overflow.xlsx', 'xl/worksheets/sheet1.xml',
            lambda data: data.replace(b'<v>300</v>', b'<v>1e999</v>'))
    rewrite(here / 'locale_fractions.ods', here / 'number_text.ods', 'content.xml',
            lambda data: data.replace(b'office:value="0.5"', b'office:value="0,5"'))
    # One cell in the far corner of a sheet, past a million empty rows and 16383 empty cells.
    rewrite(here / 'locale_fractions.ods', here / 'far_corner.ods', 'content.xml',
            lambda data: data.replace(b'</table:table>', b'<table:table-row table:number-rows-repeated='
                                      b'"1048573"><table:table-cell table:number-columns-repeated="16384"/>'
                                      b'</table:table-row><table:table-row><table:table-cell '
                                      b'table:number-columns-repeated="16383"/><table:table-cell '
                                      b'office:value-type="string"><text:p>far</text:p></table:table-cell>'
                                      b'</table:table-row></table:table>', 1))
    # A caption of 100000 characters.
    rewrite(here / 'openpyxl_panel.xlsx', here / 'long_caption.xlsx', 'xl/worksheets/sheet1.xml',
            lambda data: data.replace(b'<t>Volume</t>', b'<t>' + b'V' * 100000 + b'</t>'))
    # Elements nested deeper than any spreadsheet nests them, and a text of over a mebibyte.
    rewrite(here / 'openpyxl_panel.xlsx', here / 'deep_nesting.xlsx', 'xl/worksheets/sheet1.xml',
            lambda data: data.replace(b'<sheetData>', b'<sheetData>' + b'<a>' * 300 + b'</a>' * 300))
    rewrite(here / 'openpyxl_panel.xlsx', here / 'long_text.xlsx', 'xl/worksheets/sheet1.xml',
            lambda data: data.replace(b'<t>Volume</t>', b'<t>' + b'V' * (1 << 21) + b'</t>'))
    # A part that unpacks to more than any spreadsheet may: 65 MiB of spaces between two rows.
    rewrite(here / 'openpyxl_panel.xlsx', here / 'zip_bomb.xlsx', 'xl/worksheets/sheet1.xml',
            lambda data: data.replace(b'</row>', b'</row>' + b' ' * (65 << 20), 1))

    # A bit flipped in a stored entry: "300" becomes "700", which only the CRC can tell.
    with zipfile.ZipFile(here / 'openpyxl_panel.xlsx') as source, \
            zipfile.ZipFile(here / 'crc_flipped.xlsx', 'w', zipfile.ZIP_STORED) as out:
        for item in source.infolist():
            out.writestr(item.filename, source.read(item.filename))
    data = bytearray((here / 'crc_flipped.xlsx').read_bytes())
    at = data.index(b'<v>300</v>') + 3
    data[at] ^= ord('3') ^ ord('7')
    (here / 'crc_flipped.xlsx').write_bytes(bytes(data))
    # Cut short, as an interrupted download leaves it.
    data = (here / 'locale_fractions.ods').read_bytes()
    (here / 'truncated.ods').write_bytes(data[:len(data) * 2 // 3])
    # An entry packed with Deflate64 (method 9), which the reader does not unpack: the method is
    # changed in the entry's own header and in the directory.
    data = bytearray((here / 'openpyxl_panel.xlsx').read_bytes())
    with zipfile.ZipFile(here / 'openpyxl_panel.xlsx') as source:
        item = source.getinfo('xl/worksheets/sheet1.xml')
    struct.pack_into('<H', data, item.header_offset + 8, 9)
    name = item.filename.encode()
    at = 0
    while True:
        at = data.index(b'PK\x01\x02', at)
        length = struct.unpack_from('<H', data, at + 28)[0]
        if bytes(data[at + 46:at + 46 + length]) == name:
            struct.pack_into('<H', data, at + 10, 9)
            break
        at += 4
    (here / 'compression_deflate64.xlsx').write_bytes(bytes(data))


if __name__ == '__main__':
    if sys.argv[1] == '--damaged':
        write_damaged(Path(sys.argv[2]))
    else:
        write_python(Path(sys.argv[1]))
        write_fods(Path(sys.argv[2]))
