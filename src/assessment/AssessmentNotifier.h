#pragma once

#include "assessment/EvaluationNotifier.h"
#include "domain/assessment/IncompleteEvaluationReport.h"
#include "domain/assessment/ScoreGrid.h"
#include "domain/endurance/CourseDureeEval.h"
#include "domain/school/GymRoutineEval.h"

#include <QVariantMap>

namespace zoz::assessment {

class AssessmentEvalNotifier;

// Everything the summative screen of one class and cycle shows, besides the marks.
struct AssessmentScreenState : EvaluationClassState
{
    QMap<qint64, QString> performanceEntries;
    QList<QVariantMap> customScales;
    QMap<qint64, endurance::CourseDureeEval> enduranceResults;
    QMap<qint64, data::GymRoutineEval> gymEvals;

    QString sportName() const { return cycle ? cycle->sportName : QString(); }
};

// The summative screen's data: its load, the toolbar's choices, the groups and the performance
// entries. The criterion marks live in marks().
class AssessmentNotifier : public EvaluationNotifier
{
    Q_OBJECT
public:
    AssessmentNotifier(qint64 classroomId, std::optional<qint64> routeCycleId,
                       app::LocalMutationPort *mutations = nullptr, data::RepositoryHub *hub = nullptr,
                       diagnostic::TemporaryGroupsStorageService *groups = nullptr,
                       QObject *parent = nullptr);

    const AssessmentScreenState &state() const { return m_state; }
    AssessmentEvalNotifier *marks() const { return m_marks; }
    // Only a loaded cycle can be saved.
    bool canSave() const { return m_state.cycle.has_value() && !m_state.isLoading; }
    // Marks or, where the save writes them, performances that differ from the stored ones.
    bool hasUnsavedEntries() const;

    QFuture<void> load();

    QList<data::StudentRecord> visibleStudents() const;
    ScoreInputs scoreInputs() const;

    void applyTwoGroups(const QStringList &names);
    void setPerformance(qint64 studentId, const QString &text);
    // A routine the routine sheet just stored, shown in its student's row.
    void setGymRoutine(const data::GymRoutineEval &routine);

    // The athletic points of a student's typed performance: the official scale when the sport has
    // one, else the cycle's custom scale of the student's gender.
    double athleticsScoreOf(const data::StudentRecord &student) const;

    // After a lap timing saved a run: the cycle's runs read again, and each saved time becomes
    // its student's performance text.
    QFuture<void> reloadEnduranceRuns();
    // The check before "Enregistrer tout": the students left unevaluated and the absences. When
    // some are unevaluated the grid marks their rows.
    IncompleteEvaluationReport checkBeforeSave();
    // Marks, athletics results, routines and the report (when given and incomplete) in one
    // transaction: all of it lands or none. The local mutation is notified after a success.
    QFuture<EvaluationSaveOutcome>
    saveSummativeMarks(const std::optional<IncompleteEvaluationReport> &report);

private:
    // What the athletics rows of a save hold beside the performance: the product's points and the
    // motor part, by student.
    struct AthleticsScores
    {
        QMap<qint64, double> individual;
        QMap<qint64, double> collective;
    };
    AthleticsScores athleticsScores(const QList<data::StudentRecord> &students) const;

    const EvaluationClassState &classState() const override { return m_state; }
    void editState(const std::function<void(EvaluationClassState &)> &edit) override;
    void setState(AssessmentScreenState state);
    void showGroups(const QList<diagnostic::TemporaryGroup> &groups) override;

    AssessmentEvalNotifier *m_marks;
    AssessmentScreenState m_state;
};

} // namespace zoz::assessment
