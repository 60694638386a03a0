#pragma once

#include "data/models/Cycle.h"

#include <QList>

#include <memory>
#include <optional>

namespace zoz::data {

class Database;

// The cycles of table cycle, on the connection it was built with.
class CycleRepository
{
public:
    explicit CycleRepository(std::shared_ptr<Database> db);

    QList<Cycle> getAllCycles();
    std::optional<Cycle> getCycleById(qint64 id);

    std::shared_ptr<Database> database() const { return m_db; }

private:
    std::shared_ptr<Database> m_db;
};

} // namespace zoz::data
