/*
 * Builds criteria, their practice levels and the points students earned from variant maps. Ids go
 * through the strict readers, while labels, points and levels of the first two types go through
 * tolerant ones with a fallback. The ids tie the three together: a sub-criterion names its
 * criterion and an evaluation names its sub-criterion.
 */
#include "domain/school/AssessmentCriterion.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

AssessmentCriterion AssessmentCriterion::fromMap(const QVariantMap &map)
{
    using namespace rows;
    AssessmentCriterion c;
    c.id = strictInt(map, "id");
    // The fallback is the member's initial value, so the default is written once, in the struct.
    c.label = tolerantText(map.value(QStringLiteral("label")), c.label);
    c.type = tolerantText(map.value(QStringLiteral("type")), c.type);
    c.maxPoints = tolerantDouble(map.value(QStringLiteral("max_points")), c.maxPoints);
    return c;
}

AssessmentSubCriterion AssessmentSubCriterion::fromMap(const QVariantMap &map)
{
    using namespace rows;
    AssessmentSubCriterion s;
    s.id = strictInt(map, "id");
    s.criterionId = strictInt(map, "criterion_id");
    s.label = tolerantText(map.value(QStringLiteral("label")));
    s.points = tolerantDouble(map.value(QStringLiteral("points")));
    s.practiceLevel = tolerantInt(map.value(QStringLiteral("practice_level")), 2);
    return s;
}

AssessmentEval AssessmentEval::fromRow(const QVariantMap &row)
{
    using namespace rows;
    AssessmentEval e;
    e.id = strictInt(row, "id");
    strictInt(row, "cycle_id");
    e.studentId = strictInt(row, "student_id");
    e.subCriterionId = strictInt(row, "sub_criterion_id");
    e.pointsEarned = strictOptionalDouble(row, "points_earned").value_or(0.0);
    return e;
}

} // namespace zoz::data
