#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace zoz::athletics {

// Where the custom scale editor reads and writes a cycle's custom scales: the cycles screen's
// evaluation settings.
class CustomScaleStore
{
public:
    virtual ~CustomScaleStore() = default;

    // The cycle's custom scales as last loaded, each with its "intervals".
    virtual QList<QVariantMap> storedCustomScales() const = 0;
    // Replaces the scale of the cycle, event, gender and level, then reloads every scale of the
    // cycle; false when nothing was written.
    virtual QFuture<bool> saveCustomScale(qint64 cycleId, const QString &eventName, const QString &gender,
                                          const QList<QVariantMap> &tiers, const QString &level,
                                          double maxScore, const QString &measureType) = 0;
    // Deletes one scale, then reloads every scale of the cycle; false when none went.
    virtual QFuture<bool> deleteCustomScale(qint64 scaleId, qint64 cycleId) = 0;
};

} // namespace zoz::athletics
