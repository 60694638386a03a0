/*
 * Both functions forward to the hub's criteria repository and return its rows unchanged; gender
 * and level are passed on as optionals, so an absent one reaches the repository as absent.
 */
#include "athletics/AthleticsScaleReads.h"

#include "data/RepositoryHub.h"
#include "data/repositories/CriteriaRepository.h"

namespace zoz::athletics {

QList<QVariantMap> cycleAthleticsScales(data::RepositoryHub &hub, qint64 cycleId)
{
    return hub.criteriaRepository()->getAthleticsScales(cycleId);
}

QList<QVariantMap> cycleCustomScales(data::RepositoryHub &hub, qint64 cycleId,
                                     const std::optional<QString> &gender,
                                     const std::optional<QString> &level)
{
    return hub.criteriaRepository()->getCustomAthleticsBaremes(cycleId, gender, level);
}

} // namespace zoz::athletics
