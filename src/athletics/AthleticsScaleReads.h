#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::athletics {

// The scales of a cycle as the cycles screen's settings hold them, read on the database worker:
// the imported official scales and the teacher's custom ones, each with its "intervals".
QList<QVariantMap> cycleAthleticsScales(data::RepositoryHub &hub, qint64 cycleId);
QList<QVariantMap> cycleCustomScales(data::RepositoryHub &hub, qint64 cycleId,
                                     const std::optional<QString> &gender = std::nullopt,
                                     const std::optional<QString> &level = std::nullopt);

} // namespace zoz::athletics
