/*
 * Holds the evaluation settings of a cycle as one state value and runs the repository reads and
 * writes behind them. Each operation is a job given to the hub; its continuation copies the
 * current state, changes the fields it is responsible for and publishes the copy through
 * setState(), which emits changed(). Reads share reload(), custom scale writes share
 * writeScales(), and criteria writes that change the displayed level end with loadCriteria().
 * Exceptions from the repositories are logged and become an error text in the state, a false
 * result or a fallback value. The free function at the end builds a sport's default criteria and
 * writes them at every school level.
 */
#include "assessment/CycleEvaluationSettingsNotifier.h"

#include "athletics/AthleticsScaleReads.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/repositories/CriteriaRepository.h"
#include "domain/endurance/CourseDureeConfig.h"
#include "domain/assessment/CriteriaBudgets.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/school/SchoolLevel.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QFuture>
#include <QPromise>

namespace zoz::assessment {

// A null hub selects the shared instance, so m_hub is usable from here on.
CycleEvaluationSettingsNotifier::CycleEvaluationSettingsNotifier(data::RepositoryHub *hub, QObject *parent)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

// The single place where m_state is assigned, so every change is announced. The signal is emitted
// even when the new state equals the old one.
void CycleEvaluationSettingsNotifier::setState(CycleEvaluationSettings state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// Shared path of the four loads: read runs in the hub's job, and store puts the rows into the
// field that belongs to the load. The future finishes normally even when the read failed; callers
// that care must look at the state's error.
template <typename Read, typename Store>
QFuture<void> CycleEvaluationSettingsNotifier::reload(Read read, Store store)
{
    return platform::onContext(m_hub->run(std::move(read)), this)
        .then([this, store](QFuture<QList<QVariantMap>> done) {
            // Copied when the read ends and not when it starts, so two loads that overlap keep
            // each other's results, each replacing only its own field.
            CycleEvaluationSettings next = m_state;
            try {
                // result() rethrows what the job threw, before store is entered, so a failed read
                // leaves the previous rows in place.
                store(next, done.result());
                next.error.reset();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("CycleEvaluationSettingsNotifier error: ") +
                                    QString::fromUtf8(e.what()));
                // Cleared here because the store step, which ends the loading state for criteria,
                // did not run.
                next.isLoading = false;
                next.error = QStringLiteral("Erreur lors du chargement des réglages du cycle.");
            }
            setState(next);
        });
}

// Publishes isLoading and a cleared error before the read starts, so a view can show progress at
// once. The old criteria stay in the state until the new rows replace them.
QFuture<void> CycleEvaluationSettingsNotifier::loadCriteria(qint64 cycleId, const QString &schoolLevel)
{
    CycleEvaluationSettings loading = m_state;
    loading.isLoading = true;
    loading.error.reset();
    setState(loading);
    return reload(
        [cycleId, schoolLevel](data::RepositoryHub &hub) {
            return hub.criteriaRepository()->getCycleCriteria(cycleId, schoolLevel);
        },
        [](CycleEvaluationSettings &s, QList<QVariantMap> rows) {
            s.criteria = std::move(rows);
            s.isLoading = false;
        });
}

// Does not touch isLoading, which follows the criteria alone; the same holds for the legends and
// custom scales.
QFuture<void> CycleEvaluationSettingsNotifier::loadAthleticsScales(qint64 cycleId)
{
    return reload(
        [cycleId](data::RepositoryHub &hub) { return athletics::cycleAthleticsScales(hub, cycleId); },
        [](CycleEvaluationSettings &s, QList<QVariantMap> rows) { s.athleticsScales = std::move(rows); });
}

QFuture<void> CycleEvaluationSettingsNotifier::loadLevelLegends(qint64 cycleId, const QString &schoolLevel)
{
    return reload(
        [cycleId, schoolLevel](data::RepositoryHub &hub) {
            return hub.criteriaRepository()->getLevelLegends(cycleId, schoolLevel);
        },
        [](CycleEvaluationSettings &s, QList<QVariantMap> rows) { s.legends = std::move(rows); });
}

// True needs both the save and the reload of the legends to succeed. A save that returns false
// leaves the state as it was, while one that throws also sets the error text.
QFuture<bool> CycleEvaluationSettingsNotifier::saveLevelLegend(qint64 cycleId, const QString &description,
                                                               const QString &title, int practiceLevel,
                                                               const QString &schoolLevel)
{
    // The result is known only after a second asynchronous step, hence a promise completed by
    // hand. QPromise can be moved but not copied, so the lambdas share it through a pointer.
    auto done = std::make_shared<QPromise<bool>>();
    done->start();
    platform::onContext(
        m_hub->run([cycleId, description, title, practiceLevel, schoolLevel](data::RepositoryHub &hub) {
            return hub.criteriaRepository()->saveLevelLegend(cycleId, description.trimmed(), title.trimmed(),
                                                             practiceLevel, schoolLevel);
        }),
        this)
        .then([this, done, cycleId, schoolLevel](QFuture<bool> saved) {
            // Each path must call this exactly once: without it a caller waiting on the returned
            // future would not get its result.
            const auto finish = [done](bool ok) {
                done->addResult(ok);
                done->finish();
            };
            try {
                if (!saved.result()) {
                    finish(false);
                    return;
                }
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("CycleEvaluationSettingsNotifier error: ") +
                                    QString::fromUtf8(e.what()));
                CycleEvaluationSettings next = m_state;
                next.error = QStringLiteral("Erreur lors de l'enregistrement de la légende.");
                setState(next);
                finish(false);
                return;
            }
            platform::onContext(loadLevelLegends(cycleId, schoolLevel), this).then([this, finish] {
                // reload() clears the error on success and sets it on failure, so its absence here
                // means that the legends were read again.
                finish(!m_state.error);
            });
        });
    return done->future();
}

// gender and level are passed on as they are to narrow the read; the rows found replace the whole
// customScales list.
QFuture<void> CycleEvaluationSettingsNotifier::loadCustomScales(qint64 cycleId,
                                                                const std::optional<QString> &gender,
                                                                const std::optional<QString> &level)
{
    return reload(
        [cycleId, gender, level](data::RepositoryHub &hub) {
            return athletics::cycleCustomScales(hub, cycleId, gender, level);
        },
        [](CycleEvaluationSettings &s, QList<QVariantMap> rows) { s.customScales = std::move(rows); });
}

namespace {

// Carries the outcome out of the job as a value. error is set only when something threw; ok false
// without error means that the write itself reported no success.
struct ScalesWritten
{
    bool ok = false;
    std::optional<QString> error;
    QList<QVariantMap> scales;
};

} // namespace

// Runs the write and the fresh read of the scales in one job, so the state receives the list as it
// stands right after the write. An exception from either step gives false and an error text. A
// write that returns false changes nothing in the state and emits nothing.
template <typename Write>
QFuture<bool> CycleEvaluationSettingsNotifier::writeScales(qint64 cycleId, Write write)
{
    return platform::onContext(m_hub->run([cycleId, write](data::RepositoryHub &hub) {
               ScalesWritten out;
               try {
                   out.ok = write(hub);
                   // Read again without a gender or level, so after a write customScales no longer
                   // follows the filter given to loadCustomScales().
                   if (out.ok)
                       out.scales = athletics::cycleCustomScales(hub, cycleId);
               } catch (const std::exception &e) {
                   out.ok = false;
                   out.error = QString::fromUtf8(e.what());
               }
               return out;
           }),
                               this)
        .then([this](ScalesWritten written) {
            if (written.error) {
                platform::Log::line(QStringLiteral("CycleEvaluationSettingsNotifier: custom scale: ") +
                                    *written.error);
                CycleEvaluationSettings next = m_state;
                next.error = QStringLiteral("Erreur lors de l'enregistrement du barème.");
                setState(std::move(next));
            } else if (written.ok) {
                CycleEvaluationSettings next = m_state;
                next.customScales = written.scales;
                next.error.reset();
                setState(std::move(next));
            }
            return written.ok;
        });
}

// The repository returns a number, and 1 or more counts as saved: 7 gives true, 0 gives false. The
// lambda copies all arguments, since the job may run after the caller's references are gone.
QFuture<bool> CycleEvaluationSettingsNotifier::saveCustomScale(qint64 cycleId, const QString &eventName,
                                                               const QString &gender,
                                                               const QList<QVariantMap> &tiers,
                                                               const QString &level, double maxScore,
                                                               const QString &measureType)
{
    return writeScales(cycleId, [=](data::RepositoryHub &hub) {
        return hub.criteriaRepository()->saveCustomScale(cycleId, eventName, gender, tiers, level, maxScore,
                                                         measureType) >= 1;
    });
}

QFuture<bool> CycleEvaluationSettingsNotifier::deleteCustomScale(qint64 scaleId, qint64 cycleId)
{
    return writeScales(cycleId, [scaleId](data::RepositoryHub &hub) {
        return hub.criteriaRepository()->deleteCustomScale(scaleId);
    });
}

// The write's exception is caught inside the job and returned as text; nullopt means success. On
// failure the criteria in the state stay untouched and only the error changes.
QFuture<bool> CycleEvaluationSettingsNotifier::replaceCriteria(const QList<QVariantMap> &criteria,
                                                               qint64 cycleId, const QString &schoolLevel)
{
    return platform::onContext(m_hub->run([criteria, cycleId,
                                           schoolLevel](data::RepositoryHub &hub) -> std::optional<QString> {
               try {
                   hub.criteriaRepository()->replaceCycleCriteria(criteria, cycleId, schoolLevel);
                   return std::nullopt;
               } catch (const std::exception &e) {
                   return QString::fromUtf8(e.what());
               }
           }),
                               this)
        .then([this, cycleId, schoolLevel](std::optional<QString> failure) {
            if (failure) {
                platform::Log::line(QStringLiteral("CycleEvaluationSettingsNotifier: replaceCriteria ") +
                                    schoolLevel + QStringLiteral(": ") + *failure);
                CycleEvaluationSettings next = m_state;
                next.error = QStringLiteral("Erreur lors de l'enregistrement des critères.");
                setState(next);
                return platform::readyFuture(false);
            }
            // The reload comes before the result, so a caller can read the new criteria from
            // state() as soon as it gets true. That true stands for the write; a failed reload
            // shows in the state's error.
            return loadCriteria(cycleId, schoolLevel).then(QtFuture::Launch::Sync, [] { return true; });
        });
}

// Does not reload: the state keeps the criteria last loaded, usually those of another level than
// the one written. Without a section the write covers the whole set given. A failure names the
// level in the error text, which matters when several levels are written in turn.
QFuture<bool> CycleEvaluationSettingsNotifier::applyCriteriaToLevel(const QList<QVariantMap> &criteria,
                                                                    qint64 cycleId, const QString &sportName,
                                                                    const QString &schoolLevel,
                                                                    const std::optional<QString> &section)
{
    const data::CriteriaWrite write{schoolLevel, criteria, section};
    return platform::onContext(
               m_hub->run([write, cycleId, sportName](data::RepositoryHub &hub) -> std::optional<QString> {
                   try {
                       hub.criteriaRepository()->applyCriteriaToLevel(write, cycleId, sportName);
                       return std::nullopt;
                   } catch (const std::exception &e) {
                       return QString::fromUtf8(e.what());
                   }
               }),
               this)
        .then([this, schoolLevel](std::optional<QString> failure) {
            if (!failure)
                return true;
            platform::Log::line(QStringLiteral("CycleEvaluationSettingsNotifier: applyCriteriaToLevel ") +
                                schoolLevel + QStringLiteral(": ") + *failure);
            CycleEvaluationSettings next = m_state;
            next.error =
                QStringLiteral("Erreur lors de l'enregistrement des critères pour ") + schoolLevel + u'.';
            setState(next);
            return false;
        });
}

// Returns the levels that could not be written, in school order; an empty list is full success.
// The state then holds the criteria of reloadLevel, whichever levels failed.
QFuture<QStringList> CycleEvaluationSettingsNotifier::replaceCriteriaOfAllLevels(
    qint64 cycleId, const QString &reloadLevel, std::function<QList<QVariantMap>(const QString &)> build)
{
    // build runs here, before the job is queued, so the job captures finished lists and the
    // callback need not outlive this call.
    QList<std::pair<QString, QList<QVariantMap>>> writes;
    for (const QString &level : data::schoolLevels())
        writes.append({level, build(level)});
    // Exactly one level gets a true flag in the writes below. With levels A, B, C, a reloadLevel
    // of B selects B, and one outside the list selects C, the last.
    const QString mirrored =
        data::schoolLevels().contains(reloadLevel) ? reloadLevel : data::schoolLevels().last();
    return platform::onContext(m_hub->run([writes, cycleId, mirrored](data::RepositoryHub &hub) {
               QStringList failed;
               for (const auto &[level, criteria] : writes) {
                   // The try sits inside the loop, so one failing level does not stop the rest: if
                   // B of A, B, C throws, A and C are still written and the result is [B].
                   try {
                       hub.criteriaRepository()->replaceCycleCriteria(criteria, cycleId, level,
                                                                      level == mirrored);
                   } catch (const std::exception &e) {
                       platform::Log::line(QStringLiteral("CycleEvaluationSettingsNotifier: criteria of ") +
                                           level + QStringLiteral(": ") + QString::fromUtf8(e.what()));
                       failed.append(level);
                   }
               }
               return failed;
           }),
                               this)
        .then([this, cycleId, reloadLevel](QStringList failed) {
            if (!failed.isEmpty()) {
                CycleEvaluationSettings next = m_state;
                next.error = QStringLiteral("Erreur lors de l'enregistrement des critères pour ") +
                             failed.join(QStringLiteral(", ")) + u'.';
                setState(next);
            }
            auto reload = loadCriteria(cycleId, reloadLevel);
            return reload.then(QtFuture::Launch::Sync, [failed] { return failed; });
        });
}

// Only counts, and changes neither the repository's data through this class nor the state. The
// continuation context is left to the caller, as the job captures no pointer to this object.
QFuture<qint64> CycleEvaluationSettingsNotifier::marksLostBy(const QList<data::CriteriaWrite> &writes,
                                                             qint64 cycleId)
{
    return m_hub->run([writes, cycleId](data::RepositoryHub &hub) -> qint64 {
        try {
            return hub.criteriaRepository()->countMarksLostBy(writes, cycleId);
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("CycleEvaluationSettingsNotifier: marksLostBy: ") +
                                QString::fromUtf8(e.what()));
            // Keeps a count that could not be made apart from a true 0; callers must expect a
            // negative value.
            return -1;
        }
    });
}

// Deletes the cycle's criteria that isRunScoredCriterion accepts and returns how many went. No
// level is passed to the deletion; reloadLevel only selects what is read afterwards.
QFuture<int> CycleEvaluationSettingsNotifier::removeDefaultEnduranceCriteria(qint64 cycleId,
                                                                             const QString &reloadLevel)
{
    return platform::onContext(m_hub->run([cycleId](data::RepositoryHub &hub) {
               try {
                   return hub.criteriaRepository()->deleteCycleCriteriaWhere(cycleId, isRunScoredCriterion);
               } catch (const std::exception &e) {
                   platform::Log::line(QStringLiteral("Nettoyage critères par défaut course en durée: ") +
                                       QString::fromUtf8(e.what()));
                   return 0;
               }
           }),
                               this)
        .then([this, cycleId, reloadLevel](int removed) {
            // Zero covers both nothing to delete and a failed deletion. The loaded criteria are
            // then still valid, so the reload and its changed() signals are skipped.
            if (removed == 0)
                return platform::readyFuture(0);
            return loadCriteria(cycleId, reloadLevel).then(QtFuture::Launch::Sync, [removed] {
                return removed;
            });
        });
}

// The sum of the highest regularity and stops scores in the level's configuration: maxima of 4 and
// 2 would give 6. The state is not touched.
QFuture<double> CycleEvaluationSettingsNotifier::enduranceDeduction(qint64 cycleId,
                                                                    const QString &schoolLevel)
{
    return m_hub->run([cycleId, schoolLevel](data::RepositoryHub &hub) {
        endurance::CourseDureeConfig config;
        try {
            config = hub.courseDureeRepository()->getCourseDureeConfig(cycleId, schoolLevel);
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("CycleEvaluationSettingsNotifier: endurance configuration: ") +
                                QString::fromUtf8(e.what()));
            // If the configuration cannot be read, the level's defaults stand in, so the caller
            // still gets a usable number and no exception.
            config = endurance::CourseDureeConfig::defaultsForLevel(cycleId, schoolLevel);
        }
        return config.maxRegularityScore + config.maxStopsScore;
    });
}

// Gives false without writing when the sport has no template, and false as well when any level
// failed, even though the other levels were written.
QFuture<bool> generateAndApplyDefaultCriteria(const QString &schoolLevel,
                                              CycleEvaluationSettingsNotifier &settings, qint64 cycleId,
                                              const QString &sportName)
{
    const std::optional<SportCriteriaTemplate> t = templateForSport(sportName);
    if (!t)
        return platform::readyFuture(false);
    // Each level gets its own list, built from the same template copy. schoolLevel only chooses
    // which level the settings show afterwards.
    return settings
        .replaceCriteriaOfAllLevels(cycleId, schoolLevel,
                                    [t = *t](const QString &level) {
                                        return buildDefaultCriteria(level, t.collectiveCriteria,
                                                                    t.individualCriteria, t);
                                    })
        .then(QtFuture::Launch::Sync, [](QStringList failed) {
            if (!failed.isEmpty())
                platform::Log::line(QStringLiteral("generateAndApplyDefaultCriteria error: levels ") +
                                    failed.join(QStringLiteral(", ")));
            return failed.isEmpty();
        });
}

} // namespace zoz::assessment
