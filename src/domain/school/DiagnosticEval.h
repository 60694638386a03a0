#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::data {

// The diagnostic level ("weak", "medium" or "strong") of a student on one diagnostic sub-criterion.
struct DiagnosticEval
{
    qint64 id = 0;
    qint64 studentId = 0;
    qint64 subCriterionId = 0;
    QString selectedLevel;

    // Strict reader: all four columns required, cycle_id an integer.
    static DiagnosticEval fromRow(const QVariantMap &row);

    bool operator==(const DiagnosticEval &) const = default;
};

// The conceptual marks of a student in a cycle: notebook and two questions.
struct ConceptualEval
{
    qint64 id = 0;
    qint64 cycleId = 0;
    qint64 studentId = 0;
    std::optional<double> notebookScore;
    std::optional<double> question1Score;
    std::optional<double> question2Score;

    static ConceptualEval fromRow(const QVariantMap &row);

    bool operator==(const ConceptualEval &) const = default;
};

} // namespace zoz::data
