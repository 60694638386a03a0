/*
 * Holds the marks being entered and writes them to the database through the hub. Every change of
 * state goes through setState(), which emits changed(), while m_storedPoints keeps the marks last
 * loaded or saved for comparison. A save runs beginSave(), then the function built by
 * marksWrite(), then finishSave(), which takes over what was stored. While m_criteriaToWrite has a
 * value, the write first stores those criteria and moves the marks to the new row ids.
 */
#include "assessment/AssessmentEvalNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CriteriaRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/EvaluationRepository.h"
#include "data/sql/Database.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QHash>

#include <stdexcept>

namespace zoz::assessment {

namespace {

const QString kSaveFailed = QStringLiteral("❌ Erreur lors de l'enregistrement");

// The separator keeps label and level apart: without it, "A" at level 12 and "A1" at level 2 would
// both give "A12".
QString subKey(const QString &criterionLabel, qint64 practiceLevel)
{
    return criterionLabel + u'\x1f' + QString::number(practiceLevel);
}

} // namespace

// Both pointers may be null: without a hub the shared instance is used, without a mutation port
// save() notifies nobody.
AssessmentEvalNotifier::AssessmentEvalNotifier(app::LocalMutationPort *mutations, data::RepositoryHub *hub,
                                               QObject *parent)
    : QObject(parent)
    , m_mutations(mutations)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

void AssessmentEvalNotifier::setState(AssessmentEvalState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

void AssessmentEvalNotifier::setEvals(qint64 cycleId, QList<data::AssessmentCriterion> criteria,
                                      const QList<data::AssessmentEval> &evals,
                                      QList<data::AssessmentSubCriterion> subCriteria,
                                      std::optional<QList<QVariantMap>> criteriaToWrite)
{
    m_criteriaToWrite = std::move(criteriaToWrite);
    AssessmentEvalState state = loadedEvalState(cycleId, std::move(criteria), evals, std::move(subCriteria));
    state.usesFallbackCriteria = m_criteriaToWrite.has_value();
    // Set before setState(), so that a listener of changed() asking hasUnsavedMarks() compares
    // with the marks just loaded.
    m_storedPoints = state.pointsByKey;
    setState(std::move(state));
}

void AssessmentEvalNotifier::setPoints(qint64 criterionId, qint64 subCriterionId, qint64 studentId,
                                       double points)
{
    setState(withPoints(m_state, criterionId, subCriterionId, studentId, points));
}

StudentScores AssessmentEvalNotifier::scoresOf(qint64 studentId) const
{
    return assessment::scoresOf(m_state, studentId);
}

std::function<MarksWrite(data::RepositoryHub &)>
AssessmentEvalNotifier::marksWrite(qint64 cycle, const QList<qint64> &studentIds, const QString &level) const
{
    // Copies, because the function runs later on the worker: it must not read members that this
    // thread may change meanwhile, and a mark entered after this point is not part of the write.
    const AssessmentEvalState current = m_state;
    const std::optional<QList<QVariantMap>> toWrite = m_criteriaToWrite;
    return [cycle, studentIds, level, current, toWrite](data::RepositoryHub &hub) {
        // Stands as the result when the criteria are already stored; otherwise it is replaced
        // below.
        MarksWrite out{current.criteria, current.subCriteria, current.pointsByKey, false};
        std::shared_ptr<data::Database> db = hub.cycleRepository()->database();
        db->transaction([&](data::Database &) {
            if (toWrite) {
                if (!hub.criteriaRepository()->replaceCycleCriteria(*toWrite, cycle, level, false))
                    throw std::runtime_error("criteria not written");
                QList<data::AssessmentCriterion> criteria;
                QList<data::AssessmentSubCriterion> subs;
                // Read back because the new row ids are known only once the rows are written.
                readCriterionRows(hub.criteriaRepository()->getCycleCriteria(cycle, level), &criteria, &subs);
                // The stand-in ids become those of the rows just written: same criterion label,
                // same practice level.
                QHash<qint64, QString> labelOf;
                for (const data::AssessmentCriterion &c : std::as_const(current.criteria))
                    labelOf.insert(c.id, c.label);
                QHash<qint64, QString> newLabelOf;
                for (const data::AssessmentCriterion &c : std::as_const(criteria))
                    newLabelOf.insert(c.id, c.label);
                // Label and level must name one sub-criterion within the cycle: a pair met twice
                // keeps the last id.
                QHash<QString, qint64> stored;
                for (const data::AssessmentSubCriterion &s : std::as_const(subs))
                    stored.insert(subKey(newLabelOf.value(s.criterionId), s.practiceLevel), s.id);
                QHash<qint64, qint64> newIdOf;
                // An id of 0 stands for "no stored row" and is caught when a mark needs it; a
                // sub-criterion without marks may stay unmatched.
                for (const data::AssessmentSubCriterion &s : std::as_const(current.subCriteria))
                    newIdOf.insert(s.id,
                                   stored.value(subKey(labelOf.value(s.criterionId), s.practiceLevel), 0));
                QMap<QString, double> points;
                for (auto it = current.pointsByKey.cbegin(); it != current.pointsByKey.cend(); ++it) {
                    // The second part of a key is the sub-criterion id and the first is kept: if 3
                    // became 41, "12_3" turns into "12_41". A key of another shape, or one without
                    // a match, stops the write rather than dropping a mark.
                    const QStringList parts = it.key().split(u'_');
                    const qint64 sub = parts.size() == 2 ? newIdOf.value(parts[1].toLongLong(), 0) : 0;
                    if (sub == 0)
                        throw std::runtime_error("a mark has no stored criterion");
                    points.insert(parts[0] + u'_' + QString::number(sub), it.value());
                }
                out = {criteria, subs, points, true};
            }
            // Runs in both cases, with the marks under their new keys if the criteria were just
            // written.
            if (!hub.evaluationRepository()->saveAssessmentEvals(cycle, studentIds, out.points))
                throw std::runtime_error("marks not written");
        });
        return out;
    };
}

void AssessmentEvalNotifier::beginSave()
{
    AssessmentEvalState saving = m_state;
    saving.isSaving = true;
    saving.errorMessage.reset();
    setState(std::move(saving));
}

bool AssessmentEvalNotifier::finishSave(const std::optional<MarksWrite> &written)
{
    AssessmentEvalState next = m_state;
    next.isSaving = false;
    next.isSaved = written.has_value();
    if (written) {
        // When no criteria were written the marks on screen are left alone: one changed during the
        // write differs from m_storedPoints and still counts as unsaved.
        if (written->criteriaWritten) {
            next.criteria = written->criteria;
            next.subCriteria = written->subCriteria;
            next.pointsByKey = written->points;
            next.usesFallbackCriteria = false;
            m_criteriaToWrite.reset();
        }
        m_storedPoints = written->points;
        next.errorMessage.reset();
    } else {
        // m_criteriaToWrite and m_storedPoints stay as they were, so the next save tries the same
        // criteria again and the marks still count as unsaved.
        next.errorMessage = kSaveFailed;
    }
    setState(std::move(next));
    return written.has_value();
}

QFuture<bool> AssessmentEvalNotifier::save(std::optional<qint64> cycleId, const QList<qint64> &studentIds,
                                           const QString &level)
{
    // Refused before beginSave(), so isSaving never turns on and the caller gets a finished
    // future.
    if (!cycleId) {
        AssessmentEvalState refused = m_state;
        refused.errorMessage = QStringLiteral("Aucun cycle chargé : enregistrement impossible.");
        setState(std::move(refused));
        return platform::readyFuture(false);
    }
    beginSave();
    QFuture<MarksWrite> work = m_hub->run(marksWrite(*cycleId, studentIds, level));
    return platform::onContext(work, this).then([this](QFuture<MarksWrite> finished) {
        std::optional<MarksWrite> written;
        try {
            // result() rethrows what the worker threw. The detail goes to the log only; written
            // stays empty and finishSave() sets the French message.
            written = finished.result();
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Error saving assessment marks: ") +
                                QString::fromUtf8(e.what()));
        }
        const bool saved = finishSave(written);
        // Notified after finishSave(), so whoever reacts finds the state already up to date, and
        // only for marks that were really stored.
        if (saved && m_mutations)
            m_mutations->notifyLocalMutation();
        return saved;
    });
}

} // namespace zoz::assessment
