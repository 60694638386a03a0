#pragma once

#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/CourseDureeEval.h"

#include <QMap>

#include <memory>
#include <optional>

namespace zoz::data {

class Database;

// The endurance-run settings (per cycle and per cycle and level) and results, on the connection
// it was built with. The configuration read never fails; the other operations let errors reach
// the caller.
class CourseDureeRepository
{
public:
    explicit CourseDureeRepository(std::shared_ptr<Database> db);

    // The per-level table and the later columns of the cycle table; failures are ignored.
    void ensureCourseDureeSchema();
    // With a level: its stored copy, else its defaults (in memory only: a read writes nothing).
    // Without one, or when that fails: the cycle's row, else the cycle defaults for R = 4.
    endurance::CourseDureeConfig
    getCourseDureeConfig(qint64 cycleId, const std::optional<QString> &schoolLevel = std::nullopt);
    // The level's copy (when a level is given) and the cycle's row, in one transaction: a failed
    // write of either throws and leaves both as they were.
    void saveCourseDureeConfig(const endurance::CourseDureeConfig &config,
                               const QString &schoolLevel = QString());

    // Student id -> result.
    QMap<qint64, endurance::CourseDureeEval> getCourseDureeEvals(qint64 cycleId, const QString &evalType);
    std::optional<endurance::CourseDureeEval> getCourseDureeEval(qint64 cycleId, const QString &evalType,
                                                                 qint64 studentId);
    // Upsert by cycle, student and evaluation type; an update keeps the stored creation date
    // when the result carries none.
    void saveCourseDureeEval(const endurance::CourseDureeEval &result);
    // All of them or none.
    void saveCourseDureeEvals(const QList<endurance::CourseDureeEval> &results);

private:
    void writeLevelRow(Database &db, const endurance::CourseDureeConfig &config, const QString &level);

    std::shared_ptr<Database> m_db;
};

} // namespace zoz::data
