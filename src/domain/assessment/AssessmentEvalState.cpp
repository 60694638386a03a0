#include "domain/assessment/AssessmentEvalState.h"

#include "platform/text/DecimalFormat.h"

#include <QHash>
#include <QStringList>
#include <QVarLengthArray>

#include <limits>

namespace zoz::assessment {

// marksByStudent takes this form apart again, so the separator and the order of the two ids must
// change in both places together.
QString markKey(qint64 studentId, qint64 subCriterionId)
{
    return QString::number(studentId) + u'_' + QString::number(subCriterionId);
}

AssessmentEvalState loadedEvalState(qint64 cycleId, QList<data::AssessmentCriterion> criteria,
                                    const QList<data::AssessmentEval> &evals,
                                    QList<data::AssessmentSubCriterion> subCriteria)
{
    AssessmentEvalState state;
    state.cycleId = cycleId;
    state.criteria = std::move(criteria);
    state.subCriteria = std::move(subCriteria);
    for (const data::AssessmentEval &e : evals)
        state.pointsByKey.insert(markKey(e.studentId, e.subCriterionId), e.pointsEarned);
    return state;
}

AssessmentEvalState withPoints(const AssessmentEvalState &state, qint64 criterionId, qint64 subCriterionId,
                               qint64 studentId, double points)
{
    AssessmentEvalState next = state;
    for (const data::AssessmentSubCriterion &sub : state.subCriteria) {
        if (sub.criterionId == criterionId)
            next.pointsByKey.remove(markKey(studentId, sub.id));
    }
    // Has to follow the removal, which would otherwise delete the new mark along with the old one.
    next.pointsByKey.insert(markKey(studentId, subCriterionId), points);
    next.isSaved = false;
    next.errorMessage.reset();
    return next;
}

// Sub-criteria without a mark are left out rather than entered as 0, so "not marked" can still be
// told from "marked 0".
StudentMarks marksOf(const AssessmentEvalState &state, qint64 studentId)
{
    StudentMarks out;
    for (const data::AssessmentSubCriterion &sub : state.subCriteria) {
        const auto found = state.pointsByKey.constFind(markKey(studentId, sub.id));
        if (found != state.pointsByKey.cend())
            out.insert(sub.id, found.value());
    }
    return out;
}

// Walks the keys once instead of looking up every student and sub-criterion pair. Marks of
// sub-criteria the state does not list are kept here, unlike in marksOf, but scoresOf passes over
// them, so both ways give the same scores.
QHash<qint64, StudentMarks> marksByStudent(const AssessmentEvalState &state)
{
    QHash<qint64, StudentMarks> out;
    for (auto it = state.pointsByKey.cbegin(); it != state.pointsByKey.cend(); ++it) {
        const QStringView key = it.key();
        qsizetype at = 0;
        qint64 student = 0;
        qint64 sub = 0;
        // A key without a number followed by the separator is skipped; the size is tested before
        // the character is read.
        if (!platform::readInteger(key, at, student) || at >= key.size() || key[at] != u'_')
            continue;
        ++at;
        // The second number must end the key, so one with trailing text is left out.
        if (platform::readInteger(key, at, sub) && at == key.size())
            out[student].insert(sub, it.value());
    }
    return out;
}

StudentScores scoresOf(const AssessmentEvalState &state, qint64 studentId)
{
    return scoresOf(state, marksOf(state, studentId));
}

// Works out the parts anew on each call. For a whole class, call scoreParts once and pass its
// result to the overload below.
StudentScores scoresOf(const AssessmentEvalState &state, const StudentMarks &marks)
{
    return scoresOf(scoreParts(state), marks);
}

// The comparison with "individual" is exact, so a type written in capitals counts as collective.
ScoreParts scoreParts(const AssessmentEvalState &state)
{
    // The last criterion of the id decides, as a map of the criteria would.
    QVarLengthArray<std::pair<qint64, bool>, 16> kinds;
    for (const data::AssessmentCriterion &c : state.criteria)
        kinds.append({c.id, c.type == QLatin1String("individual")});
    const auto individualCriterion = [&kinds](qint64 criterionId) {
        // Stays true when no criterion has this id, which puts an orphan sub-criterion in the
        // individual part.
        bool individual = true;
        for (const auto &[id, isIndividual] : kinds) {
            if (id == criterionId)
                individual = isIndividual;
        }
        return individual;
    };
    ScoreParts parts;
    parts.subs.reserve(state.subCriteria.size());
    for (const data::AssessmentSubCriterion &sub : state.subCriteria)
        parts.subs.append({sub.id, individualCriterion(sub.criterionId)});
    return parts;
}

StudentScores scoresOf(const ScoreParts &parts, const StudentMarks &marks)
{
    double individual = 0.0;
    double collective = 0.0;
    // Sub-criteria in the state's order, so that every caller adds the same numbers in turn.
    for (const auto &[sub, isIndividual] : parts.subs) {
        // A sub-criterion the student has no mark for adds 0.
        const double value = marks.value(sub, 0.0);
        if (isIndividual)
            individual += value;
        else
            collective += value;
    }
    // The total can differ by a cent from the sum of the rounded parts: 1.004 and 1.004 show as
    // 1.00 and 1.00, but the total is 2.01.
    return {platform::roundHalfAwayFromZero(individual, 2), platform::roundHalfAwayFromZero(collective, 2),
            platform::roundHalfAwayFromZero(individual + collective, 2)};
}

namespace {

const QStringList &levelLabels()
{
    static const QStringList labels{QStringLiteral("Niv. 1 · Débutant"),
                                    QStringLiteral("Niv. 2 · Intermédiaire"),
                                    QStringLiteral("Niv. 3 · Avancé"), QStringLiteral("Niv. 4 · Confirmé")};
    return labels;
}

} // namespace

QList<data::AssessmentCriterion> fallbackCriteria()
{
    return {{1, QStringLiteral("Maîtrise Technique & Manipulation"), QStringLiteral("individual"), 5.0},
            {2, QStringLiteral("Organisation & Jeu Collectif"), QStringLiteral("collective"), 5.0}};
}

// The ids run on across the criteria: level 3 of criterion 2 is 1 x 4 + 3 = 7, worth 3.75 points.
// Level 4 is worth 5, the maximum set in fallbackCriteria, so the two must change together.
QList<data::AssessmentSubCriterion> fallbackSubCriteria()
{
    QList<data::AssessmentSubCriterion> subs;
    for (qint64 criterion = 1; criterion <= 2; ++criterion) {
        for (int level = 1; level <= 4; ++level)
            subs.append(
                {(criterion - 1) * 4 + level, criterion, levelLabels().at(level - 1), 1.25 * level, level});
    }
    return subs;
}

QList<QVariantMap> fallbackCriteriaMaps()
{
    QList<QVariantMap> maps;
    const QList<data::AssessmentSubCriterion> subs = fallbackSubCriteria();
    for (const data::AssessmentCriterion &c : fallbackCriteria()) {
        QVariantList subMaps;
        for (const data::AssessmentSubCriterion &s : subs) {
            if (s.criterionId == c.id)
                subMaps.append(QVariantMap{{QStringLiteral("label"), s.label},
                                           {QStringLiteral("points"), s.points},
                                           {QStringLiteral("practice_level"), s.practiceLevel},
                                           {QStringLiteral("level_description"), QString()}});
        }
        maps.append({{QStringLiteral("label"), c.label},
                     {QStringLiteral("type"), c.type},
                     {QStringLiteral("max_points"), c.maxPoints},
                     {QStringLiteral("sub_criteria"), subMaps}});
    }
    return maps;
}

// One matching word anywhere in the label is enough, in either case; some words are listed with
// and without the accent because the comparison does not fold accents.
bool isGenericTeamCriterion(const QString &label)
{
    const QString l = label.toLower();
    for (const char *word :
         {"maîtrise", "maitrise", "organisation", "stratégie", "strategie", "jeu collectif"}) {
        if (l.contains(QString::fromUtf8(word)))
            return true;
    }
    return false;
}

// Appends to both lists without clearing them, and neither pointer may be null.
void readCriterionRows(const QList<QVariantMap> &rows, QList<data::AssessmentCriterion> *criteria,
                       QList<data::AssessmentSubCriterion> *subCriteria)
{
    const auto value = [](const QVariantMap &m, const char *key, const QVariant &fallback) {
        const QVariant v = m.value(QString::fromLatin1(key));
        // The fallback replaces a missing or null entry only. A value that is present but not a
        // number converts to 0.
        return v.isNull() ? fallback : v;
    };
    for (const QVariantMap &row : rows) {
        data::AssessmentCriterion c;
        c.id = value(row, "id", 1).toLongLong();
        c.label = value(row, "label", QStringLiteral("Critère")).toString();
        c.type = value(row, "type", QStringLiteral("individual")).toString();
        c.maxPoints = value(row, "max_points", 5.0).toDouble();
        criteria->append(c);
        for (const QVariant &item : row.value(QStringLiteral("sub_criteria")).toList()) {
            if (item.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap m = item.toMap();
            // The criterion's id comes from the enclosing row, not from the sub-criterion's own
            // map.
            subCriteria->append(
                {value(m, "id", 1).toLongLong(), c.id, value(m, "label", QStringLiteral("Niveau")).toString(),
                 value(m, "points", 0.0).toDouble(), value(m, "practice_level", 2).toLongLong()});
        }
    }
}

} // namespace zoz::assessment
