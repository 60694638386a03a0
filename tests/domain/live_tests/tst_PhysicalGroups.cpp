/*
 * Pins how student profiles become groups and how those groups are edited, stored, restored and
 * labelled. Small builders make profiles with known ids, scores and colours, and describe()
 * flattens a group list into one line, so a whole formation can be compared as text. The formation
 * and quartile slots go from ranked profiles to groups, while the persistence slot goes from
 * groups to rows and back. The edit slot changes one list step by step, so its checks depend on
 * the calls before them. Other slots cover figures, colours, search and weights.
 */
#include "domain/live_tests/BibGroups.h"
#include "domain/live_tests/GroupAnalysis.h"
#include "domain/live_tests/GroupEdits.h"
#include "domain/live_tests/PhysicalGroupFormation.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::livetests;
using zoz::data::CustomGroupMember;
namespace data = zoz::data;

namespace {

// Makes a measured profile: with level 2, the entry in results is what keeps a score of 2.5 from
// reading as a placeholder. The default name pads the id to two digits, so Élève 02 sorts before
// Élève 10 when names break a tie.
PhysicalProfile profile(qint64 id, double score, const QString &gender = QStringLiteral("M"),
                        const QString &name = {})
{
    PhysicalProfile p;
    p.student.id = id;
    p.student.name = name.isEmpty() ? QStringLiteral("Élève %1").arg(id, 2, 10, QChar(u'0')) : name;
    p.student.gender = gender;
    p.compositeScore = score;
    p.compositeLevel = 2;
    p.results.insert(QStringLiteral("FOR_X"), 1);
    return p;
}

// n profiles ranked 1 (best) to n: id i has score 4 - i / 100.
QList<PhysicalProfile> ranked(int boys, int girls = 0)
{
    QList<PhysicalProfile> out;
    // One counter runs over both genders, so the boys take the better ranks: with 5 boys and 6
    // girls, ids 1 to 5 are boys and 6 to 11 are girls.
    for (int i = 1; i <= boys + girls; ++i)
        out.append(profile(i, 4.0 - i / 100.0, i <= boys ? QStringLiteral("M") : QStringLiteral("F")));
    return out;
}

// The low byte of a colour is its position in the list, which lets describe() print it as a small
// number and shows when a colour is used again.
QList<quint32> colours(int n)
{
    QList<quint32> out;
    for (int i = 0; i < n; ++i)
        out.append(0xFF000000 + quint32(i));
    return out;
}

// "Groupe B#1c1:4,5,6" reads as index 1, colour 1 and students 4, 5 and 6 in that order. Only the
// low byte of the colour is written, so colours that share it look alike here. An empty list gives
// an empty text.
QString describe(const QList<PhysicalGroup> &groups)
{
    QStringList parts;
    for (const PhysicalGroup &g : groups) {
        QStringList ids;
        for (const PhysicalProfile &m : g.members)
            ids.append(QString::number(m.student.id));
        parts.append(
            QStringLiteral("%1#%2c%3:%4").arg(g.name).arg(g.index).arg(g.colour & 0xFF).arg(ids.join(u',')));
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

class TestPhysicalGroups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row holds the mode, the requested number of groups, the number of colours, then boys and
    // girls. Where a count does not divide evenly, the first groups take the extra students: 10
    // into 4 gives 3, 3, 2, 2.
    void formation_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("colourCount");
        QTest::addColumn<int>("boys");
        QTest::addColumn<int>("girls");
        QTest::addColumn<QString>("expected");
        const int mixed = int(GroupingMode::homogeneousMixed);
        const int gender = int(GroupingMode::homogeneousByGender);
        const int balanced = int(GroupingMode::heterogeneousBalanced);
        QTest::newRow("mixed 10 into 4") << mixed << 4 << 4 << 10 << 0
                                         << "Groupe A#0c0:1,2,3 | Groupe B#1c1:4,5,6 | Groupe C#2c2:7,8 | "
                                            "Groupe D#3c3:9,10";
        // Balanced teams are dealt back and forth: 1, 2, 3 go to A, B, C, then 4, 5, 6 to C, B, A,
        // and 7 opens the next pass at A.
        QTest::newRow("balanced 7 into 3")
            << balanced << 3 << 3 << 7 << 0
            << "Équipe Équilibrée A#0c0:1,6,7 | Équipe Équilibrée B#1c1:2,5 | Équipe Équilibrée C#2c2:3,4";
        // The requested groups are shared between the genders, then each side is cut by rank on
        // its own. Letters and indexes run on from boys to girls, so the first group of girls is C
        // here, not A.
        QTest::newRow("by gender 4, 5 boys 6 girls")
            << gender << 4 << 4 << 5 << 6
            << "Groupe Garçons A#0c0:1,2,3 | Groupe Garçons B#1c1:4,5 | Groupe Filles C#2c2:6,7,8 | "
               "Groupe Filles D#3c3:9,10,11";
        QTest::newRow("by gender 2, one group a side")
            << gender << 2 << 2 << 5 << 6
            << "Groupe Garçons A#0c0:1,2,3,4,5 | Groupe Filles B#1c1:6,7,8,9,10,11";
        QTest::newRow("by gender 3, boys take the odd one")
            << gender << 3 << 3 << 5 << 6
            << "Groupe Garçons A#0c0:1,2,3 | Groupe Garçons B#1c1:4,5 | Groupe Filles C#2c2:6,7,8,9,10,11";
        // With an odd count the boys get three groups and the girls two, so 5 boys split into 2,
        // 2, 1 and 6 girls into 3, 3.
        QTest::newRow("by gender 5") << gender << 5 << 5 << 5 << 6
                                     << "Groupe Garçons A#0c0:1,2 | Groupe Garçons B#1c1:3,4 | "
                                        "Groupe Garçons C#2c2:5 | Groupe Filles D#3c3:6,7,8 | "
                                        "Groupe Filles E#4c4:9,10,11";
        // Half of 8 is four groups a side, but two boys can fill only two. The spare ones are not
        // passed on to the girls, who stay at four groups of 2, 2, 1, 1.
        QTest::newRow("by gender 8, two boys only")
            << gender << 8 << 8 << 2 << 6
            << "Groupe Garçons A#0c0:1 | Groupe Garçons B#1c1:2 | Groupe Filles C#2c2:3,4 | "
               "Groupe Filles D#3c3:5,6 | Groupe Filles E#4c4:7 | Groupe Filles F#5c5:8";
        // A missing gender does not free its share: of the 4 requested groups, the boys still get
        // two.
        QTest::newRow("by gender without girls")
            << gender << 4 << 4 << 3 << 0 << "Groupe Garçons A#0c0:1,2 | Groupe Garçons B#1c1:3";
        QTest::newRow("by gender without boys")
            << gender << 4 << 4 << 0 << 2 << "Groupe Filles A#0c0:1 | Groupe Filles B#1c1:2";
        QTest::newRow("one profile") << mixed << 4 << 4 << 1 << 0 << "Groupe A#0c0:1";
        QTest::newRow("one profile balanced") << balanced << 4 << 4 << 1 << 0 << "Équipe Équilibrée A#0c0:1";
        QTest::newRow("one girl among boys") << gender << 4 << 4 << 3 << 1
                                             << "Groupe Garçons A#0c0:1,2 | Groupe Garçons B#1c1:3 | "
                                                "Groupe Filles C#2c2:4";
        QTest::newRow("requested 1 mixed") << mixed << 1 << 1 << 4 << 0 << "Groupe A#0c0:1,2,3,4";
        QTest::newRow("requested 1 balanced")
            << balanced << 1 << 1 << 3 << 0 << "Équipe Équilibrée A#0c0:1,2,3";
        // One requested group still gives one a side when both genders are present. With a single
        // colour, the second group wraps round to colour 0 while its index goes on to 1.
        QTest::newRow("requested 1 by gender")
            << gender << 1 << 1 << 2 << 2 << "Groupe Garçons A#0c0:1,2 | Groupe Filles B#1c0:3,4";
        QTest::newRow("more groups than profiles")
            << mixed << 8 << 8 << 3 << 0 << "Groupe A#0c0:1 | Groupe B#1c1:2 | Groupe C#2c2:3";
        QTest::newRow("no profile") << mixed << 4 << 4 << 0 << 0 << "";
        // A count of zero returns no group even though there are students to place, just as an
        // empty class does.
        QTest::newRow("count 0") << balanced << 0 << 1 << 4 << 0 << "";
    }
    void formation()
    {
        QFETCH(int, mode);
        QFETCH(int, requested);
        QFETCH(int, colourCount);
        QFETCH(int, boys);
        QFETCH(int, girls);
        QFETCH(QString, expected);
        QList<PhysicalProfile> input = ranked(boys, girls);
        std::reverse(input.begin(), input.end()); // each formation sorts its own copy
        const QList<PhysicalProfile> before = input;
        const QList<PhysicalGroup> groups = formPhysicalGroups(
            QStringLiteral("COMPOSITE"), colours(colourCount), GroupingMode(mode), requested, input);
        QCOMPARE(describe(groups), expected);
        for (const PhysicalGroup &g : groups)
            QVERIFY(!g.members.isEmpty());
        // The size and the first student show that forming groups left the caller's list as it
        // was, still with the weakest in front.
        QCOMPARE(input.size(), before.size());
        if (!input.isEmpty())
            QCOMPARE(input.first().student.id, before.first().student.id);
    }

    // Orders run from the highest value down. VMA: 12.5, 9, then 3.5 from the Endurance score.
    // FORCE: 3.2, then level 2, then 1. TAILLE: 170, 150, 140. IMC: 25, 20, then 0 for the missing
    // one.
    void criterion_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("order");
        QTest::newRow("VMA, endurance score below") << "VMA"
                                                    << "2,3,1";
        QTest::newRow("FORCE score then level then 1") << "FORCE"
                                                       << "1,2,3";
        QTest::newRow("TAILLE missing last") << "TAILLE"
                                             << "3,1,2";
        QTest::newRow("IMC") << "IMC"
                             << "2,1,3";
        // An unknown key is not an error: the composite scores 3, 2 and 1 decide the order.
        QTest::newRow("unknown reads composite") << "XYZ"
                                                 << "3,2,1";
    }
    void criterion()
    {
        QFETCH(QString, criterion);
        QFETCH(QString, order);
        // The three students differ in what they lack, which brings out the fallbacks: a has no
        // vma, b has a Force level without a score, and c has neither Force nor bmi.
        PhysicalProfile a = profile(1, 1.0, QStringLiteral("M"), QStringLiteral("Alaoui"));
        a.qualityScores.insert(QStringLiteral("Endurance"), 3.5);
        a.qualityScores.insert(QStringLiteral("Force"), 3.2);
        a.height = 150;
        a.bmi = 20;
        PhysicalProfile b = profile(2, 2.0, QStringLiteral("M"), QStringLiteral("Bennani"));
        b.vma = 12.5;
        b.qualityLevels.insert(QStringLiteral("Force"), 2);
        b.height = 140;
        b.bmi = 25;
        PhysicalProfile c = profile(3, 3.0, QStringLiteral("M"), QStringLiteral("Chraibi"));
        c.vma = 9;
        c.height = 170; // no bmi, no force: value 1 then 0
        const QList<PhysicalProfile> sorted = sortedByCriterion({c, a, b}, criterion);
        QStringList ids;
        for (const PhysicalProfile &p : sorted)
            ids.append(QString::number(p.student.id));
        QCOMPARE(ids.join(u','), order);
    }

    // Values sort downwards but names upwards. Student 1 comes first in the input, so his second
    // place shows that the name, not the input order, settles the tie.
    void equalValuesByName()
    {
        const QList<PhysicalProfile> sorted =
            sortedByCriterion({profile(1, 2.0, QStringLiteral("M"), QStringLiteral("Bennani")),
                               profile(2, 2.0, QStringLiteral("M"), QStringLiteral("Alaoui"))},
                              QStringLiteral("COMPOSITE"));
        QCOMPARE(sorted.first().student.name, QStringLiteral("Alaoui"));
        PhysicalProfile noHeight = profile(3, 2.0);
        // A missing height reads as 0.0, which places such a student behind the measured ones in a
        // descending sort.
        QCOMPARE(physicalCriterionValue(noHeight, QStringLiteral("TAILLE")), 0.0);
    }

    // Case does not matter, and both the letter and the full word count as a girl. The other texts
    // tried here, the empty one included, fall on the boys' side, so a student without a gender
    // still gets a group.
    void genderRule_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<bool>("girl");
        QTest::newRow("f") << "f" << true;
        QTest::newRow("F") << "F" << true;
        QTest::newRow("fille") << "fille" << true;
        QTest::newRow("FILLE") << "FILLE" << true;
        QTest::newRow("G") << "G" << false;
        QTest::newRow("M") << "M" << false;
        QTest::newRow("empty") << "" << false;
    }
    void genderRule()
    {
        QFETCH(QString, gender);
        QFETCH(bool, girl);
        PhysicalProfile p = profile(1, 2.0, gender);
        p.vma = 10;
        const QList<PhysicalGroup> groups = formPhysicalGroups(QStringLiteral("COMPOSITE"), colours(4),
                                                               GroupingMode::homogeneousByGender, 4, {p});
        // Four groups are requested for one student, so a single one comes back and its name tells
        // which side took him. vmaFigures has to split by the same rule, and the side without
        // students has a mean of 0.
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.first().name.startsWith(QStringLiteral("Groupe Filles")), girl);
        const VmaFigures vma = vmaFigures({p});
        QCOMPARE(vma.girlsMean, girl ? 10.0 : 0.0);
        QCOMPARE(vma.boysMean, girl ? 0.0 : 10.0);
    }

    // The sizes match putting rank i, counted from 0, into quarter 4i / n rounded down. For n =
    // 10, ranks 0 to 2 give 0, ranks 3 and 4 give 1, ranks 5 to 7 give 2, and 8 and 9 give 3:
    // sizes 3, 2, 3, 2.
    void quartiles_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("1") << 1 << QList<int>{1, 0, 0, 0};
        QTest::newRow("2") << 2 << QList<int>{1, 0, 1, 0};
        QTest::newRow("5") << 5 << QList<int>{2, 1, 1, 1};
        QTest::newRow("10") << 10 << QList<int>{3, 2, 3, 2};
        QTest::newRow("30") << 30 << QList<int>{8, 7, 8, 7};
    }
    void quartiles()
    {
        QFETCH(int, n);
        QFETCH(QList<int>, sizes);
        const QList<PhysicalGroup> groups = formQuartileGroups(ranked(n));
        // Four groups come back even when some are empty, as with n = 1, whereas
        // formPhysicalGroups leaves empty ones out. Only an empty input gives no group at all.
        QCOMPARE(groups.size(), 4);
        QList<int> got;
        for (const PhysicalGroup &g : groups)
            got.append(int(g.members.size()));
        QCOMPARE(got, sizes);
        QCOMPARE(groups.at(0).name, QStringLiteral("Groupe Faible (Q1)"));
        QCOMPARE(groups.at(3).name, QStringLiteral("Groupe Confirmé (Q4)"));
        QCOMPARE(groups.at(0).colour, 0xFFE53935u);
        QCOMPARE(groups.at(2).colour, 0xFF1E88E5u);
        // Lowest score first: the weakest student is ranked last.
        QCOMPARE(groups.at(0).members.first().student.id, qint64(n));
        QVERIFY(formQuartileGroups({}).isEmpty());
    }

    // Without profiles the students are dealt out in turn. The exempted one takes no turn, so 1,
    // 3, 4 and 5 open the four groups and 6 comes back to the first.
    void fallbackGroups()
    {
        QList<Student> students;
        for (int i = 1; i <= 6; ++i) {
            Student s;
            s.id = i;
            s.isExempted = i == 2;
            students.append(s);
        }
        const QList<PhysicalGroup> groups = buildGroupsFromProfiles({}, students);
        QCOMPARE(groups.size(), 4);
        QCOMPARE(groups.at(0).name, QStringLiteral("Groupe 1 (Rouge)"));
        QCOMPARE(groups.at(3).name, QStringLiteral("Groupe 4 (Jaune)"));
        QCOMPARE(bibColorName(groups.at(0).colour), QStringLiteral("Bleu Roi"));
        QCOMPARE(bibColorName(groups.at(3).colour), QStringLiteral("Rouge Corail"));
        QCOMPARE(groups.at(0).members.size(), 2); // students 1 and 6: the exempted 2 is skipped
        QCOMPARE(groups.at(0).members.at(1).student.id, qint64(6));
        QVERIFY(isPlaceholderProfile(groups.at(0).members.first()));
    }

    // The quarter in the label follows the score, while the colour of a measured profile follows
    // the level: at level 2, scores 2.5 and 1.6 share 0xFFFB8C00 but read Q2 and Q1. The score is
    // written with one decimal, so 2.96 shows as 3.0.
    void labels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("score");
        QTest::addColumn<bool>("measured");
        QTest::addColumn<QString>("label");
        QTest::addColumn<quint32>("colour");
        QTest::newRow("placeholder") << 2 << 2.5 << false << "Groupe de niveau : Non évalué" << 0xFF33404Du;
        QTest::newRow("measured 2.5 level 2")
            << 2 << 2.5 << true << "Groupe physiologique : Q2 (Moyen) · Score: 2.5" << 0xFFFB8C00u;
        QTest::newRow("level 2 score 1.6")
            << 2 << 1.6 << true << "Groupe physiologique : Q1 (Faible) · Score: 1.6" << 0xFFFB8C00u;
        QTest::newRow("level 3 score 3.3")
            << 3 << 3.3 << true << "Groupe physiologique : Q3 (Bon) · Score: 3.3" << 0xFF1E88E5u;
        QTest::newRow("level 3 score 2.96")
            << 3 << 2.96 << true << "Groupe physiologique : Q3 (Bon) · Score: 3.0" << 0xFF1E88E5u;
        QTest::newRow("level 4") << 4 << 3.6 << true << "Groupe physiologique : Q4 (Confirmé) · Score: 3.6"
                                 << 0xFF43A047u;
        // Having no result is enough for the neutral colour but not for the "Non évalué" label:
        // level 1 with score 1.0 differs from the placeholder's level 2 with 2.5, so a quarter is
        // still named.
        QTest::newRow("no result, level 1")
            << 1 << 1.0 << false << "Groupe physiologique : Q1 (Faible) · Score: 1.0" << 0xFF33404Du;
    }
    void labels()
    {
        QFETCH(int, level);
        QFETCH(double, score);
        QFETCH(bool, measured);
        QFETCH(QString, label);
        QFETCH(quint32, colour);
        PhysicalProfile p;
        p.compositeLevel = level;
        p.compositeScore = score;
        if (measured)
            p.results.insert(QStringLiteral("FOR_X"), 3);
        QCOMPARE(profileGroupLabel(p), label);
        QCOMPARE(profileGroupColor(p), colour);
        // An absent profile reads "Groupe physiologique", where a placeholder reads "Groupe de
        // niveau"; the two texts must stay distinct.
        QCOMPARE(profileGroupLabel(std::nullopt), QStringLiteral("Groupe physiologique : Non évalué"));
        QCOMPARE(profileGroupColor(std::nullopt), 0xFF33404Du);
    }

    void palette()
    {
        QCOMPARE(physicalGroupPalette().size(), 26);
        QCOMPARE(bibColorName(0xFF0F172A), QStringLiteral("Noir"));
        // Names go by exact value: pure black is not the palette's Noir, 0xFF0F172A, and so counts
        // as a custom colour.
        QCOMPARE(bibColorName(0xFF000000), QStringLiteral("Couleur personnalisée"));
        QCOMPARE(bibColorName(0xFF7E57C2), QStringLiteral("Lavande Intense"));
        QCOMPARE(paletteColour(4), 0xFF8E24AAu);
        // The palette wraps round: 30 modulo its 26 entries is 4.
        QCOMPARE(paletteColour(30), 0xFF8E24AAu);
        PhysicalGroup g{3, QStringLiteral("A"), 1, {profile(1, 2)}};
        const PhysicalGroup renamed = copyWith(g, QStringLiteral("B"));
        QCOMPARE(renamed.index, 3);
        QCOMPARE(renamed.name, QStringLiteral("B"));
        QCOMPARE(renamed.colour, 1u);
        QCOMPARE(renamed.members.size(), 1);
        // An absent argument keeps the field, but an empty member list is a value of its own and
        // clears the members.
        QVERIFY(copyWith(g, std::nullopt, 7u, QList<PhysicalProfile>{}).members.isEmpty());
    }

    // A group is known by its index, not by its place in the list: 5 and 7 come back as 5 and 7,
    // gap included. A row stands for one member, so group 2, which has none, leaves nothing to
    // restore.
    void persistenceRoundTrip()
    {
        const PhysicalProfile a = profile(1, 3.1);
        const PhysicalProfile b = profile(2, 1.4, QStringLiteral("F"));
        const QList<PhysicalGroup> groups = {{5, QStringLiteral("Rouges"), 0xFFE53935, {a, b}},
                                             {2, QStringLiteral("Noirs"), 0xFF0F172A, {}},
                                             {7, QStringLiteral("Perso"), 0x80123456, {profile(3, 2.2)}}};
        const QList<CustomGroupMember> rows = groupsToRows(groups);
        QCOMPARE(rows.size(), 3); // the empty group gives no row
        QCOMPARE(rows.at(0).groupIndex, 5);
        // The stored colour is 64 bits wide, so a value with its top bit set stays positive:
        // 0x80123456 is 2148676694.
        QCOMPARE(rows.at(2).groupColorValue, qint64(0x80123456));
        // The repository reads them back by index, then id.
        QList<CustomGroupMember> saved = {rows.at(2), rows.at(0), rows.at(1)};
        // A stable sort keeps students 1 and 2 of group 5 in row order, which the check on that
        // group's second member relies on.
        std::stable_sort(saved.begin(), saved.end(),
                         [](const auto &x, const auto &y) { return x.groupIndex < y.groupIndex; });
        Student exempted;
        exempted.id = 3;
        exempted.name = QStringLiteral("Dispensé");
        exempted.isExempted = true;
        // Student 3 has no entry here, so his member has to be rebuilt from the Student record
        // alone.
        const QHash<qint64, PhysicalProfile> profiles = {{1, a}, {2, b}};
        const QList<PhysicalGroup> back =
            restoreSavedGroups(saved, {a.student, b.student, exempted}, profiles).groups;
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.at(0).index, 5);
        QCOMPARE(back.at(0).name, QStringLiteral("Rouges"));
        QCOMPARE(back.at(0).colour, 0xFFE53935u);
        QCOMPARE(back.at(0).members.at(1).student.id, qint64(2));
        QCOMPARE(back.at(1).index, 7);
        QCOMPARE(back.at(1).colour, 0x80123456u);
        // An exempted student keeps his group, without a computed profile.
        QCOMPARE(back.at(1).members.first().student.name, QStringLiteral("Dispensé"));
        QCOMPARE(profileGroupLabel(back.at(1).members.first()),
                 QStringLiteral("Groupe de niveau : Non évalué"));
    }

    // Restoring orders the groups by index even though a row of group 5 comes first. An empty
    // saved name is replaced by one built from the index plus one, so index 2 becomes Groupe 3.
    void restoreOrderAndMissing()
    {
        const auto row = [](qint64 student, qint64 index, const QString &name) {
            CustomGroupMember m;
            m.studentId = student;
            m.groupIndex = index;
            m.groupName = name;
            return m;
        };
        Student karim;
        karim.id = 44;
        karim.name = QStringLiteral("Karim");
        Student sara;
        sara.id = 45;
        sara.name = QStringLiteral("Sara");
        sara.gender = QStringLiteral("F");
        // 46 left the class; 47 alone in group 9, which goes with him.
        const RestoredGroups back =
            restoreSavedGroups({row(45, 5, QStringLiteral("Cinq")), row(44, 2, QString()),
                                row(46, 5, QStringLiteral("Cinq")), row(47, 9, QStringLiteral("Vide"))},
                               {karim, sara}, {});
        QCOMPARE(back.groups.size(), 2);
        QCOMPARE(back.groups.at(0).index, 2);
        QCOMPARE(back.groups.at(0).name, QStringLiteral("Groupe 3"));
        QCOMPARE(back.groups.at(0).members.first().student.name, QStringLiteral("Karim"));
        QCOMPARE(back.groups.at(1).index, 5);
        QCOMPARE(back.groups.at(1).members.size(), 1);
        QCOMPARE(back.groups.at(1).members.first().student.gender, QStringLiteral("F"));
        // This counts students, not groups: 46 and 47 are both missing, but only group 9
        // disappears, because 45 still holds group 5.
        QCOMPARE(back.leftOut, 2);
        // The notice has separate wording for one student and for several, and is empty when
        // nobody was left out.
        QVERIFY(leftOutNotice(2).startsWith(QStringLiteral("ℹ️ 2 élèves des groupes enregistrés")));
        QVERIFY(leftOutNotice(1).contains(QStringLiteral("il est laissé hors des groupes")));
        QVERIFY(leftOutNotice(0).isEmpty());
    }

    // stored: "-" for a class without saved groups; expected: "" when nothing is asked.
    void replaceQuestion_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // Nothing is asked in three cases: no saved groups, saved groups from the same source, and
        // saved groups whose source is an empty text.
        QTest::newRow("nothing saved") << data::kNeedGroupsSource << "-"
                                       << "";
        QTest::newRow("own groups") << data::kNeedGroupsSource << data::kNeedGroupsSource << "";
        QTest::newRow("older file") << data::kNeedGroupsSource << ""
                                    << "";
        // The title in the question is that of the stored groups about to be replaced, not that of
        // the source doing the saving.
        QTest::newRow("need over bibs")
            << data::kNeedGroupsSource << data::kBibGroupsSource << "Groupes Physiologiques & Dossards";
        QTest::newRow("need over physical")
            << data::kNeedGroupsSource << data::kPhysicalGroupsSource << "Groupes & Analyse";
        QTest::newRow("physical over need") << data::kPhysicalGroupsSource << data::kNeedGroupsSource
                                            << "Formation des Groupes (Diagnostique)";
        QTest::newRow("bibs over physical")
            << data::kBibGroupsSource << data::kPhysicalGroupsSource << "Groupes & Analyse";
    }
    void replaceQuestion()
    {
        QFETCH(QString, own);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        // The dash has to become nullopt because the empty text is a case of its own: groups
        // exist, but without a named source.
        const std::optional<QString> question =
            data::replaceGroupsQuestion(own, stored == u"-" ? std::nullopt : std::optional<QString>(stored));
        QCOMPARE(question.has_value(), !expected.isEmpty());
        if (question)
            QVERIFY2(question->contains(QStringLiteral("« ") + expected + QStringLiteral(" »")) &&
                         question->contains(QStringLiteral("« Annuler » les garde")),
                     qPrintable(*question));
    }

    void bmiBands()
    {
        QList<PhysicalProfile> ps;
        for (double bmi : {17.0, 22.0, 31.0, 25.0, 18.5}) {
            PhysicalProfile p;
            p.bmi = bmi;
            ps.append(p);
        }
        // The first three values, 17, 22 and 31, fall into three different bands, so one student
        // in three reads as 33% and band 2 stays empty.
        const BmiFigures three = bmiFigures(ps.mid(0, 3));
        QCOMPARE(three.total, 3);
        QCOMPARE(bmiBandCountText(three.bands[0], three.total), QStringLiteral("1 él. (33%)"));
        QCOMPARE(bmiBandCountText(three.bands[2], three.total), QStringLiteral("0 él. (0%)"));
        // A lower limit belongs to the band it opens: 25.0 is already in band 2 and 18.5 in band
        // 1.
        QCOMPARE(bmiBand(25.0), 2);
        QCOMPARE(bmiBand(18.5), 1);
        // A total of zero must read as 0% and not lead to a division by zero. In the same way, the
        // VMA figures below come out as 0 when no profile has a vma.
        QCOMPARE(bmiBandCountText(0, 0), QStringLiteral("0 él. (0%)"));
        const VmaFigures none = vmaFigures(ps);
        QCOMPARE(none.mean, 0.0);
        QCOMPARE(none.max, 0.0);
    }

    // A level stands in where a student has no score: Force is (3.2 + 2) / 2 = 2.6. Students
    // without either are left out of the mean, so Vitesse is 1.555 from one student, rounded to
    // 1.56, and is not halved.
    void qualityMeansMix()
    {
        PhysicalProfile a;
        a.qualityScores.insert(QStringLiteral("Force"), 3.2);
        PhysicalProfile b;
        b.qualityLevels.insert(QStringLiteral("Force"), 2);
        b.qualityScores.insert(QStringLiteral("Vitesse"), 1.555);
        const OrderedMap<double> means = qualityMeans({a, b});
        QCOMPARE(means.size(), 2);
        // Force is met first in the input, yet Vitesse leads, so the order is set by qualityMeans
        // and not by the profiles.
        QCOMPARE(means.entries().at(0).first, QStringLiteral("Vitesse"));
        QCOMPARE(means.value(QStringLiteral("Force")).value(), 2.6);
        QCOMPARE(means.value(QStringLiteral("Vitesse")).value(), 1.56);
        QVERIFY(!means.value(QStringLiteral("Souplesse")));
        // The caller gets a profile either way: one named Aucun for an empty list, and a usable
        // one for index 99 in a list of two.
        QCOMPARE(observedProfile({}, 3).student.name, QStringLiteral("Aucun"));
        QCOMPARE(observedProfile({a, b}, 99).compositeScore, a.compositeScore);
    }

    // Groups are addressed by their index field, so 7 means the second group here. The steps share
    // one list: adding or moving a call changes what the later checks see.
    void groupEdits()
    {
        QList<PhysicalGroup> groups = {{2, QStringLiteral("A"), 1, {profile(1, 2), profile(2, 2)}},
                                       {7, QStringLiteral("B"), 2, {profile(3, 2)}}};
        // The moved student joins at the end of the target, after 3, and leaves his old group.
        moveMember(groups, 1, 7);
        QCOMPARE(describe(groups), QStringLiteral("A#2c1:2 | B#7c2:3,1"));
        moveMember(groups, 3, 99); // no such group: nothing moves
        QCOMPARE(describe(groups), QStringLiteral("A#2c1:2 | B#7c2:3,1"));
        // A name of spaces only is refused, and an accepted one is stored without the spaces
        // around it.
        QVERIFY(!renameGroup(groups, 2, QStringLiteral("   ")));
        QVERIFY(renameGroup(groups, 2, QStringLiteral("  Noirs ")));
        QCOMPARE(groups.first().name, QStringLiteral("Noirs"));
        // The new index is one above 7, the highest in use, and the name adds one more, giving
        // Groupe 9. The colour is looked up with the index itself, 8.
        QCOMPARE(addGroup(groups), 8);
        QCOMPARE(groups.last().name, QStringLiteral("Groupe 9"));
        QCOMPARE(groups.last().colour, paletteColour(8));

        // Ticking a student of another group takes him out of it; the target is sorted by number.
        QList<Student> students;
        for (const char *number : {"4", "x", "2"}) {
            Student st;
            st.id = students.size() + 1;
            st.number = QString::fromLatin1(number);
            students.append(st);
        }
        const QHash<qint64, PhysicalProfile> profiles = {{1, profile(1, 3.0)}};
        // Student 3 with number 2 comes before student 1 with number 4. Id 40 is in neither the
        // students nor the profiles, yet it is kept and goes last.
        applyAssignment(groups, 8, {2, 1, 3, 40}, students, profiles, 5);
        // Taking the sections from 2 on skips the first two groups and leaves the text of the new
        // one.
        QCOMPARE(describe(groups).section(QStringLiteral(" | "), 2),
                 QStringLiteral("Groupe 9#8c42:3,2,1,40"));
        QVERIFY(groups.at(0).members.isEmpty());
        QVERIFY(groups.at(1).members.isEmpty());
        // An empty assignment is valid and clears the target group, while the group itself stays
        // in the list.
        applyAssignment(groups, 8, {}, students, profiles, 5);
        QVERIFY(groups.at(2).members.isEmpty());

        QList<PhysicalGroup> two = {{0, QStringLiteral("A"), 1, {profile(1, 2)}},
                                    {1, QStringLiteral("B"), 2, {profile(2, 2)}}};
        // Deleting a group hands its members on: student 1 joins B after 2, and B keeps index 1.
        // The second deletion is refused, because B is the only group left.
        QVERIFY(deleteGroup(two, 0));
        QCOMPARE(describe(two), QStringLiteral("B#1c2:2,1"));
        QVERIFY(!deleteGroup(two, 1));
    }

    void assignSearch_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("ids");
        QTest::newRow("all") << "ALL"
                             << ""
                             << "1,2,3";
        QTest::newRow("capitals find small letters") << "ALL"
                                                     << "SALMA"
                                                     << "2";
        QTest::newRow("small letters find a code") << "ALL"
                                                   << "j13"
                                                   << "3";
        // The search matches part of a text, so "1" finds both number 1 and number 11. Student 2,
        // with number 2 and no code, has nothing to match.
        QTest::newRow("digits in the number") << "ALL"
                                              << "1"
                                              << "1,3";
        QTest::newRow("girls: F and FILLE") << "F"
                                            << ""
                                            << "2,3";
        QTest::newRow("boys") << "M"
                              << ""
                              << "1";
    }
    void assignSearch()
    {
        QFETCH(QString, filter);
        QFETCH(QString, search);
        QFETCH(QString, ids);
        const auto make = [](qint64 id, const char *name, const char *number, const char *gender,
                             const char *code) {
            Student st;
            st.id = id;
            st.name = QString::fromUtf8(name);
            st.number = QString::fromLatin1(number);
            st.gender = QString::fromLatin1(gender);
            st.massarCode = QString::fromLatin1(code);
            return st;
        };
        Student exempted = make(4, "Salim", "4", "M", "");
        exempted.isExempted = true;
        // The exempted student would fit both the ALL and the M filter, but he appears in neither
        // result.
        const QList<Student> shown =
            visibleStudents({make(1, "Amine", "1", "M", "A100"), make(2, "Salma", "2", "F", ""),
                             make(3, "Nora", "11", "FILLE", "J130"), exempted},
                            filter, search);
        QStringList got;
        for (const Student &st : shown)
            got.append(QString::number(st.id));
        QCOMPARE(got.join(u','), ids);
    }

    // White gets black text at partial opacity, 0xDD. The fairly light 0xFFFFB300 already takes
    // white text, so the switch to dark text lies above it.
    void foreground()
    {
        QCOMPARE(foregroundOn(0xFFFFFFFF), 0xDD000000u);
        QCOMPARE(foregroundOn(0xFFFFB300), 0xFFFFFFFFu);
        QCOMPARE(foregroundOn(0xFF0F172A), 0xFFFFFFFFu);
    }

    void weights_data()
    {
        QTest::addColumn<QList<double>>("weights");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("balanced");
        QTest::newRow("defaults") << QList<double>{0.3, 0.25, 0.25, 0.2} << 100 << true;
        // Both this sum and the next are 1.05 on paper. Added as doubles in list order, this one
        // ends just below and the next just above, so changing the order of addition can flip the
        // balanced flag. The percentage is cut, not rounded, hence 104 here.
        QTest::newRow("just under 1.05") << QList<double>{0.05, 0.05, 0.25, 0.7} << 104 << true;
        QTest::newRow("just over 1.05") << QList<double>{0.8, 0.1, 0.1, 0.05} << 105 << false;
        QTest::newRow("all 0.8") << QList<double>{0.8, 0.8, 0.8, 0.8} << 320 << false;
    }
    void weights()
    {
        QFETCH(QList<double>, weights);
        QFETCH(int, percent);
        QFETCH(bool, balanced);
        QList<QualityWeight> list;
        for (double w : weights)
            list.append({QStringLiteral("Q"), w});
        const WeightSum sum = weightSum(list);
        QCOMPARE(sum.percent, percent);
        QCOMPARE(sum.balanced, balanced);
        // Rounding drops the tiny binary remainder that arithmetic on decimal fractions leaves
        // behind.
        QCOMPARE(roundedWeight(0.35000000000000003), 0.35);
    }
};

ZOZ_TEST_CLASS(TestPhysicalGroups)
#include "tst_PhysicalGroups.moc"
