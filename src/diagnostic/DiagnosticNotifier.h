#pragma once

#include "assessment/EvaluationNotifier.h"
#include "domain/assessment/IncompleteEvaluationReport.h"
#include "domain/endurance/CourseDureeEval.h"
#include "domain/school/GymRoutineEval.h"

namespace zoz::diagnostic {

class DiagnosticEvalNotifier;

using GymLevels = QMap<QString, data::MasteryLevel>; // element id -> level

// Everything the diagnostic screen of one class and cycle shows, besides the picks.
// Its classroom is the cycle's class, else the route's; a save writes only the students whose
// performance text differs from the stored one.
struct DiagnosticScreenState : assessment::EvaluationClassState
{
    QMap<qint64, QString> performanceFields;
    QMap<qint64, endurance::CourseDureeEval> diagnosticRuns;
    QMap<qint64, GymLevels> gymLevels;

    QString sportName() const { return cycle ? cycle->sportName.trimmed() : QString(); }
};

// The diagnostic screen's data: its load, the toolbar's choices, the groups, the performance
// fields, the gym levels and the save. The level picks live in evals().
class DiagnosticNotifier : public assessment::EvaluationNotifier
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
    qint64 classroomId() const override;
    bool canSave() const { return m_state.cycle.has_value() && !m_state.isLoading && !m_state.error; }
    // Picks or, in athletics and endurance, performance fields that differ from the stored ones.
    bool hasUnsavedEntries() const;

    QFuture<void> load();

    QList<data::StudentRecord> visibleStudents() const;
    bool isUnavailable(qint64 studentId) const;
    // "Débutant" … "Avancé / Confirmé" or "Non Évalué"; "Niveau 1" to "Niveau 4" from the
    // stored run for an endurance sport.
    QString studentLevelLabel(qint64 studentId) const;

    // The picker's answer: two names shown group after group, none every group again.
    void applyTwoGroups(const QStringList &names);
    void setPerformance(qint64 studentId, const QString &text);

    // The check before "Enregistrer tout"; when some are unevaluated the grid marks them.
    assessment::IncompleteEvaluationReport checkBeforeSave();
    // Picks (or in floor gymnastics the element levels), the changed performances and the
    // report (when given and incomplete) in one transaction: all of it lands or none.
    QFuture<assessment::EvaluationSaveOutcome>
    saveAll(const std::optional<assessment::IncompleteEvaluationReport> &report);

    // One element's level of a student (none clears it), written at once. A failed write shows
    // the stored levels again; false then.
    QFuture<bool> setGymLevel(qint64 studentId, const QString &elementId,
                              std::optional<data::MasteryLevel> level);
    // After a lap timing saved a run: the cycle's runs read again and the student's field.
    QFuture<void> reloadRun(qint64 studentId);

private:
    const assessment::EvaluationClassState &classState() const override { return m_state; }
    void editState(const std::function<void(assessment::EvaluationClassState &)> &edit) override;
    void setState(DiagnosticScreenState state);
    void showGroups(const QList<TemporaryGroup> &groups) override;

    DiagnosticEvalNotifier *m_evals;
    DiagnosticScreenState m_state;
};

} // namespace zoz::diagnostic
