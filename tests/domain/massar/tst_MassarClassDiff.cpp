/*
 * Checks how a class list read from Massar is compared with the students already stored.
 * matchClassRows() sorts the lines into kept, transferred and new students, and puts stored
 * students of the class that no line claims in struckOff. The table in matchesRows_data() covers
 * the order of evidence: a real code first, then name and birth date, inside the class and then
 * outside it. matchesRows() spreads the three lists back over the line numbers so that each line
 * can be checked.
 */
#include "domain/massar/MassarClassDiff.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::massar;
using zoz::data::StudentRecord;

namespace {

// Two distinct classes: lines are matched against kClass, and kOther is where a transferred
// student comes from.
constexpr qint64 kClass = 10;
constexpr qint64 kOther = 20;

// Builds a stored student. Without a classroom the student belongs to no class, and the gender is
// set to F so that a default M from a line would show if it overwrote it.
StudentRecord stored(qint64 id, std::optional<qint64> classroom, const QString &name,
                     std::optional<QString> code = std::nullopt, std::optional<QString> birth = std::nullopt)
{
    StudentRecord s;
    s.id = id;
    s.classroomId = classroom;
    s.name = name;
    s.massarCode = code;
    s.birthDate = birth;
    s.numero = QString::number(id);
    s.gender = QStringLiteral("F");
    return s;
}

// Builds a line of the imported list. The number is "1" on each line, so it cannot help to tell
// lines apart, and the gender fields keep their defaults.
StudentListRow line(const QString &name, std::optional<QString> code = std::nullopt,
                    std::optional<QString> birth = std::nullopt)
{
    StudentListRow r;
    r.name = name;
    r.massarCode = code;
    r.birthDate = birth;
    r.numero = QStringLiteral("1");
    return r;
}

QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

using Stored = QList<StudentRecord>;
using Lines = QList<StudentListRow>;
using Ids = QList<qint64>;
Q_DECLARE_METATYPE(Stored)
Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(Ids)

class TestMassarClassDiff : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row's place ("K3": kept as student 3, "T5": transferred, "N": new) and its code.
    void matchesRows_data()
    {
        // "places" and "codes" are indexed by line, whereas "struckOff" lists the ids of stored
        // students in their own order.
        QTest::addColumn<Stored>("inClass");
        QTest::addColumn<Stored>("outside");
        QTest::addColumn<Lines>("rows");
        QTest::addColumn<QStringList>("places");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<Ids>("struckOff");
        const QString ali = QStringLiteral("Ali Tazi");

        // A student matched by name is used up, so the second line moves on to student 2 and does
        // not claim student 1 again.
        QTest::newRow("namesakes without codes stay two")
            << Stored{stored(1, kClass, ali), stored(2, kClass, ali)} << Stored{}
            << Lines{line(ali), line(ali)} << QStringList{"K1", "K2"} << QStringList{"", ""} << Ids{};
        QTest::newRow("one namesake left the class")
            << Stored{stored(1, kClass, ali), stored(2, kClass, ali)} << Stored{} << Lines{line(ali)}
            << QStringList{"K1"} << QStringList{""} << Ids{2};
        // Birth dates outrank the order of the list: the first line takes student 2 because both
        // dates are 2009-02-02.
        QTest::newRow("namesakes told apart by birth date")
            << Stored{stored(1, kClass, ali, {}, QStringLiteral("2008-01-01")),
                      stored(2, kClass, ali, {}, QStringLiteral("2009-02-02"))}
            << Stored{}
            << Lines{line(ali, {}, QStringLiteral("2009-02-02")), line(ali, {}, QStringLiteral("2008-01-01"))}
            << QStringList{"K2", "K1"} << QStringList{"", ""} << Ids{};
        // The names are equal once case and blanks are evened out, but two different real codes
        // rule the match out. The new code is trimmed from " J9 " to "J9".
        QTest::newRow("another code under the same name is someone else")
            << Stored{stored(1, kClass, QStringLiteral("Sara Alaoui"), QStringLiteral("J1"))} << Stored{}
            << Lines{line(QStringLiteral("sara  ALAOUI"), QStringLiteral(" J9 "))} << QStringList{"N"}
            << QStringList{"J9"} << Ids{1};
        // "null" and "-" count as having no code. The first line may then match by name, but not a
        // student who holds the real code J1, so that student is struck off.
        QTest::newRow("NULL and dash rows are no code: only the codeless namesake")
            << Stored{stored(1, kClass, QStringLiteral("Sara"), QStringLiteral("J1")),
                      stored(2, kClass, QStringLiteral("Omar"))}
            << Stored{}
            << Lines{line(QStringLiteral("Sara"), QStringLiteral("null")),
                     line(QStringLiteral("Omar"), QStringLiteral("-"))}
            << QStringList{"N", "K2"} << QStringList{"", ""} << Ids{1};
        // The marks are ignored on the stored side too. Taken as codes, the "-" of the first line
        // would pick student 1 by code. The match goes by name, and since the line has no real
        // code the stored mark stays in the result.
        QTest::newRow("dash rows are no shared code")
            << Stored{stored(1, kClass, QStringLiteral("Sara"), QStringLiteral("-")),
                      stored(2, kClass, QStringLiteral("Omar"), QStringLiteral("'-"))}
            << Stored{}
            << Lines{line(QStringLiteral("Omar"), QStringLiteral("-")),
                     line(QStringLiteral("Sara"), QStringLiteral("-"))}
            << QStringList{"K2", "K1"} << QStringList{"'-", "-"} << Ids{};
        // The codeless first line finds two namesakes, both with real codes, and becomes new. "a1"
        // matches A1 whatever its case, "A7" belongs to nobody, and student 2 is left over.
        QTest::newRow("a code names its student, never a namesake with another")
            << Stored{stored(1, kClass, ali, QStringLiteral("A1")),
                      stored(2, kClass, ali, QStringLiteral("A2"))}
            << Stored{} << Lines{line(ali), line(ali, QStringLiteral("a1")), line(ali, QStringLiteral("A7"))}
            << QStringList{"N", "K1", "N"} << QStringList{"", "a1", "A7"} << Ids{2};
        // A code, unlike a name, may claim the same student twice: both lines become K1, and no
        // second student is created.
        QTest::newRow("two rows with one code")
            << Stored{stored(1, kClass, QStringLiteral("Hind"), QStringLiteral("H1"))} << Stored{}
            << Lines{line(QStringLiteral("Hind"), QStringLiteral("H1")),
                     line(QStringLiteral("Hind K."), QStringLiteral("h1"))}
            << QStringList{"K1", "K1"} << QStringList{"H1", "h1"} << Ids{};
        // Ta marbuta, the shadda, the hamza and doubled blanks do not keep the same name apart.
        QTest::newRow("Arabic spellings")
            << Stored{stored(1, kClass, str("فاطمة الزهراء")), stored(2, kClass, str("إيمان"))} << Stored{}
            << Lines{line(str("فاطمه  الزّهراء")), line(str("ايمان"))} << QStringList{"K1", "K2"}
            << QStringList{"", ""} << Ids{};
        // The code is enough for a transfer even though the names differ.
        QTest::newRow("a code of another class of the year")
            << Stored{} << Stored{stored(5, kOther, QStringLiteral("Yassine"), QStringLiteral("Y5"))}
            << Lines{line(QStringLiteral("Yassine B."), QStringLiteral("Y5"))} << QStringList{"T5"}
            << QStringList{"Y5"} << Ids{};
        // A name alone reaches outside the class when neither side has a code. The second line has
        // the code R6, so it is not joined to the codeless student 6.
        QTest::newRow("a name outside the class, without a code")
            << Stored{}
            << Stored{stored(5, kOther, QStringLiteral("Hind")),
                      stored(6, std::nullopt, QStringLiteral("Rim"))}
            << Lines{line(QStringLiteral("Hind")), line(QStringLiteral("Rim"), QStringLiteral("R6"))}
            << QStringList{"T5", "N"} << QStringList{"", "R6"} << Ids{};
        QTest::newRow("a name outside the class with a real code is someone else")
            << Stored{} << Stored{stored(5, kOther, QStringLiteral("Hind"), QStringLiteral("H5"))}
            << Lines{line(QStringLiteral("Hind"))} << QStringList{"N"} << QStringList{""} << Ids{};
        QTest::newRow("a name outside the class born another day is someone else")
            << Stored{} << Stored{stored(5, kOther, QStringLiteral("Hind"), {}, QStringLiteral("2008-01-01"))}
            << Lines{line(QStringLiteral("Hind"), {}, QStringLiteral("2009-01-01"))} << QStringList{"N"}
            << QStringList{""} << Ids{};
        // Nothing ties the line to the stored student, so one change in the file gives both a
        // removal and a newcomer.
        QTest::newRow("a changed code and a changed name: struck off and new")
            << Stored{stored(1, kClass, QStringLiteral("Hind Alami"), QStringLiteral("H1"))} << Stored{}
            << Lines{line(QStringLiteral("Hind Kettani"), QStringLiteral("H2"))} << QStringList{"N"}
            << QStringList{"H2"} << Ids{1};
    }
    void matchesRows()
    {
        QFETCH(Stored, inClass);
        QFETCH(Stored, outside);
        QFETCH(Lines, rows);
        QFETCH(QStringList, places);
        QFETCH(QStringList, codes);
        QFETCH(Ids, struckOff);
        SchoolYearStudents year;
        year.students = outside + inClass; // the year's read holds the class's own students too
        year.classNames.insert(kOther, QStringLiteral("TC-2"));
        const MassarClassDiff diff = matchClassRows(rows, kClass, inClass, year);

        // Both lists start with one empty string per line, so a line that the diff forgot shows up
        // as "" in the comparison.
        QStringList got(rows.size());
        QStringList gotCodes(rows.size());
        const auto note = [&](const QList<MassarStudentMatch> &list, const QString &mark) {
            for (const MassarStudentMatch &m : list) {
                // The check guards the two index writes below. In a lambda a failed QVERIFY leaves
                // just the lambda; the test is still marked as failed.
                QVERIFY(m.row >= 0 && m.row < rows.size());
                got[m.row] = mark + (m.studentId ? QString::number(*m.studentId) : QString());
                gotCodes[m.row] = m.massarCode.value_or(QString());
            }
        };
        note(diff.kept, QStringLiteral("K"));
        note(diff.transferred, QStringLiteral("T"));
        note(diff.newcomers, QStringLiteral("N"));
        QCOMPARE(got, places);
        QCOMPARE(gotCodes, codes);
        Ids struck;
        for (const StudentRecord &s : diff.struckOff)
            struck.append(*s.id);
        QCOMPARE(struck, struckOff);
        for (const MassarStudentMatch &m : diff.transferred) {
            if (m.studentId == 5) {
                QCOMPARE(m.formerClassroomId, std::optional<qint64>(kOther));
                QCOMPARE(m.formerClassName, std::optional<QString>(QStringLiteral("TC-2")));
            } else {
                QCOMPARE(m.formerClassroomId, std::optional<qint64>());
                QCOMPARE(m.formerClassName, std::optional<QString>(QStringLiteral("Classe inconnue")));
            }
        }
    }

    // A row without a gender keeps the stored one; a row's empty name and birth take the stored.
    void fillsWhatTheRowLacks()
    {
        const Stored inClass{
            stored(1, kClass, QStringLiteral("Sara"), QStringLiteral("J1"), QStringLiteral("2008-05-12"))};
        // The line has no name, so the code alone finds the student. Its genderRead stays false,
        // which is why its own gender value must not replace the stored F.
        StudentListRow unsaid = line(QString(), QStringLiteral("J1"));
        StudentListRow boy = line(QStringLiteral("Sara B."), QStringLiteral("J1"));
        boy.gender = QStringLiteral("M");
        // The flag marks the gender as really present in the file; it is what lets the M replace
        // the stored F.
        boy.genderRead = true;
        // Both lines carry J1 and are kept as the same student, so a single call shows both
        // outcomes. The year is empty because no one outside the class is needed.
        const MassarClassDiff diff = matchClassRows({unsaid, boy}, kClass, inClass, {});
        QCOMPARE(diff.kept.size(), 2);
        QCOMPARE(diff.kept[0].gender, QStringLiteral("F"));
        QCOMPARE(diff.kept[0].name, QStringLiteral("Sara"));
        QCOMPARE(diff.kept[0].birthDate, std::optional<QString>(QStringLiteral("2008-05-12")));
        QCOMPARE(diff.kept[1].gender, QStringLiteral("M"));
        QVERIFY(!deletesStudents(diff));
        // An empty list leaves the stored student unclaimed and therefore struck off, which is
        // what deletesStudents() reports.
        QVERIFY(deletesStudents(matchClassRows({}, kClass, inClass, {})));
    }
};

ZOZ_TEST_CLASS(TestMassarClassDiff)
#include "tst_MassarClassDiff.moc"
