/*
 * Builds the status report of a diagnostic test, student by student. An attendance code that
 * excuses the student settles the entry at once; otherwise the picks, gymnastics levels or
 * performance decide. Students who are fully evaluated get no entry at all.
 */
#include "domain/diagnostic/DiagnosticCompleteness.h"

namespace zoz::diagnostic {

namespace {

bool hasLevel(const QMap<QString, QString> &levels, qint64 studentId, qint64 id)
{
    // A missing key and an empty stored text both count as no level.
    return !levels.value(levelKey(studentId, id)).isEmpty();
}

} // namespace

assessment::IncompleteEvaluationReport diagnosticStatusEntries(const DiagnosticCheckInputs &in)
{
    assessment::IncompleteEvaluationReport report;
    report.testLabel = QStringLiteral("Test Diagnostique");
    report.testDetail = in.activityName;
    for (const data::StudentRecord &student : in.students) {
        const qint64 id = student.id.value_or(0);
        // A student without an attendance entry counts as present; codes other than the three
        // below are checked like "P".
        const QString code = in.attendanceCodes.value(id, QStringLiteral("P")).trimmed().toUpper();
        if (code == u"A" || code == u"ST" || code == u"M") {
            report.entries.append(assessment::IncompleteEvaluationEntry::of(student, code));
            continue;
        }
        // Stays true when there are no criteria, so then just a missing athletics performance can
        // make the student incomplete.
        bool evaluated = true;
        if (in.gymnastics) {
            evaluated = !in.gymLevels.value(id).isEmpty();
        } else {
            for (const DiagnosticCriterion &c : in.criteria) {
                // Only the criterion's own descriptors count: a key of the criterion's id would be
                // read as the descriptor of that id, which may belong to another criterion.
                bool assessed = false;
                for (const DiagnosticSubCriterion &s : in.subCriteria)
                    assessed = assessed || (s.criterionId == c.id && hasLevel(in.levels, id, s.id));
                if (!assessed) {
                    evaluated = false;
                    break;
                }
            }
            if (in.athletics && in.performances.value(id).trimmed().isEmpty())
                evaluated = false;
        }
        if (!evaluated) {
            report.entries.append(
                assessment::IncompleteEvaluationEntry::of(student, QStringLiteral("INCOMPLETE")));
            // Excused students skip this line: they appear in entries but not in this set.
            report.incompleteStudentIds.insert(id);
        }
    }
    return report;
}

} // namespace zoz::diagnostic
