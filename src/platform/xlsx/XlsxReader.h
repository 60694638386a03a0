#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zoz::platform::xlsx {

// One cell as the workbook stores it; numbers with a date or time format come out as dates.
struct Cell
{
    enum class Kind { Empty, Bool, Number, Text, Date, DateTime, Time, Error };
    Kind kind = Kind::Empty;
    double number = 0.0; // Number, and the serial value of Date/DateTime/Time
    bool boolean = false;
    QString text;       // Text, and the error code of Error
    QDateTime dateTime; // Date (time 00:00), DateTime, Time (on 1899-12-30)

    bool isEmpty() const { return kind == Kind::Empty; }
};

struct Sheet
{
    QString name;
    // Rows by position: rows[i] is the workbook's row i + 1. Each row holds its cells by column
    // position (A is 0) up to its last cell that holds a value. A row or cell without an "r"
    // reference takes the position after the one before it; WorksheetPatch finds rows and cells
    // by the same rule, so an edit lands in the row read here.
    QList<QList<Cell>> rows;
    // Rows past the row limit held values and were left out.
    bool truncated = false;
};

struct Workbook
{
    QList<Sheet> sheets; // the worksheets in the workbook's order; chart and dialog sheets are not sheets
    bool date1904 = false;
};

// Bounds that keep a hostile file from exhausting memory. They apply to cells that hold a value:
// a styled blank or an empty row past them costs nothing. A value past maxColumns, or more than
// maxCells kept cells (each row counted up to its last value, as it is stored), refuses the
// workbook; values past maxRows are left out and the sheet is marked truncated.
struct Limits
{
    qint64 maxPartBytes = 64 * 1024 * 1024;   // one decompressed part
    qint64 maxTotalBytes = 256 * 1024 * 1024; // every part the read inflates, together
    qint64 maxEntries = 10000;                // entries of the archive's central directory
    int maxSheets = 64;
    int maxRows = 200000;
    int maxColumns = 2048;
    qint64 maxCells = 4000000;
};

// Why a workbook was refused: not a workbook, past the limits (entries, bytes, sheets, rows,
// columns, cells), or a legacy .xls file (the compound-file signature), which is not read.
enum class ReadFailure { NotAWorkbook, TooLarge, LegacyXls };

// Reads an xlsx workbook from its bytes. Part names inside the archive are only looked up, never
// used as file paths; XML is parsed without entities or DTDs. Sizes are checked on what the
// central directory declares and again on what is inflated. None, with the reason, when the
// bytes are not a readable workbook or exceed the limits (memory exhaustion included).
std::optional<Workbook> readWorkbook(const QByteArray &bytes, QString *error = nullptr,
                                     const Limits &limits = {}, ReadFailure *failure = nullptr);

// "C7" -> column 2, row 6 (both from 0); false when the reference is malformed.
bool parseCellReference(const QString &ref, int *column, int *row);
// The date of a serial number of the 1900 (or 1904) date system.
QDateTime serialToDateTime(double serial, bool date1904 = false);
// Whether a number format code shows a date, a time or both.
enum class FormatKind { Plain, Date, DateTime, Time };
FormatKind classifyNumberFormat(int numFmtId, const QString &formatCode);

} // namespace zoz::platform::xlsx
