/*
 * Finds the first clash in a timetable and words it in French for the teacher. Times become
 * minutes since midnight before they are compared, and days are compared trimmed and in lower
 * case. validateWeeklySlots takes the new slots of a class in order and sends each one through
 * checkScheduleConflict against the stored rows, then compares it with the slots after it. Both
 * stop at the first finding, and an empty ScheduleConflict means that none was found.
 */
#include "domain/classes/ScheduleRules.h"

namespace zoz::classes {

namespace {

// Takes the value of the first key that holds one, so a row may use either spelling of a column.
// An empty, non-null text under the first key counts as a value and hides the second key.
QString textOf(const QVariantMap &row, const char *first, const char *second, const QString &fallback = {})
{
    for (const char *key : {first, second}) {
        auto it = row.constFind(QString::fromLatin1(key));
        if (it != row.constEnd() && it->isValid() && !it->isNull())
            return it->toString();
    }
    return fallback;
}

// The row is given only for an overlap with a stored slot; format, order and internal findings
// leave conflictingSlot empty.
ScheduleConflict conflict(const QString &message, std::optional<QVariantMap> row = std::nullopt)
{
    return {true, message, std::move(row)};
}

bool present(const QVariant &v)
{
    return v.isValid() && !v.isNull();
}

} // namespace

const QStringList &schoolDays()
{
    static const QStringList days{QStringLiteral("Lundi"),    QStringLiteral("Mardi"),
                                  QStringLiteral("Mercredi"), QStringLiteral("Jeudi"),
                                  QStringLiteral("Vendredi"), QStringLiteral("Samedi")};
    return days;
}

// Errors in the entry itself come first, since the overlap test needs two readable times with the
// start before the end. Stored rows are then tried in list order, and the message quotes the day
// and times as they were given, not in their compared form.
ScheduleConflict checkScheduleConflict(const QString &day, const QString &start, const QString &end,
                                       const QList<QVariantMap> &slots, const QVariant &classroomId,
                                       const QVariant &excludeSlotId)
{
    const auto s = parseTimeToMinutes(start);
    const auto e = parseTimeToMinutes(end);
    if (!s || !e)
        return conflict(QStringLiteral("Format d'heure invalide (ex: 08:30 ou 08h30)."));
    if (*s >= *e)
        return conflict(QStringLiteral("L'heure de début doit être antérieure à l'heure de fin."));
    const QString wanted = day.trimmed().toLower();
    for (const QVariantMap &row : slots) {
        // Ids are compared as text, so a number 5 and a text "5" match. This lets a slot being
        // edited skip its own stored row.
        if (present(excludeSlotId) && row.value(QStringLiteral("id")).toString() == excludeSlotId.toString())
            continue;
        // Rows of the same class are passed over only when both ids are known; without
        // classroomId, every class's rows are checked.
        const QVariant rowClass = row.value(QStringLiteral("classroom_id"));
        if (present(classroomId) && present(rowClass) && rowClass.toString() == classroomId.toString())
            continue;
        if (textOf(row, "day_of_week", "day").trimmed().toLower() != wanted)
            continue;
        const QString rowStart = textOf(row, "start_time", "startTime");
        const QString rowEnd = textOf(row, "end_time", "endTime");
        const auto rs = parseTimeToMinutes(rowStart);
        const auto re = parseTimeToMinutes(rowEnd);
        if (!rs || !re)
            continue;
        // Touching slots do not overlap: 08:30-10:30 is 510-630 and 10:30-12:30 is 630-750, and
        // 630 < 630 is false. With 10:00-12:00 (600-720), both 510 < 720 and 600 < 630 hold, so it
        // is a conflict.
        if (*s < *re && *rs < *e) {
            const QVariant name = row.value(QStringLiteral("classroom_name"));
            const QString className = present(name) ? name.toString() : QStringLiteral("Une autre classe");
            return conflict(QStringLiteral("⚠️ Conflit d'horaire : Le créneau [") + day + u' ' + start +
                                u'-' + end + QStringLiteral("] chevauche la séance de ") + className +
                                QStringLiteral(" (") + rowStart + u'-' + rowEnd + QStringLiteral(")."),
                            row);
        }
    }
    return {};
}

ScheduleConflict validateWeeklySlots(const QList<QVariantMap> &existingSlots,
                                     const QList<data::ScheduleSlot> &newSlots, const QVariant &classroomId)
{
    struct Entry
    {
        QString day, start, end;
        std::optional<int> s, e;
    };
    QList<Entry> entries;
    for (const data::ScheduleSlot &slot : newSlots) {
        Entry entry;
        // Only an absent day becomes "Lundi"; an empty one stays empty. Absent times become empty
        // texts.
        entry.day = slot.dayOfWeek.value_or(QStringLiteral("Lundi")).trimmed();
        entry.start = slot.startTime.value_or(QString()).trimmed();
        entry.end = slot.endTime.value_or(QString()).trimmed();
        entry.s = parseTimeToMinutes(entry.start);
        entry.e = parseTimeToMinutes(entry.end);
        entries.append(entry);
    }
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &a = entries[i];
        const QString n = QString::number(i + 1);
        if (!a.s || !a.e)
            return conflict(QStringLiteral("Séance ") + n +
                            QStringLiteral(" : Format d'heure invalide (ex: 08:30 ou 14:30)."));
        if (*a.s >= *a.e)
            return conflict(QStringLiteral("Séance ") + n + QStringLiteral(" : L'heure de début (") +
                            a.start + QStringLiteral(") doit précéder l'heure de fin (") + a.end +
                            QStringLiteral(")."));
        // Passing classroomId leaves the class's own stored rows out, so its new slots are checked
        // against other classes here and against each other below.
        const ScheduleConflict withStored =
            checkScheduleConflict(a.day, a.start, a.end, existingSlots, classroomId);
        if (withStored.hasConflict)
            return withStored;
        // Overlap is symmetric, so comparing with later entries covers each pair once. A later
        // entry with unreadable times is skipped here and gets its own format message when the
        // outer loop reaches it.
        for (int j = i + 1; j < entries.size(); ++j) {
            const Entry &b = entries[j];
            if (b.day.trimmed().toLower() != a.day.toLower() || !b.s || !b.e)
                continue;
            if (*a.s < *b.e && *b.s < *a.e)
                return conflict(QStringLiteral("⚠️ Conflit interne : La séance ") + n +
                                QStringLiteral(" (") + a.start + u'-' + a.end +
                                QStringLiteral(") chevauche la séance ") + QString::number(j + 1) +
                                QStringLiteral(" (") + b.start + u'-' + b.end + QStringLiteral(") le ") +
                                a.day + u'.');
        }
    }
    return {};
}

} // namespace zoz::classes
