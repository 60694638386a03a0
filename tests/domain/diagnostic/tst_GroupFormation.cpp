/*
 * Checks the splitting of a class into temporary groups and the hand edits made on them
 * afterwards. Small helpers build classes with predictable ids and flatten groups into strings or
 * id lists, so that a whole result is compared in one step. Splitting is tested alone first, then
 * the opening of a GroupFormationState, which moves, size steps and deletions change in place.
 * Randomness is passed in as a function, seeded where a run must be repeatable. The later cases
 * cover groups rebuilt from saved rows or from a pupil's own field, and display texts.
 */
#include "domain/diagnostic/GroupFormation.h"
#include "testkit/TestMain.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <memory>

using namespace zoz;
using namespace zoz::diagnostic;

namespace {

RandomDraw seeded(quint32 seed)
{
    // Held by shared_ptr so that copies of the returned function advance one common sequence, and
    // so that the lambda's const call operator can still change the generator.
    auto generator = std::make_shared<QRandomGenerator>(seed);
    return [generator](qsizetype maxInclusive) {
        // bounded() excludes its upper limit, hence the + 1: a maximum of 3 asks for bounded(4)
        // and gives 0 to 3.
        return qsizetype(generator->bounded(quint64(maxInclusive) + 1));
    };
}

data::StudentRecord student(qint64 id, const QString &gender, bool exempted = false,
                            const QString &groupe = {})
{
    data::StudentRecord s;
    s.id = id;
    s.name = QStringLiteral("Élève %1").arg(id);
    s.numero = QString::number(id);
    s.gender = gender;
    s.isExempted = exempted;
    // Null and empty differ here: the default argument is null and leaves groupe untouched, while
    // "" is stored as an empty group name, which studentsOwnGroupField needs.
    if (!groupe.isNull())
        s.groupe = groupe;
    return s;
}

// Boys first (ids from 1), then girls, then exempted boys.
QList<data::StudentRecord> classOf(int boys, int girls, int exempted = 0)
{
    QList<data::StudentRecord> out;
    // The counter runs on through the three loops, so a pupil's id is his list index plus one:
    // classOf(6, 0, 1) puts the exempted boy, id 7, at index 6.
    qint64 id = 0;
    for (int i = 0; i < boys; ++i)
        out.append(student(++id, QStringLiteral("M")));
    for (int i = 0; i < girls; ++i)
        out.append(student(++id, QStringLiteral("F")));
    for (int i = 0; i < exempted; ++i)
        out.append(student(++id, QStringLiteral("M"), true));
    return out;
}

// "id|name|#colour|genders in member order".
QStringList describe(const QList<TemporaryGroup> &groups)
{
    QStringList out;
    for (const TemporaryGroup &g : groups) {
        QString genders;
        for (const data::StudentRecord &s : g.students)
            genders += s.gender.value_or(QString());
        // QColor::name() leaves out the alpha, so 0xFF1E88E5 reads as #1e88e5 and these strings
        // say nothing about opacity.
        out.append(g.id + u'|' + g.name + u'|' + QColor::fromRgba(g.color).name() + u'|' + genders);
    }
    return out;
}

// Keeps both group order and member order, so comparisons built on it also fail when a pupil is in
// the right group at the wrong place. An empty group stays visible as an empty inner list.
QList<QList<qint64>> members(const QList<TemporaryGroup> &groups)
{
    QList<QList<qint64>> out;
    for (const TemporaryGroup &g : groups)
        out.append(g.studentIds());
    return out;
}

// The id is derived from the name, which lets opening() recognise a group that was kept rather
// than generated, since generated ids look like g_0.
TemporaryGroup group(const QString &name, const QList<data::StudentRecord> &students)
{
    return {QStringLiteral("id_") + name, name, 0xFF000000, students};
}

using Members = QList<QList<qint64>>;

} // namespace

// Qt Test fills a table from each slot ending in _data and runs the slot of the same base name
// once per row.
class TestGroupFormation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QList<data::StudentRecord>>("students");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("expected");
        // Membership is random: in "random" mode only the counts of boys and girls per group are
        // fixed, so those rows list sorted genders.
        QTest::newRow("nobody") << QList<data::StudentRecord>{} << 5 << "random" << QStringList{};
        // Exempted pupils are removed before grouping, so a class made only of them gives no group
        // at all rather than an empty one.
        QTest::newRow("all exempted") << classOf(0, 0, 3) << 5 << "gender" << QStringList{};
        // Groups are filled in turn, not balanced: 7 pupils by 5 make 5 and 2, not 4 and 3.
        QTest::newRow("7 at random, size 5")
            << classOf(7, 0) << 5 << "random"
            << QStringList{"g_0|Groupe A|#1e88e5|MMMMM", "g_1|Groupe B|#43a047|MM"};
        // Each gender is cut separately and numbered from 1, but the colours run on: after two
        // groups of boys, the first group of girls takes the third colour.
        QTest::newRow("6 boys and 3 girls apart, size 4")
            << classOf(6, 3) << 4 << "gender"
            << QStringList{"g_m_1|Groupe G1 (Garçons)|#1e88e5|MMMM", "g_m_2|Groupe G2 (Garçons)|#43a047|MM",
                           "g_f_1|Groupe F1 (Filles)|#fb8c00|FFF"};
        // Without boys no boys' group is made, and the girls start at the first colour.
        QTest::newRow("no boy apart")
            << classOf(0, 3) << 2 << "gender"
            << QStringList{"g_f_1|Groupe F1 (Filles)|#1e88e5|FF", "g_f_2|Groupe F2 (Filles)|#43a047|F"};
        // Mixing alternates boy and girl until one side runs out, then cuts by size: M F M M M M
        // by 3 gives MFM and MMM.
        QTest::newRow("5 boys and 1 girl mixed, size 3")
            << classOf(5, 1) << 3 << "mixed"
            << QStringList{"g_0|Groupe A|#1e88e5|MFM", "g_1|Groupe B|#43a047|MMM"};
        // With equal numbers the alternation lasts to the end: MFMFMF cut by 4 gives MFMF and MF.
        QTest::newRow("3 boys and 3 girls mixed")
            << classOf(3, 3) << 4 << "mixed"
            << QStringList{"g_0|Groupe A|#1e88e5|MFMF", "g_1|Groupe B|#43a047|MF"};
        // A size below 2 is raised to 2, so 5 pupils make 2, 2 and 1.
        QTest::newRow("size 1 is 2") << classOf(5, 0) << 1 << "random"
                                     << QStringList{"g_0|Groupe A|#1e88e5|MM", "g_1|Groupe B|#43a047|MM",
                                                    "g_2|Groupe C|#fb8c00|M"};
        // A size above 20 is lowered to 20, leaving 5 of the 25 for the second group. The unlisted
        // mode "other" still splits, with the same plain ids and names as "random".
        QTest::newRow("size 30 is 20")
            << classOf(25, 0) << 30 << "other"
            << QStringList{"g_0|Groupe A|#1e88e5|" + QString(20, u'M'), "g_1|Groupe B|#43a047|MMMMM"};
        QTest::newRow("exempted left out")
            << classOf(0, 4, 2) << 5 << "mixed" << QStringList{"g_0|Groupe A|#1e88e5|FFFF"};
        // 54 pupils by 2 make 27 groups, one more than the alphabet has letters. The expected
        // names and colours come from the functions themselves, whose edge values
        // lastGroupsOfTheAlphabet fixes.
        QStringList many;
        for (int i = 0; i < 27; ++i)
            many.append(QStringLiteral("g_%1|%2|%3|MM")
                            .arg(i)
                            .arg(letteredGroupName(i), QColor::fromRgba(paletteColor(i)).name()));
        QTest::newRow("27 groups") << classOf(54, 0) << 2 << "random" << many;
    }

    void split()
    {
        QFETCH(QList<data::StudentRecord>, students);
        QFETCH(int, size);
        QFETCH(QString, mode);
        QFETCH(QStringList, expected);
        const QList<TemporaryGroup> groups = autoSplit(students, size, mode, seeded(7));
        QCOMPARE(describe(groups), expected);
        // The strings fix group sizes but not who is in them. The set counts distinct ids, so a
        // pupil placed twice in the stead of another would leave it smaller than the list of
        // eligible pupils.
        QSet<qint64> placed;
        for (const TemporaryGroup &g : groups) {
            for (const qint64 id : g.studentIds())
                placed.insert(id);
        }
        QCOMPARE(placed.size(), eligibleStudents(students).size());
    }

    void lastGroupsOfTheAlphabet()
    {
        // The index is zero-based: 25 is the last letter, and from there the name carries index +
        // 1, so 26 becomes 27.
        QCOMPARE(letteredGroupName(25), QStringLiteral("Groupe Z"));
        QCOMPARE(letteredGroupName(26), QStringLiteral("Groupe 27"));
        QCOMPARE(paletteColor(12), 0xFF546E7Au);
        // Index 14 is back at the colour of index 0, so more groups than colours is allowed.
        QCOMPARE(paletteColor(14), 0xFF1E88E5u);
    }

    void girls_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<bool>("girl");
        QTest::newRow("f") << "f" << true;
        // Blanks around the text and letter case do not matter. Whatever is not recognised as a
        // girl, the empty text included, counts as a boy.
        QTest::newRow("Fille with blanks") << "  Fille " << true;
        QTest::newRow("FEMININ") << "FEMININ" << true;
        QTest::newRow("M") << "M" << false;
        QTest::newRow("G") << "G" << false;
        QTest::newRow("GARCON") << "GARCON" << false;
        QTest::newRow("empty") << "" << false;
    }

    void girls()
    {
        QFETCH(QString, gender);
        QFETCH(bool, girl);
        QCOMPARE(isGirlStudent(student(1, gender)), girl);
        // A class of one gives a single group whose id prefix shows on which side the pupil was
        // put, so the split has to agree with isGirlStudent.
        const QList<TemporaryGroup> apart =
            autoSplit({student(1, gender)}, 5, QStringLiteral("gender"), seeded(1));
        QCOMPARE(apart.first().id, girl ? QStringLiteral("g_f_1") : QStringLiteral("g_m_1"));
    }

    void twoRunsDrawTwoOrders()
    {
        // With 24 pupils, two uniform shuffles agree once in 24! runs, so a chance match is no
        // practical concern. A much smaller class would make this test fail now and then.
        const QList<data::StudentRecord> students = classOf(12, 12);
        const RandomDraw draw = systemRandomDraw();
        QVERIFY(members(autoSplit(students, 4, QStringLiteral("random"), draw)) !=
                members(autoSplit(students, 4, QStringLiteral("random"), draw)));
    }

    void opening_data()
    {
        QTest::addColumn<QList<TemporaryGroup>>("initial");
        QTest::addColumn<Members>("expected"); // empty: split at random
        const QList<data::StudentRecord> s = classOf(6, 0, 1);
        QTest::newRow("no group") << QList<TemporaryGroup>{} << Members{};
        // Groups without members count as nothing given, so the class is split anew.
        QTest::newRow("only empty groups")
            << QList<TemporaryGroup>{group("A", {}), group("B", {})} << Members{};
        // The exempted pupil is taken out before the check for members, which leaves this group
        // empty and again leads to a split.
        QTest::newRow("only an exempted member") << QList<TemporaryGroup>{group("A", {s[6]})} << Members{};
        // One eligible member anywhere is enough to keep the given groups, and then the empty B is
        // kept too.
        QTest::newRow("given groups kept without the exempted")
            << QList<TemporaryGroup>{group("A", {s[0], s[6]}), group("B", {})} << Members{{1}, {}};
    }

    void opening()
    {
        QFETCH(QList<TemporaryGroup>, initial);
        QFETCH(Members, expected);
        const GroupFormationState state = openGroupFormation(3, classOf(6, 0, 1), initial, seeded(2));
        if (expected.isEmpty()) {
            // Six eligible pupils come out as 5 and 1, so a fresh opening splits by five.
            QCOMPARE(describe(state.groups),
                     (QStringList{"g_0|Groupe A|#1e88e5|MMMMM", "g_1|Groupe B|#43a047|M"}));
        } else {
            QCOMPARE(members(state.groups), expected);
            QCOMPARE(state.groups.first().id, QStringLiteral("id_A"));
        }
    }

    void sizeStepsStopAtTheBounds_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("after");
        // Stepping stops at 2 and 12, a narrower range than the 2 to 20 that autoSplit itself
        // accepts.
        QTest::newRow("plus at 12") << 12 << 1 << 12;
        QTest::newRow("minus at 2") << 2 << -1 << 2;
        QTest::newRow("plus at 5") << 5 << 1 << 6;
        QTest::newRow("minus at 5") << 5 << -1 << 4;
    }

    void sizeStepsStopAtTheBounds()
    {
        QFETCH(int, size);
        QFETCH(int, delta);
        QFETCH(int, after);
        GroupFormationState state = openGroupFormation(1, classOf(12, 0), {}, seeded(3));
        state.groupSize = size;
        // The move makes the groups differ from a fresh split, so a refused step that split again
        // all the same would show up against the copy taken next.
        moveStudentToGroup(state, state.students[0], 1); // a move by hand
        const GroupFormationState before = state;
        // The return value tells whether the size changed. At a bound it is false and the whole
        // state must equal the copy; otherwise the class is split anew and the first group is
        // full, 6 or 4 of the 12 pupils.
        QCOMPARE(stepGroupSize(state, delta, seeded(4)), after != size);
        QCOMPARE(state.groupSize, after);
        if (after == size)
            QCOMPARE(state, before);
        else
            QCOMPARE(state.groups.first().students.size(), qsizetype(after));
    }

    void handMoves_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<Members>("expected");
        QTest::addColumn<QString>("footer");
        // Start: A {1, 2}, B {3}, C {}, with 4, 5 and 6 unassigned and 7 exempted.
        QTest::newRow("onto another group")
            << "move 1 1" << Members{{2}, {3, 1}, {}} << "3 groupes · 3/6 élèves répartis";
        // The pupil is taken out first and then appended, so a drop on his own group sends him to
        // its end: {1, 2} becomes {2, 1}.
        QTest::newRow("onto his own group, last")
            << "move 1 0" << Members{{2, 1}, {3}, {}} << "3 groupes · 3/6 élèves répartis";
        // An index past the last group still takes the pupil out of his group but puts him
        // nowhere, so the count falls from 3 to 2.
        QTest::newRow("outside the list")
            << "move 1 5" << Members{{2}, {3}, {}} << "3 groupes · 2/6 élèves répartis";
        QTest::newRow("removed") << "remove 3" << Members{{1, 2}, {}, {}}
                                 << "3 groupes · 2/6 élèves répartis";
        // Unassigned pupils are dealt one per group from the first group on: 4 to A, 5 to B, 6 to
        // C.
        QTest::newRow("distribute") << "distribute" << Members{{1, 2, 4}, {3, 5}, {6}}
                                    << "3 groupes · 6/6 élèves répartis";
        // Members of a deleted group become unassigned instead of moving to another group, so only
        // pupil 3 still counts.
        QTest::newRow("delete") << "delete 0" << Members{{3}, {}} << "2 groupes · 1/6 élèves répartis";
    }

    void handMoves()
    {
        QFETCH(QString, action);
        QFETCH(Members, expected);
        QFETCH(QString, footer);
        const QList<data::StudentRecord> s = classOf(6, 0, 1);
        GroupFormationState state = openGroupFormation(
            1, s, {group("A", {s[0], s[1]}), group("B", {s[2]}), group("C", {})}, seeded(1));
        // An action reads as a verb, then a pupil id counted from 1 or a group index counted from
        // 0. "move" has both, "remove" the id and "delete" the index.
        const QStringList words = action.split(u' ');
        if (words[0] == QLatin1String("move"))
            moveStudentToGroup(state, s[words[1].toInt() - 1], words[2].toInt());
        else if (words[0] == QLatin1String("remove"))
            removeStudentFromGroups(state, words[1].toInt());
        else if (words[0] == QLatin1String("distribute"))
            distributeAll(state);
        else
            deleteGroup(state, words[1].toInt());
        QCOMPARE(members(state.groups), expected);
        QCOMPARE(footerText(state), footer);
    }

    void distributeFromTheFirstGroup()
    {
        // Seven pupils over two groups make the dealing wrap round: 3, 5 and 7 go to A, 4 and 6 to
        // B.
        const QList<data::StudentRecord> s = classOf(7, 0);
        GroupFormationState state =
            openGroupFormation(1, s, {group("A", {s[0]}), group("B", {s[1]})}, seeded(1));
        distributeAll(state);
        QCOMPARE(members(state.groups), (Members{{1, 3, 5, 7}, {2, 4, 6}}));
        QVERIFY(unassignedStudents(state).isEmpty());
    }

    void addedGroups()
    {
        GroupFormationState state;
        for (int i = 0; i < 3; ++i)
            state.groups.append(group(QString::number(i), {}));
        addGroup(state, 1700000000123);
        // Id suffix, letter and colour follow the number of groups before the addition, here 3,
        // and not the names already in use.
        QCOMPARE(describe({state.groups.last()}), QStringList{"manual_1700000000123_3|Groupe D|#e53935|"});
        // The same stamp is passed each time, so only the count at the end of the id keeps these
        // groups apart.
        while (state.groups.size() < 26)
            addGroup(state, 1);
        QCOMPARE(state.groups.last().name, QStringLiteral("Groupe Z"));
        addGroup(state, 1);
        QCOMPARE(state.groups.last().name, QStringLiteral("Groupe 27"));
        QCOMPARE(state.groups.last().id, QStringLiteral("manual_1_26"));
    }

    void renameAndRecolour()
    {
        GroupFormationState state;
        state.groups = {group("A", {})};
        // A name made of blanks is ignored and the old one stays; other names are trimmed before
        // they are stored.
        renameGroup(state, 0, QStringLiteral("   "));
        QCOMPARE(state.groups[0].name, QStringLiteral("A"));
        renameGroup(state, 0, QStringLiteral("  Relais 1 "));
        recolourGroup(state, 0, 0xFF8E24AA);
        QCOMPARE(describe(state.groups), QStringList{"id_A|Relais 1|#8e24aa|"});
    }

    void savedCustomGroups()
    {
        const QList<data::StudentRecord> s = classOf(1, 1);
        // The second value of a row is the pupil and the third the group index. Rows sharing an
        // index form one group.
        const QList<data::CustomGroupMember> rows = {{1, 2, 0, QStringLiteral("Rouge"), 0xFFE53935},
                                                     {2, 99, 0, QStringLiteral("Rouge vif"), 0xFFD81B60},
                                                     {3, 1, 2, QStringLiteral("Bleu"), 0xFF1E88E5}};
        const QList<TemporaryGroup> groups = groupsFromCustomGroups(rows, s, 8);
        // The later row of group 0 decides its name and colour. Index 2 is kept in the id although
        // no row has index 1.
        QCOMPARE(describe(groups), (QStringList{"loaded_0|Rouge vif|#d81b60|FM", "loaded_2|Bleu|#1e88e5|M"}));
        const data::StudentRecord placeholder = groups[0].students[1];
        QCOMPARE(placeholder.name, QStringLiteral("Élève 99"));
        QCOMPARE(placeholder.classroomId, std::optional<qint64>(8));
        QCOMPARE(memberBadge(groups[0]), QStringLiteral("2 él. (1 G · 1 F)"));

        GroupFormationState state = openGroupFormation(8, s, groups, seeded(1));
        QCOMPARE(footerText(state), QStringLiteral("2 groupes · 2/2 élèves répartis"));
    }

    void studentsOwnGroupField()
    {
        const QList<data::StudentRecord> s = {student(1, "M", false, "Rouge"),
                                              student(2, "F", false, "  Rouge "), student(3, "M", false, ""),
                                              student(4, "M", false, "Bleu"), student(5, "M", true, "Vert")};
        const QList<TemporaryGroup> groups = groupsFromStudentField(s);
        // Names are trimmed, so both spellings of Rouge meet in one group. Groups come in order of
        // first appearance, not by alphabet, and the exempted pupil's Vert creates none.
        QCOMPARE(describe(groups), (QStringList{"st_group_0|Rouge|#1e88e5|MF", "st_group_1|Bleu|#43a047|M"}));
        GroupFormationState state = openGroupFormation(1, s, groups, seeded(1));
        // Pupil 3 with the empty name is left to assign; pupil 5 is not listed, being exempted.
        QCOMPARE(unassignedStudents(state).size(), 1);
        QCOMPARE(unassignedStudents(state).first().id, std::optional<qint64>(3));
    }

    void dropsAndTexts()
    {
        const QList<data::StudentRecord> s = classOf(2, 0);
        // A group refuses a pupil it already holds.
        QVERIFY(!acceptsStudent(group("A", {s[0]}), 1));
        QVERIFY(acceptsStudent(group("A", {s[0]}), 2));
        data::StudentRecord noNumber = s[0];
        noNumber.numero = QString();
        QCOMPARE(chipText(s[0]), QStringLiteral("1. Élève 1"));
        QCOMPARE(chipText(noNumber), QStringLiteral("Élève 1"));
        // The step is a fixed 35, negative near the start and positive near the end. It still
        // applies a little past the end, at 420 of 400, but stops by 430, and position 0 gives
        // none.
        QCOMPARE(autoScrollStep(30, 400), -35);
        QCOMPARE(autoScrollStep(0, 400), 0);
        QCOMPARE(autoScrollStep(200, 400), 0);
        QCOMPARE(autoScrollStep(420, 400), 35);
        QCOMPARE(autoScrollStep(430, 400), 0);
    }
};

ZOZ_TEST_CLASS(TestGroupFormation)
#include "tst_GroupFormation.moc"
