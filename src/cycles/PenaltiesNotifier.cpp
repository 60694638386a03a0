/*
 * Keeps the editable deductions in one state object and moves them between memory, the repository
 * and the shared cache. Every change copies the state, alters the copy and hands it to setState,
 * which emits changed. Loading, saving and restoring set busy first, run the repository call
 * through the hub, then clear busy in a continuation that also turns exceptions into an error
 * text. Edits stay in the state until savePenaltiesForLevel succeeds.
 */
#include "cycles/PenaltiesNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "data/RepositoryHub.h"
#include "data/repositories/PenaltyConfigRepository.h"
#include "domain/cycles/DeductionScale.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <cmath>

namespace zoz::cycles {

// Before the first load the map is empty, so this gives the official row and the editor still has
// values to show.
LevelDeductions PenaltiesState::currentLevelPenalties() const
{
    const auto it = penalties.constFind(level);
    return it != penalties.constEnd() ? *it : officialDeductionsForLevel(level);
}

// A null hub or cache falls back to the shared instance; null mutations simply means that nobody
// is notified after a write.
PenaltiesNotifier::PenaltiesNotifier(app::LocalMutationPort *mutations, data::RepositoryHub *hub,
                                     PenaltyScaleCache *cache, QObject *parent)
    : QObject(parent)
    , m_mutations(mutations)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
    , m_cache(cache ? cache : &PenaltyScaleCache::instance())
{}

// The tiny nudge away from zero settles halves that binary storage leaves just short: 0.285 gives
// about 28.500000001 before rounding, hence 0.29, and -0.285 gives -0.29.
double PenaltiesNotifier::roundDeduction(double value)
{
    // Through the decimal text so that 0.285 (stored as 0.28499…) still rounds up.
    const double shown = QString::number(value, 'g', 12).toDouble();
    return std::round(shown * 100.0 + (shown >= 0 ? 1e-9 : -1e-9)) / 100.0;
}

// The state is replaced before the signal, so slots that call state() read the new one. There is
// no comparison: setting an equal state emits too.
void PenaltiesNotifier::setState(PenaltiesState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// Leaving out the error clears the previous one, so starting an operation also removes an old
// message.
void PenaltiesNotifier::setBusy(bool busy, std::optional<QString> error)
{
    PenaltiesState next = m_state;
    next.busy = busy;
    next.error = std::move(error);
    setState(next);
}

QFuture<void> PenaltiesNotifier::loadPenalties()
{
    setBusy(true);
    return platform::onContext(m_hub->run([](data::RepositoryHub &hub) {
               return hub.penaltyConfigRepository()->getAllPenaltyConfigs();
           }),
                               this)
        .then([this](QFuture<QList<data::PenaltyConfig>> done) {
            try {
                const QList<data::PenaltyConfig> rows = done.result();
                // Official values come first and stored rows overwrite them code by code: if a
                // level has a row for A only, its other codes stay official. Rows of unknown
                // levels are skipped.
                DeductionScale scale;
                for (const QString &level : scaleLevels())
                    scale.insert(level, officialDeductionsForLevel(level));
                for (const data::PenaltyConfig &row : rows) {
                    if (scale.contains(row.level))
                        scale[row.level].insert(row.stateCode, row.deductionValue);
                }
                m_cache->replaceAll(scale);
                PenaltiesState next = m_state;
                next.penalties = scale;
                next.busy = false;
                next.error.reset();
                setState(next);
            } catch (const std::exception &e) {
                // result() rethrows a failed query here. The scale in memory and the cache keep
                // their previous content.
                platform::Log::line(QStringLiteral("PenaltiesNotifier.loadPenalties error: ") +
                                    QString::fromUtf8(e.what()));
                setBusy(false, QStringLiteral("Erreur lors du chargement des pénalités."));
            }
        });
}

void PenaltiesNotifier::updatePenalty(const QString &level, const QString &stateCode, double value)
{
    const double stored = value < 0 ? 0.0 : roundDeduction(value);
    PenaltiesState next = m_state;
    // An edit starts from the full row so that the other codes survive: the row in memory, else
    // the official one, else an empty row for an unknown level.
    LevelDeductions row = next.penalties.contains(level)  ? next.penalties.value(level)
                          : scaleLevels().contains(level) ? officialDeductionsForLevel(level)
                                                          : LevelDeductions();
    row.insert(stateCode, stored);
    next.penalties.insert(level, row);
    next.error.reset();
    setState(next);
}

void PenaltiesNotifier::selectLevel(const QString &level)
{
    if (level == m_state.level)
        return;
    PenaltiesState next = m_state;
    next.level = level;
    next.error.reset();
    setState(next);
}

QFuture<bool> PenaltiesNotifier::savePenaltiesForLevel(const QString &level)
{
    setBusy(true);
    // Copied before the call starts, so the repository and the cache receive the same values even
    // if the state is edited meanwhile.
    const LevelDeductions values = m_state.penalties.contains(level) ? m_state.penalties.value(level)
                                   : scaleLevels().contains(level)   ? officialDeductionsForLevel(level)
                                                                     : LevelDeductions();
    return platform::onContext(m_hub->run([level, values](data::RepositoryHub &hub) {
               return hub.penaltyConfigRepository()->savePenaltiesForLevel(level, values);
           }),
                               this)
        .then([this, level, values](QFuture<bool> done) {
            bool ok = false;
            try {
                ok = done.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("PenaltiesNotifier.savePenaltiesForLevel error: ") +
                                    QString::fromUtf8(e.what()));
            }
            if (ok) {
                m_cache->setLevel(level, values);
                if (m_mutations)
                    m_mutations->notifyLocalMutation();
            }
            setBusy(false,
                    ok ? std::nullopt : std::optional(QStringLiteral("Erreur lors de l'enregistrement.")));
            return ok;
        });
}

QFuture<bool> PenaltiesNotifier::restoreOfficialScale(const QString &level)
{
    setBusy(true);
    return platform::onContext(m_hub->run([level](data::RepositoryHub &hub) {
               return hub.penaltyConfigRepository()->restoreDefaultPenaltiesForLevel(level);
           }),
                               this)
        .then([this, level](QFuture<bool> done) {
            bool ok = false;
            try {
                ok = done.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("PenaltiesNotifier.restoreOfficialScale error: ") +
                                    QString::fromUtf8(e.what()));
            }
            if (!ok) {
                setBusy(false, QStringLiteral("Erreur lors de la réinitialisation."));
                return QtFuture::makeReadyFuture(false);
            }
            m_cache->removeLevel(level);
            if (m_mutations)
                m_mutations->notifyLocalMutation();
            // The reload replaces all levels in memory, including unsaved edits of the others.
            // loadPenalties handles its own exceptions, so true reports the restored row and not
            // the reload. The explicit type makes both returns of the lambda match.
            return QFuture<bool>(platform::onContext(loadPenalties(), this).then([] { return true; }));
        });
}

} // namespace zoz::cycles
