#pragma once

#include "domain/school/AssessmentCriterion.h"
#include "domain/school/AthleticsEval.h"
#include "domain/school/DiagnosticEval.h"
#include "domain/school/GymRoutineEval.h"
#include "marks/CycleSynthesisRow.h"

#include <QList>
#include <QMap>
#include <QVariantMap>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::marks {

// The family of a cycle, as the summative screen scores it: floor gymnastics by its name, then
// athletics by its name or the sport type "athletics", anything else collective.
QString synthesisFamily(const QString &sportName, const QString &sportType);
// The level code of the maxima tables: one of the six when the text reads as one ("1 ac" is
// 1AC), else the text upper-cased and trimmed, which the tables read as their fallback.
QString synthesisLevel(const QString &level);
// True for TC, 1BAC and 2BAC.
bool isLyceeLevel(const QString &level);

// Everything a cycle's marks are made from, each table read once for the whole cycle.
struct SynthesisInputs
{
    QString level;
    QString family;
    QList<data::StudentRecord> students;
    QMap<qint64, double> deductions;
    QList<data::ConceptualEval> conceptual;
    QMap<qint64, data::GymRoutineEval> routines;
    QList<data::AthleticsEval> athletics;
    QList<QVariantMap> criteria; // empty: sub-criteria 1-4 individual, 5-8 collective
    QList<data::AssessmentEval> assessments;
};

// The reads of one cycle's marks for the family, the given students' rows only; a failed
// criteria read throws.
SynthesisInputs readSynthesisInputs(data::RepositoryHub &hub, qint64 cycleId, const QString &level,
                                    const QString &sportName, const QString &sportType,
                                    QList<data::StudentRecord> students);
// The same reads of every row of the cycle, no student listed: for a report over many classes,
// split with splitByGroup.
SynthesisInputs readWholeCycleInputs(data::RepositoryHub &hub, qint64 cycleId, const QString &level,
                                     const QString &sportName, const QString &sportType);
// One part per group of students, each holding the rows of its students only, in one pass.
QList<SynthesisInputs> splitByGroup(const SynthesisInputs &whole,
                                    const QList<QList<data::StudentRecord>> &groups);

// One row per student who is not exempted, in list order.
QList<CycleSynthesisRow> computeSynthesisRows(const SynthesisInputs &inputs);

// Whether anything is stored for the student in those inputs: a motor mark of the family or a
// conceptual record.
bool hasStoredMarks(const SynthesisInputs &inputs, qint64 studentId);

} // namespace zoz::marks
