/*
 * Checks the team rules with tables of cases: decoding negative pool ids, positions for a sport,
 * jersey numbers and who wears them, and the directory that merges student records with pool rows.
 * Small helpers turn bar-separated texts into records and print the built directory back as short
 * texts, so a table row can hold both its input and its expected result. Optional results are
 * flattened to a plain value such as 0 or -1 before comparison. The cases share no state, since
 * each builds its own input.
 */
#include "domain/association/AssDirectory.h"
#include "domain/association/AssTeam.h"
#include "domain/association/TeamRules.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::association;

namespace {

// "id|class|name|code|birth", an empty field for none.
data::StudentRecord student(const QString &fields)
{
    // split() keeps empty parts, so the four bars must be there even when the last fields are
    // blank; with fewer, f[4] would be out of range.
    const QStringList f = fields.split(u'|');
    data::StudentRecord s;
    s.id = f[0].toLongLong();
    // An empty class leaves the optional unset. Converting the empty text would give class id 0
    // instead, which is not the same as having no class.
    if (!f[1].isEmpty())
        s.classroomId = f[1].toLongLong();
    s.name = f[2];
    if (!f[3].isEmpty())
        s.massarCode = f[3];
    if (!f[4].isEmpty())
        s.birthDate = f[4];
    return s;
}

// "id|class name|name|code|birth|gender", an empty field for none.
AssPoolStudent poolRow(const QString &fields)
{
    // Needs five bars, one more than student(): "15||Driss|||" splits into six fields of which
    // only the id and the name are filled.
    const QStringList f = fields.split(u'|');
    AssPoolStudent p;
    p.id = f[0].toLongLong();
    if (!f[1].isEmpty())
        p.className = f[1];
    p.name = f[2];
    if (!f[3].isEmpty())
        p.massarCode = f[3];
    if (!f[4].isEmpty())
        p.birthDate = f[4];
    if (!f[5].isEmpty())
        p.gender = f[5];
    return p;
}

// "id:class:gender" per listed student.
QStringList listed(const AssDirectory &d)
{
    // The directory's own order is kept, so comparing with the expected list checks the order of
    // students too. Gender is printed although student() never sets it, which is how the tests see
    // the "M" that buildDirectory() gives by default.
    QStringList out;
    for (const data::StudentRecord &s : d.students)
        out.append(QString::number(s.id.value_or(0)) + u':' +
                   (s.classroomId ? QString::number(*s.classroomId) : QStringLiteral("-")) + u':' +
                   s.gender.value_or(QString()));
    return out;
}

AssTeamMember wearing(qint64 id, qint64 team, qint64 studentId, std::optional<int> number)
{
    AssTeamMember m;
    m.id = id;
    m.teamId = team;
    m.studentId = studentId;
    m.jerseyNumber = number;
    return m;
}

} // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data, whose rows it then feeds to the test one at a time.
class TestTeamRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A pool id comes in two negative forms: the plain negative, and the negative shifted by a
    // further 100000. The border is -100000 itself, which still reads as pool id 100000, while
    // -100007 reads as 7. A positive id belongs to a student and decodes to nothing, written here
    // as 0.
    void poolIds_data()
    {
        QTest::addColumn<qint64>("studentId");
        QTest::addColumn<qint64>("poolId");
        QTest::newRow("screen form") << qint64(-100007) << qint64(7);
        QTest::newRow("ranking form") << qint64(-7) << qint64(7);
        QTest::newRow("ranking form of a large pool id") << qint64(-100000) << qint64(100000);
        QTest::newRow("screen form of a large pool id") << qint64(-200000) << qint64(100000);
        QTest::newRow("a student") << qint64(12) << qint64(0);
    }
    void poolIds()
    {
        QFETCH(qint64, studentId);
        QFETCH(qint64, poolId);
        QCOMPARE(decodePoolId(studentId).value_or(0), poolId);
        // The round trip is skipped for the student row, which has no pool id to encode.
        if (poolId > 0)
            QCOMPARE(decodePoolId(poolStudentId(poolId)).value_or(0), poolId);
    }

    // Sports are matched by exact spelling: "football" misses the Football list of 9 and gets the
    // general list of 5 that starts with "Joueur", just as an unknown sport does.
    void positions_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("football") << "Football"
                                  << "Gardien de but" << 9;
        QTest::newRow("basketball") << "Basketball"
                                    << "Meneur (Point Guard)" << 5;
        QTest::newRow("tennis de table") << "Tennis de table"
                                         << "Joueur Simple" << 3;
        QTest::newRow("letter case differs: general list") << "football"
                                                           << "Joueur" << 5;
        QTest::newRow("typed sport") << "Ultimate Frisbee"
                                     << "Joueur" << 5;
    }
    void positions()
    {
        QFETCH(QString, sport);
        QFETCH(QString, first);
        QFETCH(int, count);
        const QStringList list = positionsForSport(sport);
        QCOMPARE(list.first(), first);
        QCOMPARE(list.size(), count);
    }

    // Here -1 means that no number was read. Blanks around the digits are accepted, but "7.5" is
    // refused rather than cut to 7.
    void jerseyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("plain") << " 10 " << 10;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("not whole") << "7.5" << -1;
        QTest::newRow("letters") << "dix" << -1;
    }
    void jerseyText()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(parseJerseyNumber(text).value_or(-1), number);
    }

    // Assigning and editing ask the same question with different keys: the first leaves out the
    // student himself and returns the membership holding the number, the second leaves out a
    // membership id and answers yes or no. In holderOnAssign, 0 means nobody.
    void jerseyChecks_data()
    {
        QTest::addColumn<qint64>("team");
        QTest::addColumn<int>("number");
        QTest::addColumn<qint64>("student");
        QTest::addColumn<qint64>("membership");
        QTest::addColumn<qint64>("holderOnAssign");
        QTest::addColumn<bool>("takenOnEdit");
        // Team 1: membership 11 (student 101) wears 10, 12 (student 102) none; team 2: 21 wears 10.
        QTest::newRow("worn by another")
            << qint64(1) << 10 << qint64(102) << qint64(12) << qint64(11) << true;
        QTest::newRow("his own number") << qint64(1) << 10 << qint64(101) << qint64(11) << qint64(0) << false;
        QTest::newRow("free number") << qint64(1) << 7 << qint64(102) << qint64(12) << qint64(0) << false;
        QTest::newRow("worn only in another team")
            << qint64(3) << 10 << qint64(102) << qint64(31) << qint64(0) << false;
    }
    void jerseyChecks()
    {
        QFETCH(qint64, team);
        QFETCH(int, number);
        QFETCH(qint64, student);
        QFETCH(qint64, membership);
        QFETCH(qint64, holderOnAssign);
        QFETCH(bool, takenOnEdit);
        // Student 102 has two memberships, 12 without a number and 21 wearing 10 in team 2. In the
        // first case only membership 11 may be reported, because 21 is in another team.
        const QList<AssTeamMember> year{wearing(11, 1, 101, 10), wearing(12, 1, 102, std::nullopt),
                                        wearing(21, 2, 102, 10)};
        const auto holder = jerseyWornByOtherStudent(year, team, number, student);
        QCOMPARE(holder ? holder->id : 0, holderOnAssign);
        QCOMPARE(jerseyWornByOtherMembership(year, team, number, membership), takenOnEdit);
    }

    // The shownAs column reads "hidden id>shown id": "2>1" means student 2 was merged into the row
    // of student 1. An empty text means that no student was merged.
    void directory_data()
    {
        QTest::addColumn<QStringList>("students");
        QTest::addColumn<QStringList>("pool");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("shownAs");

        QTest::newRow("eight-character codes differing in case and blanks: one row")
            << QStringList{"1|1|Amine|AB123456|", "2|1|Amine B|  ab123456 |"} << QStringList{}
            << QStringList{"1:1:M"} << "2>1";
        // A code this short does not identify a person, so the differing names Amine and Badr keep
        // both rows despite the equal code and birth date.
        QTest::newRow("five-character codes: compared by name and birth date")
            << QStringList{"1|1|Amine|AB123|2010-01-01", "2|1|Badr|AB123|2010-01-01"} << QStringList{}
            << QStringList{"1:1:M", "2:1:M"} << "";
        QTest::newRow("same name and birth date in two classes: both")
            << QStringList{"1|1|Amine||2010-01-01", "2|2|Amine||2010-01-01"} << QStringList{}
            << QStringList{"1:1:M", "2:2:M"} << "";
        // Without a code the class takes part in the match, unlike the case above with classes 1
        // and 2. "amine " equals "Amine" once case and outer blanks are ignored.
        QTest::newRow("same name and birth date in one class: once")
            << QStringList{"1|1|Amine||2010-01-01", "2|1|amine ||2010-01-01"} << QStringList{}
            << QStringList{"1:1:M"} << "2>1";
        QTest::newRow("class gone: listed without a class")
            << QStringList{"1|99|Amine||"} << QStringList{} << QStringList{"1:-:M"} << "";
        // Pool id 15 is listed as -100015. Classes are numbered downwards as they first appear:
        // 3AC1 is -100, 3AC2 is -101 and the blank class -102. A missing gender becomes M, and "f"
        // becomes F.
        QTest::newRow("pool classes keyed from -100 in order of first rows, no class name under ASS")
            << QStringList{}
            << QStringList{"1|3AC1|Ali|||", "2|3AC2|Badr|||F", "3|3AC1|Chaima|||f", "15||Driss|||"}
            << QStringList{"-100001:-100:M", "-100002:-101:F", "-100003:-100:F", "-100015:-102:M"} << "";
        // Row 7 is dropped on its code alone, since its name differs. Row 8 matches Badr by name
        // and birth date, and row 9 stays because its birth date differs. Dropped pool rows leave
        // no entry in shownAs.
        QTest::newRow("pool row of a listed student's code, or of his name and birth date: skipped")
            << QStringList{"1|1|Amine|AB123456|2010-01-01", "2|1|Badr||2011-02-02"}
            << QStringList{"7|3AC1|Autre| ab123456||", "8|3AC1|BADR||2011-02-02|", "9|3AC1|Badr||2011-03-03|"}
            << QStringList{"1:1:M", "2:1:M", "-100009:-100:M"} << "";
        QTest::newRow("two pool rows of one person: the first only")
            << QStringList{} << QStringList{"4|3AC1|Ali|X1||", "5|3AC2|Ali|x1||"}
            << QStringList{"-100004:-100:M"} << "";
    }
    void directory()
    {
        QFETCH(QStringList, students);
        QFETCH(QStringList, pool);
        QFETCH(QStringList, expected);
        QFETCH(QString, shownAs);
        QList<data::StudentRecord> input;
        for (const QString &s : students)
            input.append(student(s));
        QList<AssPoolStudent> rows;
        for (const QString &p : pool)
            rows.append(poolRow(p));
        // Only classes 1 and 2 exist here, which is what makes class 99 a class that is gone.
        const QMap<qint64, QString> classes{{1, QStringLiteral("TC1")}, {2, QStringLiteral("TC2")}};

        const AssDirectory d = buildDirectory(input, classes, rows);
        QCOMPARE(listed(d), expected);
        QStringList aliases;
        for (auto it = d.shownAs.cbegin(); it != d.shownAs.cend(); ++it)
            aliases.append(QString::number(it.key()) + u'>' + QString::number(it.value()));
        QCOMPARE(aliases.join(u','), shownAs);
        // Whatever class id a listed student carries, real or made up for the pool, must have a
        // name in classNames.
        for (const data::StudentRecord &s : d.students) {
            if (s.classroomId)
                QVERIFY2(d.classNames.contains(*s.classroomId), qPrintable(s.name));
        }
    }

    // Class names from the pool are trimmed, and a blank one is shown as ASS. Their negative keys
    // share one map with the real classes, whose names must survive the merge.
    void poolClassNames()
    {
        const AssDirectory d = buildDirectory(
            {}, {{1, QStringLiteral("TC1")}},
            {poolRow(QStringLiteral("1| 3AC1 |Ali|||")), poolRow(QStringLiteral("2||Badr|||"))});
        QCOMPARE(d.classNames.value(-100), QStringLiteral("3AC1"));
        QCOMPARE(d.classNames.value(-101), QStringLiteral("ASS"));
        QCOMPARE(d.classNames.value(1), QStringLiteral("TC1"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output is included below, after the full
// class definition it depends on.
ZOZ_TEST_CLASS(TestTeamRules)
#include "tst_TeamRules.moc"
