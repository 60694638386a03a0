#include "data/repositories/CycleRepository.h"

#include "data/repositories/RowReaders.h"
#include "data/sql/Database.h"
#include "data/sql/SqlError.h"
#include "platform/Log.h"

namespace zoz::data {

namespace {

Cycle readCycle(const Row &row)
{
    using namespace rows;
    Cycle c;
    c.id = strictInt(row, "id");
    strictInt(row, "school_year_id");
    c.classroomId = strictOptionalInt(row, "classroom_id");
    c.cycleNumber = int(strictInt(row, "cycle_number"));
    c.semester = int(strictInt(row, "semester"));
    c.sportName = strictOptionalText(row, "sport_name").value_or(QString());
    c.sportType = strictOptionalText(row, "sport_type").value_or(QStringLiteral("collective"));
    strictOptionalText(row, "created_at");
    return c;
}

} // namespace

CycleRepository::CycleRepository(std::shared_ptr<Database> db)
    : m_db(std::move(db))
{
}

QList<Cycle> CycleRepository::getAllCycles()
{
    try {
        QList<Cycle> out;
        for (const Row &row : m_db->query(QStringLiteral("SELECT * FROM cycle ORDER BY semester ASC, cycle_number ASC")))
            out.append(readCycle(row));
        return out;
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("Error fetching all cycles: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

std::optional<Cycle> CycleRepository::getCycleById(qint64 id)
{
    try {
        const Rows rows = m_db->query(QStringLiteral("SELECT * FROM cycle WHERE id = ? LIMIT 1"), {id});
        if (rows.isEmpty())
            return std::nullopt;
        return readCycle(rows.first());
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("Error fetching cycle: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

} // namespace zoz::data
