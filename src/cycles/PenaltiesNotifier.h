#pragma once

#include "domain/cycles/PenaltyScaleCache.h"

#include <QFuture>
#include <QObject>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::cycles {

struct PenaltiesState
{
    QString level = QStringLiteral("TC");
    DeductionScale penalties; // the six levels, as loaded and edited
    bool busy = false;
    std::optional<QString> error;

    // The selected level's deductions; its official row when the level has no entry.
    LevelDeductions currentLevelPenalties() const;
};

// The deduction scale editor's state: the six levels in memory, one level saved at a time. The
// shared cache follows what is saved only: an edit that is not saved never reaches the roll call.
class PenaltiesNotifier : public QObject
{
    Q_OBJECT
public:
    explicit PenaltiesNotifier(app::LocalMutationPort *mutations = nullptr,
                               data::RepositoryHub *hub = nullptr, PenaltyScaleCache *cache = nullptr,
                               QObject *parent = nullptr);

    const PenaltiesState &state() const { return m_state; }

    QFuture<void> loadPenalties();
    // A negative value becomes 0; others are rounded to two decimals.
    void updatePenalty(const QString &level, const QString &stateCode, double value);
    void selectLevel(const QString &level);
    // The level's deductions, and the recorded roll calls of the active school year rescored.
    QFuture<bool> savePenaltiesForLevel(const QString &level);
    // The official row of the level written back (rescoring too), then the scale reloaded.
    QFuture<bool> restoreOfficialScale(const QString &level);

    // Two decimals, half away from zero on the decimal value.
    static double roundDeduction(double value);

Q_SIGNALS:
    void changed();

private:
    void setState(PenaltiesState state);
    void setBusy(bool busy, std::optional<QString> error = std::nullopt);

    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    PenaltyScaleCache *m_cache;
    PenaltiesState m_state;
};

} // namespace zoz::cycles
