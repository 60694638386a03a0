#pragma once

#include "domain/school/DiagnosticEval.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QSet>

namespace zoz::data {
class Database;
class EvaluationRepository;
} // namespace zoz::data

namespace zoz::marks {

// The reads and writes of the marks screens that no repository holds. Each throws on failure.

// The students marked "A" in at least one session of the cycle.
QSet<qint64> absentStudentIds(data::Database &db, qint64 cycleId);

// Writes every record of the cycle in one transaction; a write that fails rolls them all back
// and throws.
void saveConceptualEvals(data::Database &db, data::EvaluationRepository &evaluations, qint64 cycleId,
                         const QList<data::ConceptualEval> &records);

} // namespace zoz::marks
