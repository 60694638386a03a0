#pragma once

#include "marks/CycleSynthesisRow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace zoz::marks {

// One student's line of the synthesis documents: column keys with their texts, in column order.
// The keys carry the row's own maxima ("Comportement (/4)").
using SynthesisExportRow = QList<std::pair<QString, QString>>;

// Four identity columns, then the family's marks with 2 decimals: athletics and collective
// sports (behaviour, conceptual, two motor parts, total), floor gymnastics at a lycée level
// (seven marks) or a collège level (nine, the composition split).
SynthesisExportRow synthesisExportRow(const CycleSynthesisRow &row);
// The columns of a document without any row.
QStringList defaultSynthesisColumns();
// The columns of the rows: the keys of the first, else the default ones.
QStringList synthesisColumns(const QList<SynthesisExportRow> &rows);
// The text under a key, empty when the row has none.
QString synthesisValue(const SynthesisExportRow &row, const QString &key);
// A maximum in a key: no decimals for a whole number, else its shortest form.
QString maximumText(double maximum);

} // namespace zoz::marks
