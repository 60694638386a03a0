/*
 * Prepares an isolated database for repository tests and fills it with rows. setUp opens a
 * temporary profile, starts collecting log lines and rebuilds the hub; tearDown releases the
 * clock, the log sink and the profile. The add helpers insert straight through Database, so a test
 * can arrange its rows without going through the repository it checks. The hub, the database
 * helper, the clock and the log sink are reached through static calls shared by the whole process,
 * so setUp and tearDown have to enclose a test.
 */
#pragma once

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "testkit/TempProfile.h"

#include <QStringList>

#include <memory>
#include <optional>

// A fresh database in a temporary profile, the hub built over it, and the log kept.
class RepoFixture
{
public:
    // The profile is created before the hub is rebuilt, so that the database opened is the one
    // inside it.
    void setUp()
    {
        m_profile = std::make_unique<zoz::testkit::TempProfile>();
        m_log.clear();
        // The lambda captures this fixture, which must therefore outlive the sink; tearDown takes
        // it away again. Setting it before the rebuild also keeps lines logged during opening.
        zoz::platform::Log::setSink([this](const QString &line) { m_log.append(line); });
        // Blocks until the rebuild has finished, so that no helper queries a database still being
        // opened.
        hub().reinitialize().waitForFinished();
    }
    void tearDown()
    {
        // A day pinned by one test must not reach the next one.
        zoz::platform::Clock::setFixed({});
        zoz::platform::Log::setSink(nullptr);
        m_profile.reset();
    }

    zoz::data::RepositoryHub &hub() { return zoz::data::RepositoryHub::instance(); }
    // Dereferences without a check, so a database must be open: call it after setUp.
    zoz::data::Database &db() { return *zoz::data::DatabaseHelper::instance().database(); }
    const QStringList &log() const { return m_log; }
    bool logged(const QString &prefix) const
    {
        for (const QString &line : m_log) {
            if (line.startsWith(prefix))
                return true;
        }
        return false;
    }

    qint64 year() { return zoz::data::DatabaseHelper::instance().getActiveSchoolYearId(); }
    // A NULL or non-numeric answer becomes 0, so 0 does not prove that a row was found.
    qint64 count(const QString &sql, const QVariantList &args = {})
    {
        return db().scalar(sql, args).toLongLong();
    }
    // A table name cannot be a bound parameter in SQL, hence the concatenation: pass a plain table
    // name.
    qint64 rows(const QString &table) { return count(QStringLiteral("SELECT count(*) FROM ") + table); }

    // Rows an older release may have left (lower-case genders, odd numbers): the schema's checks
    // are lifted for this one statement.
    void legacy(const QString &sql, const QVariantList &args = {})
    {
        db().execute(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        db().execute(sql, args);
        db().execute(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
    }

    qint64 addClass(const QString &name, const QString &level = QStringLiteral("TC"), bool archived = false)
    {
        return db().insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                         {QStringLiteral("level"), level},
                                                         {QStringLiteral("school_year_id"), year()},
                                                         {QStringLiteral("is_archived"), archived ? 1 : 0}});
    }
    qint64 addStudent(qint64 classId, const QString &name, const QVariant &numero = {},
                      const QVariant &gender = {}, const QVariant &massar = {})
    {
        return db().insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), classId},
                                                       {QStringLiteral("name"), name},
                                                       {QStringLiteral("numero"), numero},
                                                       {QStringLiteral("gender"), gender},
                                                       {QStringLiteral("massar_code"), massar}});
    }
    // A class of n students numbered "1" to "n", named S01, S02...
    QList<qint64> addNumberedClass(qint64 classId, int n)
    {
        // The name is padded to two digits and the number is not: i = 7 gives "S07" and "7". With
        // n below 1 the list is empty.
        QList<qint64> ids;
        for (int i = 1; i <= n; ++i)
            ids.append(addStudent(classId, QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')),
                                  QString::number(i)));
        return ids;
    }
    // Without a class the cycle gets an empty classroom_id, which the tests use as a cycle shared
    // by several classes.
    qint64 addCycle(std::optional<qint64> classId, int number, int semester = 1, const QVariant &sport = {})
    {
        return db().insert(QStringLiteral("cycle"),
                           {{QStringLiteral("school_year_id"), year()},
                            {QStringLiteral("classroom_id"), classId ? QVariant(*classId) : QVariant()},
                            {QStringLiteral("cycle_number"), number},
                            {QStringLiteral("semester"), semester},
                            {QStringLiteral("sport_name"), sport}});
    }
    qint64 addSession(qint64 cycleId, int number, const QVariant &date = {})
    {
        return db().insert(QStringLiteral("session"), {{QStringLiteral("cycle_id"), cycleId},
                                                       {QStringLiteral("session_number"), number},
                                                       {QStringLiteral("date"), date}});
    }
    // The penalty is stored as given, not looked up in the level's scale.
    qint64 addAttendance(qint64 sessionId, qint64 studentId, const QString &code, double penalty = 0.0)
    {
        return db().insert(QStringLiteral("attendance"), {{QStringLiteral("session_id"), sessionId},
                                                          {QStringLiteral("student_id"), studentId},
                                                          {QStringLiteral("state_code"), code},
                                                          {QStringLiteral("penalty_applied"), penalty}});
    }
    // The numeros of a class in class order.
    QStringList numeros(qint64 classId)
    {
        // The cast makes the order numeric: "1", "2", "10" rather than "1", "10", "2". Equal
        // numbers fall back to the name.
        QStringList out;
        for (const auto &row :
             db().query(QStringLiteral("SELECT numero FROM student WHERE classroom_id = ? ORDER BY "
                                       "CAST(numero AS INTEGER), name"),
                        {classId}))
            out.append(row.value(QStringLiteral("numero")).toString());
        return out;
    }

private:
    std::unique_ptr<zoz::testkit::TempProfile> m_profile;
    QStringList m_log;
};
