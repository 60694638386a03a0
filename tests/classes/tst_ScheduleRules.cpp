/*
 * Checks how typed times are read and how timetable clashes are found, first on plain in-memory
 * rows and then through the notifier on a real database. Times become minutes since midnight, and
 * two slots clash when their ranges overlap on the same day. The single-entry check compares one
 * slot with stored rows, while the weekly check also compares the new slots with each other. The
 * last test moves the fixed clock across a school year boundary to show that only the active
 * year's slots take part.
 */
#include "classes/TimetableNotifier.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ProfessorRepository.h"
#include "data/sql/Database.h"
#include "domain/classes/ScheduleRules.h"
#include "platform/Clock.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::classes;

namespace {

// Builds a row with the keys the conflict checks read. The class id is a QVariant so that a case
// can store it as text or as a number.
QVariantMap stored(qint64 id, const QVariant &classId, const QString &name, const QString &day,
                   const QString &start, const QString &end)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("classroom_id"), classId},
            {QStringLiteral("classroom_name"), name},
            {QStringLiteral("day_of_week"), day},
            {QStringLiteral("start_time"), start},
            {QStringLiteral("end_time"), end}};
}

// Sets only day, start and end; the other members keep their defaults.
zoz::data::ScheduleSlot entry(const QString &day, const QString &start, const QString &end)
{
    zoz::data::ScheduleSlot slot;
    slot.dayOfWeek = day;
    slot.startTime = start;
    slot.endTime = end;
    return slot;
}

} // namespace

class TestScheduleRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Hours times 60 plus minutes: 08:30 is 8 * 60 + 30 = 510, and a bare 14 is 14 * 60 = 840. The
    // hour may be followed by a colon or an h of either case, and blanks around the text are
    // ignored.
    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes"); // -1: none
        QTest::newRow("08:30") << QStringLiteral("08:30") << 510;
        QTest::newRow("8h30") << QStringLiteral("8h30") << 510;
        QTest::newRow("8H30 blanks") << QStringLiteral(" 8H30 ") << 510;
        // A single digit after the colon counts as units, not tens: 8 * 60 + 3 = 483.
        QTest::newRow("8:3") << QStringLiteral("8:3") << 483;
        QTest::newRow("bare hour") << QStringLiteral("14") << 840;
        QTest::newRow("bare hour with h") << QStringLiteral(" 8h ") << 480;
        // Midnight is a valid 0, which is why failure is an empty optional and not a zero.
        QTest::newRow("bare hour 0") << QStringLiteral("0") << 0;
        QTest::newRow("bare hour 24") << QStringLiteral("24") << -1;
        QTest::newRow("three digits") << QStringLiteral("140") << -1;
        // A plain integer conversion would accept the sign, so the text itself has to be checked
        // for digits.
        QTest::newRow("signed hour") << QStringLiteral("+8") << -1;
        // A trailing h is allowed after a bare hour, but a trailing colon is not.
        QTest::newRow("colon without minutes") << QStringLiteral("14:") << -1;
        QTest::newRow("24:00") << QStringLiteral("24:00") << -1;
        QTest::newRow("10:60") << QStringLiteral("10:60") << -1;
        QTest::newRow("point") << QStringLiteral("8.30") << -1;
        QTest::newRow("seconds") << QStringLiteral("08:30:00") << -1;
    }
    void times()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        // Valid results run from 0 to 1439, so -1 cannot be confused with a time.
        QCOMPARE(parseTimeToMinutes(text).value_or(-1), minutes);
    }

    // The cases run against the two rows built in singleEntry(). The one that can clash is 2BAC1
    // on Lundi from 10:00 to 11:00, with id 1 and class id 7.
    void singleEntry_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QVariant>("classroomId");
        QTest::addColumn<QVariant>("exclude");
        QTest::addColumn<QString>("message"); // empty: no conflict
        // In minutes the new slot is 570-630 and the stored one 600-660. They overlap because each
        // starts before the other ends.
        const QString overlap = QStringLiteral("⚠️ Conflit d'horaire : Le créneau [Lundi 09:30-10:30] "
                                               "chevauche la séance de 2BAC1 (10:00-11:00).");
        // Ends at 10:00, exactly where the stored slot starts. The end is not part of a slot, so
        // lessons may follow each other directly.
        QTest::newRow("touching") << QStringLiteral("Lundi") << QStringLiteral("08:00")
                                  << QStringLiteral("10:00") << QVariant() << QVariant() << QString();
        QTest::newRow("overlap") << QStringLiteral("Lundi") << QStringLiteral("09:30")
                                 << QStringLiteral("10:30") << QVariant() << QVariant() << overlap;
        QTest::newRow("other day") << QStringLiteral("Mardi") << QStringLiteral("09:30")
                                   << QStringLiteral("10:30") << QVariant() << QVariant() << QString();
        // The number 7 must equal the stored text 7. The class's own rows are then left out of the
        // comparison, and the same hours that clash above pass.
        QTest::newRow("own class as text")
            << QStringLiteral("Lundi") << QStringLiteral("09:30") << QStringLiteral("10:30") << QVariant(7)
            << QVariant() << QString();
        // Excluding row id 1 keeps a slot that is being edited from clashing with its own stored
        // version.
        QTest::newRow("edited slot itself")
            << QStringLiteral("Lundi") << QStringLiteral("09:30") << QStringLiteral("10:30") << QVariant()
            << QVariant(1) << QString();
        QTest::newRow("bad format") << QStringLiteral("Lundi") << QStringLiteral("9.30")
                                    << QStringLiteral("10:30") << QVariant() << QVariant()
                                    << QStringLiteral("Format d'heure invalide (ex: 08:30 ou 08h30).");
        // The start must be strictly earlier, so a slot of zero length is refused.
        QTest::newRow("start equals end")
            << QStringLiteral("Lundi") << QStringLiteral("10:00") << QStringLiteral("10:00") << QVariant()
            << QVariant() << QStringLiteral("L'heure de début doit être antérieure à l'heure de fin.");
    }
    void singleEntry()
    {
        QFETCH(QString, day);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QVariant, classroomId);
        QFETCH(QVariant, exclude);
        QFETCH(QString, message);
        // The first row's day has blanks and capitals and must still match Lundi. The second row
        // has an unreadable start on the same day: it has to be passed over, without an error and
        // without hiding the clash with the first.
        const QList<QVariantMap> rows{stored(1, QStringLiteral("7"), QStringLiteral("2BAC1"),
                                             QStringLiteral("  LUNDI "), QStringLiteral("10:00"),
                                             QStringLiteral("11:00")),
                                      stored(2, 8, QStringLiteral("TC2"), QStringLiteral("Lundi"),
                                             QStringLiteral("xx"), QStringLiteral("11:00"))};
        const ScheduleConflict c = checkScheduleConflict(day, start, end, rows, classroomId, exclude);
        QCOMPARE(c.hasConflict, !message.isEmpty());
        QCOMPARE(c.message.value_or(QString()), message);
        // A bad format or a wrong order also sets hasConflict, but there is no stored slot to
        // point to. Only messages that open with the warning sign come with a conflicting slot.
        QCOMPARE(c.conflictingSlot.has_value(), message.startsWith(QStringLiteral("⚠️")));
    }

    // Slots are numbered from 1 in the messages. All cases share the stored row of weeklySlots(),
    // 1AC3 on Jeudi from 14:30 to 15:30, so only the Jeudi case can meet it.
    void weeklySlots_data()
    {
        QTest::addColumn<QList<zoz::data::ScheduleSlot>>("slots");
        QTest::addColumn<QString>("message");
        QTest::newRow("defaults") << QList<zoz::data::ScheduleSlot>{entry(QStringLiteral("Lundi"),
                                                                          QStringLiteral("09:00"),
                                                                          QStringLiteral("10:00")),
                                                                    entry(QStringLiteral("Vendredi"),
                                                                          QStringLiteral("10:00"),
                                                                          QStringLiteral("11:00"))}
                                  << QString();
        // 480-600 and 540-660 share the hour from 09:00 to 10:00. The earlier slot of the list is
        // named first.
        QTest::newRow("internal overlap")
            << QList<zoz::data::ScheduleSlot>{entry(QStringLiteral("Lundi"), QStringLiteral("08:00"),
                                                    QStringLiteral("10:00")),
                                              entry(QStringLiteral("Lundi"), QStringLiteral("09:00"),
                                                    QStringLiteral("11:00"))}
            << QStringLiteral("⚠️ Conflit interne : La séance 1 (08:00-10:00) chevauche la séance 2 "
                              "(09:00-11:00) le Lundi.");
        QTest::newRow("end before start")
            << QList<zoz::data::ScheduleSlot>{entry(QStringLiteral("Mardi"), QStringLiteral("10:00"),
                                                    QStringLiteral("09:00"))}
            << QStringLiteral("Séance 1 : L'heure de début (10:00) doit précéder l'heure de fin (09:00).");
        // Slots 1 and 2 only touch at 09:00 and pass. The third one's end would fall inside slot
        // 2, but an unreadable start is reported as a format error and not as a clash.
        QTest::newRow("slot 3 unreadable, reported last")
            << QList<zoz::data::ScheduleSlot>{entry(QStringLiteral("Mardi"), QStringLiteral("08:00"),
                                                    QStringLiteral("09:00")),
                                              entry(QStringLiteral("Mardi"), QStringLiteral("09:00"),
                                                    QStringLiteral("10:00")),
                                              entry(QStringLiteral("Mardi"), QStringLiteral("8.30"),
                                                    QStringLiteral("09:30"))}
            << QStringLiteral("Séance 3 : Format d'heure invalide (ex: 08:30 ou 14:30).");
        // Slot 1 clashes twice: with the stored row, 14:30 being before 15:00, and with slot 2 for
        // the same reason. The stored clash is the one reported, which fixes the order: slot 1 is
        // compared with the stored rows before its overlap with slot 2 is reported.
        QTest::newRow("stored clash before slot 2")
            << QList<zoz::data::ScheduleSlot>{entry(QStringLiteral("Jeudi"), QStringLiteral("14:00"),
                                                    QStringLiteral("15:00")),
                                              entry(QStringLiteral("Jeudi"), QStringLiteral("14:30"),
                                                    QStringLiteral("16:00"))}
            << QStringLiteral(
                   "⚠️ Conflit d'horaire : Le créneau [Jeudi 14:00-15:00] chevauche la séance "
                   "de 1AC3 (14:30-15:30).");
        // The first slot has no day and is taken as Lundi; the second writes it in small letters
        // and still matches. 480-540 and 510-570 then overlap, and the message uses the
        // capitalised form.
        QTest::newRow("missing day reads Lundi")
            << QList<zoz::data::ScheduleSlot>{{0, std::nullopt, std::nullopt, QStringLiteral("08:00"),
                                               QStringLiteral("09:00"), std::nullopt},
                                              entry(QStringLiteral("lundi"), QStringLiteral("08:30"),
                                                    QStringLiteral("09:30"))}
            << QStringLiteral("⚠️ Conflit interne : La séance 1 (08:00-09:00) chevauche la séance 2 "
                              "(08:30-09:30) le Lundi.");
    }
    void weeklySlots()
    {
        QFETCH(QList<zoz::data::ScheduleSlot>, slots);
        QFETCH(QString, message);
        // The stored row has to be readable and on a day that only one case uses, otherwise it
        // would change the outcome of the others.
        const QList<QVariantMap> rows{stored(3, 4, QStringLiteral("1AC3"), QStringLiteral("Jeudi"),
                                             QStringLiteral("14:30"), QStringLiteral("15:30"))};
        const ScheduleConflict c = validateWeeklySlots(rows, slots);
        QCOMPARE(c.message.value_or(QString()), message);
        QCOMPARE(c.hasConflict, !message.isEmpty());
    }

    // The timetable checks read the active school year's slots: last year's classes raise no clash.
    void activeYearOnly_data()
    {
        // Both rows try the same hours, 09:00 to 11:00, against a stored 08:00-10:00 slot. The day
        // alone decides whether the stored slot belongs to last year's class or to this year's.
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("message");
        QTest::newRow("last year's Lundi") << QStringLiteral("Lundi") << QString();
        QTest::newRow("this year's Mardi")
            << QStringLiteral("Mardi")
            << QStringLiteral(
                   "⚠️ Conflit d'horaire : Le créneau [Mardi 09:00-11:00] chevauche la séance de "
                   "TC2 (08:00-10:00).");
    }
    void activeYearOnly()
    {
        QFETCH(QString, day);
        QFETCH(QString, message);
        // Local to this test, as the others need no database. It is created before the hub is
        // reinitialised and lives until the function ends.
        zoz::testkit::TempProfile profile;
        auto &hub = zoz::data::RepositoryHub::instance();
        hub.reinitialize().waitForFinished();
        // Reads the active year at each call, so the clock set just before the call decides which
        // year the class and its slot go to. It returns nothing because QVERIFY leaves the
        // enclosing function with a bare return.
        auto addClass = [&hub](const QString &name, const QString &slotDay) {
            auto &db = *hub.databaseHelper().database();
            const qint64 year = hub.databaseHelper().getActiveSchoolYearId();
            const qint64 id =
                db.insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                        {QStringLiteral("level"), QStringLiteral("TC")},
                                                        {QStringLiteral("school_year_id"), year}});
            QVERIFY(hub.professorRepository()->addScheduleSlot(id, year, slotDay, QStringLiteral("08:00"),
                                                               QStringLiteral("10:00")));
        };
        // June 2025 and September 2025 fall on the two sides of a school year change. The clock
        // must move between the two calls, or both classes would land in the same year.
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 6, 20), QTime(9, 0)));
        addClass(QStringLiteral("TC1 2024"), QStringLiteral("Lundi"));
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 9, 2), QTime(9, 0)));
        addClass(QStringLiteral("TC2"), QStringLiteral("Mardi"));

        // Created while the clock stands in September, so its load reads the new year. Two slots
        // are stored, but the state holds only one.
        TimetableNotifier notifier;
        QVERIFY(zoz::testkit::await(notifier.loadData()));
        QCOMPARE(notifier.state().slots.size(), 1);
        // The id 999 matches neither of the two slots, so the exclusion of the edited slot hides
        // nothing and a missing clash can only come from the year.
        const SlotEdit edit{
            .slotId = 999, .day = day, .start = QStringLiteral("09:00"), .end = QStringLiteral("11:00")};
        QFuture<ScheduleConflict> single = notifier.checkSlotEdit(edit);
        QVERIFY(zoz::testkit::await(single));
        QCOMPARE(single.result().message.value_or(QString()), message);
        // No class id is given, so no class's rows are left out and the weekly check sees the same
        // stored slots as the single one.
        NewClassSlots added{.name = QStringLiteral("1AC1"),
                            .slots = {entry(day, QStringLiteral("09:00"), QStringLiteral("11:00"))}};
        QFuture<ScheduleConflict> weekly = notifier.checkNewSlots(added);
        QVERIFY(zoz::testkit::await(weekly));
        QCOMPARE(weekly.result().hasConflict, !message.isEmpty());
        // The fixed time is shared by the whole process, so it is given up at the end for tests
        // that run later.
        zoz::platform::Clock::setFixed({});
    }
};

ZOZ_TEST_CLASS(TestScheduleRules)
#include "tst_ScheduleRules.moc"
