/*
 * Supplies the labels, levels and comparison rows of a cycle report. One group of functions turns
 * raw results (selections, practice levels, run times, gymnastics scores and ratings) into levels
 * or speeds. Counts of such levels on the diagnostic and summative sides then go into
 * comparisonRow, which turns them into percentages, acquired shares and a delta. The functions
 * share no state and can be called in any order.
 */
#include "domain/reports/CycleDetailedReportData.h"

#include "domain/gymnastics/GymStudentProfile.h"

#include <QSet>

namespace zoz::reports {

QList<CriterionComparisonRow> defaultCycleCriterionRows()
{
    // Only label and type are set; the shares and the delta keep their zeros.
    CriterionComparisonRow motor;
    motor.label = QStringLiteral("Habiletés motrices & Réalisation technique");
    motor.type = QStringLiteral("individual");
    CriterionComparisonRow team;
    team.label = QStringLiteral("Organisation collective & Rôle dans le projet");
    team.type = QStringLiteral("collective");
    return {motor, team};
}

QString cycleReportScopeLabel(const QString &levelCode, const QStringList &classNames)
{
    // No class at all takes the other form, "Niveau TC (0 classes)".
    if (classNames.size() == 1) {
        const QString name = classNames.first().trimmed();
        return name.isEmpty() ? QStringLiteral("Classe") : name;
    }
    return QStringLiteral("Niveau ") + levelCode + QStringLiteral(" (") + QString::number(classNames.size()) +
           QStringLiteral(" classes)");
}

int diagnosticResultLevel(const QString &selectedLevel, int practiceLevel)
{
    const QString text = selectedLevel.toUpper();
    const auto any = [&text](std::initializer_list<const char *> words) {
        for (const char *w : words) {
            if (text.contains(QLatin1String(w)))
                return true;
        }
        return false;
    };
    // Levels are tried from the highest down, each by text or by practice level, so the higher of
    // the two indications wins: "Moyen" with practice level 3 gives 3. The order also matters
    // within the text, as "Tres bon" must meet "TRES" before "BON".
    if (any({"4", "TRES", "VERY"}) || practiceLevel == 4)
        return 4;
    if (any({"3", "STRONG", "FORT", "BON"}) || practiceLevel == 3)
        return 3;
    if (any({"2", "MEDIUM", "MOYEN"}) || practiceLevel == 2)
        return 2;
    if (any({"1", "WEAK", "FAIBLE"}) || practiceLevel == 1)
        return 1;
    // Neither the text nor the practice level says anything usable, so the result counts as N2.
    return 2;
}

int summativeResultLevel(int practiceLevel)
{
    return practiceLevel == 1 || practiceLevel == 3 || practiceLevel == 4 ? practiceLevel : 2;
}

double enduranceRunSpeed(const QString &gender, std::optional<double> seconds)
{
    if (!seconds || !(*seconds > 0))
        return 0;
    // Case and surrounding spaces don't matter. 600 m in 180 s gives 600 / 180 × 3.6 = 12 km/h.
    const double distance = gender.trimmed().toUpper() == QLatin1String("F") ? 600 : 1000;
    return distance / *seconds * 3.6;
}

int gymDifficultyScoreLevel(double score)
{
    // Each bound belongs to the higher level: 2 gives 3, 1 gives 2. The two functions below work
    // alike with bounds of their own.
    return score >= 2 ? 3 : score >= 1 ? 2 : 1;
}

int gymFamiliesScoreLevel(double score)
{
    return score >= 1.5 ? 3 : score >= 0.8 ? 2 : 1;
}

int gymExecutionScoreLevel(double score)
{
    return score >= 1.6 ? 3 : score >= 1.0 ? 2 : 1;
}

GymDiagnosticLevels gymDiagnosticLevels(const QMap<QString, QString> &ratings)
{
    gymnastics::GymRatings typed;
    for (auto it = ratings.cbegin(); it != ratings.cend(); ++it)
        typed.insert(it.key(), data::masteryLevelFromText(it.value()));
    // The id and names are left blank because only the masteries and the overall level are read
    // from this profile.
    const gymnastics::GymStudentProfile profile =
        gymnastics::GymStudentProfile::fromRatings(0, QString(), QString(), typed);
    GymDiagnosticLevels out;
    std::optional<gymnastics::GymDifficulty> hardest;
    QSet<int> families;
    for (const gymnastics::GymElementMastery &m : profile.masteries()) {
        // Relies on the difficulty classes being declared from easiest to hardest. Without any
        // mastery, hardest stays empty and the difficulty remains 1.
        if (!hardest || m.element.difficulty > *hardest)
            hardest = m.element.difficulty;
        // A set, so several elements of one family count once.
        families.insert(int(m.element.family));
    }
    if (hardest)
        out.difficulty = *hardest == gymnastics::GymDifficulty::A   ? 1
                         : *hardest == gymnastics::GymDifficulty::B ? 2
                                                                    : 3;
    out.composition = families.size() >= 3 ? 3 : families.size() == 2 ? 2 : 1;
    switch (profile.overallLevel()) {
    case data::MasteryLevel::N1:
        out.execution = 1;
        break;
    case data::MasteryLevel::N2:
        out.execution = 2;
        break;
    case data::MasteryLevel::N3:
        out.execution = 3;
        break;
    }
    return out;
}

CriterionComparisonRow comparisonRow(const QString &label, const QString &type, const LevelCounts &td,
                                     const LevelCounts &tb, AcquiredLevels acquired, DeltaRule rule)
{
    const auto shares = [](const LevelCounts &counts) {
        // Counts of 2, 3, 4 and 1 give 20, 30, 40 and 10 percent. Without results the shares stay
        // 0, which avoids dividing by zero.
        const qint64 total = counts[0] + counts[1] + counts[2] + counts[3];
        std::array<double, 4> out{0, 0, 0, 0};
        if (total > 0) {
            for (int i = 0; i < 4; ++i)
                out[i] = double(counts[i]) / double(total) * 100.0;
        }
        return std::pair{out, total};
    };
    const auto [tdPct, tdTotal] = shares(td);
    const auto [tbPct, tbTotal] = shares(tb);
    CriterionComparisonRow row;
    row.label = label;
    row.type = type;
    row.tdPctN1 = tdPct[0];
    row.tdPctN2 = tdPct[1];
    row.tdPctN3 = tdPct[2];
    row.tdPctN4 = tdPct[3];
    row.tbPctN1 = tbPct[0];
    row.tbPctN2 = tbPct[1];
    row.tbPctN3 = tbPct[2];
    row.tbPctN4 = tbPct[3];
    // With those shares the acquired part is 50 when N4 is included and 40 for N3 alone. N4
    // results stay in the total either way.
    const bool withN4 = acquired == AcquiredLevels::n3AndN4;
    row.tdAcquired = tdPct[2] + (withN4 ? tdPct[3] : 0);
    row.tbAcquired = tbPct[2] + (withN4 ? tbPct[3] : 0);
    // The delta is in percentage points: 50 acquired before and 70 after give 20. It depends on
    // the totals and not on the shares, because a side with results may well have 0 acquired.
    if (tdTotal > 0 && tbTotal > 0)
        row.delta = row.tbAcquired - row.tdAcquired;
    else if (rule == DeltaRule::summativeOnly && tbTotal > 0)
        row.delta = row.tbAcquired;
    return row;
}

} // namespace zoz::reports
