#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace zoz::testkit {

// A small workbook written with libxlsxwriter for reader tests. A cell value is a QString
// (text), a number, a bool, a QDate (date cell) or null (no cell).
struct FixtureSheet
{
    QString name;
    QList<QVariantList> rows;
};

// What spreadsheet programs leave behind without a value: a formatted cell (<c r="XFD2" s="1"/>),
// or with column -1 a formatted row without cells. Sheet, row and column count from 0.
struct FixtureBlank
{
    int sheet = 0;
    int row = 0;
    int column = -1;
};

// Merged cells and column entries of a sheet (rows and columns from 0): what official templates
// carry around their data.
struct FixtureMerge
{
    int sheet = 0;
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};
struct FixtureColumns
{
    int sheet = 0;
    int first = 0;
    int last = 0;
    double width = 8.43;
    bool hidden = false;
};
struct FixtureLayout
{
    QList<FixtureMerge> merges;
    QList<FixtureColumns> columns;
};

// The zip archive with empty stored entries ("pad/1", …) added until it holds count entries;
// written by hand, so a fixture of ten thousand entries costs nothing.
QByteArray withPaddingEntries(const QByteArray &zip, int count);

QByteArray makeXlsx(const QList<FixtureSheet> &sheets);
QByteArray makeXlsx(const QList<FixtureSheet> &sheets, const QList<FixtureBlank> &blanks);
QByteArray makeXlsx(const QList<FixtureSheet> &sheets, const QList<FixtureBlank> &blanks,
                    const FixtureLayout &layout);

} // namespace zoz::testkit
