/*
 * Checks how a class is split into need groups, how stored groups are picked up again, and which
 * statistics and texts are drawn from diagnostic and gym ratings. The table-driven tests write
 * their input as compact codes or small maps, which helpers turn into student records, levels and
 * profiles. For the grouping itself, the resulting groups are flattened back to text, so that
 * names, members, means and colours are compared in one go. The tests share no state: each builds
 * its own students, and the class has no fields.
 */
#include "domain/gymnastics/GymElement.h"
#include "domain/interpretation/DiagnosticReadingRules.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "testkit/TestMain.h"

#include <QTest>

#include <algorithm>

using namespace zoz;
using namespace zoz::interpretation;

namespace {

// "F3" is a girl at level 3, "M-" a boy without a level; ids count from 1 in list order.
struct Class
{
    QList<data::StudentRecord> students;
    // Keyed by student id. A "-" code leaves the id out instead of storing 0, so that a missing
    // level and a level of 0 can be tested as separate inputs.
    LevelMap levels;
};

// The last character of a code is the level and what precedes it is the gender, so "2" gives an
// empty gender with level 2. A code must have at least one character, because back() needs one.
Class makeClass(const QStringList &codes)
{
    Class c;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        data::StudentRecord s;
        s.id = i + 1;
        s.name = QStringLiteral("S%1").arg(i + 1);
        const QString code = codes[i];
        s.gender = code.left(code.size() - 1);
        if (code.back() != u'-')
            c.levels.insert(i + 1, code.back().digitValue());
        c.students.append(s);
    }
    return c;
}

// "Groupe A (Confirmé)|1,2,3|3.6|0": name, member ids, mean, palette index.
QStringList describe(const QList<NeedGroup> &groups)
{
    // Three significant digits keep the expected texts short: 10/3 is written 3.33 and 3.0 is
    // written 3. A colour outside the palette would show up as the palette's size, since find()
    // then returns end(), and the comparison would fail.
    QStringList out;
    for (const NeedGroup &g : groups) {
        QStringList ids;
        for (const data::StudentRecord &s : g.students)
            ids.append(QString::number(s.id.value_or(0)));
        const auto &palette = needGroupPalette();
        const int colour = int(std::find(palette.begin(), palette.end(), g.color) - palette.begin());
        out.append(g.name + u'|' + ids.join(u',') + u'|' + QString::number(g.meanLevel, 'g', 3) + u'|' +
                   QString::number(colour));
    }
    return out;
}

QStringList repeat(const QString &code, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(code);
    return out;
}

// Builds a row directly from its results, with no calculation, so that the statistics can be
// tested alone. The map goes from criterion id to level, where 0 stands for not rated.
StudentInterpretation row(qint64 id, const QString &letter, int level, double mean,
                          QMap<qint64, int> byCriterion = {})
{
    StudentInterpretation r;
    r.student.id = id;
    r.student.name = QStringLiteral("S%1").arg(id);
    r.profileLetter = letter;
    r.globalLevel = level;
    r.globalMean = mean;
    r.levelByCriterion = byCriterion;
    return r;
}

// Per student: family index -> N (1..3).
using Ratings = QList<QMap<QString, int>>;

// Takes the first catalogue element of the family, which is enough to give the family one rating.
// The id is empty when the family has no element, so the gym tests rely on the catalogue covering
// all five families.
QString elementOf(gymnastics::GymFamily family)
{
    for (const gymnastics::GymElement &e : gymnastics::gymElementCatalogue()) {
        if (e.family == family)
            return e.id;
    }
    return {};
}

} // namespace

// Qt Test runs the private slots and calls a slot named X_data first to fill the table for X. The
// column names and types declared there must match the QFETCH lines of the test, or the fetch
// fails at run time.
class TestNeedGroups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formNeedGroups_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("expected");

        // Already sorted from strongest to weakest, so ids follow the rank and the way ranks are
        // dealt out can be read from the expected ids.
        const QStringList eleven{"M4", "M4", "F4", "M3", "F3", "M3", "M3", "F2", "M2", "M1", "F0"};
        QTest::newRow("empty, size 0") << QStringList() << "homogeneous" << 0 << QStringList();
        QTest::newRow("empty, gender") << QStringList() << "gender" << 5 << QStringList();
        // Consecutive slices of five: levels 4, 4, 4, 3, 3 give 18/5 = 3.6, then 11/5 = 2.2, and
        // the last student stays alone. The level word in the name follows the group's mean.
        QTest::newRow("homogeneous 11 by 5")
            << eleven << "homogeneous" << 5
            << QStringList{"Groupe A (Confirmé)|1,2,3,4,5|3.6|0", "Groupe B (Moyen)|6,7,8,9,10|2.2|1",
                           "Groupe C (Débutant)|11|0|2"};
        // 11 students by 5 need 3 groups, filled back and forth: 1, 2, 3 go to A, B, C, then 4, 5,
        // 6 to C, B, A, then 7, 8, 9 to A, B, C, and 10, 11 to C, B. The size therefore only sets
        // the number of groups.
        QTest::newRow("heterogeneous 11 by 5")
            << eleven << "heterogeneous" << 5
            << QStringList{"Groupe A (Équilibré)|1,6,7|3.33|0", "Groupe B (Équilibré)|2,5,8,11|2.25|1",
                           "Groupe C (Équilibré)|3,4,9,10|2.5|2"};
        QTest::newRow("heterogeneous 3 by 20") << QStringList{"M1", "M2", "F3"} << "heterogeneous" << 20
                                               << QStringList{"Groupe A (Équilibré)|3,2,1|2|0"};
        // Each gender is sorted by level and cut on its own, boys first. Numbering restarts at 1
        // for the girls, but the palette index runs on, so Groupe F1 gets colour 3 after the three
        // groups of boys.
        QTest::newRow("gender 7 boys 4 girls by 3")
            << QStringList{"M1", "F2", "M2", "M3", "F4", "M4", "M1", "F1", "M2", "M3", "F3"} << "gender" << 3
            << QStringList{"Groupe G1 (Garçons)|6,4,10|3.33|0", "Groupe G2 (Garçons)|3,9,1|1.67|1",
                           "Groupe G3 (Garçons)|7|1|2", "Groupe F1 (Filles)|5,11,2|3|3",
                           "Groupe F2 (Filles)|8|1|4"};
        QTest::newRow("gender, empty and unknown genders are boys")
            << QStringList{"M2", "2", "X1"} << "gender" << 5
            << QStringList{"Groupe G1 (Garçons)|1,2,3|1.67|0"};
        // Student 3 comes first with level 1. The others keep the order 1, 2, 4, which shows that
        // a missing level ties with 0. The mean divides by all four members: 1/4 = 0.25.
        QTest::newRow("absent levels sort with 0 and count 0")
            << QStringList{"M-", "M0", "M1", "M-"} << "homogeneous" << 4
            << QStringList{"Groupe A (Débutant)|3,1,2,4|0.25|0"};
        QTest::newRow("size 1 behaves as 2")
            << QStringList{"M1", "M1", "M1"} << "homogeneous" << 1
            << QStringList{"Groupe A (Débutant)|1,2|1|0", "Groupe B (Débutant)|3|1|1"};
        // 21 students are needed to see the upper limit: at 25 they would fit in one group, at 20
        // the last one spills into a second.
        QTest::newRow("size 25 behaves as 20")
            << repeat("M3", 21) << "homogeneous" << 25
            << QStringList{"Groupe A (Bon)|1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20|3|0",
                           "Groupe B (Bon)|21|3|1"};
        QTest::newRow("an unknown mode text is homogeneous")
            << QStringList{"M2", "M3"} << "HOMOGENEOUS" << 5 << QStringList{"Groupe A (Bon)|2,1|2.5|0"};
        // Only student 4 moves, to the front. Students 1, 2 and 3 all have level 2 and must stay
        // in that order, so the sort has to be stable.
        QTest::newRow("equal levels keep the class order")
            << QStringList{"M2", "F2", "M2", "F3"} << "homogeneous" << 2
            << QStringList{"Groupe A (Bon)|4,1|2.5|0", "Groupe B (Moyen)|2,3|2|1"};
    }
    void formNeedGroups()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, mode);
        QFETCH(int, size);
        QFETCH(QStringList, expected);
        const Class c = makeClass(codes);
        const QList<data::StudentRecord> before = c.students;
        QCOMPARE(describe(InterpretationCalculator::formNeedGroups(c.students, mode, c.levels, size)),
                 expected);
        // Groups are built from a sorted order, and the caller's list must come out of it
        // unchanged.
        QCOMPARE(c.students, before);
    }

    void moreThan26GroupsAreNumbered()
    {
        // 53 students in pairs make 26 full groups and one of a single student, the smallest class
        // that goes past the letter Z at this group size.
        const Class c = makeClass(repeat("M1", 53));
        const QList<NeedGroup> groups =
            InterpretationCalculator::formNeedGroups(c.students, "homogeneous", c.levels, 2);
        QCOMPARE(groups.size(), 27);
        QCOMPARE(groups[25].name, QStringLiteral("Groupe Z (Débutant)"));
        QCOMPARE(groups[26].name, QStringLiteral("Groupe 27 (Débutant)"));
        // The palette wraps after 8 colours, so index 26 takes colour 26 % 8 = 2.
        QCOMPARE(groups[26].color, needGroupPalette()[2]);
        const QList<NeedGroup> mixed =
            InterpretationCalculator::formNeedGroups(c.students, "heterogeneous", c.levels, 2);
        QCOMPARE(mixed.last().name, QStringLiteral("Groupe 27 (Équilibré)"));
    }

    void majorityProfile_data()
    {
        QTest::addColumn<QStringList>("letters");
        QTest::addColumn<QString>("expected");
        // B and D both occur twice. B wins although D is first in the list, so a tie is settled by
        // the letter and not by the order of the rows.
        QTest::newRow("B and D tie") << QStringList{"D", "B", "D", "B", "A"} << "Profil B";
        QTest::newRow("a clear majority") << QStringList{"C", "D", "D"} << "Profil D";
        QTest::newRow("nothing evaluated") << QStringList{"A", "A"} << "Profil A";
        QTest::newRow("no row") << QStringList() << "Profil A";
    }
    void majorityProfile()
    {
        QFETCH(QStringList, letters);
        QFETCH(QString, expected);
        QList<StudentInterpretation> rows;
        for (const QString &l : letters)
            rows.append(row(rows.size() + 1, l, 1, 1));
        QCOMPARE(interpretation::majorityProfile(rows), expected);
    }

    void generalStatistics()
    {
        const QList<diagnostic::DiagnosticCriterion> criteria{{7, "Technique", "individual"},
                                                              {8, "Jeu", "collective"}};
        // The third student has level 0 throughout, to show which figures count such a row and
        // which leave it out.
        const QList<StudentInterpretation> rows{row(1, "D", 4, 3.5, {{7, 4}, {8, 3}}),
                                                row(2, "B", 2, 2.0, {{7, 2}, {8, 0}}),
                                                row(3, "A", 0, 0.0, {{7, 0}, {8, 0}})};
        const DiagnosticStatistics s = diagnosticStatistics(rows, criteria);
        QCOMPARE(s.evaluated, 3);
        // Index 0 holds level 1, so the students at levels 4 and 2 land at indexes 3 and 1. The
        // one at level 0 is in no slot, yet still counts in evaluated, in the class mean (5.5/3)
        // and in the base of share().
        QCOMPARE(s.countByLevel, (std::array<int, 4>{0, 1, 0, 1}));
        QCOMPARE(s.classMean, 5.5 / 3);
        QCOMPARE(s.share(1), 100.0 / 3);
        QCOMPARE(s.criteria.size(), 2);
        // Technique is (4 + 2)/2 = 3 and Jeu is 3/1 = 3; dividing by all three students would give
        // 2 and 1.
        QCOMPARE(s.criteria[0].mean, 3.0); // levels at 0 left out
        QCOMPARE(s.criteria[1].mean, 3.0);

        const DiagnosticStatistics none = diagnosticStatistics({row(1, "A", 0, 0)}, criteria);
        QCOMPARE(none.classMean, 0.0);
        QCOMPARE(none.countByLevel, (std::array<int, 4>{0, 0, 0, 0}));
        QCOMPARE(none.majority, QStringLiteral("Profil A"));
        QCOMPARE(none.criteria[0].mean, 0.0);
        // With no row there is nothing to divide by, and the share must be 0 rather than NaN.
        QCOMPARE(diagnosticStatistics({}, criteria).share(0), 0.0);
    }

    void gymFamilyStats_data()
    {
        using gymnastics::GymFamily;
        QTest::addColumn<Ratings>("ratings"); // family index -> N (1..3) per student
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("n3Rate");
        // Family indexes: 0 roulements, 1 renversements, 2 rotations, 3 attitudes, 4 force (Autres).
        QTest::newRow("nothing evaluated") << Ratings{{}, {}} << "-"
                                           << "-" << 0.0;
        // The two families share a mean of 1.00, and the one with the lower family index is named.
        QTest::newRow("rotations and attitudes tie: rotations first met")
            << Ratings{{{"3", 1}, {"2", 1}, {"0", 3}}} << "Rotations (1.00/3)"
            << "Rotations" << 0.0;
        // Autres has (1 + 2)/2 = 1.50 against 3.00 for roulements. The rate counts students, not
        // ratings: the one rated 3 and 2 reaches N3, the one rated 3 and 1 does not.
        QTest::newRow("Autres the weakest")
            << Ratings{{{"0", 3}, {"4", 1}}, {{"0", 3}, {"4", 2}}} << "Autres (1.50/3)"
            << "Autres" << 50.0;
        // Three of the four ratings are 3, yet the rate is 100 because both students reach N3. The
        // family name loses the mean and also the 2" of the label.
        QTest::newRow("attitudes' label keeps its quote")
            << Ratings{{{"3", 2}, {"0", 3}}, {{"0", 3}, {"3", 3}}} << "Attitudes 2\" (2.50/3)"
            << "Attitudes" << 100.0;
    }
    void gymFamilyStats()
    {
        using gymnastics::GymFamily;
        QFETCH(Ratings, ratings);
        QFETCH(QString, priority);
        QFETCH(QString, family);
        QFETCH(double, n3Rate);
        // The position in this array is the index used as key in the rows, so its order must stay
        // in step with the data table.
        const GymFamily families[] = {GymFamily::roulements, GymFamily::renversements, GymFamily::rotations,
                                      GymFamily::attitudes, GymFamily::force};
        QList<gymnastics::GymStudentProfile> profiles;
        for (const QMap<QString, int> &r : ratings) {
            gymnastics::GymRatings map;
            // The rows write N as 1 to 3 while MasteryLevel starts at 0, hence the shift by one.
            for (auto it = r.cbegin(); it != r.cend(); ++it)
                map.insert(elementOf(families[it.key().toInt()]), data::MasteryLevel(it.value() - 1));
            profiles.append(gymnastics::GymStudentProfile::fromRatings(profiles.size() + 1, "S", "M", map));
        }
        const GymStatistics s = interpretation::gymFamilyStats(profiles);
        QCOMPARE(s.priority, priority);
        QCOMPARE(s.priorityFamily(), family);
        QCOMPARE(s.n3Rate, n3Rate);
        QCOMPARE(s.evaluated, int(ratings.size()));
        QCOMPARE(s.families.size(), 5);
        QCOMPARE(s.families[3].label, QStringLiteral("Attitudes 2\""));
        // Applies to the first row only. Students without a rating are counted at the lowest
        // level, and they are part of evaluated too.
        if (ratings.size() == 2 && ratings[0].isEmpty())
            QCOMPARE(s.countByLevel, (std::array<int, 3>{2, 0, 0}));
    }

    // Stored groups: "Name=1,2;Other=3" sets each listed student's group field.
    void prepareNeedGroups_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("groupFields"); // one per student, "" for none
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("names");

        // A field holding only a space counts as no group, so new groups are formed with the mode
        // and size passed in. The levels 1, 2 and 3 average 2, hence Moyen.
        QTest::newRow("no stored group: the screen's mode and size")
            << QStringList{"M1", "F2", "M3"} << QStringList{"", " ", ""} << false << "homogeneous" << 5
            << QStringList{"Groupe A (Moyen)"};
        // The spaces around the stored name are trimmed, and the groups come back sorted by name,
        // not in the order of the students. The size is derived: 3 students in 2 groups is 1.5,
        // rounded to 2.
        QTest::newRow("gender by names")
            << QStringList{"M1", "F2", "M3"}
            << QStringList{"Groupe G1 (Garçons)", " Groupe F1 (Filles) ", "Groupe G1 (Garçons)"} << true
            << "gender" << 2 << QStringList{"Groupe F1 (Filles)", "Groupe G1 (Garçons)"};
        // These names say nothing about gender, so the mode is recognised from each group having
        // members of one gender. The lower-case m3 must count as a boy here.
        QTest::newRow("gender by members")
            << QStringList{"M1", "F2", "m3", "F1"} << QStringList{"B", "A", "B", "A"} << true << "gender" << 2
            << QStringList{"A", "B"};
        QTest::newRow("a single stored group of girls is not split by gender")
            << QStringList{"F1", "F2"} << QStringList{"Groupe A", "Groupe A"} << true << "homogeneous" << 2
            << QStringList{"Groupe A"};
        // G10 sorts before G2 because the character 1 comes before 2; the numbers in the names are
        // not compared as numbers.
        QTest::newRow("mixed groups keep the mode; names in code unit order")
            << QStringList{"M1", "F2", "M3", "F4"} << QStringList{"G10", "G2", "G2", "G10"} << true
            << "homogeneous" << 2 << QStringList{"G10", "G2"};
    }
    void prepareNeedGroups()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, groupFields);
        QFETCH(bool, stored);
        QFETCH(QString, mode);
        QFETCH(int, size);
        QFETCH(QStringList, names);
        Class c = makeClass(codes);
        QList<StudentInterpretation> rows;
        for (qsizetype i = 0; i < c.students.size(); ++i) {
            // An empty text leaves the field as the record was created, so the row stands for a
            // student who never had a group.
            if (!groupFields[i].isEmpty())
                c.students[i].groupe = groupFields[i];
            // The student is copied into the row after its group has been set, so the list and the
            // rows agree on it.
            StudentInterpretation r;
            r.student = c.students[i];
            r.globalLevel = c.levels.value(i + 1);
            rows.append(r);
        }
        // The screen's values are the same for all rows, so a different mode or size in the result
        // must come from the stored groups.
        const NeedGroupSetup setup = interpretation::prepareNeedGroups(c.students, rows, "homogeneous", 5);
        QCOMPARE(setup.showingStored, stored);
        QCOMPARE(setup.mode, mode);
        QCOMPARE(setup.size, size);
        QStringList got;
        for (const NeedGroup &g : setup.groups)
            got.append(g.name);
        QCOMPARE(got, names);
        for (qsizetype m = 0; m < setup.groups.size(); ++m)
            QCOMPARE(setup.groups[m].color, needGroupPalette()[size_t(m % 8)]);
    }

    void storedGroupSize_data()
    {
        QTest::addColumn<int>("students");
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("expected");
        // The mean size is rounded first and then held between 2 and 12: 25/4 = 6.25 gives 6,
        // while 12.5 becomes 13 and is cut to 12.
        QTest::newRow("25 in 4") << 25 << 4 << 6;
        QTest::newRow("25 in 2: 12.5 rounds up, held at 12") << 25 << 2 << 12;
        QTest::newRow("25 in 20: 1.25 held at 2") << 25 << 20 << 2;
        QTest::newRow("26 in 3") << 26 << 3 << 9;
        QTest::newRow("5 in 2: a half rounds away from zero") << 5 << 2 << 3;
    }
    void storedGroupSize()
    {
        QFETCH(int, students);
        QFETCH(int, groups);
        QFETCH(int, expected);
        QCOMPARE(interpretation::storedGroupSize(students, groups), expected);
    }

    void needGroupRowsCarryIndexNameAndArgb()
    {
        const Class c = makeClass({"M3", "F3", "M1"});
        const QList<NeedGroup> groups{InterpretationCalculator::makeNeedGroup(
                                          "Groupe A (Bon)", c.students.mid(0, 2), 0xFF40C057, c.levels),
                                      InterpretationCalculator::makeNeedGroup(
                                          "Groupe B (Débutant)", c.students.mid(2), 0xFF228BE6, c.levels)};
        const QList<data::CustomGroupMember> rows = needGroupRows(groups);
        QCOMPARE(rows.size(), 3);
        // Rows follow the groups and then their members, so the second row is the second member of
        // the first group.
        QCOMPARE(rows[1].studentId, 2);
        QCOMPARE(rows[1].groupIndex, 0);
        QCOMPARE(rows[1].groupName, QStringLiteral("Groupe A (Bon)"));
        // The value is above the range of a signed 32-bit int and would turn negative there, so
        // the colour is compared as a 64-bit number.
        QCOMPARE(rows[1].groupColorValue, qint64(0xFF40C057));
        QCOMPARE(rows[2].groupIndex, 1);
        QCOMPARE(needGroupSavedText(groups),
                 QStringLiteral("✅ 2 groupes enregistrés avec succès pour 3 élèves !"));
    }

    void sheetTexts()
    {
        const QList<diagnostic::DiagnosticCriterion> criteria{{1, "Passe", "individual"},
                                                              {2, "Tir", "individual"},
                                                              {3, "Dribble", "individual"},
                                                              {4, "Jeu", "collective"}};
        // Levels 4 and 3 count as strengths and level 2 as a priority. Dribble is at 0, not rated,
        // and must appear in neither list; the labels keep the order of the criteria.
        const StudentInterpretation r = row(1, "C", 3, 3.0, {{1, 4}, {2, 2}, {3, 0}, {4, 3}});
        QCOMPARE(strengthLabels(r, criteria), (QStringList{"Passe", "Jeu"}));
        QCOMPARE(priorityLabels(r, criteria), QStringList{"Tir"});
        QCOMPARE(diagnosticLevelLabel(0), QStringLiteral("Non Évalué"));
        QCOMPARE(diagnosticLevelLabel(4), QStringLiteral("Niveau 4 · Expert / Confirmé"));
        // Only the beginning is checked, so the rest of the advice can be reworded without
        // touching this test.
        QVERIFY(diagnosticRecommendation(0).startsWith(QStringLiteral("Compléter les critères")));
        QCOMPARE(levelLabel(0), QStringLiteral("-"));
        QCOMPARE(levelLabel(3), QStringLiteral("N3"));
    }
};

// Q_OBJECT is used in a .cpp file, so the moc file has to be included below, after the class is
// fully defined.
ZOZ_TEST_CLASS(TestNeedGroups)
#include "tst_NeedGroups.moc"
