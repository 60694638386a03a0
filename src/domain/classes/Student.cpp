/*
 * Turns stored student records into the form that screens and reports use, and gives these
 * students their class order. The comparison returns a negative, zero or positive value.
 */
#include "domain/classes/Student.h"

#include "domain/school/StudentRecord.h"

namespace zoz::classes {

Student Student::fromRecord(const data::StudentRecord &r)
{
    Student s;
    s.id = r.id.value_or(0);
    s.classroomId = r.classroomId;
    s.name = r.name;
    s.numero = r.numero;
    s.massarCode = r.massarCode;
    s.birthDate = r.birthDate;
    s.heightCm = r.heightCm;
    s.weightKg = r.weightKg;
    s.gender = r.gender.value_or(QStringLiteral("M"));
    s.phone = r.phone;
    s.parentPhone = r.parentPhone;
    s.photoPath = r.photoPath;
    s.groupe = r.groupe;
    s.couleurTenue = r.couleurTenue;
    s.isExempted = r.isExempted;
    // The time of this conversion, not a stored value, so two conversions of one record can differ
    // under operator==.
    s.createdAt = QDateTime::currentDateTime();
    return s;
}

// Numbers compare by value, so "2" comes before "10". A text such as "12a" counts as no number,
// and two students with equal numbers compare as 0 without looking at their ids.
int compareStudentsByNumber(const Student &a, const Student &b)
{
    auto number = [](const Student &s) -> std::optional<qint64> {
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
    return a.id < b.id ? -1 : (a.id > b.id ? 1 : 0);
}

} // namespace zoz::classes
