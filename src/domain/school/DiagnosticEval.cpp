/*
 * Turns database rows into the two kinds of evaluation with the strict readers, so one missing or
 * mistyped column throws RowError and no half-filled record gets out.
 */
#include "domain/school/DiagnosticEval.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

DiagnosticEval DiagnosticEval::fromRow(const QVariantMap &row)
{
    using namespace rows;
    DiagnosticEval e;
    e.id = strictInt(row, "id");
    // Read only for its check: a missing, null or non-integer cycle_id throws, and the value is
    // not kept.
    strictInt(row, "cycle_id");
    e.studentId = strictInt(row, "student_id");
    e.subCriterionId = strictInt(row, "sub_criterion_id");
    e.selectedLevel = strictText(row, "selected_level");
    return e;
}

ConceptualEval ConceptualEval::fromRow(const QVariantMap &row)
{
    using namespace rows;
    ConceptualEval e;
    e.id = strictInt(row, "id");
    e.cycleId = strictInt(row, "cycle_id");
    e.studentId = strictInt(row, "student_id");
    // A NULL mark stays unset, distinct from a mark of 0, but the column itself must be in the
    // row.
    e.notebookScore = strictOptionalDouble(row, "notebook_score");
    e.question1Score = strictOptionalDouble(row, "question1_score");
    e.question2Score = strictOptionalDouble(row, "question2_score");
    return e;
}

} // namespace zoz::data
