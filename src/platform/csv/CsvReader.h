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

// Parses CSV text. CR LF, LF and a lone CR all end a line outside quotes. Malformed quoting is
// read leniently: a quote that does not open a field is kept as a character.
QList<QVariantList> parse(const QString &text, const Options &options = {});

// UTF-8 when the bytes are valid UTF-8, else Latin-1; a leading byte-order mark is dropped.
QString decode(const QByteArray &bytes);

} // namespace zoz::platform::csv
