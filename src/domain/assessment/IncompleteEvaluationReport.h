#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace zoz::assessment {

// One student who did not do a test or was not fully evaluated.
struct IncompleteEvaluationEntry
{
    data::StudentRecord student;
    QString statusCode; // "EXEMPT", "A", "ST", "M" or "INCOMPLETE"
    QString statusLabel;
    // Why an entry is not evaluated when the reason is the teacher's own entry, in French
    // ("« 4.35m » n'est pas une performance lisible"); shown and written into the journal.
    QString detail{};

    static IncompleteEvaluationEntry of(const data::StudentRecord &student, const QString &code);
    bool isAbsence() const;
};

// The students of a test left unevaluated, shown before a save and written into the class
// journal when the teacher saves anyway. Shared by the summative and the diagnostic saves.
struct IncompleteEvaluationReport
{
    QList<IncompleteEvaluationEntry> entries; // in the order of the students given
    QSet<qint64> incompleteStudentIds;
    QString testLabel;
    QString testDetail;

    // No entry is "INCOMPLETE".
    bool isComplete() const { return incompleteStudentIds.isEmpty(); }
    QList<IncompleteEvaluationEntry> notEvaluatedEntries() const;
    QList<IncompleteEvaluationEntry> absentEntries() const;

    // The journal text, dated by platform::Clock; a class line only with a name.
    QString toText(const std::optional<QString> &className) const;

    // "N° 4", or "ID 17" for a student without a number.
    static QString identification(const data::StudentRecord &student);
    // The journal wording of a status code; an unknown code reads as not evaluated.
    static QString journalText(const QString &code);
};

} // namespace zoz::assessment
