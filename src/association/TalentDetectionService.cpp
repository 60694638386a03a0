/*
 * Hands the talent ranking to the repository hub as one task, which reads the inputs and then
 * scores them.
 */
#include "association/TalentDetectionService.h"

#include "association/AssociationQueries.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"

namespace zoz::association {

// Without a hub, the shared instance is used, so m_hub is never null.
TalentDetectionService::TalentDetectionService(data::RepositoryHub *hub)
    : m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

QFuture<QList<TalentCandidate>> TalentDetectionService::rankCandidates(const QString &ageCategory,
                                                                       const QString &gender,
                                                                       qint64 schoolYearId,
                                                                       const QString &sport) const
{
    // The filters are captured by value because the task may run after this call has returned.
    return m_hub->run([=](data::RepositoryHub &hub) {
        const TalentInputs in = readTalentInputs(hub, schoolYearId);
        return rankTalents(in.roster, in.facts, ageCategory, gender, sport);
    });
}

} // namespace zoz::association
