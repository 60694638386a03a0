/*
 * Keeps the editable criteria drafts of one cycle and level and turns them into repository writes
 * through the settings notifier. prepareDrafts() fills the drafts from the settings' state, the
 * index-based edits change them in place, and validateAndSave() or copyToLevels() turns them into
 * maps to write. Both write paths count the marks at stake first, ask through the confirmation
 * callback if there are some, then write other levels strictly one after another. Drafts are read
 * from the settings' state and not from the repository, so that state must be current before
 * loadDrafts() runs. Outcomes reach the view as message() signals, and notifyMutation() runs once
 * something was written.
 */
#include "assessment/CriteriaEditorNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "assessment/CycleEvaluationSettingsNotifier.h"
#include "data/repositories/CriteriaRepository.h"
#include "domain/assessment/CriteriaBudgets.h"
#include "domain/assessment/SportClassifiers.h"
#include "platform/async/Async.h"

namespace zoz::assessment {

namespace {

// These names go both to toMaps(), to pick the drafts of one section, and into CriteriaWrite, so
// that a target level receives that section alone.
const QString kIndividual = QStringLiteral("individual");
const QString kCollective = QStringLiteral("collective");

} // namespace

// The settings pointer is used without a check and must be non-null and outlive the pending calls;
// the mutation port may be null.
CriteriaEditorNotifier::CriteriaEditorNotifier(CycleEvaluationSettingsNotifier *settings,
                                               CriteriaEditorInputs inputs, app::LocalMutationPort *mutations,
                                               QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_mutations(mutations)
{
    m_drafts.inputs = std::move(inputs);
}

// Three cases skip the defaults: the level already has criteria, the drafts are of an endurance
// activity, or the sport has no template. Otherwise the defaults are written and the drafts load
// afterwards. The settings' criteria must be loaded before this call, since an empty list in their
// state is taken for an empty level.
QFuture<void> CriteriaEditorNotifier::prepareDrafts()
{
    const std::optional<SportCriteriaTemplate> t = templateForSport(inputs().sportName);
    if (!m_settings->state().criteria.isEmpty() || m_drafts.isEndurance() || !t) {
        loadDrafts();
        return platform::readyFuture();
    }
    const QList<QVariantMap> defaults =
        buildDefaultCriteria(inputs().schoolLevel, t->collectiveCriteria, t->individualCriteria, *t);
    // replaceCriteria() reloads the settings' state before its future finishes, so loadDrafts()
    // below sees the rows just written.
    return platform::onContext(m_settings->replaceCriteria(defaults, inputs().cycleId, inputs().schoolLevel),
                               this)
        .then([this](bool written) {
            // Without them the teacher starts from the default drafts.
            if (written)
                notifyMutation();
            loadDrafts();
        });
}

void CriteriaEditorNotifier::loadDrafts()
{
    m_drafts.loadDrafts(m_settings->state().criteria);
    Q_EMIT draftsChanged();
}

// A negative sub, the default, checks the criterion alone. With 3 drafts, criterion 2 passes and 3
// is refused. Methods that touch a sub-criterion must therefore test sub >= 0 as well, or -1 would
// reach the list as an index.
bool CriteriaEditorNotifier::valid(qsizetype criterion, qsizetype sub) const
{
    if (criterion < 0 || criterion >= m_drafts.drafts.size())
        return false;
    return sub < 0 || sub < m_drafts.drafts.at(criterion).subCriteria.size();
}

// For edits that leave the number and order of rows as they were, so a view can refresh its
// figures without rebuilding the fields being typed in.
void CriteriaEditorNotifier::touched()
{
    Q_EMIT valuesChanged();
}

void CriteriaEditorNotifier::addDefaultCriterion(const QString &type)
{
    m_drafts.addDefaultCriterion(type);
    Q_EMIT draftsChanged();
}

// A criterion holds at most 4 sub-criteria through this path: with 3 a fourth is added, with 4 the
// call does nothing and emits nothing.
void CriteriaEditorNotifier::addSubCriterion(qsizetype criterion)
{
    if (!valid(criterion) || m_drafts.drafts.at(criterion).subCriteria.size() >= 4)
        return;
    m_drafts.addSubCriterion(criterion);
    Q_EMIT draftsChanged();
}

// Removal moves each later draft down by one index, so indexes held by a view are stale until it
// rebuilds on draftsChanged().
void CriteriaEditorNotifier::removeCriterion(qsizetype criterion)
{
    if (!valid(criterion))
        return;
    m_drafts.drafts.removeAt(criterion);
    Q_EMIT draftsChanged();
}

void CriteriaEditorNotifier::removeSubCriterion(qsizetype criterion, qsizetype sub)
{
    if (!valid(criterion, sub) || sub < 0)
        return;
    m_drafts.drafts[criterion].subCriteria.removeAt(sub);
    Q_EMIT draftsChanged();
}

void CriteriaEditorNotifier::setCriterionLabel(qsizetype criterion, const QString &text)
{
    if (valid(criterion)) {
        m_drafts.drafts[criterion].label = text;
        touched();
    }
}

// The text is stored as typed, even if it is not a number; validationError() has its say only at
// save time.
void CriteriaEditorNotifier::setCriterionNote(qsizetype criterion, const QString &text)
{
    if (valid(criterion)) {
        m_drafts.drafts[criterion].maxPoints = text;
        touched();
    }
}

void CriteriaEditorNotifier::setSubLabel(qsizetype criterion, qsizetype sub, const QString &text)
{
    if (valid(criterion, sub) && sub >= 0) {
        m_drafts.drafts[criterion].subCriteria[sub].label = text;
        touched();
    }
}

void CriteriaEditorNotifier::setSubPoints(qsizetype criterion, qsizetype sub, const QString &text)
{
    if (valid(criterion, sub) && sub >= 0) {
        m_drafts.drafts[criterion].subCriteria[sub].points = text;
        touched();
    }
}

// A practice level outside 1 to 4 is ignored without a signal.
void CriteriaEditorNotifier::setSubLevel(qsizetype criterion, qsizetype sub, int practiceLevel)
{
    if (valid(criterion, sub) && sub >= 0 && practiceLevel >= 1 && practiceLevel <= 4) {
        m_drafts.drafts[criterion].subCriteria[sub].practiceLevel = practiceLevel;
        touched();
    }
}

void CriteriaEditorNotifier::toggleTarget(const QString &section, const QString &level)
{
    m_drafts.toggleTarget(section, level);
    touched();
}

// A count of zero or below, or no callback, goes on without a question. The callback returns a
// future, so the write waits for the answer without blocking.
QFuture<bool> CriteriaEditorNotifier::confirmWrites(const QList<data::CriteriaWrite> &writes)
{
    return platform::onContext(m_settings->marksLostBy(writes, inputs().cycleId), this)
        .then([this](qint64 lost) {
            if (lost <= 0 || !m_confirm)
                return platform::readyFuture(true);
            return m_confirm(lost);
        });
}

// Recursion over a shrinking copy of the list: the next write starts only when the previous one
// has ended, whether it succeeded or not. An empty list ends the chain with no failures.
QFuture<QStringList> CriteriaEditorNotifier::applyInTurn(QList<data::CriteriaWrite> writes)
{
    if (writes.isEmpty())
        return platform::readyFuture(QStringList());
    const data::CriteriaWrite first = writes.takeFirst();
    return platform::onContext(m_settings->applyCriteriaToLevel(first.criteria, inputs().cycleId,
                                                                inputs().sportName, first.schoolLevel,
                                                                first.section),
                               this)
        .then([this, level = first.schoolLevel, writes](bool ok) {
            return applyInTurn(writes).then(QtFuture::Launch::Sync, [ok, level](QStringList failed) {
                // Results come back from the last write to the first, so prepending restores the
                // order of the writes. For A, B, C with A and C failing, the list grows from [C]
                // to [A, C].
                if (!ok)
                    failed.prepend(level);
                return failed;
            });
        });
}

// Called after at least one successful write, never for a mere draft edit.
void CriteriaEditorNotifier::notifyMutation()
{
    if (m_mutations)
        m_mutations->notifyLocalMutation();
}

// Order matters here: refuse while a save is running, validate, freeze the data, confirm, write
// the edited level, then the targets. The result speaks for the edited level only; failed targets
// appear in the message.
QFuture<bool> CriteriaEditorNotifier::validateAndSave()
{
    if (m_saving)
        return platform::readyFuture(false);
    if (const std::optional<QString> refusal = m_drafts.validationError()) {
        Q_EMIT message(*refusal, EditorMessageKind::Failure);
        return platform::readyFuture(false);
    }
    const QString level = inputs().schoolLevel;
    // Maps and target lists are copied before the question is asked, so edits made while it is
    // open change neither the writes nor the final message.
    const QList<QVariantMap> criteria = m_drafts.toMaps();
    QList<data::CriteriaWrite> targets;
    for (const QString &target : m_drafts.individualTargetLevels)
        targets.append({target, m_drafts.toMaps(kIndividual), kIndividual});
    for (const QString &target : m_drafts.collectiveTargetLevels)
        targets.append({target, m_drafts.toMaps(kCollective), kCollective});
    // The edited level, with all its sections, and the targets are counted together, so the
    // teacher answers one question for the whole save.
    QList<data::CriteriaWrite> all{{level, criteria, std::nullopt, true}};
    all.append(targets);

    const QStringList individualTargets = m_drafts.individualTargetLevels;
    const QStringList collectiveTargets = m_drafts.collectiveTargetLevels;
    return platform::onContext(confirmWrites(all), this).then([=, this](bool go) -> QFuture<bool> {
        if (!go)
            return platform::readyFuture(false);
        // Set after the confirmation, so a refusal has nothing to undo. The signal lets views read
        // isSaving() again, here and when it is cleared.
        m_saving = true;
        Q_EMIT valuesChanged();
        return platform::onContext(m_settings->replaceCriteria(criteria, inputs().cycleId, level), this)
            .then([=, this](bool ok) {
                // The targets are written even when the edited level failed.
                return platform::onContext(applyInTurn(targets), this).then([=, this](QStringList failed) {
                    m_saving = false;
                    Q_EMIT valuesChanged();
                    // Any single success counts. With 3 targets and 1 failure, 1 < 3 notifies even
                    // if ok is false; with no targets, 0 < 0 is false and ok alone decides.
                    if (ok || failed.size() < targets.size())
                        notifyMutation();
                    if (!ok) {
                        Q_EMIT message(QStringLiteral("Erreur lors de l'enregistrement des critères."),
                                       EditorMessageKind::Failure);
                    } else if (!failed.isEmpty()) {
                        Q_EMIT message(QStringLiteral("❌ Critères enregistrés pour ") + level +
                                           QStringLiteral(", mais échec de l'application pour : ") +
                                           failed.join(QStringLiteral(", ")) + u'.',
                                       EditorMessageKind::Failure);
                    } else if (targets.isEmpty()) {
                        Q_EMIT message(QStringLiteral("✅ Critères enregistrés avec succès pour ") + level +
                                           QStringLiteral(" !"),
                                       EditorMessageKind::Success);
                    } else {
                        // Only sections with targets are named, giving for example "Individuel →
                        // A, B | Collectif → C".
                        QStringList applied;
                        if (!individualTargets.isEmpty())
                            applied.append(QStringLiteral("Individuel → ") +
                                           individualTargets.join(QStringLiteral(", ")));
                        if (!collectiveTargets.isEmpty())
                            applied.append(QStringLiteral("Collectif → ") +
                                           collectiveTargets.join(QStringLiteral(", ")));
                        Q_EMIT message(QStringLiteral("✅ Critères enregistrés pour ") + level +
                                           QStringLiteral(" (Appliqués : ") +
                                           applied.join(QStringLiteral(" | ")) + QStringLiteral(") !"),
                                       EditorMessageKind::Success);
                    }
                    return ok;
                });
            });
    });
}

// No section is set, so each write carries the criteria of both sections. The drafts are turned
// into maps once, before the question, and every level gets the same content.
QFuture<bool> CriteriaEditorNotifier::copyToLevels(const QStringList &levels)
{
    const QList<QVariantMap> criteria = m_drafts.toMaps();
    QList<data::CriteriaWrite> writes;
    for (const QString &level : levels)
        writes.append({level, criteria, std::nullopt});
    return platform::onContext(confirmWrites(writes), this)
        .then([this, writes, levels](bool go) -> QFuture<bool> {
            if (!go)
                return platform::readyFuture(false);
            return platform::onContext(applyInTurn(writes), this).then([this, levels](QStringList failed) {
                // True when at least one level was written: 1 failure among 2 levels still
                // notifies, although the result is then false.
                if (failed.size() < levels.size())
                    notifyMutation();
                if (failed.isEmpty()) {
                    Q_EMIT message(QStringLiteral("✅ Critères copiés avec succès vers : ") +
                                       levels.join(QStringLiteral(", ")) + QStringLiteral(" !"),
                                   EditorMessageKind::Success);
                    return true;
                }
                Q_EMIT message(QStringLiteral("❌ Échec de la copie des critères vers : ") +
                                   failed.join(QStringLiteral(", ")) + u'.',
                               EditorMessageKind::Failure);
                return false;
            });
        });
}

// The settings must have reloaded the edited level before this call, as the drafts are taken from
// their state.
void CriteriaEditorNotifier::bankApplied()
{
    loadDrafts();
    notifyMutation();
    Q_EMIT message(
        QStringLiteral("✅ Critères automatiques appliqués à tous les niveaux scolaires (actif : ") +
            inputs().schoolLevel + QStringLiteral(") !"),
        EditorMessageKind::Success);
}

} // namespace zoz::assessment
