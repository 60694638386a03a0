/*
 * Holds the level picks being edited and saves them for a given set of students. setEvals() loads
 * a test and remembers its picks as the stored ones, setLevel() changes the working copy, and the
 * difference between the two tells whether something is unsaved. A save runs in three steps:
 * beginSave() marks the state, the function from levelsWrite() does the database work, and
 * finishSave() takes the outcome. save() chains the three, and a larger save can call them itself
 * in the same order.
 */
#include "diagnostic/DiagnosticEvalNotifier.h"

#include "data/RepositoryHub.h"
#include "data/repositories/CriteriaRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/EvaluationRepository.h"
#include "data/sql/Database.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QSet>

#include <stdexcept>

namespace zoz::diagnostic {

// Without a given hub the shared instance is used.
DiagnosticEvalNotifier::DiagnosticEvalNotifier(data::RepositoryHub *hub, QObject *parent)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

// The new state is in place before the signal, so a slot that reads state() sees it. The signal
// goes out even when nothing differs.
void DiagnosticEvalNotifier::setState(DiagnosticEvalState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

void DiagnosticEvalNotifier::setEvals(const QList<DiagnosticCriterion> &criteria, qint64 cycleId,
                                      const QList<data::DiagnosticEval> &evals,
                                      const QList<DiagnosticSubCriterion> &subCriteria,
                                      std::optional<QList<QVariantMap>> criteriaToWrite)
{
    // Replaced on each load, so criteria waiting from an earlier test cannot be written into this
    // one.
    m_criteriaToWrite = std::move(criteriaToWrite);
    DiagnosticEvalState loaded = loadedDiagnosticState(cycleId, criteria, evals, subCriteria);
    // Must be copied before the state is moved away on the next line.
    m_storedLevels = loaded.levels;
    setState(std::move(loaded));
}

void DiagnosticEvalNotifier::setLevel(qint64 criterionId, const QString &level, qint64 subCriterionId,
                                      qint64 studentId)
{
    setState(withLevel(m_state, criterionId, level, subCriterionId, studentId));
}

QString DiagnosticEvalNotifier::studentProfile(qint64 studentId) const
{
    return diagnostic::studentProfile(m_state, studentId);
}

std::function<LevelsWrite(data::RepositoryHub &)>
DiagnosticEvalNotifier::levelsWrite(qint64 cycleId, const QList<qint64> &studentIds,
                                    const QString &level) const
{
    // The returned function holds copies and not this object, so it can run on the worker while
    // the picks change here.
    const DiagnosticEvalState current = m_state;
    const std::optional<QList<QVariantMap>> toWrite = m_criteriaToWrite;
    return [cycleId, studentIds, level, current, toWrite](data::RepositoryHub &hub) {
        LevelsWrite out{current.criteria, current.subCriteria, current.levels, false};
        // The cycle's picks of other classes (other levels, other criteria) are read too: only
        // the saved students' picks move to the written criteria.
        const QSet<qint64> saved(studentIds.cbegin(), studentIds.cend());
        QMap<QString, QString> own;
        for (auto it = current.levels.cbegin(); it != current.levels.cend(); ++it) {
            // The key's part before the first underscore is the student id: a key starting with
            // "42_" belongs to student 42.
            if (saved.contains(it.key().section(u'_', 0, 0).toLongLong()))
                own.insert(it.key(), it.value());
        }
        hub.cycleRepository()->database()->transaction([&](data::Database &) {
            // With no pick among the saved students the criteria stay unwritten, and they still
            // wait for a later save.
            if (toWrite && !own.isEmpty()) {
                if (!hub.criteriaRepository()->replaceCycleCriteria(*toWrite, cycleId, level, false))
                    throw std::runtime_error("criteria not written");
                QList<DiagnosticCriterion> criteria;
                QList<DiagnosticSubCriterion> subs;
                // The rows just written are read back for their new ids, since the picks still
                // refer to the ids of the test on screen. remapLevels() moves them over.
                readDiagnosticRows(hub.criteriaRepository()->getCycleCriteria(cycleId, level), &criteria,
                                   &subs);
                const std::optional<QMap<QString, QString>> levels =
                    remapLevels(own, current.criteria, current.subCriteria, criteria, subs);
                if (!levels)
                    throw std::runtime_error("a pick has no stored criterion");
                out = {criteria, subs, *levels, true};
            }
            // Unless the criteria were just written, the map can hold picks of other students too;
            // studentIds tells whose are replaced.
            if (!hub.evaluationRepository()->saveDiagnosticEvals(cycleId, studentIds, out.levels))
                throw std::runtime_error("diagnostic picks not written");
        });
        return out;
    };
}

void DiagnosticEvalNotifier::beginSave()
{
    DiagnosticEvalState saving = m_state;
    saving.isSaving = true;
    // Clears the message of an earlier failed try while the new one runs.
    saving.errorMessage.reset();
    setState(std::move(saving));
}

bool DiagnosticEvalNotifier::finishSave(const std::optional<LevelsWrite> &written)
{
    DiagnosticEvalState next = m_state;
    next.isSaving = false;
    next.saved = written.has_value();
    if (written) {
        // The ids on screen are out of date once the criteria were written, so criteria and picks
        // are replaced together. Dropping the waiting maps keeps the next save from writing the
        // criteria again.
        if (written->criteriaWritten) {
            next.criteria = written->criteria;
            next.subCriteria = written->subCriteria;
            next.levels = written->levels;
            m_criteriaToWrite.reset();
        }
        // What was written becomes the reference, not what is on screen: when no criteria were
        // written, a pick made during the save still counts as unsaved.
        m_storedLevels = written->levels;
        next.errorMessage.reset();
    } else {
        next.errorMessage = QStringLiteral("❌ Erreur lors de l'enregistrement des données.");
    }
    setState(std::move(next));
    return written.has_value();
}

QFuture<bool> DiagnosticEvalNotifier::save(qint64 cycleId, const QList<qint64> &studentIds,
                                           const QString &level)
{
    beginSave();
    QFuture<LevelsWrite> work = m_hub->run(levelsWrite(cycleId, studentIds, level));
    return platform::onContext(work, this).then([this](QFuture<LevelsWrite> finished) {
        std::optional<LevelsWrite> written;
        try {
            // result() rethrows what the worker threw. written then stays empty, which
            // finishSave() takes as the failure.
            written = finished.result();
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Error saving diagnostic evals: ") + platform::errorText(e));
        }
        return finishSave(written);
    });
}

} // namespace zoz::diagnostic
