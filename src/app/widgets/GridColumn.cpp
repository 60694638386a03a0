/*
 * Describes grid columns and converts their cells between typed text and stored values. The
 * factories fill in what each kind needs and leave the struct's defaults elsewhere.
 * parseGridEntry() picks a rule by the column's kind and returns a value or a refusal;
 * formatGridValue() goes the other way for display. Number cells and range messages share
 * shortNumber().
 */
#include "app/widgets/GridColumn.h"

#include "platform/text/DecimalFormat.h"

#include <QRegularExpression>

namespace zoz::app {

namespace {

GridColumn make(QString key, QString header, GridEntryKind kind)
{
    GridColumn column;
    column.key = std::move(key);
    column.header = std::move(header);
    column.kind = kind;
    return column;
}

} // namespace

GridColumn GridColumn::number(QString key, QString header, double minimum, double maximum, int decimals)
{
    GridColumn column = make(std::move(key), std::move(header), GridEntryKind::Number);
    column.minimum = minimum;
    column.maximum = maximum;
    column.decimals = decimals;
    return column;
}

GridColumn GridColumn::choice(QString key, QString header, QStringList choices)
{
    GridColumn column = make(std::move(key), std::move(header), GridEntryKind::Choice);
    column.choices = std::move(choices);
    return column;
}

GridColumn GridColumn::text(QString key, QString header)
{
    return make(std::move(key), std::move(header), GridEntryKind::Text);
}

GridColumn GridColumn::readOnly(QString key, QString header)
{
    return make(std::move(key), std::move(header), GridEntryKind::ReadOnly);
}

namespace {

QString shortNumber(double value, int decimals)
{
    // The shortest text that reads back as the same number.
    if (decimals < 0)
        return QString::number(value, 'g', 15);
    QString text = platform::formatFixed(value, decimals);
    // Zeros are cut only behind a point, so "20" keeps its own: "12.50" gives "12.5" and "15.00"
    // gives "15".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

GridEntry refused(QString message)
{
    return {false, {}, std::move(message)};
}

GridEntry parseNumber(const GridColumn &column, const QString &text)
{
    // Plain decimals only: no exponent, no "inf", no thousands separator.
    static const QRegularExpression kNumber(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    // "12,", ",5" and "+3" pass; "1e3" and "1 000" are refused.
    if (!kNumber.match(text).hasMatch())
        return refused(QStringLiteral("Saisissez un nombre (par exemple 12,5)."));
    QString dotted = text;
    dotted.replace(u',', u'.');
    const double typed = dotted.toDouble();
    // Rounding comes before the range check: with 2 decimals and a maximum of 20, 20.004 becomes
    // 20 and is accepted, while 20.006 becomes 20.01 and is refused.
    const double value =
        column.decimals < 0 ? typed : platform::roundHalfAwayFromZero(typed, column.decimals);
    if (value < column.minimum || value > column.maximum)
        return refused(QStringLiteral("Saisissez un nombre entre %1 et %2.")
                           .arg(shortNumber(column.minimum, column.decimals),
                                shortNumber(column.maximum, column.decimals)));
    return {true, value, {}};
}

} // namespace

GridEntry parseGridEntry(const GridColumn &column, const QString &typed)
{
    const QString text = typed.trimmed();
    // Tested before the empty case, so that erasing the text cannot clear a read-only cell.
    if (column.kind == GridEntryKind::ReadOnly)
        return refused(QStringLiteral("Cette colonne ne se modifie pas."));
    if (text.isEmpty())
        return {true, {}, {}};
    switch (column.kind) {
    case GridEntryKind::Number:
        return parseNumber(column, text);
    case GridEntryKind::Choice:
        // Case is ignored in the match, but the value kept is the list's own spelling: "absent"
        // typed for "Absent" stores "Absent".
        for (const QString &choice : column.choices) {
            if (choice.compare(text, Qt::CaseInsensitive) == 0)
                return {true, choice, {}};
        }
        return refused(QStringLiteral("Choisissez une valeur de la liste."));
    // ReadOnly has already returned above; it is listed so that the switch names each kind.
    case GridEntryKind::Text:
    case GridEntryKind::ReadOnly:
        break;
    }
    return {true, text, {}};
}

QString formatGridValue(const GridColumn &column, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (column.kind == GridEntryKind::Number) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value that does not convert to a number is shown as its text rather than as 0.
        return ok ? shortNumber(number, column.decimals) : value.toString();
    }
    return value.toString();
}

} // namespace zoz::app
