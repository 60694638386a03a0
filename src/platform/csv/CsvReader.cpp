/*
 * Turns CSV bytes into rows of typed values in steps a caller runs one after another: bytes to
 * text, a guess at the separator, then the parse. The steps share no state, and parse() takes the
 * separator from its options without guessing one itself. It moves through the text with one
 * character of lookahead, and jumps back to a quote only when the field it opened proves
 * malformed.
 */
#include "platform/csv/CsvReader.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace zoz::platform::csv {

namespace {

// Quoting decides the type: an unquoted 007 becomes the number 7, while the same digits in quotes
// stay text.
QVariant fieldValue(const QString &field, bool quoted, bool parseNumbers)
{
    if (quoted || !parseNumbers)
        return field;
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    static const QRegularExpression decimal(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (whole.match(field).hasMatch()) {
        bool ok = false;
        const qlonglong v = field.trimmed().toLongLong(&ok);
        if (ok)
            return v;
        // A whole number past 64 bits, such as 9223372036854775809, comes out as a double, which
        // cannot hold all its digits.
        return field.trimmed().toDouble();
    }
    if (decimal.match(field).hasMatch())
        return field.trimmed().toDouble();
    return field;
}

} // namespace

QString decode(const QByteArray &bytes, Encoding *encoding)
{
    auto used = [&](Encoding e) {
        if (encoding)
            *encoding = e;
    };
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.at(0) == '\xFF';
        used(little ? Encoding::Utf16LittleEndian : Encoding::Utf16BigEndian);
        QStringDecoder utf16(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        return utf16.decode(QByteArrayView(bytes).sliced(2));
    }
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Stateless makes a character cut off at the end of the data an error, instead of holding it
    // back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    used(Encoding::Utf8);
    // Checked only after the QString was built, because the decoding runs in that conversion.
    // Latin-1 has a character for every byte, so the fallback cannot fail.
    if (utf8.hasError()) {
        text = QString::fromLatin1(data);
        used(Encoding::Latin1);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QChar detectSeparator(const QString &text)
{
    constexpr int kLines = 10;
    int semicolons = 0;
    int commas = 0;
    int line = 0;
    bool inQuotes = false;
    bool fieldStart = true;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && line < kLines; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"')
                    ++i;
                else
                    inQuotes = false;
            }
            // Nothing inside quotes counts, line breaks included: a;"x,y,z";b adds two semicolons
            // and no comma.
            continue;
        }
        if (c == u'"' && fieldStart) {
            inQuotes = true;
            fieldStart = false;
        } else if (c == u';' || c == u',') {
            ++(c == u';' ? semicolons : commas);
            fieldStart = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            ++line;
            fieldStart = true;
        } else {
            fieldStart = false;
        }
    }
    return commas > semicolons ? u',' : u';';
}

QList<QVariantList> parse(const QString &text, const Options &options, Report *report)
{
    QList<QVariantList> rows;
    QVariantList row;
    QString field;
    bool quoted = false;   // the current field started with a quote
    bool inQuotes = false; // inside the quoted part
    // Also set by an opening quote, so a text ending in an empty quoted field still gets its last
    // row.
    bool fieldStarted = false;
    bool truncated = false;
    int line = 1;          // of the character at i
    qsizetype openAt = -1; // the quote that opened the current quoted field
    int openLine = 0;
    qsizetype literalAt = -1; // a quote that never closed, read again as a character
    constexpr int kMaxReopened = 64;
    int reopened = 0;
    bool quotesAreText = false;
    const qsizetype n = text.size();

    auto endField = [&] {
        // Fields past maxFields are dropped but still scanned, so the next row starts in the right
        // place.
        if (row.size() < options.maxFields)
            row.append(fieldValue(field, quoted, options.parseNumbers));
        field.clear();
        quoted = false;
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        if (rows.size() < options.maxRows) {
            rows.append(row);
        } else {
            // Blank rows past the limit are not lost data, so trailing line breaks leave the flag
            // unset; a number or a non-empty text sets it, which stops the scan.
            truncated = std::any_of(row.cbegin(), row.cend(), [](const QVariant &v) {
                return v.typeId() != QMetaType::QString || !v.toString().isEmpty();
            });
        }
        row.clear();
    };

    // Re-reads the open quoted field from its quote as unquoted text; nothing was added to the
    // row since that quote opened.
    auto reopenAsText = [&] {
        if (report)
            report->unclosedQuoteLines.append(openLine);
        if (++reopened >= kMaxReopened)
            quotesAreText = true; // bounds the re-reading of a text full of stray quotes
        field.clear();
        quoted = false;
        inQuotes = false;
        fieldStarted = false;
        // Without this mark the scan would take the same quote as an opening one again.
        literalAt = openAt;
        line = openLine;
        return openAt;
    };

    qsizetype i = 0;
    while (!truncated) {
        if (i >= n) {
            if (!inQuotes)
                break;
            i = reopenAsText(); // the quoted field ran to the end of the text
            continue;
        }
        const QChar c = text.at(i);
        if (inQuotes) {
            // The quote is half of a doubled one, the end of the quoted part, or a stray. When
            // a;"b is followed by a line break and c"d, the quote before d proves the field was
            // never quoted, so the rows become a and "b, then c"d. Within one line, "b"d simply
            // reads as bd.
            if (c == options.quote) {
                if (i + 1 < n && text.at(i + 1) == options.quote) {
                    field.append(c);
                    ++i;
                } else if (line > openLine && i + 1 < n && text.at(i + 1) != options.separator &&
                           text.at(i + 1) != u'\n' && text.at(i + 1) != u'\r') {
                    // A field that ran over lines to a quote that does not end it: two stray
                    // quotes, not a field holding line breaks.
                    i = reopenAsText();
                    continue;
                } else {
                    inQuotes = false;
                }
            } else {
                field.append(c);
                // CR LF is counted at its LF, so the pair adds one line.
                if (c == u'\n' || (c == u'\r' && (i + 1 >= n || text.at(i + 1) != u'\n')))
                    ++line;
            }
            ++i;
            continue;
        }
        if (c == options.quote && !fieldStarted && i != literalAt && !quotesAreText) {
            quoted = true;
            inQuotes = true;
            fieldStarted = true;
            openAt = i;
            openLine = line;
            ++i;
            continue;
        }
        if (c == options.separator) {
            endField();
            ++i;
            continue;
        }
        if (c == u'\n' || c == u'\r') {
            endRow();
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            ++line;
            ++i;
            continue;
        }
        field.append(c);
        fieldStarted = true;
        ++i;
    }
    // A last line without a break still makes a row, and a; gives a and an empty field; a text
    // ending in a break gains no extra row.
    if (!truncated && (fieldStarted || !field.isEmpty() || !row.isEmpty()))
        endRow();
    if (report)
        report->truncated = truncated;
    return rows;
}

} // namespace zoz::platform::csv
