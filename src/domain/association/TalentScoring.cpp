/*
 * Turns what is recorded of each pupil into a ranked list of pupil and sport pairs. The add
 * methods fill TalentFacts first, and the order of their calls matters because some keep the first
 * value and others the last. rankTalents then walks the roster, drops rows the filters exclude,
 * and scores each remaining pupil in each sport from a motor, a diagnostic and a physical part.
 * combinedTalentScore merges the three parts and talentTier names the level. onePerPupil is a
 * separate step on the roster: rankTalents does not call it, so duplicates it is given are ranked
 * twice.
 */
#include "domain/association/TalentScoring.h"

#include "domain/association/AgeRules.h"
#include "domain/physical_tests/ShuttleRun.h"
#include "domain/school/SchoolLevel.h"
#include "domain/school/StudentIdentity.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::association {

namespace {

// The three weights add up to 100, so a pupil with all parts is scored by their plain sum.
// combinedTalentScore also divides by them to get each part's share, so a part must be scaled with
// the same constant.
constexpr double kMotorWeight = 45;
constexpr double kDiagnosticWeight = 25;
constexpr double kPhysicalWeight = 30;

// The note is out of 14 and the two others are percentages. Each may be missing alone: an
// athletics mark gives a note without percentages.
struct MotorPart
{
    std::optional<double> note;
    std::optional<double> individual;
    std::optional<double> collective;
};

// Gives a copy of the first entry with exactly that sport name, so the result stays valid when the
// list passed in is a temporary.
template <typename T> std::optional<T> bySport(const QList<T> &list, const QString &sport)
{
    for (const T &item : list) {
        if (item.sport == sport)
            return item;
    }
    return std::nullopt;
}

// Tries the sport's own source first and falls back to the cycle mark. For endurance, gymnastics
// and athletics, a recorded special mark therefore hides a cycle mark of the same sport. Values
// are capped from above only.
MotorPart motorPart(const TalentFacts &facts, qint64 id, const QString &sport)
{
    MotorPart m;
    if (sport == kEnduranceSport && facts.enduranceRegularity.contains(id)) {
        const QHash<QString, double> byType = facts.enduranceRegularity.value(id);
        // An assessment result wins over a diagnostic one. With neither, r is 0 and the note is 0,
        // not missing.
        const double r = byType.contains(QStringLiteral("assessment"))
                             ? byType.value(QStringLiteral("assessment"))
                             : byType.value(QStringLiteral("diagnostic"), 0);
        // A regularity of 2 or more earns the full 14; 1.5 gives a note of 10.5 and 75 percent.
        m.note = std::min(7 * r, 14.0);
        m.individual = std::min(r / 2 * 100, 100.0);
        m.collective = 100;
        return m;
    }
    if (sport == kGymSport && facts.gym.contains(id)) {
        const GymMark g = facts.gym.value(id);
        // Difficulty and flow are each read out of 5: 4 and 3 give a note of 9.8, with 80 and 60
        // percent.
        m.note = std::min((g.difficulty + g.flow) / 10 * 14, 14.0);
        m.individual = std::min(g.difficulty / 5 * 100, 100.0);
        m.collective = std::min(g.flow / 5 * 100, 100.0);
        return m;
    }
    if (sport == kAthleticsSport && facts.athletics.contains(id)) {
        // The athletics mark is taken as already out of 14, with no split into individual and
        // collective.
        m.note = std::min(facts.athletics.value(id), 14.0);
        return m;
    }
    if (const std::optional<SummativeTotals> t = bySport(facts.summative.value(id), sport)) {
        m.note = std::min(t->noteOutOf14(), 14.0);
        // Each percentage needs its own maximum, so a zero maximum leaves it empty instead of
        // dividing by zero.
        if (t->individualMax > 0)
            m.individual = std::min(t->individual / t->individualMax * 100, 100.0);
        if (t->collectiveMax > 0)
            m.collective = std::min(t->collective / t->collectiveMax * 100, 100.0);
    }
    return m;
}

// No label and 0 points mean that no level was recorded. Any recorded level counts at least 1 of
// 3, so the points are then above 0 and combinedTalentScore sees the part as present.
struct DiagnosticPart
{
    double points = 0;
    std::optional<QString> label;
};

// Averages the levels on a scale of 1 to 3 and brings the mean to 25 points. "Fort" and "moyen"
// give a mean of 2.5, so 20.83 points and the top label.
DiagnosticPart diagnosticPart(const TalentFacts &facts, qint64 id, const QString &sport)
{
    DiagnosticPart d;
    const std::optional<SportLevels> levels = bySport(facts.diagnostic.value(id), sport);
    if (!levels || levels->levels.isEmpty())
        return d;
    double sum = 0;
    // Levels are matched in English or French whatever their case; any other text, even an empty
    // one, counts as the lowest level.
    for (const QString &level : levels->levels) {
        const QString l = level.toLower();
        if (l == QStringLiteral("strong") || l == QStringLiteral("fort"))
            sum += 3;
        else if (l == QStringLiteral("medium") || l == QStringLiteral("moyen"))
            sum += 2;
        else
            sum += 1;
    }
    const double mean = sum / double(levels->levels.size());
    d.points = mean / 3 * kDiagnosticWeight;
    if (mean >= 2.5)
        d.label = QStringLiteral("Élite N4 (Fort)");
    else if (mean >= 1.8)
        d.label = QStringLiteral("Confirmé N3 (Moyen+)");
    else
        d.label = QStringLiteral("N2 / N1");
    return d;
}

// A named sport is returned even when the pupil has no data in it, so the pupil still gets a row.
// For all sports, the order built here also settles ties between a pupil's own rows, since the
// final sort is stable.
QStringList sportsToScore(const TalentFacts &facts, qint64 id, const QString &sport)
{
    if (sport != kAllSports)
        return {sport};
    QStringList out;
    // No duplicate test is made here: it relies on addSummative keeping one mark per sport.
    for (const SummativeTotals &t : facts.summative.value(id))
        out.append(t.sport);
    for (const SportLevels &l : facts.diagnostic.value(id)) {
        if (!out.contains(l.sport))
            out.append(l.sport);
    }
    auto add = [&out](const QString &s) {
        if (!out.contains(s))
            out.append(s);
    };
    if (facts.enduranceRegularity.contains(id))
        add(kEnduranceSport);
    if (facts.gym.contains(id))
        add(kGymSport);
    if (facts.athletics.contains(id))
        add(kAthleticsSport);
    // Gives a pupil without any sport data one row, scored on the physical tests or on the fixed
    // score for no data.
    if (out.isEmpty())
        out.append(kNoDataSport);
    return out;
}

// A missing value stays missing instead of becoming 0.
std::optional<double> rounded(std::optional<double> v, int decimals)
{
    if (!v)
        return v;
    return platform::roundHalfAwayFromZero(*v, decimals);
}

} // namespace

// Codes are compared trimmed and in upper case, and an unlisted code is ignored. Several codes
// share one slot per pupil, so the last one added decides: a "VMA" after a shuttle run replaces
// its speed. A shuttle result without a readable speed leaves the earlier value in place.
void TalentFacts::addTestResult(qint64 studentId, const QString &testCode, double value)
{
    const QString code = testCode.trimmed().toUpper();
    if (code == QStringLiteral("END_SHUTTLE_20M")) {
        // Completed stages, read at the speed of the last one.
        if (const std::optional<double> speed = physicaltests::shuttleResultVma(value))
            vma.insert(studentId, *speed);
    } else if (code == QStringLiteral("VMA")) {
        vma.insert(studentId, value);
    } else if (code == QStringLiteral("SPD_SPRINT_30") || code == QStringLiteral("SPD_SPRINT_20") ||
               code == QStringLiteral("SPRINT")) {
        sprint.insert(studentId, value);
    } else if (code == QStringLiteral("PWR_SLJ")) {
        // Stored in metres; kept in centimetres without the binary noise of the product.
        jump.insert(studentId, {std::round(value * 100 * 1000) / 1000, JumpResult::Kind::longJump});
    } else if (code == QStringLiteral("PWR_VJ")) {
        jump.insert(studentId, {value, JumpResult::Kind::vertical});
    } else if (code == QStringLiteral("SAUT") || code == QStringLiteral("DETENTE")) {
        // These codes do not tell which jump was made, so the value is kept as given and its kind
        // stays unknown for physicalPoints.
        jump.insert(studentId, {value, JumpResult::Kind::unknown});
    }
}

// Works in two passes: it indexes the identities of the whole roster, then copies the rows to keep
// in their original order.
QList<TalentRosterEntry> onePerPupil(const QList<TalentRosterEntry> &roster)
{
    // Built row for row like the roster, so a position found in the index is also a roster
    // position. Skipping a row here would break the comparison with i below.
    QList<data::StudentRecord> identities;
    identities.reserve(roster.size());
    for (const TalentRosterEntry &e : roster) {
        data::StudentRecord r;
        r.name = e.name;
        r.birthDate = e.birthDate;
        r.massarCode = e.massarCode;
        identities.append(r);
    }
    const data::StudentIdentityIndex index(identities);
    QList<TalentRosterEntry> out;
    for (qsizetype i = 0; i < roster.size(); ++i) {
        const TalentRosterEntry &e = roster.at(i);
        // A pool row the same pupil as an earlier row of the roster: that row, or the one it
        // was left out for, is kept.
        const std::optional<qsizetype> first = index.find(data::StudentIdentity::of(identities.at(i)));
        // A negative id marks a pool row; only those can be dropped. If row 0 is student 7 and row
        // 1 is the same pupil with id -3, row 1 finds 0 and is left out.
        if (e.studentId < 0 && first && *first < i)
            continue;
        out.append(e);
    }
    return out;
}

// Individual 8 of 12 and collective 4 of 8 give 12 / 20 * 14 = 8.4.
double SummativeTotals::noteOutOf14() const
{
    const double max = individualMax + collectiveMax;
    return max > 0 ? (individual + collective) / max * 14 : 0;
}

void TalentFacts::addSummative(qint64 studentId, const SummativeTotals &mark)
{
    QList<SummativeTotals> &list = summative[studentId];
    const bool known = std::any_of(list.cbegin(), list.cend(),
                                   [&](const SummativeTotals &t) { return t.sport == mark.sport; });
    if (!known)
        list.append(mark);
}

// Every level is kept, repeats included, because diagnosticPart averages them all.
void TalentFacts::addDiagnostic(qint64 studentId, const QString &sport, const QString &level)
{
    QList<SportLevels> &list = diagnostic[studentId];
    auto it = std::find_if(list.begin(), list.end(), [&](const SportLevels &l) { return l.sport == sport; });
    // The append can move the list's storage, so the iterator is taken again afterwards.
    if (it == list.end()) {
        list.append(SportLevels{sport, {}});
        it = list.end() - 1;
    }
    it->levels.append(level);
}

// The last three names are the constants motorPart compares with, and sports are matched by exact
// spelling throughout.
const QStringList &talentSports()
{
    static const QStringList sports{kAllSports,
                                    QStringLiteral("Football"),
                                    QStringLiteral("Basketball"),
                                    QStringLiteral("Handball"),
                                    QStringLiteral("Volleyball"),
                                    kEnduranceSport,
                                    kGymSport,
                                    kAthleticsSport};
    return sports;
}

// Either measure is enough for a tier: a score of 55 with a note of 13 is still the top one. The
// tests must run from the highest tier down.
QString talentTier(double score, std::optional<double> motorNote)
{
    // A missing note becomes -1, below every threshold, so the score alone decides.
    const double note = motorNote.value_or(-1);
    if (score >= 80 || note >= 13)
        return QStringLiteral("Élite N4 🌟");
    if (score >= 65 || note >= 10.5)
        return QStringLiteral("Confirmé N3 🟢");
    if (score >= 50 || note >= 8)
        return QStringLiteral("Intermédiaire N2 🔵");
    return QStringLiteral("Espoir N1 ⚪");
}

// M, D and P are shares from 0 to 1 of each part's weight, and each branch's factors add up to
// 100. Motor 27 of 45 and physical 15 of 30 without a diagnostic give 60 * 0.6 + 40 * 0.5 = 56.
double combinedTalentScore(double motorPoints, double diagnosticPoints, double physicalPoints)
{
    const bool m = motorPoints > 0;
    const bool d = diagnosticPoints > 0;
    const bool p = physicalPoints > 0;
    const double M = motorPoints / kMotorWeight;
    const double D = diagnosticPoints / kDiagnosticWeight;
    const double P = physicalPoints / kPhysicalWeight;
    if (m && d && p)
        return motorPoints + diagnosticPoints + physicalPoints;
    if (m && p)
        return 60 * M + 40 * P;
    if (m && d)
        return 65 * M + 35 * D;
    if (m)
        return 100 * M;
    if (d && p)
        return 50 * D + 50 * P;
    if (d)
        return 100 * D;
    if (p)
        return 100 * P;
    // With nothing known the score is a fixed 35, which falls in the lowest tier.
    return 35;
}

// Adds the points of the tests taken and scales them by the maximum of those tests, so a missing
// test costs nothing. A speed of 14 and a sprint of 4.6 give 18 of 23, so about 23.5 of 30. Every
// test taken earns some points, so 0 means that no test is known.
double physicalPoints(std::optional<double> vma, std::optional<double> sprint, std::optional<JumpResult> jump)
{
    double points = 0;
    double maximum = 0;
    if (vma) {
        maximum += 15;
        points += *vma >= 15.5 ? 15 : *vma >= 13.5 ? 12 : *vma >= 12 ? 9 : 5;
    }
    // A sprint is better when its time is lower, so its comparisons run the other way.
    if (sprint) {
        maximum += 8;
        points += *sprint <= 4.4 ? 8 : *sprint <= 4.8 ? 6 : 4;
    }
    if (jump) {
        maximum += 7;
        const double v = jump->cm;
        switch (jump->kind) {
        case JumpResult::Kind::longJump:
            points += v >= 210 ? 7 : v >= 180 ? 5 : 3;
            break;
        case JumpResult::Kind::vertical:
            points += v >= 45 ? 7 : v >= 35 ? 5 : 3;
            break;
        case JumpResult::Kind::unknown:
            points += (v >= 210 || v >= 45) ? 7 : (v >= 180 || v >= 35) ? 5 : 3;
            break;
        }
    }
    return maximum > 0 ? points / maximum * kPhysicalWeight : 0;
}

// Builds a base row per pupil with all that does not depend on the sport, then copies it for each
// sport to score.
QList<TalentCandidate> rankTalents(const QList<TalentRosterEntry> &roster, const TalentFacts &facts,
                                   const QString &ageCategory, const QString &gender, const QString &sport)
{
    QList<TalentCandidate> out;
    for (const TalentRosterEntry &e : roster) {
        TalentCandidate base;
        base.studentId = e.studentId;
        base.name = e.name;
        base.className = e.className;
        base.classroomId = e.classroomId;
        base.gender = data::isGirl(e.gender.value_or(QString())) ? QStringLiteral("F") : QStringLiteral("M");
        base.birthDate = e.birthDate;
        base.age = rankingAgeFromBirthDate(e.birthDate);
        base.ageCategory = categoryForAge(base.age, QStringLiteral("N/C"));
        if (gender != QStringLiteral("ALL") && gender != base.gender)
            continue;
        if (ageCategory != QStringLiteral("ALL") && ageCategory != base.ageCategory)
            continue;

        const qint64 id = e.studentId;
        const auto anthro = facts.anthropometry.constFind(id);
        // The iterator may be the end one, so each use below tests hasAnthro before reading
        // through it.
        const bool hasAnthro = anthro != facts.anthropometry.constEnd();
        // Height and weight fall back to the roster separately, so a measured height can go with a
        // roster weight.
        base.heightCm = hasAnthro && anthro->heightCm ? anthro->heightCm : e.heightCm;
        base.weightKg = hasAnthro && anthro->weightKg ? anthro->weightKg : e.weightKg;
        // A recorded index wins over a computed one. The height limit also rules out a division by
        // zero; 150 cm and 45 kg give 20.
        if (hasAnthro && anthro->bmi)
            base.bmi = rounded(anthro->bmi, 2);
        else if (base.heightCm && base.weightKg && *base.heightCm > 50)
            base.bmi = rounded(*base.weightKg / std::pow(*base.heightCm / 100, 2), 2);
        if (facts.restingHeartRate.contains(id))
            base.restingHeartRate = facts.restingHeartRate.value(id);
        if (facts.vma.contains(id))
            base.vma = facts.vma.value(id);
        if (facts.sprint.contains(id))
            base.sprintSeconds = facts.sprint.value(id);
        // The row keeps only the centimetres, so the kind needed for scoring is held here.
        std::optional<JumpResult> jump;
        if (facts.jump.contains(id)) {
            jump = facts.jump.value(id);
            base.jump = jump->cm;
        }
        base.teamNames = facts.teamNames.value(id);
        base.inTeam = !base.teamNames.isEmpty();
        const double physical = physicalPoints(base.vma, base.sprintSeconds, jump);

        for (const QString &s : sportsToScore(facts, id, sport)) {
            TalentCandidate c = base;
            c.sport = s;
            const MotorPart motor = motorPart(facts, id, s);
            const DiagnosticPart diag = diagnosticPart(facts, id, s);
            const double motorPoints = motor.note ? *motor.note / 14 * kMotorWeight : 0;
            const double score = combinedTalentScore(motorPoints, diag.points, physical);
            // The tier uses the unrounded score: 79.96 is shown as 80.0 but does not reach the top
            // tier by score.
            c.tier = talentTier(score, motor.note);
            c.score = platform::roundHalfAwayFromZero(score, 1);
            c.motorNote = motor.note;
            c.diagnosticLabel = diag.label;
            c.individualPercent = rounded(motor.individual, 0);
            c.collectivePercent = rounded(motor.collective, 0);
            out.append(c);
        }
    }
    // Compares the rounded scores; equal ones keep the roster order, then the order from
    // sportsToScore.
    std::stable_sort(out.begin(), out.end(),
                     [](const TalentCandidate &a, const TalentCandidate &b) { return a.score > b.score; });
    return out;
}

} // namespace zoz::association
