#pragma once

#include "domain/association/TalentScoring.h"

#include <QFuture>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::association {

// Ranks students and pool rows for the association's teams. Holds no state: each call reads the
// database afresh, in one unit of work on the database worker, and scores there too.
class TalentDetectionService
{
public:
    explicit TalentDetectionService(data::RepositoryHub *hub = nullptr);

    // ageCategory "ALL", "U12"...; gender "ALL", "M" or "F"; the school year limits the team
    // memberships only; sport "Tous les sports" or one sport label. Best first.
    QFuture<QList<TalentCandidate>> rankCandidates(const QString &ageCategory, const QString &gender,
                                                   qint64 schoolYearId, const QString &sport) const;

private:
    data::RepositoryHub *m_hub;
};

} // namespace zoz::association
