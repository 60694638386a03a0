#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zoz::platform::xlsx {

// One cell as the workbook stores it; numbers with a date or time format come out as dates.
struct Cell
{
    enum class Kind { Empty, Bool, Number, Text, Date, DateTime, Time, Error };
    Kind kind = Kind::Empty;
    double number = 0.0; // Number, and the serial value of Date/DateTime/Time
    bool boolean = false;
    QString text; // Text, and the error code of Error
    // Date (time 00:00), DateTime, Time (on 1899-12-30); the date and time as written, held in
    // UTC so that no local time zone can move them (nor its lock slow the reading threads).
    QDateTime dateTime;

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
};

struct Workbook
{
    QList<Sheet> sheets; // the worksheets in the workbook's order; chart and dialog sheets are not sheets
    bool date1904 = false;
};

// Bounds that keep a hostile file from exhausting memory: past any of them the workbook is
// refused, with the bound in the reason. They apply to what is kept: a styled blank or an empty
// row costs nothing. Cells count each row up to its last value (as it is stored); text counts the
// shared strings once and each cell's text where it is used. What a read holds at its peak stays
// within a small multiple of what these bounds keep (the parts are parsed as they are inflated).
struct Limits
{
    qint64 maxPartBytes = 64 * 1024 * 1024;   // one decompressed part
    qint64 maxTotalBytes = 256 * 1024 * 1024; // every part the read inflates, together
    qint64 maxEntries = 10000;                // entries of the archive's central directory
    int maxSheets = 300;                      // the classes of the largest schools
    int maxRows = 5000;                       // a value below this row of a sheet refuses the workbook
    int maxColumns = 2048;
    qint64 maxCells = 1000000;
    qint64 maxTextChars = 16000000; // characters of text kept, shared strings and cells together
};

// Why a workbook was refused: not a workbook, past the limits (entries, bytes, sheets, rows,
// columns, cells, text), or a legacy .xls file (the compound-file signature), which is not read.
enum class ReadFailure { NotAWorkbook, TooLarge, LegacyXls };

// Reads an xlsx workbook from its bytes. Part names inside the archive are only looked up, never
// used as file paths; XML is parsed without entities or DTDs. Sizes are checked on what the
// central directory declares and again on what is inflated. None when the bytes are not a
// readable workbook or exceed the limits (memory exhaustion included): error then holds the
// technical cause (for the log), reason the French sentence a teacher reads (the bound passed,
// the legacy format, or an unreadable file).
// Sheets are read side by side on idle threads of the global pool.
std::optional<Workbook> readWorkbook(const QByteArray &bytes, QString *error = nullptr,
                                     const Limits &limits = {}, ReadFailure *failure = nullptr,
                                     QString *reason = nullptr);

// Each sheet read whole, by its position in the workbook, on the thread that read it; several at
// once and in any order. It must not throw.
using SheetTaker = std::function<void(int index, Sheet &&sheet)>;
// As readWorkbook, handing every sheet to take instead of keeping it: the book's sheets then
// have their names only. When the read is refused, what take was given is to be dropped.
std::optional<Workbook> readWorkbook(const QByteArray &bytes, const SheetTaker &take,
                                     QString *error = nullptr, const Limits &limits = {},
                                     ReadFailure *failure = nullptr, QString *reason = nullptr);

// "C7" -> column 2, row 6 (both from 0); false when the reference is malformed.
bool parseCellReference(const QString &ref, int *column, int *row);
// The date of a serial number of the 1900 (or 1904) date system.
QDateTime serialToDateTime(double serial, bool date1904 = false);
// Whether a number format code shows a date, a time or both.
enum class FormatKind { Plain, Date, DateTime, Time };
FormatKind classifyNumberFormat(int numFmtId, const QString &formatCode);

} // namespace zoz::platform::xlsx
