/*
 * Turns one computed synthesis row into an ordered list of column keys and display texts, and
 * answers lookups on such lists. The keys are built from the row's own maxima, so a key is both
 * the column's heading and its identity. A document takes its columns from synthesisColumns and
 * then fetches each cell with synthesisValue. That only fills every cell when the rows share the
 * same family, level kind and maxima.
 */
#include "marks/SynthesisExport.h"

#include "marks/SynthesisComputation.h"
#include "platform/text/DecimalFormat.h"

#include <cmath>

namespace zoz::marks {

namespace {

QString mark(double value)
{
    return platform::formatFixed(value, 2);
}

QString bounded(const QString &label, double maximum)
{
    return label + QStringLiteral(" (/") + maximumText(maximum) + QLatin1Char(')');
}

} // namespace

// The 1e-9 tolerance lets a sum that floating point left just beside a whole number still print as
// one: 3.9999999999 gives "4", while 2.5 goes on to the general form and gives "2.5".
QString maximumText(double maximum)
{
    if (std::abs(maximum - std::round(maximum)) < 1e-9)
        return QString::number(qint64(std::round(maximum)));
    return QString::number(maximum, 'g', 6);
}

SynthesisExportRow synthesisExportRow(const CycleSynthesisRow &row)
{
    const data::StudentRecord &s = row.student;
    // A missing or blank number falls back to the student's id, and to 0 when there is no id
    // either.
    const QString numero = s.numero.value_or(QString()).trimmed();
    SynthesisExportRow out{
        {QStringLiteral("N°"), numero.isEmpty() ? QString::number(s.id.value_or(0)) : numero},
        {QStringLiteral("Code Massar"), s.massarCode.value_or(QString())},
        {QStringLiteral("Nom"), s.name},
        {QStringLiteral("Sexe"), s.gender.value_or(QString())},
    };
    if (!row.isGymnastics()) {
        const bool athletics = row.family == kFamilyAthletics;
        out.append({bounded(QStringLiteral("Comportement"), row.behaviourMax), mark(row.behaviour)});
        out.append({QStringLiteral("Conceptuel (/3)"), mark(row.conceptual)});
        out.append(
            {bounded(athletics ? QStringLiteral("Produit") : QStringLiteral("Individuel"), row.individualMax),
             mark(row.individual)});
        out.append({bounded(athletics ? QStringLiteral("Performance") : QStringLiteral("Collectif"),
                            row.collectiveMax),
                    mark(row.collective)});
        out.append({QStringLiteral("Total (/20)"), mark(row.total)});
        return out;
    }
    out.append({bounded(QStringLiteral("Note Difficultés"), row.gymDifficultyMax), mark(row.gymDifficulty)});
    // Only the collège layout shows the two parts of the composition, ahead of its total. Their
    // maxima keep one decimal even when whole, unlike those written by bounded.
    if (!isLyceeLevel(row.level)) {
        out.append({QStringLiteral("Exigences Spécifiques (/") +
                        platform::formatFixed(row.gymRequirementsMax, 1) + QLatin1Char(')'),
                    mark(row.gymRequirements)});
        out.append({QStringLiteral("Qualité d'enchaînement (/") + platform::formatFixed(row.gymFlowMax, 1) +
                        QLatin1Char(')'),
                    mark(row.gymFlow)});
    }
    out.append(
        {bounded(QStringLiteral("Note Composition"), row.gymCompositionMax), mark(row.gymComposition)});
    out.append({bounded(QStringLiteral("Note Exécution"), row.gymExecutionMax), mark(row.gymExecution)});
    out.append({bounded(QStringLiteral("Note Motrice Procédurale"), row.gymMotorMax), mark(row.gymMotor)});
    out.append({bounded(QStringLiteral("Note Comportement"), row.behaviourMax), mark(row.behaviour)});
    out.append({QStringLiteral("Note Conceptuelle (/3)"), mark(row.conceptual)});
    out.append({QStringLiteral("Note Finale (/20)"), mark(row.total)});
    return out;
}

QStringList defaultSynthesisColumns()
{
    return {QStringLiteral("ID"),         QStringLiteral("Code Massar"),       QStringLiteral("Nom"),
            QStringLiteral("Sexe"),       QStringLiteral("Comportement"),      QStringLiteral("Conceptuel"),
            QStringLiteral("Individuel"), QStringLiteral("Collectif_Produit"), QStringLiteral("Total")};
}

QStringList synthesisColumns(const QList<SynthesisExportRow> &rows)
{
    // The first row alone decides the columns; a key that occurs only in a later row gets no
    // column.
    if (rows.isEmpty())
        return defaultSynthesisColumns();
    QStringList keys;
    for (const auto &entry : rows.first())
        keys << entry.first;
    return keys;
}

QString synthesisValue(const SynthesisExportRow &row, const QString &key)
{
    // The comparison is exact, maximum included: "Total" doesn't find "Total (/20)". With
    // duplicate keys the first entry wins.
    for (const auto &entry : row) {
        if (entry.first == key)
            return entry.second;
    }
    return {};
}

} // namespace zoz::marks
