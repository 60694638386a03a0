#pragma once

#include <QString>

namespace zoz::data {

// A school year labelled by its two calendar years, "2025/2026".
struct SchoolYear
{
    qint64 id = 0;
    QString label;

    bool operator==(const SchoolYear &) const = default;
};

} // namespace zoz::data
