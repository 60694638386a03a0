#include "domain/assessment/ScoreGrid.h"

#include "domain/assessment/ActivityRules.h"
#include "domain/assessment/AttendanceCodes.h"
#include "domain/athletics/AthleticsEventRules.h"
#include "domain/gymnastics/GymMaxima.h"
#include "domain/marks/MarkRules.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>

namespace zoz::assessment {

namespace {

bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (text.contains(QString::fromUtf8(word)))
            return true;
    }
    return false;
}

QString fixed(double value, int decimals)
{
    return platform::formatFixed(value, decimals);
}

QString wholeMax(double max)
{
    return QString::number(qRound(max));
}

} // namespace

ActivityKind ActivityKind::of(const QString &sportName)
{
    ActivityKind kind;
    kind.gymnastics = isGymnasticsActivity(sportName);
    if (kind.gymnastics)
        return kind;
    kind.athletics = athletics::isAthleticsActivity(sportName);
    kind.endurance = isEnduranceActivity(sportName);
    return kind;
}

QString displayActivityName(const QString &sportName)
{
    if (sportName.isEmpty())
        return QStringLiteral("Activité EPS");
    if (containsAny(sportName.toLower(), {"demi-fond", "1000m", "600m", "100m", "durée", "duree"}))
        return QStringLiteral("Course de durée");
    return sportName;
}

QList<data::AssessmentCriterion> shownCriteria(const ScoreInputs &in)
{
    QList<data::AssessmentCriterion> out;
    for (const data::AssessmentCriterion &c : in.marks.criteria) {
        if (!in.kind.endurance || !isRunScoredCriterion(c.label))
            out.append(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        const bool ac = a.type.toLower() == QLatin1String("collective");
        const bool bc = b.type.toLower() == QLatin1String("collective");
        if (ac != bc)
            return !ac;
        return a.id < b.id;
    });
    return out;
}

QList<data::AssessmentSubCriterion> subCriteriaOf(const ScoreInputs &in, qint64 criterionId)
{
    QList<data::AssessmentSubCriterion> out;
    for (const data::AssessmentSubCriterion &s : in.marks.subCriteria) {
        if (s.criterionId == criterionId)
            out.append(s);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto &a, const auto &b) { return a.practiceLevel < b.practiceLevel; });
    return out;
}

int lapColumnCount(const ScoreInputs &in)
{
    return in.enduranceConfig ? int(std::max<qint64>(0, in.enduranceConfig->lapsBoys)) : 5;
}

double stopsPoints(const std::optional<endurance::CourseDureeConfig> &config, qint64 stopsCount)
{
    const double max = config ? config->maxStopsScore : 4.0;
    const double perStop = config ? config->stopPenaltyPerStop : 1.0;
    return std::max(0.0, max - double(stopsCount) * perStop);
}

QList<ScoreColumn> scoreColumns(const ScoreInputs &in)
{
    using K = ScoreColumn::Kind;
    QList<ScoreColumn> cols;
    if (in.kind.gymnastics) {
        const auto max = [](double v) -> QString {
            return QStringLiteral("/ ") + fixed(v, 1) + QStringLiteral(" pts");
        };
        cols.append(
            {K::routine, QStringLiteral("🤸 ENCHAÎNEMENT"), QStringLiteral("Saisie / Modif."), 135});
        cols.append({K::difficulty, QStringLiteral("DIFFICULTÉS"),
                     max(gymnastics::gymDifficultyScoreMax(in.level)), 110});
        cols.append({K::composition, QStringLiteral("COMPOSITION"),
                     max(gymnastics::gymRequirementsScoreMax(in.level)), 115});
        cols.append({K::execution, QStringLiteral("EXÉCUTION"),
                     max(gymnastics::gymExecutionScoreMax(in.level)), 110});
        cols.append({K::finalMark, QStringLiteral("NOTE FINALE (PROC.)"),
                     max(gymnastics::motorScoreMaxForLevel(in.level)), 155});
        return cols;
    }
    const bool athletics = in.kind.athletics;
    if (athletics) {
        const QString unit = athletics::performanceUnitFor(in.sportName);
        cols.append({K::performance, QStringLiteral("Produit"),
                     unit.isEmpty() ? QStringLiteral("valeur") : unit, in.kind.endurance ? 135 : 85});
    }
    if (in.kind.endurance) {
        cols.append({K::stops, QStringLiteral("Arrêts"), QStringLiteral("Nbr"), 75});
        for (int k = 1; k <= lapColumnCount(in); ++k) {
            ScoreColumn lap{K::lap, QStringLiteral("T") + QString::number(k), QString(), 85};
            lap.subCriterionId = k;
            cols.append(lap);
        }
        cols.append({K::speed, QStringLiteral("Vit. Moy."), QStringLiteral("km/h"), 85});
        cols.append({K::profile, QStringLiteral("Profil Allure"), QStringLiteral("CV% / Profil"), 145});
    }
    for (const data::AssessmentCriterion &c : shownCriteria(in)) {
        const bool collective = c.type.toLower() == QLatin1String("collective");
        const QString chip = athletics                                         ? QStringLiteral("MOTEUR")
                             : c.type.toLower() == QLatin1String("collective") ? QStringLiteral("COLL")
                                                                               : QStringLiteral("INDIV");
        const QList<data::AssessmentSubCriterion> subs = subCriteriaOf(in, c.id);
        for (int i = 0; i < subs.size(); ++i) {
            ScoreColumn col{K::subCriterion, chip + QStringLiteral(" · ") + c.label,
                            fixed(subs[i].points, 2) + QStringLiteral(" pts · ") + subs[i].label, 105};
            col.criterionId = c.id;
            col.subCriterionId = subs[i].id;
            col.points = subs[i].points;
            col.lastOfCriterion = i == subs.size() - 1;
            col.chip = chip;
            col.collective = collective;
            col.criterionLabel = c.label;
            col.subCriterionLabel = subs[i].label;
            cols.append(col);
        }
    }
    cols.append({K::first, athletics ? QStringLiteral("Score Prod.") : QStringLiteral("Score Indiv"),
                 athletics ? QStringLiteral("Barème") : QString(), 80});
    cols.append({K::second, athletics ? QStringLiteral("Score Mot.") : QStringLiteral("Score Coll"),
                 athletics ? QStringLiteral("Critères") : QString(), 80});
    cols.append(
        {K::total, QStringLiteral("TOTAL /") + wholeMax(marks::motorMaxForLevel(in.level)), QString(), 90});
    return cols;
}

int scorePartWidth(const QList<ScoreColumn> &columns)
{
    int width = 0;
    for (const ScoreColumn &c : columns)
        width += c.width;
    return width;
}

ScoreLayout scoreLayout(const ScoreInputs &in)
{
    ScoreLayout layout;
    layout.criteria = shownCriteria(in);
    for (const data::AssessmentCriterion &c : std::as_const(layout.criteria))
        layout.subCriteria.append(subCriteriaOf(in, c.id));
    layout.parts = scoreParts(in.marks);
    return layout;
}

double athleticsMotorScore(const ScoreInputs &in, const ScoreLayout &layout, qint64 studentId,
                           const StudentMarks &marks)
{
    if (!in.kind.endurance)
        return scoresOf(layout.parts, marks).total;
    double motor = 0.0;
    const auto result = in.enduranceResults.constFind(studentId);
    if (result != in.enduranceResults.cend())
        motor += result->regularityScore + stopsPoints(in.enduranceConfig, result->stopsCount);
    // The first marked sub-criterion of each kept criterion, in the order the marks hold them.
    for (const data::AssessmentCriterion &c : std::as_const(layout.criteria)) {
        for (const data::AssessmentSubCriterion &s : in.marks.subCriteria) {
            if (s.criterionId == c.id && marks.contains(s.id)) {
                motor += s.points;
                break;
            }
        }
    }
    return motor;
}

ScoreRow scoreRow(const ScoreInputs &in, const data::StudentRecord &student)
{
    return scoreRow(in, scoreLayout(in), student);
}

ScoreRow scoreRow(const ScoreInputs &in, const ScoreLayout &layout, const data::StudentRecord &student)
{
    return scoreRow(in, layout, student, marksOf(in.marks, student.id.value_or(0)));
}

ScoreRow scoreRow(const ScoreInputs &in, const ScoreLayout &layout, const data::StudentRecord &student,
                  const StudentMarks &marks)
{
    ScoreRow row;
    const qint64 id = student.id.value_or(0);
    const QString code = in.attendanceCodes.value(id, QStringLiteral("P"));
    row.notAssessable = isNotAssessableCode(code);
    row.statusCode = code.trimmed().toUpper();
    row.totalMax = marks::motorMaxForLevel(in.level);
    const bool incomplete = in.incompleteStudentIds.contains(id);
    row.performanceRequired = incomplete && in.performances.value(id).trimmed().isEmpty();
    for (int i = 0; i < layout.criteria.size(); ++i) {
        const qint64 criterion = layout.criteria[i].id;
        bool chosen = false;
        for (const data::AssessmentSubCriterion &s : layout.subCriteria[i]) {
            if (marks.contains(s.id)) {
                row.chosenSubCriterion.insert(criterion, s.id);
                chosen = true;
                break;
            }
        }
        if (!chosen && incomplete && !row.notAssessable)
            row.missingCriteria.insert(criterion);
    }
    if (in.kind.gymnastics)
        return row;
    if (!in.kind.athletics) {
        const StudentScores scores = scoresOf(layout.parts, marks);
        row.first = scores.individual;
        row.second = scores.collective;
        row.total = scores.total;
        return row;
    }
    row.first = in.productOf ? in.productOf(student) : 0.0;
    row.second = athleticsMotorScore(in, layout, id, marks);
    row.total = std::clamp(row.first + row.second, 0.0, row.totalMax);
    return row;
}

QString scoreCellText(const ScoreInputs &in, const ScoreColumn &column, const ScoreRow &row,
                      const data::StudentRecord &student)
{
    using K = ScoreColumn::Kind;
    const qint64 id = student.id.value_or(0);
    const auto routine = in.gymEvals.constFind(id);
    const bool hasRoutine = routine != in.gymEvals.cend();
    const QString gymMax = fixed(gymnastics::motorScoreMaxForLevel(in.level), 1);
    switch (column.kind) {
    case K::performance:
        if (row.notAssessable)
            return row.statusCode;
        return row.performanceRequired ? QStringLiteral("Requis") : in.performances.value(id);
    case K::stops: {
        const auto result = in.enduranceResults.constFind(id);
        if (result == in.enduranceResults.cend() || result->lapTimes.isEmpty())
            return QStringLiteral("-");
        return QString::number(result->stopsCount);
    }
    case K::lap:
    case K::speed:
    case K::profile:
        return QStringLiteral("-");
    case K::subCriterion:
        if (row.notAssessable)
            return QStringLiteral("-");
        return row.chosenSubCriterion.value(column.criterionId) == column.subCriterionId
                   ? QStringLiteral("●")
                   : QStringLiteral("○");
    case K::first:
        return row.notAssessable ? QStringLiteral("-") : fixed(row.first, 2);
    case K::second:
        return row.notAssessable ? QStringLiteral("-") : fixed(row.second, 2);
    case K::total:
        return row.notAssessable ? QStringLiteral("Non Noté")
                                 : fixed(row.total, 2) + QStringLiteral(" /") + wholeMax(row.totalMax);
    case K::routine:
        if (row.notAssessable)
            return row.statusCode;
        return hasRoutine ? QStringLiteral("Modifier") : QStringLiteral("Évaluer");
    case K::difficulty:
        return row.notAssessable || !hasRoutine ? QStringLiteral("-") : fixed(routine->difficultyScore, 2);
    case K::composition:
        return row.notAssessable || !hasRoutine ? QStringLiteral("-") : fixed(routine->compositionScore(), 2);
    case K::execution:
        return row.notAssessable || !hasRoutine ? QStringLiteral("-") : fixed(routine->executionScore, 2);
    case K::finalMark:
        if (row.notAssessable)
            return QStringLiteral("Non Noté");
        return hasRoutine ? QString(fixed(routine->totalMotorScore, 2) + QStringLiteral(" / ") + gymMax)
                          : QString(QStringLiteral("- / ") + gymMax);
    }
    return {};
}

} // namespace zoz::assessment
