#pragma once

#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/RegularityDialogValues.h"
#include "domain/endurance/StopsDialogValues.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QVariantMap>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::endurance {

struct EnduranceSectionState
{
    qint64 cycleId = 0;
    QString schoolLevel;
    CourseDureeConfig config; // the level's defaults until the stored one is read
    bool isLoading = true;
    QList<QVariantMap> criteria; // the cycle's criteria at the level, as the settings hold them
    bool isSaving = false;
};

// What a save ends with: the message to show, green when saved, red otherwise.
struct EnduranceSaveOutcome
{
    bool saved = false;
    QString message;
};

// The endurance configuration of one cycle and level as the level sheet shows it, and its
// three saves: the regularity settings, the stops criterion and the alignment on the level
// split.
class EnduranceSectionNotifier : public QObject
{
    Q_OBJECT
public:
    EnduranceSectionNotifier(qint64 cycleId, const QString &schoolLevel, app::LocalMutationPort *mutations,
                             data::RepositoryHub *hub = nullptr, QObject *parent = nullptr);

    const EnduranceSectionState &state() const { return m_state; }

    // Reads the stored configuration; a failed read keeps the level's defaults.
    QFuture<void> load();
    void setCriteria(const QList<QVariantMap> &criteria);

    double motorMax() const;
    double supplementaryPoints() const;

    RegularityDialogValues regularityValues() const;
    StopsDialogValues stopsValues() const;

    // Refused without writing when R + S + X exceeds M.
    QFuture<EnduranceSaveOutcome> saveRegularitySettings(const RegularityDialogValues &values);
    QFuture<EnduranceSaveOutcome> saveStopsCriterion(const StopsDialogValues &values);
    // R and S on the level split, with the default bands of that R; no sum check.
    QFuture<EnduranceSaveOutcome> alignEnduranceMaxima();

Q_SIGNALS:
    void changed();

private:
    QFuture<EnduranceSaveOutcome> save(const CourseDureeConfig &config, const QString &success,
                                       const char *action);
    void setState(EnduranceSectionState state);

    EnduranceSectionState m_state;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
};

// The configuration "⚡ Équilibrer" writes.
CourseDureeConfig alignedEnduranceConfig(const CourseDureeConfig &config, const QString &schoolLevel);

} // namespace zoz::endurance
