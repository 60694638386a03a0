#pragma once

#include "domain/assessment/AssessmentDisplay.h"
#include "domain/assessment/IncompleteEvaluationReport.h"
#include "domain/assessment/ScoreGrid.h"
#include "domain/diagnostic/TemporaryGroup.h"
#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/CourseDureeEval.h"
#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "domain/school/GymRoutineEval.h"
#include "domain/school/StudentRecord.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QVariantMap>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}
namespace zoz::diagnostic {
class TemporaryGroupsStorageService;
}

namespace zoz::assessment {

class AssessmentEvalNotifier;

// How "Enregistrer tout" ended.
enum class SummativeSaveOutcome {
    saved,           // everything written
    savedWithReport, // everything written, the incomplete-evaluation report in the journal
    failed,          // nothing written
    refused,         // no loaded cycle, or a save already running
};

// Everything the summative screen of one class and cycle shows, besides the marks.
struct AssessmentScreenState
{
    bool isLoading = true;
    std::optional<QString> error; // a failed load, in French
    std::optional<data::Cycle> cycle;
    std::optional<data::Classroom> classroom;
    QString level = QStringLiteral("TC"); // the class's level, normalised once
    QList<data::StudentRecord> students;  // not exempted, in class order
    AssessmentDisplay display;            // filters, order, groups and the day's codes
    QList<diagnostic::TemporaryGroup> temporaryGroups;
    QSet<qint64> incompleteStudentIds;
    QMap<qint64, QString> performanceEntries;
    // The entries as the database holds them (the loaded or last saved ones).
    QMap<qint64, QString> storedPerformances;
    QList<QVariantMap> customScales;
    QMap<qint64, endurance::CourseDureeEval> enduranceResults;
    std::optional<endurance::CourseDureeConfig> enduranceConfig;
    QMap<qint64, data::GymRoutineEval> gymEvals;
    bool isSaving = false; // "Enregistrer tout" runs

    QString sportName() const { return cycle ? cycle->sportName : QString(); }
};

// The summative screen's data: its load, the toolbar's choices, the groups and the performance
// entries. The criterion marks live in marks().
class AssessmentNotifier : public QObject
{
    Q_OBJECT
public:
    AssessmentNotifier(qint64 classroomId, std::optional<qint64> routeCycleId,
                       app::LocalMutationPort *mutations = nullptr, data::RepositoryHub *hub = nullptr,
                       diagnostic::TemporaryGroupsStorageService *groups = nullptr,
                       QObject *parent = nullptr);

    const AssessmentScreenState &state() const { return m_state; }
    AssessmentEvalNotifier *marks() const { return m_marks; }
    qint64 classroomId() const { return m_classroomId; }
    // The loaded cycle's id, else the route's.
    std::optional<qint64> cycleId() const;
    // Only a loaded cycle can be saved.
    bool canSave() const { return m_state.cycle.has_value() && !m_state.isLoading; }
    // Marks or, where the save writes them, performances that differ from the stored ones.
    bool hasUnsavedEntries() const;
    // Shown instead of the marks' save when the class has no cycle.
    std::optional<QString> noCycleMessage() const;

    QFuture<void> load();

    QList<data::StudentRecord> visibleStudents() const;
    ScoreInputs scoreInputs() const;

    void setGenderFilter(const QString &filter);
    void setSortMode(const QString &mode);
    void togglePhotos();
    // False when the value asks for the two-group dialog.
    bool chooseGroupFilter(const QString &value);
    void resetDisplay();
    void applyTwoGroups(const QStringList &names);
    // New groups from the group formation: shown in group order and stored for the cycle.
    void applyFormedGroups(const QList<diagnostic::TemporaryGroup> &groups);
    void setPerformance(qint64 studentId, const QString &text);
    // A routine the routine sheet just stored, shown in its student's row.
    void setGymRoutine(const data::GymRoutineEval &routine);

    // The students and groups offered to the group formation: the unavailable ones left out.
    QList<data::StudentRecord> availableStudents() const;
    QList<diagnostic::TemporaryGroup> availableGroups() const;

    // "/classes/4?cycleId=9&view=3", without the query when no cycle is known.
    QString backLocation() const;
    QString interpretationLocation() const;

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
    QFuture<SummativeSaveOutcome> saveSummativeMarks(const std::optional<IncompleteEvaluationReport> &report);

Q_SIGNALS:
    void changed();

private:
    void setState(AssessmentScreenState state);
    void showGroups(const QList<diagnostic::TemporaryGroup> &groups);

    qint64 m_classroomId;
    std::optional<qint64> m_routeCycleId;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    diagnostic::TemporaryGroupsStorageService *m_groups;
    AssessmentEvalNotifier *m_marks;
    AssessmentScreenState m_state;
};

} // namespace zoz::assessment
