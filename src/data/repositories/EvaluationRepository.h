#pragma once

#include "domain/school/AssessmentCriterion.h"
#include "domain/school/DiagnosticEval.h"
#include "domain/school/GymRoutineEval.h"

#include <QList>
#include <QMap>

#include <memory>
#include <optional>

namespace zoz::data {

class Database;

// The per-cycle marks that are not athletics or endurance results, on the connection it was
// built with. A grid save takes the ids of the class's students and replaces only their rows of
// the cycle (a cycle is shared by every class of the year), in one transaction. Failures are
// logged and give the neutral result.
class EvaluationRepository
{
public:
    explicit EvaluationRepository(std::shared_ptr<Database> db);

    QList<DiagnosticEval> getDiagnosticEvals(qint64 cycleId);
    // Grid keys are "<student id>_<sub-criterion id>"; a key of another shape is skipped.
    bool saveDiagnosticEvals(qint64 cycleId, const QList<qint64> &studentIds,
                             const QMap<QString, QString> &levels);
    // Every row of the cycle, or those of the given students only.
    QList<AssessmentEval> getAssessmentEvals(qint64 cycleId,
                                             const std::optional<QList<qint64>> &studentIds = std::nullopt);
    bool saveAssessmentEvals(qint64 cycleId, const QList<qint64> &studentIds,
                             const QMap<QString, double> &points);
    // Every row of the cycle, or those of the given students only.
    QList<ConceptualEval> getConceptualEvals(qint64 cycleId,
                                             const std::optional<QList<qint64>> &studentIds = std::nullopt);
    // The first row of the student in the cycle, none when there is none or on failure.
    std::optional<ConceptualEval> getConceptualEval(qint64 cycleId, qint64 studentId);
    // Inserts the row or updates its three scores; the row id, -1 on failure.
    qint64 upsertConceptualEval(qint64 cycleId, qint64 studentId, double notebook, double question1,
                                double question2);

    // Student id -> element id -> mastery.
    QMap<qint64, QMap<QString, MasteryLevel>> getGymDiagnosticEvals(qint64 cycleId);
    bool saveGymDiagnosticEvals(qint64 cycleId, const QList<qint64> &studentIds,
                                const QMap<qint64, QMap<QString, MasteryLevel>> &levels);
    // One element's level of a student, replacing the stored one; true once written.
    bool saveGymDiagnosticEval(qint64 cycleId, const QString &elementId, MasteryLevel level,
                               qint64 studentId);
    // True when a row was deleted.
    bool deleteGymDiagnosticEval(qint64 cycleId, const QString &elementId, qint64 studentId);
    // Every row of the cycle, or those of the given students only.
    QMap<qint64, GymRoutineEval>
    getGymRoutineEvals(qint64 cycleId, const std::optional<QList<qint64>> &studentIds = std::nullopt);
    // Upsert by cycle and student.
    bool saveGymRoutineEval(const GymRoutineEval &routine);
    GymExecutionMode getGymExecutionMode(qint64 cycleId);
    bool setGymExecutionMode(qint64 cycleId, GymExecutionMode mode);

private:
    std::shared_ptr<Database> m_db;
};

} // namespace zoz::data
