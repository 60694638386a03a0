#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::association {

// One ranked row: one student (or pool row) in one sport.
struct TalentCandidate
{
    qint64 studentId = 0; // a pool row: minus its pool id
    QString name;
    QString className;
    std::optional<qint64> classroomId;
    QString gender; // "M" or "F"
    std::optional<QString> birthDate;
    std::optional<int> age;
    QString ageCategory;
    QString sport;
    double score = 0; // 0 to 100, one decimal
    QString tier;
    std::optional<double> motorNote; // out of 14, not rounded
    std::optional<QString> diagnosticLabel;
    std::optional<double> individualPercent;
    std::optional<double> collectivePercent;
    std::optional<double> heightCm;
    std::optional<double> weightKg;
    std::optional<double> bmi;
    std::optional<int> restingHeartRate;
    std::optional<double> vma;           // km/h
    std::optional<double> sprintSeconds; // s
    std::optional<double> jump;          // cm
    bool inTeam = false;
    QStringList teamNames;
};

// Whom the ranking reads: every student, then every pool row.
struct TalentRosterEntry
{
    qint64 studentId = 0;
    std::optional<qint64> classroomId;
    QString name;
    std::optional<QString> gender;
    std::optional<QString> birthDate;
    std::optional<double> heightCm;
    std::optional<double> weightKg;
    QString className;
    std::optional<QString> massarCode;
};

// A student's motor mark in one cycle as the cycle synthesis gives it: its individual and
// collective parts with the level's maxima.
struct SummativeTotals
{
    QString sport;
    double individual = 0;
    double individualMax = 0;
    double collective = 0;
    double collectiveMax = 0;

    // The motor mark brought to 14; 0 without a maximum.
    double noteOutOf14() const;
};

struct SportLevels
{
    QString sport;
    QStringList levels;
};

struct Anthropometry
{
    std::optional<double> heightCm;
    std::optional<double> weightKg;
    std::optional<double> bmi;
};

// A jump in centimetres and the test it came from, whose thresholds it is scored against.
struct JumpResult
{
    enum class Kind { longJump, vertical, unknown };
    double cm = 0;
    Kind kind = Kind::unknown;
};

struct GymMark
{
    double difficulty = 0;
    double flow = 0;
};

// What the ranking knows of each student, gathered once per ranking; keyed by student id.
struct TalentFacts
{
    QHash<qint64, double> vma; // km/h
    QHash<qint64, double> sprint;
    QHash<qint64, JumpResult> jump;
    QHash<qint64, int> restingHeartRate;
    QHash<qint64, Anthropometry> anthropometry;
    QHash<qint64, QStringList> teamNames;
    QHash<qint64, QList<SummativeTotals>> summative; // one mark per sport, in the order added
    QHash<qint64, QList<SportLevels>> diagnostic;
    QHash<qint64, QHash<QString, double>> enduranceRegularity; // by result type
    QHash<qint64, GymMark> gym;
    QHash<qint64, double> athletics;

    // One result of the physical tests, read in the table's order: a later value of the same
    // kind replaces an earlier one. A shuttle run counts completed stages, "VMA" is km/h, the
    // standing long jump is in metres and the vertical jump in centimetres.
    void addTestResult(qint64 studentId, const QString &testCode, double value);
    // The cycle mark of a sport; the first given for a sport stays (the most recent cycle first).
    void addSummative(qint64 studentId, const SummativeTotals &mark);
    void addDiagnostic(qint64 studentId, const QString &sport, const QString &level);
};

inline const QString kAllSports = QStringLiteral("Tous les sports");
inline const QString kEnduranceSport = QStringLiteral("Course en durée");
inline const QString kGymSport = QStringLiteral("Gymnastique");
inline const QString kAthleticsSport = QStringLiteral("Athlétisme / Tests Physiques");
inline const QString kNoDataSport = QStringLiteral("Tests Physiques & Athlétisme");
// The sport of a mark whose cycle has no sport name.
inline const QString kGeneralSport = QStringLiteral("EPS Général");

// The sports the talent window offers, "Tous les sports" first.
const QStringList &talentSports();

// "Élite N4 🌟" ... "Espoir N1 ⚪", decided on the unrounded score and the motor note.
QString talentTier(double score, std::optional<double> motorNote);
// The score out of 100 of the parts present (each in points: motor /45, diagnostic /25,
// physical /30); a part of 0 points is absent, and the others carry its weight.
double combinedTalentScore(double motorPoints, double diagnosticPoints, double physicalPoints);
// The physical part out of 30 of what is known: a long jump against 210 and 180 cm, a vertical
// jump against 45 and 35 cm, a jump of another code against either pair.
double physicalPoints(std::optional<double> vma, std::optional<double> sprint,
                      std::optional<JumpResult> jump);

// The roster with one entry per pupil: a pool row that is a listed student or an earlier pool
// row by data::isSameStudent is left out; students are all kept.
QList<TalentRosterEntry> onePerPupil(const QList<TalentRosterEntry> &roster);

// Ranks the roster for one sport or "Tous les sports" (every sport with data), after the gender
// ("ALL", "M", "F") and age category filters. Best first.
QList<TalentCandidate> rankTalents(const QList<TalentRosterEntry> &roster, const TalentFacts &facts,
                                   const QString &ageCategory, const QString &gender, const QString &sport);

} // namespace zoz::association
