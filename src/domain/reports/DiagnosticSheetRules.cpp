/*
 * Holds the rules behind the diagnostic sheet, its grid and its workbook: which descriptor columns
 * appear, which of them a student has marked, and how means and run results become levels 1 to 4.
 * Columns come from descriptorColumns and are then passed one by one to isDescriptorMarked and
 * descriptorColumnLabel. The level functions are independent of each other and use different
 * limits, so the same mean can give different levels depending on the function.
 */
#include "domain/reports/DiagnosticSheetRules.h"

#include <algorithm>
#include <cmath>

namespace zoz::reports {

using diagnostic::DiagnosticCriterion;
using diagnostic::DiagnosticSubCriterion;

namespace {

// A raw level text: "weak"/"n1" 1 … "very_strong"/"n4" 4, another text its whole number, else 0.
int rawLevel(const QString &value)
{
    const QString text = value.trimmed().toLower();
    if (text == u"weak" || text == u"n1")
        return 1;
    if (text == u"medium" || text == u"n2")
        return 2;
    if (text == u"strong" || text == u"n3")
        return 3;
    if (text == u"very_strong" || text == u"n4")
        return 4;
    bool ok = false;
    // A text that is no whole number, the empty one included, gives 0. Numbers are not limited to
    // 4 here, so "7" comes back as 7.
    const int number = text.toInt(&ok);
    return ok ? number : 0;
}

bool isSetSelection(const QString &value)
{
    const QString text = value.toLower();
    // Any other text counts as set, even one that names no level.
    return !text.isEmpty() && text != u"0" && text != u"false";
}

} // namespace

QList<DiagnosticCriterion> criteriaOfType(const QList<DiagnosticCriterion> &criteria, const QString &type)
{
    QList<DiagnosticCriterion> out;
    for (const DiagnosticCriterion &c : criteria) {
        if (c.type == type)
            out.append(c);
    }
    return out;
}

QList<DescriptorColumn> descriptorColumns(const QList<DiagnosticCriterion> &criteria,
                                          const QList<DiagnosticSubCriterion> &subCriteria)
{
    QList<DescriptorColumn> out;
    for (const DiagnosticCriterion &c : criteria) {
        bool any = false;
        // Scanning all sub-criteria per criterion keeps a criterion's columns side by side,
        // whatever the order of the sub-criteria. One whose criterion is not in the list gets no
        // column.
        for (const DiagnosticSubCriterion &s : subCriteria) {
            if (s.criterionId == c.id) {
                out.append({c, s, false});
                any = true;
            }
        }
        if (!any)
            out.append({c, DiagnosticSubCriterion{c.id, c.id, c.label, 1.0, 2}, true});
    }
    return out;
}

bool isDescriptorMarked(const DescriptorColumn &column, const QMap<qint64, QMap<qint64, int>> &levelMap,
                        const QMap<QString, QString> &selections, qint64 studentId)
{
    const DiagnosticSubCriterion &d = column.descriptor;
    const auto levels = levelMap.constFind(studentId);
    // An entry under the descriptor's id is enough; its level is not compared.
    if (levels != levelMap.cend() && levels->contains(d.id))
        return true;
    const auto raw = selections.constFind(diagnostic::levelKey(studentId, d.id));
    // The raw selections are the second source, for a choice that the level map does not hold.
    if (raw != selections.cend() && isSetSelection(*raw))
        return true;
    if (!column.placeholder)
        return false;
    // The placeholder's id is the criterion's: a level stored under it marks it by level.
    const qint64 criterionId = column.criterion.id;
    if (levels != levelMap.cend()) {
        const auto level = levels->constFind(criterionId);
        if (level != levels->cend() && *level == d.practiceLevel)
            return true;
    }
    const auto byCriterion = selections.constFind(diagnostic::levelKey(studentId, criterionId));
    return byCriterion != selections.cend() && rawLevel(*byCriterion) == d.practiceLevel;
}

QString descriptorColumnLabel(const DescriptorColumn &column)
{
    const QString &label = column.descriptor.label;
    // Cutting to 20 and adding two dots keeps the label within 22 characters: one of 22 stays
    // whole, one of 23 is shortened.
    return QStringLiteral("N") + QString::number(column.descriptor.practiceLevel) + u'\n' +
           (label.size() > 22 ? label.left(20) + QStringLiteral("..") : label);
}

double descriptorValue(const DiagnosticSubCriterion &descriptor)
{
    // A weight of 0 or less counts as not given, so a descriptor of practice level 3 then adds 3.
    return descriptor.weight > 0 ? descriptor.weight : double(descriptor.practiceLevel);
}

int collectiveDiagnosticLevel(double mean)
{
    if (mean >= 3.5)
        return 4;
    if (mean >= 2.5)
        return 3;
    if (mean >= 1.5)
        return 2;
    return 1;
}

std::optional<int> criterionDiagnosticLevel(const DiagnosticCriterion &criterion,
                                            const QList<DiagnosticSubCriterion> &subs,
                                            const QMap<qint64, int> &studentLevels)
{
    int level = 0;
    // Stops at the first sub-criterion with an entry, so the order of subs matters. The criterion
    // of each is not checked; the caller must pass only those belonging to this one.
    for (const DiagnosticSubCriterion &s : subs) {
        const auto it = studentLevels.constFind(s.id);
        if (it != studentLevels.cend()) {
            level = *it;
            break;
        }
    }
    // A stored 0 is treated like a missing entry and also leads to the criterion's own level.
    if (level == 0)
        level = studentLevels.value(criterion.id, 0);
    if (level < 1)
        return std::nullopt;
    return level;
}

std::optional<int> diagnosticGlobalLevel(double mean)
{
    // Written as a negation so that a mean that is not a number gives none too.
    if (!(mean > 0))
        return std::nullopt;
    // These limits are stricter than those of collectiveDiagnosticLevel: a mean of 1.6 is level 1
    // here and level 2 there.
    if (mean < 1.75)
        return 1;
    if (mean < 2.75)
        return 2;
    if (mean < 3.5)
        return 3;
    return 4;
}

QString diagnosticProfileText(std::optional<int> level)
{
    // No level becomes 0, which falls to the dash like any value outside 1 to 4.
    switch (level.value_or(0)) {
    case 1:
        return QStringLiteral("A (Débutant)");
    case 2:
        return QStringLiteral("B (Moyen)");
    case 3:
        return QStringLiteral("C (Avancé)");
    case 4:
        return QStringLiteral("D (Confirmé)");
    default:
        return QStringLiteral("-");
    }
}

int enduranceSheetGlobalLevel(int productLevel, int regularityLevel)
{
    // Dividing by 2.0 keeps the half. Levels 2 and 3 give 2.5, which stays at level 2 on the
    // sheet.
    const double g = (productLevel + regularityLevel) / 2.0;
    if (g < 1.75)
        return 1;
    if (g < 2.75)
        return 2;
    if (g < 3.5)
        return 3;
    return 4;
}

int enduranceProcessLevel(int regularityLevel, qint64 stops)
{
    // The lower bound matters when regularity is already 1: three stops would bring it to 0.
    return std::clamp(stops >= 3 ? regularityLevel - 1 : regularityLevel, 1, 4);
}

// Unlike the sheet's rule, halves go up: levels 2 and 3 give 2.5, then floor(3.0), so level 3.
int enduranceGridGlobalLevel(int performanceLevel, int processLevel)
{
    // Whole levels: the half is exactly representable, so floor(x + 0.5) rounds it up.
    return std::clamp(int(std::floor((performanceLevel + processLevel) / 2.0 + 0.5)), 1, 4);
}

} // namespace zoz::reports
