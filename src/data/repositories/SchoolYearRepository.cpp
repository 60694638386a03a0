/*
 * Finds the active school year in two steps, first its id and then its label, and turns any
 * standard exception into a logged line and an empty result.
 */
#include "data/repositories/SchoolYearRepository.h"

#include "data/DatabaseSetup.h"
#include "data/sql/Database.h"
#include "platform/Log.h"

namespace zoz::data {

SchoolYearRepository::SchoolYearRepository(std::shared_ptr<Database> db)
    : m_db(std::move(db))
{}

std::optional<SchoolYear> SchoolYearRepository::getActiveSchoolYear()
{
    try {
        // This may write, so even a plain read of the year needs a writable connection.
        const qint64 id = setup::ensureActiveSchoolYear(*m_db);
        const QString label =
            m_db->scalar(QStringLiteral("SELECT label FROM school_year WHERE id = ?"), {id}).toString();
        return SchoolYear{id, label};
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("Error fetching active school year: ") +
                            QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

} // namespace zoz::data
