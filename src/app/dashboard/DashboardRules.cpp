/*
 * Turns school data into what the home screen shows: labels, the choice and order of today's
 * classes, and the test behind the student search. These are free functions that work on their
 * arguments alone, so the same input gives the same answer. For today's list, a case-insensitive
 * day test picks the classes, todaySlotOf picks the slot that counts for each, and
 * slotStartMinutes turns its start into a sort key. Missing or blank values lead to a fallback
 * label, a last place in the order or a plain refusal.
 */
#include "app/dashboard/DashboardRules.h"

#include "domain/school/SchoolLevel.h"
#include "platform/text/TimeOfDay.h"

#include <algorithm>

namespace zoz::app::dashboard {

bool isBoyGender(const std::optional<QString> &gender)
{
    // A missing gender is neither M nor F, so such a student adds to neither head count and fails
    // both gender filters.
    return gender && data::normalizeGender(*gender) == QStringLiteral("M");
}

bool isGirlGender(const std::optional<QString> &gender)
{
    return gender && data::normalizeGender(*gender) == QStringLiteral("F");
}

QString weekdayName(const QDate &date)
{
    static const QStringList names{QStringLiteral("Lundi"),    QStringLiteral("Mardi"),
                                   QStringLiteral("Mercredi"), QStringLiteral("Jeudi"),
                                   QStringLiteral("Vendredi"), QStringLiteral("Samedi"),
                                   QStringLiteral("Dimanche")};
    const int day = date.dayOfWeek(); // 1 = Monday
    // An invalid QDate has day 0, which gives an empty name instead of reading names[-1].
    return day >= 1 && day <= 7 ? names[day - 1] : QString();
}

QString greeting(int hour)
{
    if (hour < 12)
        return QStringLiteral("Bonjour");
    if (hour < 18)
        return QStringLiteral("Bon après-midi");
    return QStringLiteral("Bonsoir");
}

QString teacherLabel(const std::optional<data::ProfessorProfile> &profile,
                     const std::optional<AccountIdentity> &account)
{
    // A profile whose two names are blank falls through to the account name, just like a missing
    // profile.
    if (profile) {
        if (!profile->lastName.trimmed().isEmpty())
            return QStringLiteral("Prof. ") + profile->lastName.trimmed();
        if (!profile->firstName.trimmed().isEmpty())
            return QStringLiteral("Prof. ") + profile->firstName.trimmed();
    }
    if (account && account->fullName) {
        const SplitName split = splitAccountName(*account->fullName);
        if (!split.lastName.isEmpty())
            return QStringLiteral("Prof. ") + split.lastName;
    }
    return QStringLiteral("Professeur");
}

QString classCountText(int count)
{
    // French keeps the singular for 0 and 1, so the "s" starts at 2.
    return QString::number(count) + QStringLiteral(" classe") + (count > 1 ? QStringLiteral("s") : QString());
}

int slotStartMinutes(const std::optional<QString> &start)
{
    if (!start)
        return kNoStartMinutes;
    return platform::parseTimeToMinutes(*start).value_or(kNoStartMinutes);
}

QString slotTimeText(const std::optional<data::ScheduleSlot> &slot)
{
    if (!slot)
        return QStringLiteral("--:--");
    // A missing time and one made of spaces are treated alike from here on.
    const QString start = slot->startTime.value_or(QString()).trimmed();
    const QString end = slot->endTime.value_or(QString()).trimmed();
    if (start.isEmpty() && end.isEmpty())
        return QStringLiteral("--:--");
    if (start.isEmpty())
        return end;
    if (end.isEmpty())
        return start;
    return start + QStringLiteral(" - ") + end;
}

namespace {
bool onDay(const data::ScheduleSlot &slot, const QString &day)
{
    // A slot without a day matches no day; "lundi" matches "Lundi", but surrounding spaces are not
    // removed.
    return slot.dayOfWeek && slot.dayOfWeek->toLower() == day.toLower();
}
} // namespace

std::optional<data::ScheduleSlot> todaySlotOf(const QList<data::ScheduleSlot> &slots, const QString &day)
{
    for (const data::ScheduleSlot &slot : slots) {
        if (onDay(slot, day))
            return slot;
    }
    // This fallback may return a slot of another day, so a result does not prove that the class
    // has a lesson on the day asked for.
    if (!slots.isEmpty())
        return slots.first();
    return std::nullopt;
}

QList<data::Classroom> todayClassrooms(const QList<data::Classroom> &classrooms,
                                       const QHash<qint64, QList<data::ScheduleSlot>> &slotsByClassroom,
                                       const QString &day)
{
    struct Entry
    {
        data::Classroom classroom;
        int minutes;
    };
    QList<Entry> entries;
    for (const data::Classroom &c : classrooms) {
        const QList<data::ScheduleSlot> slots = slotsByClassroom.value(c.id);
        // The day is tested before todaySlotOf is called, because its fallback to the first slot
        // would otherwise list classes that have no lesson today.
        if (std::any_of(slots.begin(), slots.end(),
                        [&](const data::ScheduleSlot &s) { return onDay(s, day); })) {
            // With several slots on the day, the first in list order sets the sort key.
            const auto slot = todaySlotOf(slots, day);
            entries.append({c, slotStartMinutes(slot ? slot->startTime : std::nullopt)});
        }
    }
    // A class starting at 08:30 has key 510 and comes before one without a readable time, at
    // 999999. Equal keys are ordered by name, and equal names keep their incoming order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.minutes != b.minutes)
            return a.minutes < b.minutes;
        return a.classroom.name < b.classroom.name;
    });
    QList<data::Classroom> out;
    out.reserve(entries.size());
    for (const Entry &e : std::as_const(entries))
        out.append(e.classroom);
    return out;
}

bool filterStudents(const data::StudentRecord &student, const QHash<qint64, data::Classroom> &classroomsById,
                    const StudentFilter &filter)
{
    // Callers may rely on a passing student having a classroomId; DashboardScreen::renderResults
    // reads it without a check.
    if (!student.classroomId)
        return false;
    const auto it = classroomsById.constFind(*student.classroomId);
    if (it == classroomsById.constEnd())
        return false; // archived, or of another school year
    // Only "M" and "F" restrict the gender; another value lets everyone through.
    if (filter.gender == QStringLiteral("M") && !isBoyGender(student.gender))
        return false;
    if (filter.gender == QStringLiteral("F") && !isGirlGender(student.gender))
        return false;
    if (filter.level && !filter.level->isEmpty() && it->level.toUpper() != filter.level->toUpper())
        return false;
    // A query such as "  BEN " becomes "ben" and matches inside a name; a blank one leaves the
    // decision to the checks above.
    const QString query = filter.query.trimmed().toLower();
    if (query.isEmpty())
        return true;
    return student.name.toLower().contains(query) ||
           student.massarCode.value_or(QString()).toLower().contains(query);
}

const QList<GridRule> &todayGridRules()
{
    // The widest limit comes first and the last is 0, so every width has a rule. Being static, the
    // list outlives the call that returns a reference to it.
    static const QList<GridRule> rules{{900, 4, 135, 1.0}, {600, 3, 135, 1.0}, {0, 2, 0, 1.05}};
    return rules;
}

} // namespace zoz::app::dashboard
