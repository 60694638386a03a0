#pragma once

#include "domain/gymnastics/GymStudentProfile.h"
#include "domain/interpretation/GymWorkshop.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::interpretation {

struct GymFamilyStat
{
    int evaluated = 0;
    int n1 = 0;
    int n2 = 0;
    int n3 = 0;
    // Percent of evaluated; 0 when nobody is evaluated.
    double rateN1 = 0;
    double rateN2 = 0;
    double rateN3 = 0;
};

// The class figures of the gym diagnostic dashboard, shown by its screen and printed by its PDF.
struct GymDashboardStats
{
    int studentCount = 0;
    // Profiles with no rated element: counted at no level, listed apart.
    int notEvaluatedCount = 0;
    // Overall levels of the evaluated profiles, and their share of them (percent).
    int countN1 = 0;
    int countN2 = 0;
    int countN3 = 0;
    double rateN1 = 0;
    double rateN2 = 0;
    double rateN3 = 0;

    int evaluatedCount() const { return studentCount - notEvaluatedCount; }
    // Roulements, renversements, rotations, attitudes, then autresGiratoires standing for the
    // four other families together.
    QList<gymnastics::GymFamily> families;
    QMap<gymnastics::GymFamily, GymFamilyStat> familyStats;
    // The highest N1 share among families with an evaluated student, the earlier on a tie.
    std::optional<gymnastics::GymFamily> priorityFamily;
    bool isLycee = false;
    // A to E for a lycée level, else A to C.
    QList<gymnastics::GymDifficulty> difficultyClasses;
    // Evaluated elements per class of difficultyClasses; a class without one has no entry.
    QMap<gymnastics::GymDifficulty, int> difficultyCounts;
    int totalElements = 0;

    int difficultyCount(gymnastics::GymDifficulty difficulty) const
    {
        return difficultyCounts.value(difficulty);
    }
};

GymDashboardStats computeGymDashboardStats(const QList<gymnastics::GymStudentProfile> &profiles,
                                           const QString &level);

// "Non évalués (aucun élément noté) : 2 él., comptés à aucun niveau ; taux sur 4 élèves évalués.";
// empty when every student is evaluated.
QString notEvaluatedSummary(const GymDashboardStats &stats);

// What the dashboard hands to its PDF export: its inputs, options and current workshops.
struct GymDashboardExportInput
{
    QString className;
    QString level;
    QString cycleLabel;
    int boysCount = 0;
    int girlsCount = 0;
    GymGenderMode mixity = GymGenderMode::mixed;
    GymGroupingStrategy strategy = GymGroupingStrategy::deficitsByFamily;
    QList<GymWorkshop> workshops;
    QList<gymnastics::GymStudentProfile> profiles;
};

// What the dashboard PDF pages read.
struct GymDashboardReportData
{
    std::optional<QString> academie;
    std::optional<QString> direction;
    std::optional<QString> establishment;
    std::optional<QString> teacherName;
    QString schoolYear; // "2024/2025"
    QString date;       // dd/MM/yyyy

    GymDashboardExportInput dashboard;
    GymDashboardStats stats;
};

} // namespace zoz::interpretation
