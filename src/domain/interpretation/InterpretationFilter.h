#pragma once

#include <QString>

namespace zoz::interpretation {

// What the toolbar of an interpretation table chooses; nothing of it is saved. The sort keys are
// the table's own ("num", "name", "gender", "groupe", then "bilan", "diag", "progression" for the
// bilan, "ind", "coll", "global" for the diagnostic).
struct InterpretationFilter
{
    QString sortKey = QStringLiteral("num");
    bool ascending = true;
    QString genderFilter = QStringLiteral("all"); // "all", "M" or "F"
    QString searchText;

    bool operator==(const InterpretationFilter &) const = default;
};

} // namespace zoz::interpretation
