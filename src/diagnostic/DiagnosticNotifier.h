#pragma once

#include "domain/assessment/AssessmentDisplay.h"
#include "domain/assessment/IncompleteEvaluationReport.h"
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

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::diagnostic {

class DiagnosticEvalNotifier;
class TemporaryGroupsStorageService;

// How "Enregistrer tout" ended.
enum class DiagnosticSaveOutcome {
    saved,           // everything written
    savedWithReport, // everything written, the incomplete-evaluation report in the journal
    failed,          // nothing written
    refused,         // no loaded cycle, or a save already running
};

using GymLevels = QMap<QString, data::MasteryLevel>; // element id -> level

// Everything the diagnostic screen of one class and cycle shows, besides the picks.
struct DiagnosticScreenState
{
    bool isLoading = true;
    std::optional<QString> error; // a failed load, in French
    std::optional<data::Cycle> cycle;
    std::optional<data::Classroom> classroom; // the cycle's class, else the route's
    QString level = QStringLiteral("TC");     // the class's level, normalised once
    QList<data::StudentRecord> students;      // not exempted, in class order
    assessment::AssessmentDisplay display;    // filters, order, groups and the day's codes
    QList<TemporaryGroup> temporaryGroups;
    QSet<qint64> incompleteStudentIds;
    QMap<qint64, QString> performanceFields;
    // The fields as the database holds them: a save writes only the students whose text changed.
    QMap<qint64, QString> storedPerformances;
    QMap<qint64, endurance::CourseDureeEval> diagnosticRuns;
    std::optional<endurance::CourseDureeConfig> enduranceConfig;
    QMap<qint64, GymLevels> gymLevels;
    bool isSaving = false;

    QString sportName() const { return cycle ? cycle->sportName.trimmed() : QString(); }
};

// The diagnostic screen's data: its load, the toolbar's choices, the groups, the performance
// fields, the gym levels and the save. The level picks live in evals().
class DiagnosticNotifier : public QObject
{
    Q_OBJECT
public:
    DiagnosticNotifier(qint64 classroomId, std::optional<qint64> routeCycleId,
                       app::LocalMutationPort *mutations = nullptr, data::RepositoryHub *hub = nullptr,
                       TemporaryGroupsStorageService *groups = nullptr, QObject *parent = nullptr);

    const DiagnosticScreenState &state() const { return m_state; }
    DiagnosticEvalNotifier *evals() const { return m_evals; }
    qint64 routeClassroomId() const { return m_classroomId; }
    // The loaded class's id, else the route's.
    qint64 classroomId() const;
    // The loaded cycle's id, else the route's.
    std::optional<qint64> cycleId() const;
    bool canSave() const { return m_state.cycle.has_value() && !m_state.isLoading && !m_state.error; }
    // Picks or, in athletics and endurance, performance fields that differ from the stored ones.
    bool hasUnsavedEntries() const;
    // Shown, with "Enregistrer tout" disabled, when the class has no cycle.
    std::optional<QString> noCycleMessage() const;

    QFuture<void> load();

    QList<data::StudentRecord> visibleStudents() const;
    bool isUnavailable(qint64 studentId) const;
    // "Débutant" … "Avancé / Confirmé" or "Non Évalué"; "Niveau 1" to "Niveau 4" from the
    // stored run for an endurance sport.
    QString studentLevelLabel(qint64 studentId) const;

    void setGenderFilter(const QString &filter);
    void setSortMode(const QString &mode);
    void togglePhotos();
    // A choice of the group filter; false when the value asks for the two-group picker.
    bool chooseGroupFilter(const QString &value);
    // The picker's answer: two names shown group after group, none every group again.
    void applyTwoGroups(const QStringList &names);
    // The whole class in the standard order.
    void resetGroupDisplay();
    void setPerformance(qint64 studentId, const QString &text);
    // New groups from the group formation: shown in group order and stored for the cycle.
    void applyFormedGroups(const QList<TemporaryGroup> &groups);
    QList<data::StudentRecord> availableStudents() const;
    QList<TemporaryGroup> availableGroups() const;

    QString backLocation() const;
    QString interpretationLocation() const;

    // The check before "Enregistrer tout"; when some are unevaluated the grid marks them.
    assessment::IncompleteEvaluationReport checkBeforeSave();
    // Picks (or in floor gymnastics the element levels), the changed performances and the
    // report (when given and incomplete) in one transaction: all of it lands or none.
    QFuture<DiagnosticSaveOutcome>
    saveAll(const std::optional<assessment::IncompleteEvaluationReport> &report);

    // One element's level of a student (none clears it), written at once. A failed write shows
    // the stored levels again; false then.
    QFuture<bool> setGymLevel(qint64 studentId, const QString &elementId,
                              std::optional<data::MasteryLevel> level);
    // After a lap timing saved a run: the cycle's runs read again and the student's field.
    QFuture<void> reloadRun(qint64 studentId);

Q_SIGNALS:
    void changed();

private:
    void setState(DiagnosticScreenState state);
    void showGroups(const QList<TemporaryGroup> &groups);

    qint64 m_classroomId;
    std::optional<qint64> m_routeCycleId;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    TemporaryGroupsStorageService *m_groups;
    DiagnosticEvalNotifier *m_evals;
    DiagnosticScreenState m_state;
};

} // namespace zoz::diagnostic
