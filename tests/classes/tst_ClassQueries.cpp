/*
 * Checks that schedule slots and class colours are read for the active school year alone. The test
 * pins the clock on either side of 1 September, adds one class with one weekly slot under each
 * year's id, then expects the queries to return just the later class.
 */
#include "classes/ClassQueries.h"
#include "data/DatabaseHelper.h"
#include "data/sql/Database.h"
#include "platform/Clock.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::classes;

class TestClassQueries : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

    data::Database &db() { return *data::DatabaseHelper::instance().database(); }
    // The id returned by the first insert links the slot to its class, and both rows carry the
    // same year.
    qint64 addClass(const QString &name, qint64 year, const QString &color, const QString &day)
    {
        const qint64 id =
            db().insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                      {QStringLiteral("level"), QStringLiteral("TC")},
                                                      {QStringLiteral("school_year_id"), year},
                                                      {QStringLiteral("color_hex"), color}});
        db().insert(QStringLiteral("class_schedule"),
                    {{QStringLiteral("classroom_id"), id},
                     {QStringLiteral("school_year_id"), year},
                     {QStringLiteral("day_of_week"), day},
                     {QStringLiteral("start_time"), QStringLiteral("08:00")},
                     {QStringLiteral("end_time"), QStringLiteral("10:00")}});
        return id;
    }

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    // Qt Test runs this after each test function, even a failed one, so a pinned date can't leak
    // into the next test.
    void cleanup()
    {
        platform::Clock::setFixed({});
        m_profile.reset();
    }

    // After 1 September, last year's classes no longer hold slots or colours.
    void formReadsTheActiveYearOnly()
    {
        // Pin the date before asking for the active year: 20 June 2025 should give the year before
        // the switch, 2 September the one after.
        platform::Clock::setFixed(QDateTime(QDate(2025, 6, 20), QTime(9, 0)));
        const qint64 lastYear = data::DatabaseHelper::instance().getActiveSchoolYearId();
        addClass(QStringLiteral("TC1 2024"), lastYear, QStringLiteral("#2563EB"), QStringLiteral("Lundi"));
        platform::Clock::setFixed(QDateTime(QDate(2025, 9, 2), QTime(9, 0)));
        const qint64 thisYear = data::DatabaseHelper::instance().getActiveSchoolYearId();
        // With equal ids both classes would share a year, and the checks below would prove nothing
        // about filtering.
        QVERIFY(thisYear != lastYear);
        addClass(QStringLiteral("TC1"), thisYear, QStringLiteral("#DC2626"), QStringLiteral("Mardi"));

        const QList<QVariantMap> slots = activeScheduleRows(db());
        // QCOMPARE returns on failure, so first() is not reached with an empty list.
        QCOMPARE(slots.size(), 1);
        QCOMPARE(slots.first().value(QStringLiteral("day_of_week")).toString(), QStringLiteral("Mardi"));
        QCOMPARE(slots.first().value(QStringLiteral("classroom_name")).toString(), QStringLiteral("TC1"));
        // Comparing the whole list also fails if last year's #2563EB appears.
        QCOMPARE(usedClassColors(db()), (QList<std::optional<QString>>{QStringLiteral("#DC2626")}));
    }
};

ZOZ_TEST_CLASS(TestClassQueries)
#include "tst_ClassQueries.moc"
