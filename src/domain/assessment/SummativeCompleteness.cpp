/*
 * Works out which students keep a summative assessment from being complete and why, one report
 * entry per student concerned. bilanStatusEntries settles absences first, then looks at the
 * gymnastics routine, or else at the criteria marks and, in athletics, the typed performance. A
 * student who passes leaves no trace in the report. The check takes in.criteria as given, so
 * countedCriteria has to be applied by whoever fills the inputs.
 */
#include "domain/assessment/SummativeCompleteness.h"

#include "domain/assessment/AssessmentEvalState.h"
#include "domain/assessment/AthleticsScoring.h"
#include "domain/assessment/SportClassifiers.h"

#include <QHash>

namespace zoz::assessment {

QList<data::AssessmentCriterion> countedCriteria(const QList<data::AssessmentCriterion> &criteria,
                                                 const QString &sportName)
{
    const bool endurance = isEnduranceActivity(sportName);
    QList<data::AssessmentCriterion> out;
    for (const data::AssessmentCriterion &c : criteria) {
        if (!endurance || !isRunScoredCriterion(c.label))
            out.append(c);
    }
    return out;
}

IncompleteEvaluationReport bilanStatusEntries(const BilanCheckInputs &in)
{
    IncompleteEvaluationReport report;
    report.testLabel = QStringLiteral("Test Bilan Sommatif");
    report.testDetail = in.testDetail.isEmpty() ? QStringLiteral("EPS") : in.testDetail;
    // Sub-criterion ids are grouped by criterion once, so the student loop can look them up
    // without rescanning the list.
    QHash<qint64, QList<qint64>> subsOf;
    for (const data::AssessmentSubCriterion &s : in.subCriteria)
        subsOf[s.criterionId].append(s.id);
    for (const data::StudentRecord &student : in.students) {
        const qint64 id = student.id.value_or(0);
        const QString code = in.attendanceCodes.value(id, QStringLiteral("P")).trimmed().toUpper();
        // Absentees are listed under their code but stay out of incompleteStudentIds, and their
        // marks are not looked at. The code was trimmed and upper-cased above, so " st " counts as
        // ST.
        if (code == u"A" || code == u"ST" || code == u"M") {
            report.entries.append(IncompleteEvaluationEntry::of(student, code));
            continue;
        }
        bool evaluated = true;
        QString unreadable;
        if (in.gymnastics) {
            const auto routine = in.gymEvals.constFind(id);
            evaluated = routine != in.gymEvals.cend() && !routine->performedElementIds.isEmpty();
        } else {
            for (const data::AssessmentCriterion &c : in.criteria) {
                // One marked sub-criterion is enough for its criterion. A criterion without
                // sub-criteria can never be marked and so leaves the student incomplete, while an
                // empty criteria list asks for nothing.
                bool marked = false;
                for (qint64 sub : subsOf.value(c.id))
                    marked = marked || in.pointsByKey.contains(markKey(id, sub));
                if (!marked) {
                    evaluated = false;
                    break;
                }
            }
            const QString typed = in.performances.value(id).trimmed();
            if (in.athletics && typed.isEmpty()) {
                evaluated = false;
            } else if (in.athletics && !performanceValueFor(typed, in.testDetail)) {
                // The save could not store it: named, so that it is not lost without a word.
                evaluated = false;
                unreadable = typed;
            }
        }
        if (!evaluated) {
            IncompleteEvaluationEntry entry =
                IncompleteEvaluationEntry::of(student, QStringLiteral("INCOMPLETE"));
            // The unreadable text takes over both the detail and the status label, even when marks
            // are missing as well.
            if (!unreadable.isEmpty()) {
                entry.detail = unreadablePerformanceText(unreadable);
                entry.statusLabel = entry.detail;
            }
            report.entries.append(entry);
            report.incompleteStudentIds.insert(id);
        }
    }
    return report;
}

} // namespace zoz::assessment
