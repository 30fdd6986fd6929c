#!/usr/bin/python3
# Writes import_sheet.xls, the legacy binary workbook the import tests read.
# Needs the Debian package python3-xlwt; run it from this folder:
#   /usr/bin/python3 make_import_xls.py
import datetime
import xlwt

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Customers")
date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
# The table starts at B2: the first used row and column are kept, nothing before.
rows = [
    ["Customer code", "Company name", "Phone", "Since", "Credit"],
    ["C-001", "한국상사", "02-123-4567", datetime.date(2024, 3, 1), 1500],
    ["C-002", "Acme Ltd", "", datetime.date(2023, 12, 31), 2.5],
]
for r, values in enumerate(rows):
    for c, v in enumerate(values):
        if isinstance(v, datetime.date):
            sheet.write(r + 1, c + 1, v, date_style)
        else:
            sheet.write(r + 1, c + 1, v)
second = book.add_sheet("Items")
second.write(0, 0, "Item code")
second.write(1, 0, "I-1")
book.save("import_sheet.xls")
