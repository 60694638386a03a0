#pragma once

#include "domain/assessment/ScoreGrid.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/CourseDureeEval.h"
#include "domain/school/AssessmentCriterion.h"
#include "domain/school/GymRoutineEval.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::reports {

// A student's mark out of 20 of the cycle and the two parts it adds to the motor mark, as the
// cycle synthesis computes them.
struct SummativeFinalMark
{
    double conceptual = 0;
    double behaviour = 0;
    double total = 0;

    bool operator==(const SummativeFinalMark &) const = default;
};

// What the summative sheet and the summative grids print, taken from what the summative screen
// shows (saved or not). Every per-student map has an entry for every listed student.
struct SummativeExportInputs
{
    QString className;
    QString level = QStringLiteral("TC");
    QString activity = QStringLiteral("EPS");
    assessment::SportFamily family = assessment::SportFamily::criteria;
    QList<data::StudentRecord> students; // in screen order

    QList<data::AssessmentCriterion> criteria;
    QList<data::AssessmentSubCriterion> subCriteria;
    // "<student id>_<sub-criterion id>" -> points earned.
    QMap<QString, double> criterionPoints;
    // student id -> (criterion id -> practice level of the sub-criterion chosen on it).
    QMap<qint64, QMap<qint64, qint64>> chosenLevels;

    QMap<qint64, double> individualMarks; // first score: individual criteria, or the product
    QMap<qint64, double> collectiveMarks; // second score: collective criteria, or the process
    QMap<qint64, double> motorMarks;      // first + second, held to 0..motor maximum
    // The typed performance of each student: athletics and endurance runs only.
    std::optional<QMap<qint64, QString>> performances;

    QMap<qint64, endurance::CourseDureeEval> enduranceResults;
    std::optional<endurance::CourseDureeConfig> enduranceConfig;
    QMap<qint64, data::GymRoutineEval> gymResults;
    // The cycle synthesis of each student (gymnastics documents); a student without one prints
    // his motor mark as his mark out of 20.
    QMap<qint64, SummativeFinalMark> finalMarks;

    double motorMax() const;
    // Evaluated, for the class statistics: not exempted, with a recorded point, a typed
    // performance, a run or a routine.
    bool wasEvaluated(const data::StudentRecord &student) const;
};

// The class's name, else "Classe " and the id the screen was opened with.
QString summativeClassName(const QString &loadedName, qint64 classroomId);
// "EPS" for a cycle without a sport name.
QString summativeActivity(const QString &sportName);

// The inputs of the listed students from the screen's score inputs: the scores are those the
// grid shows (scoreRow), the motor mark is held to the level's maximum, each level map is keyed
// by criterion id only.
SummativeExportInputs summativeExportInputs(const assessment::ScoreInputs &in,
                                            const QList<data::StudentRecord> &students,
                                            const QString &className);

} // namespace zoz::reports
