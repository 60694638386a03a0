#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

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
class CycleEvaluationSettingsNotifier : public QObject
{
    Q_OBJECT
public:
    explicit CycleEvaluationSettingsNotifier(data::RepositoryHub *hub = nullptr, QObject *parent = nullptr);

    const CycleEvaluationSettings &state() const { return m_state; }

    QFuture<void> loadCriteria(qint64 cycleId, const QString &schoolLevel);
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

Q_SIGNALS:
    void changed();

private:
    void setState(CycleEvaluationSettings state);
    // Runs read on the worker and stores its rows with store, or the failure's text.
    template <typename Read, typename Store> QFuture<void> reload(Read read, Store store);

    data::RepositoryHub *m_hub;
    CycleEvaluationSettings m_state;
};

// Writes the default criteria of the cycle's sport for the six levels when the sport has a
// built-in template; false, writing nothing, when it has none (no template is built in yet).
QFuture<bool> generateAndApplyDefaultCriteria(const QString &schoolLevel,
                                              CycleEvaluationSettingsNotifier &settings, qint64 cycleId,
                                              const QString &sportName);

} // namespace zoz::assessment
