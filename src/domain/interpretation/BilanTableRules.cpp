/*
 * Filters, orders and words the rows of a class table that sets a diagnostic (TD) level against a
 * bilan (TB) result. visibleStudents drives the table: matchesFilters drops rows first, then
 * compareRows orders those left under a stable sort. The other functions turn figures that are
 * already computed into French texts and a colour. The end-of-cycle change line and conclusion
 * both ask isProgressionMeasured before reading the level change, so they agree on which rows get
 * a verdict. Nothing here keeps state; each result depends on the arguments alone.
 */
#include "domain/interpretation/BilanTableRules.h"

#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>

namespace zoz::interpretation {

namespace {

// Compares numbers as integers, so "9" comes before "10". A missing or non-numeric number counts
// as 99999, which puts it after ordinary numbers in ascending order and before them in descending
// order.
int numberOf(const data::StudentRecord &s)
{
    bool ok = false;
    const int n = s.numero.value_or(QString()).trimmed().toInt(&ok);
    return ok ? n : 99999;
}

template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

} // namespace

// A gender filter other than "M" or "F" keeps every gender. A row whose gender cannot be
// normalised equals neither letter, so either filter drops it.
bool matchesFilters(const InterpretationFilter &filter, const StudentProgression &row)
{
    const std::optional<QString> gender = data::normalizeGender(row.student.gender.value_or(QString()));
    if (filter.genderFilter == u"M" && gender != QStringLiteral("M"))
        return false;
    if (filter.genderFilter == u"F" && gender != QStringLiteral("F"))
        return false;
    // The search text is used untrimmed: a trailing space must be found in the name or number too.
    if (!filter.searchText.isEmpty()) {
        const QString query = filter.searchText.toLower();
        if (!row.student.name.toLower().contains(query) &&
            !row.student.numero.value_or(QString()).contains(query))
            return false;
    }
    return true;
}

int compareRows(const InterpretationFilter &filter, const StudentProgression &a, const StudentProgression &b)
{
    int c = 0;
    const QString &key = filter.sortKey;
    // An absent gender sorts as empty text, before the others, while an absent group sorts as "Z",
    // after groups such as "A" or "B". An unknown key falls through to the student number.
    if (key == u"name")
        c = threeWay(a.student.name, b.student.name);
    else if (key == u"gender")
        c = threeWay(a.student.gender.value_or(QString()), b.student.gender.value_or(QString()));
    else if (key == u"groupe")
        c = threeWay(a.student.groupe.value_or(QStringLiteral("Z")),
                     b.student.groupe.value_or(QStringLiteral("Z")));
    else if (key == u"bilan")
        c = threeWay(a.globalMean, b.globalMean);
    else if (key == u"diag")
        c = threeWay(a.tdGlobalLevel.value_or(0), b.tdGlobalLevel.value_or(0));
    else if (key == u"progression")
        c = threeWay(a.deltaLevels, b.deltaLevels);
    else
        c = threeWay(numberOf(a.student), numberOf(b.student));
    // Negating the result leaves ties at 0, so a descending sort also keeps tied rows in their
    // incoming order; reversing the sorted list would flip them.
    return filter.ascending ? c : -c;
}

QList<StudentProgression> visibleStudents(const InterpretationFilter &filter,
                                          const QList<StudentProgression> &rows)
{
    QList<StudentProgression> out;
    for (const StudentProgression &row : rows) {
        if (matchesFilters(filter, row))
            out.append(row);
    }
    std::stable_sort(out.begin(), out.end(),
                     [&filter](const StudentProgression &a, const StudentProgression &b) {
                         return compareRows(filter, a, b) < 0;
                     });
    return out;
}

QString gainPercentText(double gain)
{
    QString text = platform::formatFixed(gain, 1);
    // A small loss such as -0.04 rounds to "-0.0"; dropping the sign here makes it read "+0.0%"
    // below.
    if (text == u"-0.0")
        text = QStringLiteral("0.0");
    return (text.startsWith(u'-') ? text : QStringLiteral("+") + text) + u'%';
}

QString shareText(const ProgressionSummary &summary, int count)
{
    return QString::number(count) + QStringLiteral(" (") + platform::formatFixed(summary.shareOf(count), 1) +
           QStringLiteral("%)");
}

QString criterionSummaryText(const CriterionProgressionStats &stats)
{
    const QString td = stats.meanTd ? platform::formatFixed(*stats.meanTd, 2) + QStringLiteral(" (TD)")
                                    : QStringLiteral("-");
    return td + QStringLiteral(" ➔ ") + platform::formatFixed(stats.meanTb, 2) + QStringLiteral(" (TB) · ") +
           platform::formatFixed(stats.acquiredRate(), 0) + QStringLiteral("% Acquis (N3/N4)");
}

QString endOfCycleLevelLabel(int globalLevel)
{
    switch (globalLevel) {
    case 1:
        return QStringLiteral("Niveau 1 · Non Acquis / Débutant");
    case 2:
        return QStringLiteral("Niveau 2 · En Cours d'Acquisition");
    case 3:
        return QStringLiteral("Niveau 3 · Acquis / Maîtrisé");
    case 4:
        return QStringLiteral("Niveau 4 · Expert / Confirmé");
    default:
        return QStringLiteral("Non Évalué");
    }
}

// Level 0 on either side means no evaluation, so deltaLevels has a meaning only when this returns
// true. Callers test it before they read the change.
bool isProgressionMeasured(const StudentProgression &row)
{
    return row.tdGlobalLevel && *row.tdGlobalLevel >= 1 && row.globalLevel >= 1;
}

QString endOfCycleChangeLine(const StudentProgression &row)
{
    if (!isProgressionMeasured(row))
        return QStringLiteral("Progression non mesurable");
    const int delta = row.deltaLevels;
    if (delta >= 1)
        return QStringLiteral("Progression positive : +") + QString::number(delta) +
               QStringLiteral(" niveau(x) acquis");
    if (delta == 0)
        return QStringLiteral("Niveau stabilisé (Acquis maintenus)");
    // The change is negative here and brings its own minus sign: -1 gives "(-1)".
    return QStringLiteral("Niveau en retrait (") + QString::number(delta) + u')';
}

std::optional<QString> endOfCycleConclusion(const StudentProgression &row)
{
    if (!isProgressionMeasured(row))
        return std::nullopt;
    if (row.deltaLevels >= 1)
        return QStringLiteral("Conclusion : Acquisition d'un palier supérieur au cours du cycle. Les "
                              "transformations motrices et l'engagement méthodologique sont nettement "
                              "perceptibles.");
    if (row.deltaLevels == 0)
        return QStringLiteral("Conclusion : Stabilisation des compétences au niveau acquis. Continuer la "
                              "consolidation de la régularité et l'adaptation aux situations complexes.");
    return QStringLiteral("Conclusion : Des difficultés ponctuelles identifiées lors du bilan. Prévoir une "
                          "remédiation ciblée sur les sous-critères fondamentaux au cycle suivant.");
}

QString signedLevelText(int delta)
{
    return delta >= 1 ? QStringLiteral("+") + QString::number(delta) : QString::number(delta);
}

quint32 profileLetterColor(const QString &letter)
{
    // Lower-case letters get the same colour, and any other text falls to the opaque light grey at
    // the end.
    const QString l = letter.toUpper();
    if (l == u"A")
        return 0xFFFFD8D8;
    if (l == u"B")
        return 0xFFFFE8CC;
    if (l == u"C")
        return 0xFFD0EBFF;
    if (l == u"D")
        return 0xFFD3F9D8;
    return 0xFFEEEEEE;
}

} // namespace zoz::interpretation
