#!/usr/bin/env python3
"""A school workbook in the Massar layout, written and read by openpyxl.

write PATH SHEETS STUDENTS  writes it;
read PATH                   prints the seconds openpyxl takes to load it and go through every cell.
"""
import sys
import time


def write(path, sheets, students):
    from openpyxl import Workbook

    book = Workbook()
    book.remove(book.active)
    for s in range(sheets):
        name = "TC-%d" % (s + 1)
        sheet = book.create_sheet(name)
        sheet.append(["المملكة المغربية"])
        for _ in range(4):
            sheet.append([])
        sheet.append(["المستوى", None, "TC", None, None, None, "2024/2025"])
        sheet.append(["القسم", None, name])
        sheet.append([])
        sheet.append([])
        sheet.append(["ر.ت", "رقم التلميذ", "النسب", "الإسم", "النوع", "تاريخ الازدياد"])
        for i in range(students):
            sheet.append([i + 1, "J%d" % (s * 1000 + i), "Nom%d" % i, "Prenom%d" % s,
                          "أنثى" if i % 2 else "ذكر", "12/03/2009"])
    book.save(path)


def read(path):
    from openpyxl import load_workbook

    start = time.perf_counter()
    book = load_workbook(path)
    cells = 0
    for sheet in book.worksheets:
        for row in sheet.iter_rows(values_only=True):
            cells += sum(1 for v in row if v is not None)
    print("%.6f %d" % (time.perf_counter() - start, cells))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    else:
        read(sys.argv[2])
