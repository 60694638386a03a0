#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace zoz::platform::csv {

struct Options
{
    QChar separator = u';';
    QChar quote = u'"';
    // An unquoted field that reads as a number (whole or decimal) comes out as qlonglong or double.
    bool parseNumbers = true;
    int maxRows = 200000;
    int maxFields = 2048;
};

// What a parse had to forgive or leave out.
struct Report
{
    // Lines (from 1) where a quote opened a field that never closed; that field was read as
    // unquoted text, the quote kept as a character. After 64 of them every quote is text.
    QList<int> unclosedQuoteLines;
    // Rows holding values past maxRows were left out.
    bool truncated = false;
};

// Parses CSV text. CR LF, LF and a lone CR all end a line outside quotes. Malformed quoting is
// read leniently: a quote that does not open a field is kept as a character, and a quoted field
// that never closes (it runs to the end of the text, or over lines to a quote followed by more
// text) is read again as unquoted from its quote, so stray quotes cannot swallow the lines after
// them.
QList<QVariantList> parse(const QString &text, const Options &options = {}, Report *report = nullptr);

// The field separator of a CSV text: ";" or ",", whichever occurs more often outside quotes over
// the first ten lines; ";" on a tie. A quote opens a quoted field only at the start of a field.
QChar detectSeparator(const QString &text);

enum class Encoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Latin1 };

// UTF-16 when the bytes start with its byte-order mark (FF FE or FE FF), else UTF-8 when they are
// valid UTF-8, else Latin-1 (a guess: such bytes may be another 8-bit encoding); a leading
// byte-order mark is dropped.
QString decode(const QByteArray &bytes, Encoding *encoding = nullptr);

} // namespace zoz::platform::csv
