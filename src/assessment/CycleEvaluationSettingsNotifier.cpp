#include "assessment/CycleEvaluationSettingsNotifier.h"

#include "athletics/AthleticsScaleReads.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CriteriaRepository.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QFuture>
#include <QPromise>

namespace zoz::assessment {

CycleEvaluationSettingsNotifier::CycleEvaluationSettingsNotifier(data::RepositoryHub *hub, QObject *parent)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

void CycleEvaluationSettingsNotifier::setState(CycleEvaluationSettings state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

template <typename Read, typename Store>
QFuture<void> CycleEvaluationSettingsNotifier::reload(Read read, Store store)
{
    return m_hub->run(std::move(read))
        .then(platform::onContext(this)([this, store](QFuture<QList<QVariantMap>> done) {
            CycleEvaluationSettings next = m_state;
            try {
                store(next, done.result());
                next.error.reset();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("CycleEvaluationSettingsNotifier error: ") +
                                    QString::fromUtf8(e.what()));
                next.isLoading = false;
                next.error = QStringLiteral("Erreur lors du chargement des réglages du cycle.");
            }
            setState(next);
        }))
        .unwrap();
}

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

QFuture<bool> CycleEvaluationSettingsNotifier::saveLevelLegend(qint64 cycleId, const QString &description,
                                                               const QString &title, int practiceLevel,
                                                               const QString &schoolLevel)
{
    auto done = std::make_shared<QPromise<bool>>();
    done->start();
    m_hub
        ->run([cycleId, description, title, practiceLevel, schoolLevel](data::RepositoryHub &hub) {
            return hub.criteriaRepository()->saveLevelLegend(cycleId, description.trimmed(), title.trimmed(),
                                                             practiceLevel, schoolLevel);
        })
        .then(platform::onContext(this)([this, done, cycleId, schoolLevel](QFuture<bool> saved) {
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
            loadLevelLegends(cycleId, schoolLevel)
                .then(platform::onContext(this)([this, finish] { finish(!m_state.error); }))
                .unwrap();
        }))
        .unwrap();
    return done->future();
}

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

QFuture<bool> generateAndApplyDefaultCriteria(const QString &, CycleEvaluationSettingsNotifier &, qint64,
                                              const QString &)
{
    return QtFuture::makeReadyFuture(false);
}

} // namespace zoz::assessment
