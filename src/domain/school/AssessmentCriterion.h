#pragma once

#include <QString>
#include <QVariantMap>

namespace zoz::data {

// A summative criterion of a cycle, as the assessment features hold it.
struct AssessmentCriterion
{
    qint64 id = 0;
    QString label = QStringLiteral("Critère Bilan");
    QString type = QStringLiteral("individual"); // or "collective"
    double maxPoints = 3.0;

    // From a criterion map; id required, the others take the defaults above.
    static AssessmentCriterion fromMap(const QVariantMap &map);

    bool operator==(const AssessmentCriterion &) const = default;
};

// One practice level (1 to 4) of a criterion.
struct AssessmentSubCriterion
{
    qint64 id = 0;
    qint64 criterionId = 0;
    QString label;
    double points = 0.0;
    qint64 practiceLevel = 2;

    static AssessmentSubCriterion fromMap(const QVariantMap &map);

    bool operator==(const AssessmentSubCriterion &) const = default;
};

// The points one student earned on one sub-criterion (a row of assessment_eval).
struct AssessmentEval
{
    qint64 id = 0;
    qint64 studentId = 0;
    qint64 subCriterionId = 0;
    double pointsEarned = 0.0;

    // Strict reader (cycle_id must be an integer too, though it is not kept).
    static AssessmentEval fromRow(const QVariantMap &row);

    bool operator==(const AssessmentEval &) const = default;
};

} // namespace zoz::data
