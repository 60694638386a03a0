/*
 * Gives the association tests a database of their own in a temporary profile, short helpers that
 * insert rows and return their ids, and a port that counts reported saves. setUp() has to run
 * before any other helper, because they all go through the database it opens. Classes, pool
 * entries and teams are filed under the active school year, and members link a team id to a
 * student id returned earlier.
 */
#pragma once

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "platform/Log.h"
#include "testkit/TempProfile.h"

#include <QStringList>

#include <memory>

// Counts the saves reported for the cloud copy.
class RecordingMutations : public zoz::app::LocalMutationPort
{
public:
    // The count only grows, so a test with several steps compares it with the value it had before
    // the step.
    void notifyLocalMutation() override { ++count; }
    int count = 0;
};

// A fresh database in a temporary profile with the helpers the association tests build on.
class AssFixture
{
public:
    void setUp()
    {
        // The profile comes first so that the repositories reopen inside it. The wait keeps a test
        // from querying before the reopening has finished.
        m_profile = std::make_unique<zoz::testkit::TempProfile>();
        zoz::data::RepositoryHub::instance().reinitialize().waitForFinished();
    }
    void tearDown() { m_profile.reset(); }

    zoz::data::Database &db() { return *zoz::data::DatabaseHelper::instance().database(); }
    // Asked again on each call, so rows added after a change of active year go to the new one.
    qint64 year() { return zoz::data::DatabaseHelper::instance().getActiveSchoolYearId(); }
    qint64 count(const QString &sql, const QVariantList &args = {})
    {
        // Meant for queries that yield a single number, such as SELECT COUNT(*); args are bound to
        // the placeholders in sql.
        return db().scalar(sql, args).toLongLong();
    }

    qint64 addClass(const QString &name, const QString &level = QStringLiteral("TC"))
    {
        return db().insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                         {QStringLiteral("level"), level},
                                                         {QStringLiteral("school_year_id"), year()}});
    }
    qint64 addStudent(const QVariant &classId, const QString &name, const QVariant &massar = {},
                      const QVariant &birth = {})
    {
        // classId is a QVariant so that a null can be passed for a student without a class. The
        // code and the birth date are null by default, which is not the same as an empty text.
        return db().insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), classId},
                                                       {QStringLiteral("name"), name},
                                                       {QStringLiteral("gender"), QStringLiteral("M")},
                                                       {QStringLiteral("massar_code"), massar},
                                                       {QStringLiteral("birth_date"), birth}});
    }
    qint64 addPool(const QVariant &code, const QString &name, const QString &className,
                   const QVariant &birth = {})
    {
        // Pool entries carry their class as a name, not as a classroom id, and are girls of level
        // 3AC, whereas addStudent() makes boys.
        return db().insert(QStringLiteral("ass_student_pool"),
                           {{QStringLiteral("massar_code"), code},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("gender"), QStringLiteral("F")},
                            {QStringLiteral("birth_date"), birth},
                            {QStringLiteral("class_name"), className},
                            {QStringLiteral("level"), QStringLiteral("3AC")},
                            {QStringLiteral("school_year_id"), year()}});
    }
    qint64 addTeam(const QString &name, const QString &sport = QStringLiteral("Football"))
    {
        return db().insert(QStringLiteral("ass_team"), {{QStringLiteral("name"), name},
                                                        {QStringLiteral("sport"), sport},
                                                        {QStringLiteral("school_year_id"), year()}});
    }
    qint64 addMember(qint64 team, qint64 student, const QVariant &jersey = {}, bool captain = false)
    {
        // Without a jersey the number is stored as null. The captain flag is stored as 1 or 0.
        return db().insert(QStringLiteral("ass_team_member"),
                           {{QStringLiteral("team_id"), team},
                            {QStringLiteral("student_id"), student},
                            {QStringLiteral("numero_maillot"), jersey},
                            {QStringLiteral("is_captain"), captain ? 1 : 0}});
    }
    // The row count of every table of the file.
    QMap<QString, qint64> tableCounts()
    {
        // Taking this map before and after an operation and comparing the two shows which tables
        // gained or lost rows; a changed value inside a row does not show.
        QMap<QString, qint64> out;
        // SQLite's own tables are left out, since they are bookkeeping and not the application's
        // data.
        for (const auto &row : db().query(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))) {
            const QString table = row.value(QStringLiteral("name")).toString();
            // A table name cannot be bound as a parameter, so it is put into the text between
            // double quotes.
            out.insert(table, count(QStringLiteral("SELECT count(*) FROM \"") + table + u'"'));
        }
        return out;
    }

private:
    std::unique_ptr<zoz::testkit::TempProfile> m_profile;
};
