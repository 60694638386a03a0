#include "marks/MarksQueries.h"

#include "data/repositories/EvaluationRepository.h"
#include "data/repositories/StudentNumbering.h"
#include "data/sql/Database.h"
#include "domain/marks/ConceptualRules.h"

#include <stdexcept>

namespace zoz::marks {

QSet<qint64> absentStudentIds(data::Database &db, qint64 cycleId)
{
    QSet<qint64> out;
    const data::Rows rows = db.query(QStringLiteral("SELECT DISTINCT a.student_id FROM attendance a "
                                                    "JOIN session s ON s.id = a.session_id "
                                                    "WHERE s.cycle_id = ? AND a.state_code = 'A' "
                                                    "AND a.student_id IS NOT NULL"),
                                     {cycleId});
    for (const data::Row &row : rows)
        out.insert(row.value(QStringLiteral("student_id")).toLongLong());
    return out;
}

void saveConceptualEvals(data::Database &db, data::EvaluationRepository &evaluations, qint64 cycleId,
                         const QList<data::ConceptualEval> &records)
{
    db.transaction([&](data::Database &) {
        for (const data::ConceptualEval &r : records) {
            const double notebook = r.notebookScore.value_or(0.0);
            const double oral = r.question1Score.value_or(0.0);
            if (evaluations.upsertConceptualEval(cycleId, r.studentId, notebook, oral,
                                                 conceptualTotal(notebook, oral)) < 0)
                throw std::runtime_error("conceptual eval upsert failed for one student");
        }
    });
}

} // namespace zoz::marks
