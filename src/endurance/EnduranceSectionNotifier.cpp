/*
 * Holds the endurance settings of one cycle and level, reads and writes them through the
 * repository hub, and signals when its state is replaced. Reads and saves run as hub work, and
 * their continuations come back in this object's context before touching m_state. The three save
 * entries differ in the config and message they prepare and meet in save, which stores the config,
 * rescores the stored runs and reports an outcome. Changes are made on a copy of the state that
 * setState then puts in place, so listeners see them whole.
 */
#include "endurance/EnduranceSectionNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "data/RepositoryHub.h"
#include "data/DatabaseHelper.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/sql/Database.h"
#include "domain/endurance/EnduranceMotorScale.h"
#include "endurance/RunMark.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::endurance {

namespace {

// Stands in for a null port, so save can notify without testing the pointer.
app::NoLocalMutation g_noMutation;

const QString kSaveFailed = QStringLiteral("❌ Erreur lors de l'enregistrement");

} // namespace

// Both sexes get the same default bands, built from the level's regularity share, so thresholds
// edited earlier are replaced along with the two maxima.
CourseDureeConfig alignedEnduranceConfig(const CourseDureeConfig &config, const QString &schoolLevel)
{
    const EnduranceSplit split = enduranceMotorSplitForLevel(schoolLevel);
    const QList<RegularityBand> bands = CourseDureeConfig::defaultRegularityBands(split.regularity);
    return config.copyWith({.maxRegularityScore = split.regularity,
                            .maxStopsScore = split.stops,
                            .thresholdsBoys = bands,
                            .thresholdsGirls = bands});
}

EnduranceSectionNotifier::EnduranceSectionNotifier(qint64 cycleId, const QString &schoolLevel,
                                                   app::LocalMutationPort *mutations,
                                                   data::RepositoryHub *hub, QObject *parent)
    : QObject(parent)
    , m_mutations(mutations ? mutations : &g_noMutation)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{
    m_state.cycleId = cycleId;
    m_state.schoolLevel = schoolLevel;
    // The level's defaults serve until load has read the stored settings.
    m_state.config = CourseDureeConfig::defaultsForLevel(cycleId, schoolLevel);
}

void EnduranceSectionNotifier::setState(EnduranceSectionState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QFuture<void> EnduranceSectionNotifier::load()
{
    const qint64 cycleId = m_state.cycleId;
    const QString level = m_state.schoolLevel;
    QFuture<CourseDureeConfig> work = m_hub->run([cycleId, level](data::RepositoryHub &hub) {
        return hub.courseDureeRepository()->getCourseDureeConfig(cycleId, level);
    });
    return platform::onContext(work, this).then([this](QFuture<CourseDureeConfig> done) {
        // Copied when the read ends, not when it starts, so criteria set in the meantime survive.
        EnduranceSectionState next = m_state;
        next.isLoading = false;
        // A failed read is logged and leaves the config as it was; the loading flag is cleared
        // either way.
        try {
            next.config = done.result();
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("EnduranceSectionNotifier.load error: ") +
                                platform::errorText(e));
        }
        setState(std::move(next));
    });
}

void EnduranceSectionNotifier::setCriteria(const QList<QVariantMap> &criteria)
{
    EnduranceSectionState next = m_state;
    next.criteria = criteria;
    setState(std::move(next));
}

double EnduranceSectionNotifier::motorMax() const
{
    return enduranceMotorMaxForLevel(m_state.schoolLevel);
}

double EnduranceSectionNotifier::supplementaryPoints() const
{
    return supplementaryEndurancePoints(m_state.criteria);
}

RegularityDialogValues EnduranceSectionNotifier::regularityValues() const
{
    return RegularityDialogValues::open(m_state.config, m_state.schoolLevel, supplementaryPoints());
}

StopsDialogValues EnduranceSectionNotifier::stopsValues() const
{
    return StopsDialogValues::open(m_state.config, m_state.schoolLevel, supplementaryPoints());
}

QFuture<EnduranceSaveOutcome>
EnduranceSectionNotifier::saveRegularitySettings(const RegularityDialogValues &values)
{
    // A refusal returns a finished future at once: nothing is stored and no change is signalled.
    if (const auto refused = values.refusal())
        return platform::readyFuture(EnduranceSaveOutcome{false, *refused});
    return save(values.savedConfig(), QStringLiteral("✅ Paramètres de régularité enregistrés."),
                "saveRegularitySettings");
}

QFuture<EnduranceSaveOutcome> EnduranceSectionNotifier::saveStopsCriterion(const StopsDialogValues &values)
{
    if (const auto refused = values.refusal())
        return platform::readyFuture(EnduranceSaveOutcome{false, *refused});
    return save(values.savedConfig(),
                QStringLiteral("✅ Paramètres du critère Continuité / Arrêts enregistrés."),
                "saveStopsCriterion");
}

// Unlike the two dialog saves, this one has no refusal to test: the maxima come from the level's
// split, not from input.
QFuture<EnduranceSaveOutcome> EnduranceSectionNotifier::alignEnduranceMaxima()
{
    const EnduranceSplit split = enduranceMotorSplitForLevel(m_state.schoolLevel);
    return save(alignedEnduranceConfig(m_state.config, m_state.schoolLevel),
                QStringLiteral("✅ Notes alignées sur ") + m_state.schoolLevel + QStringLiteral(" (") +
                    shortDecimal(split.regularity) + QStringLiteral(" pts / ") + shortDecimal(split.stops) +
                    QStringLiteral(" pts)"),
                "alignEnduranceMaxima");
}

QFuture<EnduranceSaveOutcome> EnduranceSectionNotifier::save(const CourseDureeConfig &config,
                                                             const QString &success, const char *action)
{
    // Zero, the default id of the section's inputs, and negative ids count as no cycle, so nothing
    // is written for them.
    if (m_state.cycleId <= 0)
        return platform::readyFuture(EnduranceSaveOutcome{false, QStringLiteral("❌ Aucun cycle chargé.")});
    EnduranceSectionState saving = m_state;
    saving.isSaving = true;
    setState(std::move(saving));
    // The work captures copies, so it does not read m_state while it runs.
    const QString level = m_state.schoolLevel;
    const qint64 cycleId = m_state.cycleId;
    QFuture<void> work = m_hub->run([config, level, cycleId](data::RepositoryHub &hub) {
        // The stored runs' marks follow the settings they are read with: both land or neither.
        hub.databaseHelper().database()->transaction([&](data::Database &) {
            // The rescoring is handed the cycle and level but not the config, so the config is
            // stored first.
            hub.courseDureeRepository()->saveCourseDureeConfig(config, level);
            rescoreStoredRuns(hub, cycleId, level);
        });
    });
    return platform::onContext(work, this).then([this, config, success, action](QFuture<void> done) {
        EnduranceSectionState next = m_state;
        next.isSaving = false;
        EnduranceSaveOutcome outcome;
        try {
            // Rethrows what the work threw; the lines after it run only on success, so a failed
            // save keeps the previous config in memory.
            done.waitForFinished();
            next.config = config;
            next.isLoading = false;
            outcome = {true, success};
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("EnduranceSectionNotifier.") + QLatin1String(action) +
                                QStringLiteral(" error: ") + platform::errorText(e));
            outcome = {false, kSaveFailed};
        }
        // Listeners get the new state before the port is notified and before the caller sees the
        // outcome. The port hears only of saves that succeeded.
        setState(std::move(next));
        if (outcome.saved)
            m_mutations->notifyLocalMutation();
        return outcome;
    });
}

} // namespace zoz::endurance
