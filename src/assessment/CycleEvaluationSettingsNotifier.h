#pragma once

#include "athletics/CustomScaleStore.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zoz::data {
class RepositoryHub;
struct CriteriaWrite;
} // namespace zoz::data

namespace zoz::assessment {

// The evaluation settings of the cycle being configured on the cycles screen.
struct CycleEvaluationSettings
{
    QList<QVariantMap> criteria;
    QList<QVariantMap> legends;
    QList<QVariantMap> athleticsScales;
    QList<QVariantMap> customScales;
    bool isLoading = false;
    std::optional<QString> error;
};

// Shared by the cycles screen, the criteria editor and the custom-scale editor.
class CycleEvaluationSettingsNotifier : public QObject, public athletics::CustomScaleStore
{
    Q_OBJECT
public:
    explicit CycleEvaluationSettingsNotifier(data::RepositoryHub *hub = nullptr, QObject *parent = nullptr);

    const CycleEvaluationSettings &state() const { return m_state; }

    QFuture<void> loadCriteria(qint64 cycleId, const QString &schoolLevel);
    // Replaces the level's criteria (criterion maps; rows that stay keep their ids and marks) and
    // reloads them; false, with the error set, when the write failed.
    QFuture<bool> replaceCriteria(const QList<QVariantMap> &criteria, qint64 cycleId,
                                  const QString &schoolLevel);
    // Writes the criteria at another level, or only their section when one is given (the level
    // keeps its criteria of the other section), and records them in the bank for that level and
    // sport; all or nothing. The state's criteria are not reloaded.
    QFuture<bool> applyCriteriaToLevel(const QList<QVariantMap> &criteria, qint64 cycleId,
                                       const QString &sportName, const QString &schoolLevel,
                                       const std::optional<QString> &section = std::nullopt);
    // Writes build(level) for the six levels in order, each in its own transaction, then reloads
    // reloadLevel, whose criteria the diagnostic ones copy; the levels whose write failed (the
    // others are written all the same).
    QFuture<QStringList> replaceCriteriaOfAllLevels(qint64 cycleId, const QString &reloadLevel,
                                                    std::function<QList<QVariantMap>(const QString &)> build);
    // How many entered marks the writes would delete; -1 when that could not be read.
    QFuture<qint64> marksLostBy(const QList<data::CriteriaWrite> &writes, qint64 cycleId);
    // Deletes the cycle's criteria that an endurance run scores itself ("Régularité", "Nombre
    // d'arrêts"...) at every level, then reloads reloadLevel when some went; how many went.
    QFuture<int> removeDefaultEnduranceCriteria(qint64 cycleId, const QString &reloadLevel);
    // The points an endurance run's configuration at the level takes from the motor mark (its
    // regularity and stops maxima), from the level's defaults when none can be read.
    QFuture<double> enduranceDeduction(qint64 cycleId, const QString &schoolLevel);
    QFuture<void> loadAthleticsScales(qint64 cycleId);
    // The four practice-level legends of the cycle and level (the built-in ones when none is
    // stored); a failure keeps the previous legends.
    QFuture<void> loadLevelLegends(qint64 cycleId, const QString &schoolLevel);
    // Stores one legend (trimmed) and reloads the level's legends; false, with the error set,
    // when the write failed.
    QFuture<bool> saveLevelLegend(qint64 cycleId, const QString &description, const QString &title,
                                  int practiceLevel, const QString &schoolLevel);
    // The loading flag is left as it is.
    QFuture<void> loadCustomScales(qint64 cycleId, const std::optional<QString> &gender = std::nullopt,
                                   const std::optional<QString> &level = std::nullopt);

    QList<QVariantMap> storedCustomScales() const override { return m_state.customScales; }
    // After a save or a delete every scale of the cycle is reloaded (no gender or level filter),
    // so the editor finds the other genders' and levels' scales again. A failure sets the error
    // and keeps the scales loaded before.
    QFuture<bool> saveCustomScale(qint64 cycleId, const QString &eventName, const QString &gender,
                                  const QList<QVariantMap> &tiers, const QString &level, double maxScore,
                                  const QString &measureType) override;
    QFuture<bool> deleteCustomScale(qint64 scaleId, qint64 cycleId) override;

Q_SIGNALS:
    void changed();

private:
    void setState(CycleEvaluationSettings state);
    // Runs read on the worker and stores its rows with store, or the failure's text.
    template <typename Read, typename Store> QFuture<void> reload(Read read, Store store);
    // Runs write on the worker, then reloads the cycle's custom scales when it succeeded.
    template <typename Write> QFuture<bool> writeScales(qint64 cycleId, Write write);

    data::RepositoryHub *m_hub;
    CycleEvaluationSettings m_state;
};

// Writes the default criteria of the cycle's sport for the six levels, then reloads schoolLevel;
// true when every level was written, false (writing nothing) for a sport without a template.
QFuture<bool> generateAndApplyDefaultCriteria(const QString &schoolLevel,
                                              CycleEvaluationSettingsNotifier &settings, qint64 cycleId,
                                              const QString &sportName);

} // namespace zoz::assessment
