#pragma once

#include "domain/school/PenaltyConfig.h"

#include <QList>
#include <QMap>

#include <memory>

namespace zoz::data {

class Database;

// The deduction scale of table penalty_config, on the connection it was built with. Failures are
// logged and give the neutral result.
class PenaltyConfigRepository
{
public:
    explicit PenaltyConfigRepository(std::shared_ptr<Database> db);

    QList<PenaltyConfig> getPenaltiesByLevel(const QString &level);
    QList<PenaltyConfig> getAllPenaltyConfigs();
    // One level's deductions by state code, and the deductions already applied to that level's
    // roll calls recomputed; all in one transaction.
    bool savePenaltiesForLevel(const QString &level, const QMap<QString, double> &deductions);
    // The built-in scale of the level (nothing for an unknown level); the outcome of the save.
    bool restoreDefaultPenaltiesForLevel(const QString &level);

private:
    std::shared_ptr<Database> m_db;
};

} // namespace zoz::data
