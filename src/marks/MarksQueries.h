#pragma once

#include "domain/school/DiagnosticEval.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace zoz::data {
class Database;
class EvaluationRepository;
} // namespace zoz::data

namespace zoz::marks {

// The reads and writes of the marks screens that no repository holds. Each throws on failure.

// The students marked "A" in at least one session of the cycle.
QSet<qint64> absentStudentIds(data::Database &db, qint64 cycleId);

// What each student loses on the behaviour part over the cycle: his stored state codes counted
// at the level's scale (saved, else the official row) exactly as the attendance register counts
// them, never the deduction stored with the roll call, which a later change of the scale leaves
// behind. A student without a roll call loses nothing. Given students, only theirs are read.
QMap<qint64, double> behaviourDeductions(data::Database &db, qint64 cycleId,
                                         const QMap<QString, double> &savedScale, const QString &level,
                                         const std::optional<QList<qint64>> &studentIds = std::nullopt);

// Writes every record of the cycle in one transaction; a write that fails rolls them all back
// and throws.
void saveConceptualEvals(data::Database &db, data::EvaluationRepository &evaluations, qint64 cycleId,
                         const QList<data::ConceptualEval> &records);

} // namespace zoz::marks
