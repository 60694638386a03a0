#include "platform/csv/CsvReader.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace zoz::platform::csv {

namespace {

QVariant fieldValue(const QString &field, bool quoted, bool parseNumbers)
{
    if (quoted || !parseNumbers)
        return field;
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (whole.match(field).hasMatch()) {
        bool ok = false;
        const qlonglong v = field.trimmed().toLongLong(&ok);
        if (ok)
            return v;
        return field.trimmed().toDouble();
    }
    if (decimal.match(field).hasMatch())
        return field.trimmed().toDouble();
    return field;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = QString::fromLatin1(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QList<QVariantList> parse(const QString &text, const Options &options)
{
    QList<QVariantList> rows;
    QVariantList row;
    QString field;
    bool quoted = false;   // the current field started with a quote
    bool inQuotes = false; // inside the quoted part
    bool fieldStarted = false;
    const qsizetype n = text.size();

    auto endField = [&] {
        if (row.size() < options.maxFields)
            row.append(fieldValue(field, quoted, options.parseNumbers));
        field.clear();
        quoted = false;
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        if (rows.size() < options.maxRows)
            rows.append(row);
        row.clear();
    };

    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == options.quote) {
                if (i + 1 < n && text.at(i + 1) == options.quote) {
                    field.append(c);
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field.append(c);
            }
            continue;
        }
        if (c == options.quote && !fieldStarted) {
            quoted = true;
            inQuotes = true;
            fieldStarted = true;
            continue;
        }
        if (c == options.separator) {
            endField();
            continue;
        }
        if (c == u'\n' || c == u'\r') {
            endRow();
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            continue;
        }
        field.append(c);
        fieldStarted = true;
    }
    if (fieldStarted || !field.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

} // namespace zoz::platform::csv
