#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace zoz::app {

enum class GridEntryKind { Number, Choice, Text, ReadOnly };

// One column of a students x columns grid: what it holds, its French header and what an entry
// may be.
struct GridColumn
{
    QString key;    // stable name for the model's own use
    QString header; // shown in the header and read in each cell's accessible name
    GridEntryKind kind = GridEntryKind::Text;
    double minimum = 0;
    double maximum = 20;
    int decimals = 2; // kAsTyped: the number is kept and shown as typed, never rounded
    QStringList choices;

    static constexpr int kAsTyped = -1;

    static GridColumn number(QString key, QString header, double minimum, double maximum, int decimals = 2);
    static GridColumn choice(QString key, QString header, QStringList choices);
    static GridColumn text(QString key, QString header);
    static GridColumn readOnly(QString key, QString header);
};

// What a typed entry becomes: a double (numbers, rounded to the column's decimals unless the
// column keeps them as typed), a choice's
// text or a trimmed text; an empty entry clears the cell (an invalid QVariant). A refused entry
// carries a French sentence for the teacher.
struct GridEntry
{
    bool accepted = false;
    QVariant value;
    QString refusal;
};

// Numbers accept "," as well as "." as the decimal point.
GridEntry parseGridEntry(const GridColumn &column, const QString &typed);

// A cell's text: numbers with "." and without trailing zeros ("12.5", "15").
QString formatGridValue(const GridColumn &column, const QVariant &value);

} // namespace zoz::app
