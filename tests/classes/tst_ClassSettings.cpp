/*
 * Tests how an existing class is renamed, deleted and given weekly slots, and that the creation of
 * a class follows the same name rule. init() gives every test a fresh profile and database, and
 * the helpers write rows straight into the tables, so a test's starting point does not depend on
 * the code it checks. A test then calls the notifier, waits for the future it returns, and looks
 * at the outcome with its French message, at the rows stored, and at how often a local mutation
 * was announced.
 */
#include "app/ports/LocalMutationPort.h"
#include "classes/ClassSettingsNotifier.h"
#include "classes/ClassroomsNotifier.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "domain/classes/ClassNameRule.h"
#include "domain/classes/NewClassroom.h"
#include "platform/Log.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::classes;
using testkit::await;

namespace {

// Stands in for the port that is told about local writes. The tests read count to tell a stored
// change (1) from a refused or failed one (0).
class CountingMutations : public app::LocalMutationPort
{
public:
    void notifyLocalMutation() override { ++count; }
    int count = 0;
};

// One text for both ways in: nameRule() expects it word for word from the edit and from the
// creation, so a change of wording in one of them fails the test.
const QString kTaken = QStringLiteral("Une classe avec ce nom existe déjà. Veuillez choisir un nom unique.");

} // namespace

class TestClassSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    qint64 m_year = 0;

    std::shared_ptr<data::Database> db() { return data::DatabaseHelper::instance().database(); }
    // Inserts the row directly, past the name rule and the mutation count, which lets a test set
    // up archived classes or classes of another year. A year of 0 means the active one.
    qint64 addClass(const QString &name, bool archived = false, qint64 year = 0)
    {
        return db()->insert(QStringLiteral("classroom"),
                            {{QStringLiteral("name"), name},
                             {QStringLiteral("level"), QStringLiteral("TC")},
                             {QStringLiteral("school_year_id"), year ? year : m_year},
                             {QStringLiteral("color_hex"), QStringLiteral("#A9DFBF")},
                             {QStringLiteral("is_archived"), archived ? 1 : 0}});
    }
    // Stores day and times exactly as given, without checking them; slotsOpenWithTheirDefaults()
    // relies on that to store "lundi" and "8h30".
    void addSlot(qint64 classId, const QString &day, const QString &start, const QString &end)
    {
        db()->insert(QStringLiteral("class_schedule"), {{QStringLiteral("classroom_id"), classId},
                                                        {QStringLiteral("school_year_id"), m_year},
                                                        {QStringLiteral("day_of_week"), day},
                                                        {QStringLiteral("start_time"), start},
                                                        {QStringLiteral("end_time"), end}});
    }
    QString nameOf(qint64 id)
    {
        return db()->scalar(QStringLiteral("SELECT name FROM classroom WHERE id = ?"), {id}).toString();
    }
    qint64 count(const QString &sql, const QVariantList &args = {})
    {
        return db()->scalar(sql, args).toLongLong();
    }

private Q_SLOTS:
    void init()
    {
        // The order matters: the temporary profile has to exist before the hub is reinitialised,
        // and the year is asked for once that has finished. result() blocks until the id is there.
        m_profile = std::make_unique<testkit::TempProfile>();
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        m_year = data::RepositoryHub::instance().getActiveSchoolYearId().result();
    }
    void cleanup()
    {
        // failuresChangeNothing() installs a sink that appends to its own local list. Removing it
        // here also covers a check that fails half-way, since QCOMPARE and QVERIFY return from the
        // test at once.
        platform::Log::setSink(nullptr);
        m_profile.reset();
    }

    // One name rule for the creation form and the settings: "2BAC-1" exists, "Ancienne" is
    // archived, "TC-1" is a class of last school year (nothing ever archives it) and the edited
    // class is "1AC-A".
    void nameRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("takenByOwnName"); // only the creation compares with "1AC-A"
        // Blanks around the name and its case do not count: "  2bac-1 " is the same name as
        // "2BAC-1" for the edit and for the creation.
        QTest::newRow("other class, other case and blanks") << QStringLiteral("  2bac-1 ") << true << true;
        QTest::newRow("other class, same name") << QStringLiteral("2BAC-1") << true << true;
        QTest::newRow("archived class only") << QStringLiteral(" ancienne") << false << false;
        // The edit leaves the class itself out of the comparison, so changing just the case of its
        // name is allowed. A new class has no such exception and is refused.
        QTest::newRow("own name, other case") << QStringLiteral("1ac-a") << false << true;
        QTest::newRow("new name") << QStringLiteral("TC-3") << false << false;
        QTest::newRow("last year's class") << QStringLiteral("tc-1 ") << false << false;
    }
    void nameRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        QFETCH(bool, takenByOwnName);
        addClass(QStringLiteral("2BAC-1"));
        addClass(QStringLiteral("Ancienne"), true);
        const qint64 lastYear = db()->insert(
            QStringLiteral("school_year"),
            {{QStringLiteral("label"), QStringLiteral("2019-2020")}, {QStringLiteral("is_active"), 0}});
        addClass(QStringLiteral("TC-1"), false, lastYear);
        const qint64 own = addClass(QStringLiteral("1AC-A"));

        CountingMutations mutations;
        ClassSettingsNotifier settings(own, &mutations);
        QVERIFY(await(settings.load()));
        auto edit = settings.saveClassEdits(name, QStringLiteral("1AC"), QStringLiteral("#F9E79F"));
        QVERIFY(await(edit));
        QCOMPARE(edit.result() == ClassSettingsNotifier::Outcome::refused, taken);
        QCOMPARE(settings.state().error, taken ? std::optional(kTaken) : std::nullopt);
        // An accepted name is stored without its outer blanks: " ancienne" becomes "ancienne".
        QCOMPARE(nameOf(own), taken ? QStringLiteral("1AC-A") : name.trimmed());
        QCOMPARE(mutations.count, taken ? 0 : 1);

        // The creation, after the edit: the edited class now holds its new name.
        db()->update(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("1AC-A")}},
                     QStringLiteral("id = ?"), {own});
        // Putting "1AC-A" back matters where the edit went through: in the row "TC-3" the class
        // would otherwise hold that name itself, and the creation would be refused although the
        // row expects it to succeed.
        ClassroomsNotifier creation;
        auto listed = creation.namedClasses(); // what the creation form checks before it submits
        QVERIFY(await(listed));
        // The form's own check and the notifier's refusal have to agree, so both are held to the
        // same expected value.
        QCOMPARE(isClassNameTaken(name, listed.result()), takenByOwnName);
        auto created = creation.createClassroomWithStudents(
            {name, QStringLiteral("TC"), 1, std::nullopt, {}, {}, m_year});
        QVERIFY(await(created));
        QCOMPARE(!created.result(), takenByOwnName);
        QCOMPARE(creation.state().error, takenByOwnName ? std::optional(kTaken) : std::nullopt);
        // Four classes were inserted above, the archived one and last year's included; a creation
        // that succeeds makes five.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM classroom")), takenByOwnName ? 4 : 5);
    }

    void editRefusesABlankName()
    {
        const qint64 id = addClass(QStringLiteral("1AC-A"));
        ClassSettingsNotifier settings(id);
        auto edit =
            settings.saveClassEdits(QStringLiteral("   "), QStringLiteral("1AC"), QStringLiteral("#AED6F1"));
        QVERIFY(await(edit));
        QCOMPARE(edit.result(), ClassSettingsNotifier::Outcome::refused);
        QCOMPARE(settings.state().error,
                 std::optional(QStringLiteral("Le nom de la classe ne peut pas être vide.")));
        QCOMPARE(nameOf(id), QStringLiteral("1AC-A"));
    }

    // A failing write changes nothing, is told in French and is not announced to the sync.
    void failuresChangeNothing()
    {
        const qint64 id = addClass(QStringLiteral("1AC-A"));
        addSlot(id, QStringLiteral("Lundi"), QStringLiteral("08:30"), QStringLiteral("10:30"));
        CountingMutations mutations;
        ClassSettingsNotifier settings(id, &mutations);
        QVERIFY(await(settings.load()));
        QStringList log;
        platform::Log::setSink([&log](const QString &line) { log.append(line); });
        // The triggers make SQLite itself abort the write while reads still work, so the notifier
        // gets past its checks and fails at the statement. They are created after addClass() and
        // addSlot(), because no_slot would refuse the insert of the Monday slot too.
        db()->execute(QStringLiteral("CREATE TRIGGER no_update BEFORE UPDATE ON classroom "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        db()->execute(QStringLiteral("CREATE TRIGGER no_delete BEFORE DELETE ON classroom "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // Blocks inserts but not deletes. Saving replaces the stored slots, so if the old ones are
        // deleted first, that delete succeeds and has to be undone when the insert fails.
        db()->execute(QStringLiteral("CREATE TRIGGER no_slot BEFORE INSERT ON class_schedule "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

        // "1AC-B" is a free name, so the answer has to be failed and not refused, which is kept
        // for names that break a rule.
        auto edit = settings.saveClassEdits(QStringLiteral("1AC-B"), QStringLiteral("1AC"),
                                            QStringLiteral("#AED6F1"));
        QVERIFY(await(edit));
        QCOMPARE(edit.result(), ClassSettingsNotifier::Outcome::failed);
        QCOMPARE(settings.state().error,
                 std::optional(QStringLiteral("Erreur lors de la mise à jour de la classe.")));

        auto removed = settings.deleteClass();
        QVERIFY(await(removed));
        QVERIFY(!removed.result());
        QCOMPARE(settings.state().error,
                 std::optional(QStringLiteral("Erreur lors de la suppression de la classe.")));

        auto slots = settings.saveWeeklySlots(
            {weeklySlot(QStringLiteral("Mardi"), QStringLiteral("10:00"), QStringLiteral("12:00"))});
        QVERIFY(await(slots));
        QVERIFY(!slots.result());
        QCOMPARE(settings.state().error,
                 std::optional(QStringLiteral("Erreur lors de l'enregistrement des créneaux.")));

        QCOMPARE(nameOf(id), QStringLiteral("1AC-A"));
        QCOMPARE(count(QStringLiteral(
                           "SELECT count(*) FROM class_schedule WHERE classroom_id = ? AND day_of_week = "
                           "'Lundi'"),
                       {id}),
                 1);
        QCOMPARE(mutations.count, 0);
        QVERIFY(!log.join(u'\n').isEmpty());
    }

    void deleteRemovesTheClass()
    {
        const qint64 id = addClass(QStringLiteral("1AC-A"));
        CountingMutations mutations;
        ClassSettingsNotifier settings(id, &mutations);
        auto removed = settings.deleteClass();
        QVERIFY(await(removed));
        QVERIFY(removed.result());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM classroom WHERE id = ?"), {id}), 0);
        QCOMPARE(mutations.count, 1);
    }

    void slotsOpenWithTheirDefaults()
    {
        const qint64 id = addClass(QStringLiteral("1AC-A"));
        ClassSettingsNotifier settings(id);
        // With nothing stored the answer is one suggested slot, Monday 08:30-10:30, and not an
        // empty list.
        auto none = settings.loadWeeklySlots();
        QVERIFY(await(none));
        QCOMPARE(none.result(),
                 QList<data::ScheduleSlot>{
                     weeklySlot(QStringLiteral("Lundi"), QStringLiteral("08:30"), QStringLiteral("10:30"))});
        // Once a slot is stored the suggestion is gone, so the size is 1 and not 2, and the day
        // comes back as stored, with its small l.
        addSlot(id, QStringLiteral("lundi"), QStringLiteral("8h30"), QStringLiteral("10h30"));
        auto one = settings.loadWeeklySlots();
        QVERIFY(await(one));
        QCOMPARE(one.result().size(), 1);
        QCOMPARE(one.result().first().dayOfWeek, std::optional(QStringLiteral("lundi")));
    }

    // Checked against the other classes of the year and against each other; the class's own
    // stored slots and archived classes never clash.
    void slotsCheck_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("secondStart");
        QTest::addColumn<QString>("message");
        // 12:00-13:00 is exactly the archived class's slot and lies inside the class's own stored
        // 08:00-18:00, yet neither counts.
        QTest::newRow("free") << "12:00"
                              << "13:00"
                              << "14:00" << QString();
        QTest::newRow("other class") << "09:00"
                                     << "10:00"
                                     << "14:00"
                                     << QStringLiteral(
                                            "⚠️ Conflit d'horaire : Le créneau [Mardi 09:00-10:00] "
                                            "chevauche la séance de 2BAC-1 (08:30-09:30).");
        // 14:00-16:00 and 15:00-17:00 share the hour from 15:00; the message counts the slots from
        // 1.
        QTest::newRow("each other") << "14:00"
                                    << "16:00"
                                    << "15:00"
                                    << QStringLiteral(
                                           "⚠️ Conflit interne : La séance 1 (14:00-16:00) chevauche "
                                           "la séance 2 (15:00-17:00) le Mardi.");
        // One slot ends at 15:00 as the next begins, which is no overlap.
        QTest::newRow("touching") << "13:00"
                                  << "15:00"
                                  << "15:00" << QString();
    }
    void slotsCheck()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, secondStart);
        QFETCH(QString, message);
        const qint64 other = addClass(QStringLiteral("2BAC-1"));
        addSlot(other, QStringLiteral("Mardi"), QStringLiteral("08:30"), QStringLiteral("09:30"));
        const qint64 archived = addClass(QStringLiteral("Ancienne"), true);
        addSlot(archived, QStringLiteral("Mardi"), QStringLiteral("12:00"), QStringLiteral("13:00"));
        const qint64 id = addClass(QStringLiteral("1AC-A"));
        // Covers the whole range the rows use, so comparing the class with its own stored slots
        // would make every row clash.
        addSlot(id, QStringLiteral("Mardi"), QStringLiteral("08:00"), QStringLiteral("18:00"));

        CountingMutations mutations;
        ClassSettingsNotifier settings(id, &mutations);
        const QList<data::ScheduleSlot> slots{
            weeklySlot(QStringLiteral("Mardi"), start, end),
            weeklySlot(QStringLiteral("Mardi"), secondStart, QStringLiteral("17:00"))};
        auto check = settings.checkWeeklySlots(slots);
        QVERIFY(await(check));
        QCOMPARE(check.result().hasConflict, !message.isEmpty());
        QCOMPARE(check.result().message.value_or(QString()), message);

        // Saving goes through even when the check found a clash: the check just informs, and
        // asking the user is left to the caller.
        auto saved = settings.saveWeeklySlots(slots);
        QVERIFY(await(saved));
        QVERIFY(saved.result());
        // The two new slots take the place of the stored one; had they been added to it there
        // would be three.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM class_schedule WHERE classroom_id = ?"), {id}),
                 2);
        QCOMPARE(mutations.count, 1);
    }
};

ZOZ_TEST_CLASS(TestClassSettings)
#include "tst_ClassSettings.moc"
