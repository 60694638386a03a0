#pragma once

#include "domain/diagnostic/DiagnosticEvalState.h"
#include "domain/gymnastics/GymStudentProfile.h"
#include "domain/interpretation/InterpretationFilter.h"
#include "domain/interpretation/NeedGroup.h"
#include "domain/interpretation/StudentInterpretation.h"
#include "domain/school/CustomGroupMember.h"

#include <QList>
#include <QString>

#include <array>

namespace zoz::interpretation {

// Gender read through data::normalizeGender; the search (not trimmed) matches the name in any
// case, else the number.
bool matchesFilters(const InterpretationFilter &filter, const StudentInterpretation &row);
// Negative, 0 or positive by the filter's sort key, negated when descending.
int compareRows(const InterpretationFilter &filter, const StudentInterpretation &a,
                const StudentInterpretation &b);
// The rows kept by the filters, sorted; ties keep the loader's order.
QList<StudentInterpretation> visibleInterpretations(const InterpretationFilter &filter,
                                                    const QList<StudentInterpretation> &rows);

// "N1" .. "N4", "-" for any other value.
QString levelLabel(int level);

// "Profil " and the most frequent letter; ties go to the earlier of A, B, C, D.
QString majorityProfile(const QList<StudentInterpretation> &rows);

struct CriterionMean
{
    diagnostic::DiagnosticCriterion criterion;
    double mean = 0; // over the levels above 0; 0 when none
};

// The general statistics dialog's figures.
struct DiagnosticStatistics
{
    std::array<int, 4> countByLevel{}; // global levels 1..4; level 0 counts nowhere
    int evaluated = 0;                 // every row
    double classMean = 0;              // rows at 0 included
    QString majority;
    QList<CriterionMean> criteria;

    // The share of evaluated in per cent, 0 without any row.
    double share(int count) const { return evaluated < 1 ? 0.0 : count * 100.0 / evaluated; }
};
DiagnosticStatistics diagnosticStatistics(const QList<StudentInterpretation> &rows,
                                          const QList<diagnostic::DiagnosticCriterion> &criteria);

struct GymFamilyLine
{
    QString label;
    int count = 0;
    double mean = 0; // 0 when not observed
};

// The gymnastics statistics dialog's figures.
struct GymStatistics
{
    std::array<int, 3> countByLevel{}; // N1, N2, N3 of each student's overall level
    int evaluated = 0;
    double n3Rate = 0;
    QList<GymFamilyLine> families;          // Roulements, Renversements, Rotations, Attitudes, Autres
    QString priority = QStringLiteral("-"); // "Autres (1.50/3)"
    QString priorityFamily() const;         // the priority's first word
};
// Through gymnastics::FamilyMasteryTally; ties go to the earlier family of the fixed order.
GymStatistics gymFamilyStats(const QList<gymnastics::GymStudentProfile> &profiles);

// What the need-group dialog opens with.
struct NeedGroupSetup
{
    QString mode;
    int size = 5;
    QList<NeedGroup> groups;
    bool showingStored = false;
    LevelMap levels;
};
// The stored groups come from the students' trimmed group field (names sorted code unit by code
// unit); without any, groups computed in the screen's mode and size.
NeedGroupSetup prepareNeedGroups(const QList<data::StudentRecord> &students,
                                 const QList<StudentInterpretation> &rows, const QString &screenMode,
                                 int screenSize);
// By a name's marker, else by every group (two at least) holding one gender.
bool storedGroupsSplitByGender(const QList<NeedGroup> &stored);
// Students per stored group, rounded half away from zero, held to 2..12.
int storedGroupSize(qsizetype studentCount, qsizetype groupCount);
// One row per member, group index in list order, the group's ARGB colour.
QList<data::CustomGroupMember> needGroupRows(const QList<NeedGroup> &groups);
// "✅ 4 groupes enregistrés avec succès pour 23 élèves !"
QString needGroupSavedText(const QList<NeedGroup> &groups);

// The individual sheet's texts.
QString diagnosticLevelLabel(int globalLevel);
QString diagnosticRecommendation(int globalLevel);
// The labels of the criteria at 3 or more, and at 1 or 2; criteria at 0 in neither.
QStringList strengthLabels(const StudentInterpretation &row,
                           const QList<diagnostic::DiagnosticCriterion> &criteria);
QStringList priorityLabels(const StudentInterpretation &row,
                           const QList<diagnostic::DiagnosticCriterion> &criteria);
// The position of the initial student among rows, 0 when absent.
template <class Row> int sheetStartPosition(const QList<Row> &rows, const Row &initial)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].student.id == initial.student.id)
            return int(i);
    }
    return 0;
}

} // namespace zoz::interpretation
