/*
 * Exercises the team repository on a new database for each test: creating and listing teams,
 * adding members, moving the captain, turning pool rows into students, and deleting. A test
 * arranges classes, students and pool rows by direct insert, acts through repo(), then reads the
 * result back through the repository or by plain SQL. addPoolStudentToTeam is the centre of it: it
 * takes a student id or a pool id, resolves it to one student row and returns the membership id
 * that the other calls work on.
 */
#include "RepoFixture.h"

#include "data/repositories/AssTeamRepository.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::data;

class TestAssTeamRepository : public QObject
{
    Q_OBJECT

    RepoFixture f;
    // Asked from the hub at each use, so that it follows the rebuild done by init.
    std::shared_ptr<AssTeamRepository> repo() { return f.hub().assTeamRepository(); }

    // The team goes to the active year unless another is named. Its notes are passed as an empty
    // argument.
    qint64 team(const QString &name, std::optional<qint64> year = std::nullopt)
    {
        return repo()->createTeam(name, {}, year.value_or(f.year()), QStringLiteral("Football"));
    }
    // Returns the bare id of the pool row. It must be converted, by poolStudentId or by a minus
    // sign, before going to addPoolStudentToTeam, where a plain id means a student. The gender is
    // fixed to F, which poolResolution finds again on the created student.
    qint64 pool(const QVariant &code, const QString &name, const QVariant &birth = {},
                const QString &className = QStringLiteral("3AC1"),
                const QString &level = QStringLiteral("3AC"))
    {
        return f.db().insert(QStringLiteral("ass_student_pool"),
                             {{QStringLiteral("massar_code"), code},
                              {QStringLiteral("name"), name},
                              {QStringLiteral("gender"), QStringLiteral("F")},
                              {QStringLiteral("birth_date"), birth},
                              {QStringLiteral("class_name"), className},
                              {QStringLiteral("level"), level},
                              {QStringLiteral("school_year_id"), f.year()}});
    }
    // Gives the membership id, not the student id, and 0 for a team without a captain. With two
    // captains MAX would hide one of them, so tests check captains() as well.
    qint64 captainOf(qint64 teamId)
    {
        return f.count(
            QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM ass_team_member WHERE team_id = ? AND "
                           "is_captain = 1"),
            {teamId});
    }
    qint64 captains(qint64 teamId)
    {
        return f.count(
            QStringLiteral("SELECT count(*) FROM ass_team_member WHERE team_id = ? AND is_captain = 1"),
            {teamId});
    }
    // Takes the membership id that addPoolStudentToTeam returned.
    QVariant jerseyOf(qint64 membership)
    {
        return f.db().scalar(QStringLiteral("SELECT numero_maillot FROM ass_team_member WHERE id = ?"),
                             {membership});
    }

private Q_SLOTS:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // A team without members must still be listed, with 0, and a team of another year must not.
    // Zèbres is created first and expected last, so the list follows the name and not the order of
    // creation.
    void teamsWithCounts()
    {
        const qint64 c = f.addClass(QStringLiteral("TC1"));
        const qint64 zebres = team(QStringLiteral("Zèbres"));
        const qint64 aigles = team(QStringLiteral("Aigles"));
        team(QStringLiteral("Basket B"));
        for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
            repo()->addPoolStudentToTeam(false, std::nullopt, {}, f.addStudent(c, name), aigles);
        repo()->addPoolStudentToTeam(false, std::nullopt, {}, f.addStudent(c, QStringLiteral("D")), zebres);
        const qint64 otherYear = f.db().insert(
            QStringLiteral("school_year"),
            {{QStringLiteral("label"), QStringLiteral("2019-2020")}, {QStringLiteral("is_active"), 0}});
        team(QStringLiteral("Ancienne"), otherYear);

        // Name and count are joined in one string, so a single comparison covers the order, the
        // counts and the missing "Ancienne".
        QStringList listed;
        for (const association::AssTeam &t : repo()->getTeamsWithMemberCount(f.year()))
            listed.append(t.name + u'=' + QString::number(t.memberCount));
        QCOMPARE(listed, (QStringList{"Aigles=3", "Basket B=0", "Zèbres=1"}));
    }

    // Blanks around the name and the sport are cut, and notes made of blanks become an empty text,
    // not NULL.
    void createTeamTrims()
    {
        const qint64 id = repo()->createTeam(QStringLiteral("  Cadets A "), QStringLiteral("   "), f.year(),
                                             QStringLiteral(" Ultimate "));
        const Row row = f.db().query(QStringLiteral("SELECT * FROM ass_team WHERE id = ?"), {id}).first();
        QCOMPARE(row.value(QStringLiteral("name")).toString(), QStringLiteral("Cadets A"));
        QCOMPARE(row.value(QStringLiteral("sport")).toString(), QStringLiteral("Ultimate"));
        // Checked on its own because toString turns NULL into an empty string too, and the
        // comparison below would pass for both.
        QVERIFY(!row.value(QStringLiteral("notes")).isNull());
        QCOMPARE(row.value(QStringLiteral("notes")).toString(), QString());
    }

    // The two lists have different orders. The year's list runs by student name across teams, so
    // Amine of Basket comes first. The team's list puts the captain first: Yassine precedes Badr
    // although he was added later, has the higher jersey number and follows him in the alphabet.
    void membersOrder()
    {
        const qint64 c = f.addClass(QStringLiteral("TC1"));
        const qint64 t1 = team(QStringLiteral("Aigles"));
        const qint64 t2 = team(QStringLiteral("Basket"));
        repo()->addPoolStudentToTeam(false, 4, {}, f.addStudent(c, QStringLiteral("Badr")), t1);
        repo()->addPoolStudentToTeam(true, 9, QStringLiteral(" Pivot "),
                                     f.addStudent(c, QStringLiteral("Yassine")), t1);
        repo()->addPoolStudentToTeam(false, std::nullopt, {}, f.addStudent(c, QStringLiteral("Amine")), t2);

        QStringList year;
        for (const association::AssTeamMember &m : repo()->getMembersBySchoolYear(f.year()))
            year.append(m.student.name);
        QCOMPARE(year, (QStringList{"Amine", "Badr", "Yassine"}));

        const QList<association::AssTeamMember> members = repo()->getTeamMembers(t1);
        // A failed QCOMPARE leaves the test function, so the indexing below never runs on a
        // shorter list.
        QCOMPARE(members.size(), 2);
        QCOMPARE(members[0].student.name, QStringLiteral("Yassine"));
        QVERIFY(members[0].isCaptain);
        // The position was given as " Pivot " and comes back trimmed. value_or makes a missing
        // position fail the comparison instead of reading an empty optional.
        QCOMPARE(members[0].position.value_or(QString()), QStringLiteral("Pivot"));
        QCOMPARE(members[0].jerseyNumber.value_or(0), 9);
        QCOMPARE(members[0].student.classroomId.value_or(0), c);
        QCOMPARE(members[1].student.name, QStringLiteral("Badr"));
    }

    // Memberships 1 (captain) and 2 of one team, and 3 of another.
    void captainMoves_data()
    {
        // target and captainAfter count from 1 in the list of memberships. The last two rows tell
        // two refusals apart: a database error throws, while a member of the wrong team is
        // answered with false.
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("forceFailure");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("captainAfter");
        QTest::newRow("moved to another member") << 2 << false << true << 2;
        QTest::newRow("a failure keeps the old captain") << 2 << true << false << 1;
        QTest::newRow("a member of another team: nothing changes") << 3 << false << false << 1;
    }
    // Whatever the outcome, the team must end with exactly one captain, and the other team with
    // none.
    void captainMoves()
    {
        QFETCH(int, target);
        QFETCH(bool, forceFailure);
        QFETCH(bool, result);
        QFETCH(int, captainAfter);
        const qint64 c = f.addClass(QStringLiteral("TC1"));
        const qint64 t = team(QStringLiteral("Aigles"));
        const qint64 other = team(QStringLiteral("Basket"));
        const QList<qint64> m{
            repo()->addPoolStudentToTeam(true, 1, {}, f.addStudent(c, QStringLiteral("A")), t),
            repo()->addPoolStudentToTeam(false, 2, {}, f.addStudent(c, QStringLiteral("B")), t),
            repo()->addPoolStudentToTeam(false, 3, {}, f.addStudent(c, QStringLiteral("C")), other)};
        // The trigger refuses only an update that sets is_captain to 1. Taking the role from the
        // old captain would still pass, so finding him in place afterwards shows that the change
        // is undone as a whole.
        if (forceFailure)
            f.db().execute(QStringLiteral("CREATE TEMP TRIGGER refuse_captain BEFORE UPDATE OF is_captain ON "
                                          "ass_team_member WHEN NEW.is_captain = 1 BEGIN SELECT RAISE(ABORT, "
                                          "'forced'); END"));
        // Stays false when setCaptain throws, which is why the forced failure expects false as its
        // result.
        bool answered = false;
        bool threw = false;
        try {
            // With target 3 this is m[2], a member of Basket, offered as captain of Aigles.
            answered = repo()->setCaptain(m[target - 1], t);
        } catch (const std::exception &) {
            threw = true;
        }
        QCOMPARE(answered, result);
        QCOMPARE(threw, forceFailure);
        QCOMPARE(captainOf(t), m[captainAfter - 1]);
        QCOMPARE(captains(t), 1);
        QCOMPARE(captains(other), 0);
    }

    // Adding an ordinary member leaves the captain alone; adding a member as captain takes the
    // role from the previous one.
    void captainOnAdd()
    {
        const qint64 c = f.addClass(QStringLiteral("TC1"));
        const qint64 t = team(QStringLiteral("Aigles"));
        const qint64 first =
            repo()->addPoolStudentToTeam(true, {}, {}, f.addStudent(c, QStringLiteral("A")), t);
        repo()->addPoolStudentToTeam(false, {}, {}, f.addStudent(c, QStringLiteral("B")), t);
        QCOMPARE(captainOf(t), first);
        const qint64 third =
            repo()->addPoolStudentToTeam(true, {}, {}, f.addStudent(c, QStringLiteral("C")), t);
        QCOMPARE(captainOf(t), third);
        QCOMPARE(captains(t), 1);
    }

    // Student 1: "Amine Alaoui", code AB123456, class TC1. Student 2: "Sara", no code, 2010-05-01.
    void poolResolution_data()
    {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("birth");
        QTest::addColumn<bool>("rankingForm");
        QTest::addColumn<int>("expected"); // 1, 2, or 0 for a new student of "Vivier ASS"
        // " ab123456 " is compared as AB123456. The code decides alone, so the different name does
        // not matter.
        QTest::newRow("code differing in case and blanks")
            << QVariant(" ab123456 ") << "Autre nom" << QVariant() << false << 1;
        QTest::newRow("code, ranking form") << QVariant("AB123456") << "Amine" << QVariant() << true << 1;
        // Without a code the name is compared without regard to case or outer blanks, together
        // with the birth date.
        QTest::newRow("no code: same name and birth date")
            << QVariant() << " sara " << QVariant("2010-05-01") << false << 2;
        QTest::newRow("no code, ranking form") << QVariant() << "Sara" << QVariant("2010-05-01") << true << 2;
        QTest::newRow("no code: same name, other birth date")
            << QVariant() << "Sara" << QVariant("2011-05-01") << false << 0;
        // Name and birth date fit student 2, yet the unknown code must lead to a new student.
        QTest::newRow("a code that no student has: never taken by name")
            << QVariant("ZZ999999") << "Sara" << QVariant("2010-05-01") << false << 0;
        // The name fits student 1, but he has a code and the pool row has none, so they are not
        // taken for one person.
        QTest::newRow("no code, no birth date: not a coded student of that name")
            << QVariant() << "Amine Alaoui" << QVariant() << false << 0;
    }
    // Adds one pool row to two teams, each time under a different form of its id. Both memberships
    // must point to the same student, even when the first call had to create him.
    void poolResolution()
    {
        QFETCH(QVariant, code);
        QFETCH(QString, name);
        QFETCH(QVariant, birth);
        QFETCH(bool, rankingForm);
        QFETCH(int, expected);
        const qint64 c = f.addClass(QStringLiteral("TC1"));
        const QList<qint64> students{
            f.addStudent(c, QStringLiteral("Amine Alaoui"), {}, {}, QStringLiteral("AB123456")),
            f.addStudent(c, QStringLiteral("Sara"), {}, QStringLiteral("F"))};
        // addStudent has no argument for the birth date.
        f.db().execute(QStringLiteral("UPDATE student SET birth_date = '2010-05-01' WHERE id = ?"),
                       {students[1]});
        const qint64 t1 = team(QStringLiteral("Aigles"));
        const qint64 t2 = team(QStringLiteral("Basket"));
        const qint64 poolId = pool(code, name, birth);
        // Counted after the two prepared students and before the adds, so a difference can come
        // only from the resolution.
        const qint64 studentCount = f.rows(QStringLiteral("student"));

        // The ranking form is the negated row id; the other is built by poolStudentId. Each data
        // row starts with one form and uses the other for the second team.
        const qint64 asPool = rankingForm ? -poolId : association::poolStudentId(poolId);
        const qint64 m1 = repo()->addPoolStudentToTeam(false, 5, QStringLiteral("Pivot"), asPool, t1);
        // The other form of the same row is the same student.
        const qint64 m2 = repo()->addPoolStudentToTeam(
            false, 6, {}, rankingForm ? association::poolStudentId(poolId) : -poolId, t2);
        const qint64 s1 =
            f.count(QStringLiteral("SELECT student_id FROM ass_team_member WHERE id = ?"), {m1});
        const qint64 s2 =
            f.count(QStringLiteral("SELECT student_id FROM ass_team_member WHERE id = ?"), {m2});
        QCOMPARE(s1, s2);
        // The pool row is neither used up nor copied.
        QCOMPARE(f.rows(QStringLiteral("ass_student_pool")), 1);
        // The archived class is expected in all cases, even when an existing student was found and
        // nobody was put in it.
        const qint64 vivier =
            f.count(QStringLiteral("SELECT id FROM classroom WHERE name = 'Vivier ASS' AND is_archived = 1"));
        QVERIFY(vivier > 0);
        if (expected > 0) {
            QCOMPARE(s1, students[expected - 1]);
            QCOMPARE(f.rows(QStringLiteral("student")), studentCount);
            return;
        }
        // One more student after two adds: the second call found the one created by the first.
        QCOMPARE(f.rows(QStringLiteral("student")), studentCount + 1);
        const Row created = f.db().query(QStringLiteral("SELECT * FROM student WHERE id = ?"), {s1}).first();
        QCOMPARE(created.value(QStringLiteral("classroom_id")).toLongLong(), vivier);
        QCOMPARE(created.value(QStringLiteral("name")).toString(), name.trimmed());
        QCOMPARE(created.value(QStringLiteral("gender")).toString(), QStringLiteral("F"));
        // toString gives an empty text for a NULL date as well, so the comparison of nulls has to
        // come first.
        QCOMPARE(created.value(QStringLiteral("birth_date")).isNull(), birth.isNull());
        QCOMPARE(created.value(QStringLiteral("birth_date")).toString(), birth.toString());
        // The stored code is the trimmed, upper-case one. For a pool row without a code both sides
        // are empty.
        QCOMPARE(created.value(QStringLiteral("massar_code")).toString(),
                 code.toString().trimmed().toUpper());
    }

    // The class "Vivier ASS" is made once and then shared. It keeps the level and the year it had
    // at first use: the second student is of level 2BAC and joins a team of another year, yet the
    // class stays at 3AC in the active year.
    void vivierReusedAcrossYears()
    {
        const qint64 otherYear = f.db().insert(
            QStringLiteral("school_year"),
            {{QStringLiteral("label"), QStringLiteral("2030-2031")}, {QStringLiteral("is_active"), 0}});
        const qint64 t1 = team(QStringLiteral("Aigles"));
        const qint64 t2 = team(QStringLiteral("Aigles"), otherYear);
        repo()->addPoolStudentToTeam(false, {}, {}, association::poolStudentId(pool("C1", "Ali")), t1);
        repo()->addPoolStudentToTeam(false, {}, {}, -pool("C2", "Badr", {}, "2BAC1", "2BAC"), t2);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM classroom WHERE name = 'Vivier ASS'")), 1);
        // Both students sit in that one class, so the second add did not replace the first.
        QCOMPARE(
            f.count(QStringLiteral("SELECT count(*) FROM student s JOIN classroom c ON c.id = s.classroom_id "
                                   "WHERE c.name = 'Vivier ASS'")),
            2);
        const Row vivier =
            f.db().query(QStringLiteral("SELECT * FROM classroom WHERE name = 'Vivier ASS'")).first();
        QCOMPARE(vivier.value(QStringLiteral("level")).toString(), QStringLiteral("3AC"));
        QCOMPARE(vivier.value(QStringLiteral("school_year_id")).toLongLong(), f.year());
        // The colour is stored in two columns, which must agree.
        QCOMPARE(vivier.value(QStringLiteral("color")).toString(), QStringLiteral("#64748B"));
        QCOMPARE(vivier.value(QStringLiteral("color_hex")).toString(), QStringLiteral("#64748B"));
    }

    // The pool is empty, so row 42 does not exist. The call has to throw and leave nothing behind,
    // neither a new class for pool students nor a membership.
    void missingPoolRowWritesNothing()
    {
        const qint64 t = team(QStringLiteral("Aigles"));
        const qint64 classes = f.rows(QStringLiteral("classroom"));
        QVERIFY_THROWS_EXCEPTION(
            std::exception, repo()->addPoolStudentToTeam(false, {}, {}, association::poolStudentId(42), t));
        QCOMPARE(f.rows(QStringLiteral("classroom")), classes);
        QCOMPARE(f.rows(QStringLiteral("ass_team_member")), 0);
    }

    void jerseyKeptWhenNotGiven_data()
    {
        QTest::addColumn<bool>("throughAdd");
        QTest::newRow("updateMember") << false;
        QTest::newRow("adding him again") << true;
    }
    // A jersey number left out means "keep the old one", while position and captaincy are
    // overwritten. The rule is the same through updateMember and through a second add of the same
    // student.
    void jerseyKeptWhenNotGiven()
    {
        QFETCH(bool, throughAdd);
        const qint64 c = f.addClass(QStringLiteral("TC1"));
        const qint64 t = team(QStringLiteral("Aigles"));
        const qint64 s = f.addStudent(c, QStringLiteral("A"));
        const qint64 m = repo()->addPoolStudentToTeam(false, 10, QStringLiteral("Pivot"), s, t);
        // Adding a student who is already in the team updates his membership and returns its id;
        // it does not create a second one.
        if (throughAdd)
            QCOMPARE(repo()->addPoolStudentToTeam(true, std::nullopt, QStringLiteral(" Ailier "), s, t), m);
        else
            QVERIFY(repo()->updateMember(true, m, std::nullopt, QStringLiteral(" Ailier ")));
        QCOMPARE(jerseyOf(m).toInt(), 10);
        QCOMPARE(f.rows(QStringLiteral("ass_team_member")), 1);
        const association::AssTeamMember member = repo()->getTeamMembers(t).first();
        QCOMPARE(member.position.value_or(QString()), QStringLiteral("Ailier"));
        QVERIFY(member.isCaptain);
        // A number that is given does replace the old one: 10 becomes 7.
        QVERIFY(repo()->updateMember(false, m, 7, QStringLiteral("Pivot")));
        QCOMPARE(jerseyOf(m).toInt(), 7);
    }

    // Deleting a team takes its memberships with it but leaves the students, and the membership of
    // the same student in another team.
    void deletions()
    {
        const qint64 c = f.addClass(QStringLiteral("TC1"));
        const qint64 t1 = team(QStringLiteral("Aigles"));
        const qint64 t2 = team(QStringLiteral("Basket"));
        const qint64 s = f.addStudent(c, QStringLiteral("A"));
        const qint64 kept = repo()->addPoolStudentToTeam(false, {}, {}, s, t2);
        repo()->addPoolStudentToTeam(false, {}, {}, s, t1);
        repo()->addPoolStudentToTeam(false, {}, {}, f.addStudent(c, QStringLiteral("B")), t1);
        QVERIFY(repo()->deleteTeam(t1));
        // Nothing is left to delete the second time, and the answer says so with false instead of
        // an exception.
        QVERIFY(!repo()->deleteTeam(t1));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM ass_team_member WHERE team_id = ?"), {t1}), 0);
        // The remaining row is the one kept in Basket.
        QCOMPARE(f.rows(QStringLiteral("ass_team_member")), 1);
        QCOMPARE(f.rows(QStringLiteral("student")), 2);
        QVERIFY(repo()->deleteMember(kept));
        QVERIFY(!repo()->deleteMember(kept));
        QCOMPARE(f.rows(QStringLiteral("ass_team_member")), 0);
    }
};

ZOZ_TEST_CLASS(TestAssTeamRepository)
#include "tst_AssTeamRepository.moc"
