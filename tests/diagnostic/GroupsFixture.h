/*
 * Builds the data that the group display tests run on and offers a helper that saves a picture of
 * a widget. Constructing the fixture reinitializes the repository hub, empties the temporary group
 * storage and inserts a class, its students and a cycle, in an order where each row can use the
 * ids of the rows before it. The ids stay in public fields, so a test can add rows or compare
 * results without querying for them.
 */
#pragma once

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "domain/diagnostic/TemporaryGroupsStorageService.h"
#include "testkit/TempProfile.h"

#include <QList>
#include <QString>
#include <QTest>
#include <QWidget>

#include <memory>

// A temporary profile with a class of twenty (odd numbers boys, even numbers girls) and its
// handball cycle, written straight into the database.
struct GroupsFixture
{
    // Set by a member initializer, so the profile exists before the constructor body touches the
    // hub. As the first member it is also destroyed last.
    std::unique_ptr<zoz::testkit::TempProfile> profile = std::make_unique<zoz::testkit::TempProfile>();
    qint64 year = 0;
    qint64 classroom = 0;
    qint64 cycle = 0;
    QList<qint64> students;

    GroupsFixture()
    {
        // The hub is a singleton shared by the tests of a run. Waiting here makes the year lookup
        // on the next line run against the reinitialized hub.
        zoz::data::RepositoryHub::instance().reinitialize().waitForFinished();
        year = zoz::data::RepositoryHub::instance().getActiveSchoolYearId().result();
        // The storage service is a singleton too and outlives a fixture, so groups held from an
        // earlier test are dropped.
        zoz::diagnostic::TemporaryGroupsStorageService::instance().clearCache();
        classroom = insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("TC 4")},
                                                         {QStringLiteral("level"), QStringLiteral("TC")},
                                                         {QStringLiteral("school_year_id"), year}});
        static const QStringList names = {QStringLiteral("Adam Amrani"),    QStringLiteral("Aya Bennani"),
                                          QStringLiteral("Bilal Chraibi"),  QStringLiteral("Chaimae Dahbi"),
                                          QStringLiteral("Driss El Fassi"), QStringLiteral("Doha Fikri"),
                                          QStringLiteral("Hamza Ghazi"),    QStringLiteral("Hiba Hajji"),
                                          QStringLiteral("Ilyas Idrissi"),  QStringLiteral("Imane Jabri"),
                                          QStringLiteral("Karim Kettani"),  QStringLiteral("Lina Lahlou"),
                                          QStringLiteral("Mehdi Mansouri"), QStringLiteral("Nada Naciri"),
                                          QStringLiteral("Omar Ouazzani"),  QStringLiteral("Rim Rami"),
                                          QStringLiteral("Saad Sefrioui"),  QStringLiteral("Salma Tazi"),
                                          QStringLiteral("Yassine Zniber"), QStringLiteral("Zineb Alami")};
        // The position in the list and the number differ by one: i = 0 gives number "1" and gender
        // M, i = 1 gives "2" and F. So students[k] has number k + 1, and the girls sit at the odd
        // indexes.
        for (int i = 0; i < 20; ++i)
            students.append(
                insert(QStringLiteral("student"),
                       {{QStringLiteral("classroom_id"), classroom},
                        {QStringLiteral("name"), names[i]},
                        {QStringLiteral("numero"), QString::number(i + 1)},
                        {QStringLiteral("gender"), i % 2 ? QStringLiteral("F") : QStringLiteral("M")}}));
        cycle = insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), year},
                                                 {QStringLiteral("classroom_id"), classroom},
                                                 {QStringLiteral("cycle_number"), 1},
                                                 {QStringLiteral("semester"), 1},
                                                 {QStringLiteral("sport_name"), QStringLiteral("Handball")}});
    }
    // The pointer is fetched again at each call rather than kept, and it is dereferenced
    // unchecked, so a database must be open.
    zoz::data::Database &db() { return *zoz::data::DatabaseHelper::instance().database(); }
    qint64 insert(const QString &table, const QVariantMap &row) { return db().insert(table, row); }
};

// With ZOZ_SHOTS set, a picture of the widget's window in that folder.
inline void shot(QWidget *w, const char *name)
{
    // An unset variable and an empty one read the same, and both skip the picture and the wait.
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    // qWait keeps the event loop running, so pending layout and paint events are handled before
    // the grab.
    QTest::qWait(100);
    // The folder is not created here and the result of save is not looked at, so a missing folder
    // gives no picture and no test failure.
    w->grab().save(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}
