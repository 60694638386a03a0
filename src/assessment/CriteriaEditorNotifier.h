#pragma once

#include "domain/assessment/CriteriaDrafts.h"

#include <QFuture>
#include <QObject>

#include <functional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
struct CriteriaWrite;
}

namespace zoz::assessment {

class CycleEvaluationSettingsNotifier;

enum class EditorMessageKind { Success, Failure, Plain };

// The criteria editor's drafts and its writes (save, copy to levels), over the cycles screen's
// evaluation settings. Text edits emit valuesChanged() (totals and warnings follow each
// keystroke); edits that add or remove rows emit draftsChanged(). Outcomes are messages.
class CriteriaEditorNotifier : public QObject
{
    Q_OBJECT
public:
    // Asked before a write that would delete entered marks (how many); true goes on.
    using ConfirmMarksLoss = std::function<QFuture<bool>(qint64 marks)>;

    CriteriaEditorNotifier(CycleEvaluationSettingsNotifier *settings, CriteriaEditorInputs inputs,
                           app::LocalMutationPort *mutations, QObject *parent = nullptr);

    const CriteriaDrafts &drafts() const { return m_drafts; }
    const CriteriaEditorInputs &inputs() const { return m_drafts.inputs; }
    CycleEvaluationSettingsNotifier *settings() const { return m_settings; }
    bool isSaving() const { return m_saving; }
    void setConfirmMarksLoss(ConfirmMarksLoss confirm) { m_confirm = std::move(confirm); }

    // Drafts of the settings' criteria; an empty level of a sport with a template first gets its
    // default criteria, at this level only.
    QFuture<void> prepareDrafts();
    void loadDrafts();

    void addDefaultCriterion(const QString &type);
    void addSubCriterion(qsizetype criterion);
    void removeCriterion(qsizetype criterion);
    void removeSubCriterion(qsizetype criterion, qsizetype sub);
    void setCriterionLabel(qsizetype criterion, const QString &text);
    void setCriterionNote(qsizetype criterion, const QString &text);
    void setSubLabel(qsizetype criterion, qsizetype sub, const QString &text);
    void setSubPoints(qsizetype criterion, qsizetype sub, const QString &text);
    void setSubLevel(qsizetype criterion, qsizetype sub, int practiceLevel);
    void toggleTarget(const QString &section, const QString &level);

    // Checks the drafts, then writes them at the edited level and their sections at the chosen
    // target levels; true when the edited level was written.
    QFuture<bool> validateAndSave();
    // Writes every draft, unchecked, at each level; true when every level was written.
    QFuture<bool> copyToLevels(const QStringList &levels);
    // After the bank wrote every level: the drafts of the edited level again.
    void bankApplied();

Q_SIGNALS:
    void draftsChanged();
    void valuesChanged();
    void message(const QString &text, zoz::assessment::EditorMessageKind kind);

private:
    bool valid(qsizetype criterion, qsizetype sub = -1) const;
    void touched();
    // Asks first when writes would delete marks; true to go on.
    QFuture<bool> confirmWrites(const QList<data::CriteriaWrite> &writes);
    // Writes at other levels one after the other; the levels that failed.
    QFuture<QStringList> applyInTurn(QList<data::CriteriaWrite> writes);
    void notifyMutation();

    CycleEvaluationSettingsNotifier *m_settings;
    app::LocalMutationPort *m_mutations;
    CriteriaDrafts m_drafts;
    bool m_saving = false;
    ConfirmMarksLoss m_confirm;
};

} // namespace zoz::assessment
