#include "domain/assessment/CriteriaDrafts.h"

#include "domain/assessment/CriteriaBudgets.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zoz::assessment {

namespace {

constexpr double kTolerance = 0.01;

// a and b differ by less than the tolerance, on the values as typed: 4 - 3.99 is 0.01, although
// its binary difference is a hair below.
bool within(double a, double b)
{
    return std::abs(a - b) < kTolerance - 1e-9;
}

bool over(double total, double budget)
{
    return total - budget > kTolerance + 1e-9;
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// Two decimals, or as many as the stored value holds (a ladder's 0.125), so that a field left
// unchanged saves the stored value exactly.
QString storedPoints(const QVariant &value)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || !(v > 0))
        return QString();
    const QString twoDecimals = platform::formatFixed(v, 2);
    if (readDecimal(twoDecimals) == v)
        return twoDecimals;
    return QString::number(v, 'f', 12).remove(QRegularExpression(QStringLiteral("0+$")));
}

std::optional<qint64> idOf(const QVariant &value)
{
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    return ok && !value.isNull() ? std::optional(id) : std::nullopt;
}

double sum(const QList<CriterionDraft> &drafts, bool individual)
{
    double total = 0;
    for (const CriterionDraft &d : drafts) {
        if ((d.type == QLatin1String("individual")) == individual)
            total += d.maxPointsValue();
    }
    return total;
}

bool isCollege(const QString &level)
{
    const std::optional<QString> code = data::normalizeLevel(level);
    return code &&
           (*code == QLatin1String("1AC") || *code == QLatin1String("2AC") || *code == QLatin1String("3AC"));
}

} // namespace

double readDecimal(const QString &text)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QString formatPoints(double value)
{
    return platform::formatFixed(value, 1);
}

QVariantMap SubCriterionDraft::toMap() const
{
    QVariantMap m{{QStringLiteral("label"), label.trimmed()},
                  {QStringLiteral("points"), pointsValue()},
                  {QStringLiteral("practice_level"), practiceLevel},
                  {QStringLiteral("level_description"), QString()}};
    if (id)
        m.insert(QStringLiteral("id"), *id);
    return m;
}

double CriterionDraft::highestSubCriterionPoints() const
{
    if (subCriteria.isEmpty())
        return 0;
    double best = subCriteria.first().pointsValue();
    for (const SubCriterionDraft &s : subCriteria)
        best = std::max(best, s.pointsValue());
    return best;
}

bool CriterionDraft::hasDuplicatePracticeLevels() const
{
    QSet<int> seen;
    for (const SubCriterionDraft &s : subCriteria) {
        if (seen.contains(s.practiceLevel))
            return true;
        seen.insert(s.practiceLevel);
    }
    return false;
}

bool CriterionDraft::isNoteConsistent() const
{
    return maxPointsValue() > 0 && within(highestSubCriterionPoints(), maxPointsValue());
}

QVariantMap CriterionDraft::toMap() const
{
    QVariantList subs;
    for (const SubCriterionDraft &s : subCriteria)
        subs.append(s.toMap());
    QVariantMap m{{QStringLiteral("label"), label.trimmed()},
                  {QStringLiteral("type"), type},
                  {QStringLiteral("max_points"), maxPointsValue()},
                  {QStringLiteral("sub_criteria"), subs}};
    if (id)
        m.insert(QStringLiteral("id"), *id);
    return m;
}

bool CriteriaDrafts::isEndurance() const
{
    return isEnduranceActivity(inputs.sportName);
}

double CriteriaDrafts::individualBudget() const
{
    if (isEndurance() && inputs.enduranceDeduction) {
        const double b = individualSportBudget(inputs.schoolLevel);
        return std::clamp(b - *inputs.enduranceDeduction, 0.0, b);
    }
    return inputs.isIndividualSport ? individualSportBudget(inputs.schoolLevel)
                                    : teamIndividualBudget(inputs.schoolLevel);
}

double CriteriaDrafts::collectiveBudget() const
{
    return inputs.isIndividualSport ? 0.0 : collectiveSectionBudget(inputs.schoolLevel);
}

double CriteriaDrafts::individualTotal() const
{
    return sum(drafts, true);
}

double CriteriaDrafts::collectiveTotal() const
{
    return sum(drafts, false);
}

bool CriteriaDrafts::individualOverBudget() const
{
    return over(individualTotal(), individualBudget());
}

bool CriteriaDrafts::collectiveOverBudget() const
{
    return !inputs.isIndividualSport && over(collectiveTotal(), collectiveBudget());
}

bool CriteriaDrafts::isCollegeLevel() const
{
    return isCollege(inputs.schoolLevel);
}

QStringList CriteriaDrafts::schoolCycleLevels() const
{
    if (isCollegeLevel())
        return {QStringLiteral("1AC"), QStringLiteral("2AC"), QStringLiteral("3AC")};
    return {QStringLiteral("TC"), QStringLiteral("1BAC"), QStringLiteral("2BAC")};
}

QStringList CriteriaDrafts::individualTargetCandidates() const
{
    const QString own = data::normalizeLevel(inputs.schoolLevel).value_or(inputs.schoolLevel);
    QStringList out;
    for (const QString &level : schoolCycleLevels()) {
        const double budget =
            inputs.isIndividualSport ? individualSportBudget(level) : teamIndividualBudget(level);
        if (level != own && within(budget, individualBudget()))
            out.append(level);
    }
    return out;
}

QStringList CriteriaDrafts::collectiveTargetCandidates() const
{
    if (inputs.isIndividualSport)
        return {};
    const QString own = data::normalizeLevel(inputs.schoolLevel).value_or(inputs.schoolLevel);
    QStringList out;
    for (const QString &level : schoolCycleLevels()) {
        if (level != own && within(collectiveSectionBudget(level), collectiveBudget()))
            out.append(level);
    }
    return out;
}

void CriteriaDrafts::toggleTarget(const QString &section, const QString &level)
{
    QStringList &set =
        section == QLatin1String("collective") ? collectiveTargetLevels : individualTargetLevels;
    if (set.contains(level))
        set.removeAll(level);
    else
        set.append(level);
}

void CriteriaDrafts::loadDrafts(const QList<QVariantMap> &criteria)
{
    drafts.clear();
    if (criteria.isEmpty()) {
        if (!isEndurance()) {
            addDefaultCriterion(QStringLiteral("individual"));
            if (!inputs.isIndividualSport)
                addDefaultCriterion(QStringLiteral("collective"));
        }
        return;
    }
    for (const QVariantMap &c : criteria) {
        const QString label = c.value(QStringLiteral("label")).toString();
        // The run's own regularity and stops are scored by its configuration. A teacher's own
        // criterion that only speaks of a stop stays: it is shown and scored like any other.
        if (isEndurance() && isRunScoredCriterion(label))
            continue;
        CriterionDraft d;
        d.id = idOf(c.value(QStringLiteral("id")));
        d.type = c.value(QStringLiteral("type")).toString();
        if (d.type.isEmpty())
            d.type = QStringLiteral("individual");
        d.label = label;
        d.maxPoints = storedPoints(c.value(QStringLiteral("max_points")));
        for (const QVariant &v : c.value(QStringLiteral("sub_criteria")).toList()) {
            const QVariantMap s = v.toMap();
            SubCriterionDraft sub;
            sub.id = idOf(s.value(QStringLiteral("id")));
            sub.label = s.value(QStringLiteral("label")).toString();
            sub.points = storedPoints(s.value(QStringLiteral("points")));
            sub.practiceLevel = std::clamp(s.value(QStringLiteral("practice_level"), 1).toInt(), 1, 4);
            d.subCriteria.append(sub);
        }
        drafts.append(d);
    }
}

void CriteriaDrafts::addDefaultCriterion(const QString &type)
{
    const double budget = type == QLatin1String("individual") ? individualBudget() : collectiveBudget();
    const double n = std::clamp(budget / 2, 1.0, 8.0);
    CriterionDraft d;
    d.type = type;
    d.maxPoints = formatPoints(n);
    d.subCriteria = {{std::nullopt, QString(), formatPoints(n * 0.5), 1},
                     {std::nullopt, QString(), formatPoints(n), 2}};
    drafts.append(d);
}

void CriteriaDrafts::addSubCriterion(qsizetype criterion)
{
    if (criterion < 0 || criterion >= drafts.size())
        return;
    CriterionDraft &d = drafts[criterion];
    int level = 1;
    for (int candidate = 4; candidate >= 1; --candidate) {
        const bool used =
            std::any_of(d.subCriteria.cbegin(), d.subCriteria.cend(),
                        [candidate](const SubCriterionDraft &s) { return s.practiceLevel == candidate; });
        if (!used)
            level = candidate;
    }
    const double note = d.maxPointsValue();
    d.subCriteria.append({std::nullopt, QString(), note > 0 ? formatPoints(note) : QString(), level});
}

QList<QVariantMap> CriteriaDrafts::toMaps(const std::optional<QString> &section) const
{
    QList<QVariantMap> out;
    for (const CriterionDraft &d : drafts) {
        if (!section || d.type == *section)
            out.append(d.toMap());
    }
    return out;
}

std::optional<QString> CriteriaDrafts::validationError() const
{
    // An endurance run whose regularity and stops take the whole motor mark has nothing to add.
    const bool nothingToShare =
        individualBudget() <= 0 && (inputs.isIndividualSport || collectiveBudget() <= 0);
    if (drafts.isEmpty() && !nothingToShare)
        return QStringLiteral("Veuillez ajouter au moins un critère d'évaluation.");
    QList<std::pair<QString, QString>> labels; // type, label in lower case
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        const CriterionDraft &d = drafts.at(i);
        const QString l = d.label.trimmed();
        if (l.isEmpty())
            return QStringLiteral("Le libellé du critère #") + QString::number(i + 1) +
                   QStringLiteral(" ne peut pas être vide.");
        if (!(d.maxPointsValue() > 0))
            return QStringLiteral("Veuillez définir une note valide pour le critère ") + quoted(l) + u'.';
        if (d.subCriteria.isEmpty())
            return QStringLiteral("Le critère ") + quoted(l) +
                   QStringLiteral(" doit contenir au moins un sous-critère.");
        if (d.hasDuplicatePracticeLevels())
            return QStringLiteral("Dans ") + quoted(l) +
                   QStringLiteral(
                       ", chaque sous-critère doit avoir un niveau de pratique différent (1 à 4).");
        for (qsizetype q = 0; q < d.subCriteria.size(); ++q) {
            const SubCriterionDraft &s = d.subCriteria.at(q);
            if (s.label.trimmed().isEmpty())
                return QStringLiteral("Le libellé du sous-critère #") + QString::number(q + 1) +
                       QStringLiteral(" sous ") + quoted(l) + QStringLiteral(" est vide.");
            if (!(s.pointsValue() > 0))
                return QStringLiteral("Veuillez saisir une note valide pour le sous-critère ") +
                       quoted(s.label) + QStringLiteral(" sous ") + quoted(l) + u'.';
        }
        if (!within(d.highestSubCriterionPoints(), d.maxPointsValue()))
            return QStringLiteral("Pour ") + quoted(l) +
                   QStringLiteral(", la note supérieure des sous-critères (") +
                   formatPoints(d.highestSubCriterionPoints()) +
                   QStringLiteral(" pts) doit être égale à la note du critère parent (") +
                   formatPoints(d.maxPointsValue()) + QStringLiteral(" pts).");
        // The stored criteria keep one per section and label: a second one would lose its marks.
        const std::pair<QString, QString> key{d.type, l.toLower()};
        if (labels.contains(key))
            return QStringLiteral("Deux critères de la même section s'appellent ") + quoted(l) +
                   QStringLiteral(" : donnez-leur des libellés différents.");
        labels.append(key);
    }
    const QString level = inputs.schoolLevel;
    if (individualOverBudget())
        return QStringLiteral("La somme des critères individuels (") + formatPoints(individualTotal()) +
               QStringLiteral(" pts) dépasse le plafond officiel de ") + formatPoints(individualBudget()) +
               QStringLiteral(" pts pour ") + level + u'.';
    if (collectiveOverBudget())
        return QStringLiteral("La somme des critères collectifs (") + formatPoints(collectiveTotal()) +
               QStringLiteral(" pts) dépasse le plafond officiel de ") + formatPoints(collectiveBudget()) +
               QStringLiteral(" pts pour ") + level + u'.';
    return std::nullopt;
}

} // namespace zoz::assessment
