#pragma once

#include "domain/school/SchoolYear.h"

#include <memory>
#include <optional>

namespace zoz::data {

class Database;

class SchoolYearRepository
{
public:
    explicit SchoolYearRepository(std::shared_ptr<Database> db);

    // Today's school year, created and activated when needed; none on failure.
    std::optional<SchoolYear> getActiveSchoolYear();

private:
    std::shared_ptr<Database> m_db;
};

} // namespace zoz::data
