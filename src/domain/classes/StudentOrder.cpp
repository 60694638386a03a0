/*
 * Orders student records by class number, then puts those without a readable number after them by
 * id.
 */
#include "domain/classes/StudentOrder.h"

#include "domain/school/StudentRecord.h"

namespace zoz::classes {

// Follows the same steps as the overload for Student, so records and loaded students sort alike; a
// change to one belongs in both. An absent id counts as 0, as in Student::fromRecord.
int compareStudentsByNumber(const data::StudentRecord &a, const data::StudentRecord &b)
{
    auto number = [](const data::StudentRecord &s) -> std::optional<qint64> {
        if (!s.numero)
            return std::nullopt;
        bool ok = false;
        const qint64 n = s.numero->trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    };
    const auto na = number(a);
    const auto nb = number(b);
    if (na && nb)
        return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    if (na)
        return -1;
    if (nb)
        return 1;
    const qint64 ia = a.id.value_or(0);
    const qint64 ib = b.id.value_or(0);
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

} // namespace zoz::classes
