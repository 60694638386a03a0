/*
 * Checks the grouping of rated students into gymnastics workshops, the moving of a student between
 * them, the option labels and the dashboard statistics. Tests describe students as RatedStudent
 * entries, gymProfiles turns these into profiles numbered from 1, and shape reduces the resulting
 * workshops to strings, so one list comparison covers which workshops exist, their order and their
 * members. The statistics tests feed the same kind of entries to computeGymDashboardStats and
 * compare counts, shares and the priority family. The slots share only constant entries, so they
 * do not depend on each other's order.
 */
#include "GymProfileFixture.h"
#include "domain/interpretation/GymDashboardReport.h"
#include "domain/interpretation/GymWorkshop.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::interpretation;
using namespace zoz::testfixture;
using gymnastics::GymDifficulty;
using gymnastics::GymFamily;
using gymnastics::GymStudentProfile;

// These let the types be test columns, which Qt Test stores by meta type. The macro has to stand
// at global scope, hence the full names.
Q_DECLARE_METATYPE(QList<zoz::testfixture::RatedStudent>)
Q_DECLARE_METATYPE(zoz::interpretation::GymGenderMode)
Q_DECLARE_METATYPE(zoz::interpretation::GymGroupingStrategy)

namespace {

// "M_renv[1,2]": a workshop's id and its students' ids, in order.
QStringList shape(const QList<GymWorkshop> &workshops)
{
    QStringList out;
    for (const GymWorkshop &w : workshops) {
        QStringList ids;
        for (const GymStudentProfile &p : w.students)
            ids << p.studentId();
        // An empty workshop prints as "M_cons[]", which keeps it distinct from a workshop that was
        // not created.
        out << w.id + u'[' + ids.join(u',') + u']';
    }
    return out;
}

// The three standard students: nothing rated, N1 in one roll and one inversion, and no N1 at all.
// The last one (3, 2, 3) lands in perfection under both strategies.
const RatedStudent kNothing{QStringLiteral("M"), {}};
const RatedStudent kAllN1{QStringLiteral("M"), {{"roul_av_a", 1}, {"renv_chandelle_a", 1}}};
const RatedStudent kGood{QStringLiteral("M"),
                         {{"roul_av_a", 3}, {"renv_chandelle_a", 2}, {"att_planche_ecrasee_a", 3}}};

} // namespace

class TestGymWorkshops : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void generate_data()
    {
        QTest::addColumn<QList<RatedStudent>>("students");
        QTest::addColumn<GymGenderMode>("mode");
        QTest::addColumn<GymGroupingStrategy>("strategy");
        QTest::addColumn<QStringList>("workshops");
        const auto mixed = GymGenderMode::mixed;
        const auto separated = GymGenderMode::separated;
        const auto byFamily = GymGroupingStrategy::deficitsByFamily;
        const auto byLevel = GymGroupingStrategy::homogeneousMastery;

        QTest::newRow("no profile, mixed") << QList<RatedStudent>{} << mixed << byFamily << QStringList{};
        QTest::newRow("no profile, separated")
            << QList<RatedStudent>{} << separated << byLevel << QStringList{};
        // Up to five students, all three level workshops are returned even when empty, so students
        // can still be moved into them. With six, as in the next row, only those with members
        // remain.
        QTest::newRow("five at N1: a small group keeps the empty levels")
            << repeated(5, kAllN1) << mixed << byLevel
            << QStringList{"M_acq[1,2,3,4,5]", "M_cons[]", "M_perf_homo[]"};
        QTest::newRow("six at N1: only the filled level")
            << repeated(6, kAllN1) << mixed << byLevel << QStringList{"M_acq[1,2,3,4,5,6]"};
        // Seven students, six of them evaluated: the consolidation workshop is dropped because it
        // is empty. Ids follow the input, so 2, 5, 6, 7 are the kAllN1 entries and 1, 3 the kGood
        // ones; student 4 has no rating and appears nowhere.
        QTest::newRow("levels split in input order, the unevaluated left out")
            << QList<RatedStudent>{kGood, kAllN1, kGood, kNothing, kAllN1, kAllN1, kAllN1} << mixed << byLevel
            << QStringList{"M_acq[2,5,6,7]", "M_perf_homo[1,3]"};
        // A student goes into one family workshop only, the first in the order inversions, rolls,
        // attitudes where he has N1. A small group keeps these three when empty, but perfection
        // appears only when it has a member.
        QTest::newRow("N1 in inversions and rolls: inversions only, no empty perfection")
            << QList<RatedStudent>{kAllN1} << mixed << byFamily
            << QStringList{"M_renv[1]", "M_roul[]", "M_att[]"};
        // The inversion is rated 3, so it does not claim the student; rolls and attitudes are both
        // N1 and rolls come first.
        QTest::newRow("rolls before attitudes")
            << QList<RatedStudent>{{"M",
                                    {{"roul_av_a", 1},
                                     {"att_planche_ecrasee_a", 1},
                                     {"renv_chandelle_a", 3}}}}
            << mixed << byFamily << QStringList{"M_renv[]", "M_roul[1]", "M_att[]"};
        QTest::newRow("four without N1: the three empty, then perfection")
            << repeated(4, kGood) << mixed << byFamily
            << QStringList{"M_renv[]", "M_roul[]", "M_att[]", "M_perf[1,2,3,4]"};
        QTest::newRow("six without N1: perfection alone")
            << repeated(6, kGood) << mixed << byFamily << QStringList{"M_perf[1,2,3,4,5,6]"};
        // The roll at 2 is no deficit; only the N1 attitude counts. Seven students make a large
        // group, so the empty families are left out.
        QTest::newRow("seven at N1 in attitudes only")
            << repeated(7, {"F", {{"att_planche_ecrasee_a", 1}, {"roul_av_a", 2}}}) << mixed << byFamily
            << QStringList{"M_att[1,2,3,4,5,6,7]"};
        // Nothing rated is no level: never with the strongest, nor with the beginners.
        QTest::newRow("nothing evaluated: not in family perfection")
            << QList<RatedStudent>{kNothing, kGood} << mixed << byFamily
            << QStringList{"M_renv[]", "M_roul[]", "M_att[]", "M_perf[2]"};
        QTest::newRow("nothing evaluated: not in acquisition")
            << QList<RatedStudent>{kNothing, kGood} << mixed << byLevel
            << QStringList{"M_acq[]", "M_cons[]", "M_perf_homo[2]"};
        // The parentheses matter: without them kNothing would go to the test row as a further
        // column value instead of being appended to the list of students.
        QTest::newRow("six evaluated and one not: a large group by family")
            << (repeated(6, kGood) << kNothing) << mixed << byFamily << QStringList{"M_perf[1,2,3,4,5,6]"};
        // The lower-case "f" counts as a girl. Empty levels are kept within the girls' group, but
        // the boys' group, having nobody, yields no workshop at all.
        QTest::newRow("girls only: only the girls' workshops")
            << QList<RatedStudent>{{"F", kAllN1.ratings}, {"f", kAllN1.ratings}} << separated << byLevel
            << QStringList{"F_acq[1,2]", "F_cons[]", "F_perf_homo[]"};
        // Blanks, case and whole words are accepted, and an empty gender is placed with the boys,
        // so nobody vanishes from the separated mode: 1 and 3 are girls, 2, 4 and 5 boys. The
        // boys' workshops come first.
        QTest::newRow("genders written in words or with blanks are all placed")
            << QList<RatedStudent>{{" F", kAllN1.ratings},
                                   {"Garçon", kAllN1.ratings},
                                   {"Fille", kAllN1.ratings},
                                   {"m", kAllN1.ratings},
                                   {"", kAllN1.ratings}}
            << separated << byLevel << QStringList{"G_acq[2,4,5]", "G_cons[]", "G_perf_homo[]",
                                                   "F_acq[1,3]",   "F_cons[]", "F_perf_homo[]"};
    }

    void generate()
    {
        QFETCH(QList<RatedStudent>, students);
        QFETCH(GymGenderMode, mode);
        QFETCH(GymGroupingStrategy, strategy);
        QFETCH(QStringList, workshops);
        // Ids come from the position in the row's student list, so reordering a row's students
        // changes the expected strings.
        QCOMPARE(shape(GymWorkshopGenerator::generate(mode, strategy, gymProfiles(students))), workshops);
    }

    void notEvaluatedListedApart()
    {
        const QList<GymStudentProfile> profiles = gymProfiles({kGood, kNothing, kAllN1, kNothing});
        QStringList ids;
        for (const GymStudentProfile &p : GymWorkshopGenerator::notEvaluated(profiles))
            ids << p.studentId();
        // The second and fourth entries are the ones without ratings; their input order is kept.
        QCOMPARE(ids, (QStringList{"2", "4"}));
    }

    void workshopRows()
    {
        // Calls the step for one group directly: the first text becomes the bracketed part of the
        // titles and the group label, the second the prefix of the workshop ids.
        const QList<GymWorkshop> boys = GymWorkshopGenerator::generateForGroup(
            QStringLiteral("Garçons"), QStringLiteral("G"), GymGroupingStrategy::deficitsByFamily,
            gymProfiles({kGood}));
        // The list is checked before it is indexed: perfection sits at index 3 only because kGood
        // fills it.
        QCOMPARE(shape(boys), (QStringList{"G_renv[]", "G_roul[]", "G_att[]", "G_perf[1]"}));
        QCOMPARE(boys.at(3).title,
                 QStringLiteral("[Garçons] Atelier Perfectionnement & Liaisons Dynamiques"));
        QCOMPARE(boys.at(3).groupLabel, QStringLiteral("Garçons"));
        QCOMPARE(boys.at(3).color, 0xFF16A34Au);

        // The same student through the mixed mode: the label becomes "Mixte" while the order of
        // the families stays the same, so the indexes below hold.
        const QList<GymWorkshop> mixed = GymWorkshopGenerator::generate(
            GymGenderMode::mixed, GymGroupingStrategy::deficitsByFamily, gymProfiles({kGood}));
        QCOMPARE(mixed.at(0).title, QStringLiteral("[Mixte] Atelier Renversements & Appuis Renversés"));
        QCOMPARE(mixed.at(2).title, QStringLiteral("[Mixte] Atelier Attitudes & Équilibres 2\""));
        QCOMPARE(mixed.at(2).color, 0xFF2563EBu);
        QCOMPARE(mixed.at(1).focus, QStringLiteral("Remédiation Roulements (Avant, Arrière, Plongé)"));

        // The girl has no rating, so she is in no workshop, yet her group still yields the three
        // level workshops; the indexes below rely on that.
        const QList<GymWorkshop> girls = GymWorkshopGenerator::generate(
            GymGenderMode::separated, GymGroupingStrategy::homogeneousMastery, gymProfiles({{"F", {}}}));
        QCOMPARE(girls.at(0).title, QStringLiteral("[Filles] Groupe Acquisition (Profil N1)"));
        QCOMPARE(
            girls.at(1).objective,
            QStringLiteral("Consolider la tenue posturale, diversifier les familles gymniques et franchir le "
                           "palier vers les éléments de difficulté B."));
    }

    void moveStudent_data()
    {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("after");
        // Before: M_acq[1,2,3], M_cons[4], M_perf_homo[].
        QTest::newRow("into another workshop, at its end")
            << "1"
            << "M_cons" << QStringList{"M_acq[2,3]", "M_cons[4,1]", "M_perf_homo[]"};
        // The student is taken out before being added at the end, so a move into the same workshop
        // changes the order, [1,2,3] to [2,3,1], and never doubles the id.
        QTest::newRow("into its own workshop: once, now last")
            << "1"
            << "M_acq" << QStringList{"M_acq[2,3,1]", "M_cons[4]", "M_perf_homo[]"};
        // The emptied workshop stays in the list and can still receive students.
        QTest::newRow("the only member leaves an empty workshop")
            << "4"
            << "M_perf_homo" << QStringList{"M_acq[1,2,3]", "M_cons[]", "M_perf_homo[4]"};
    }

    void moveStudent()
    {
        QFETCH(QString, student);
        QFETCH(QString, target);
        QFETCH(QStringList, after);
        // A single element at 2 places the fourth student in consolidation, which gives the
        // starting state that moveStudent_data states.
        const RatedStudent n2{"M", {{"roul_av_a", 2}}};
        const QList<GymStudentProfile> profiles = gymProfiles({kAllN1, kAllN1, kAllN1, n2});
        QList<GymWorkshop> workshops = GymWorkshopGenerator::generate(
            GymGenderMode::mixed, GymGroupingStrategy::homogeneousMastery, profiles);
        // The profile handed in may be the very member being removed.
        for (const GymWorkshop &w : std::as_const(workshops))
            for (const GymStudentProfile &p : w.students)
                if (p.studentId() == student) {
                    // p is a reference into the list that this call modifies, so neither p nor the
                    // loops may be used afterwards. That is why the test compares and returns at
                    // once.
                    GymWorkshopGenerator::moveStudent(p, target, workshops);
                    QCOMPARE(shape(workshops), after);
                    return;
                }
        // Reached only if the row names an id that no workshop holds; without it such a row would
        // pass without checking anything.
        QFAIL("student not found");
    }

    void optionLabels()
    {
        // Each option has separate texts for the button, the PDF and the copied text, and they
        // differ, so they cannot stand in for one another.
        QCOMPARE(gymOptionLabels(GymGenderMode::separated).button,
                 QStringLiteral("Ateliers Non-Mixtes (G / F)"));
        QCOMPARE(gymOptionLabels(GymGenderMode::separated).pdf, QStringLiteral("Ateliers Séparés (G/F)"));
        QCOMPARE(gymOptionLabels(GymGroupingStrategy::deficitsByFamily).pdf,
                 QStringLiteral("Remédiation par familles déficitaires"));
        QCOMPARE(gymOptionLabels(GymGroupingStrategy::homogeneousMastery).copiedText,
                 QStringLiteral("Par Niveau Homogène"));
        // The names carry the enum type and the value joined by a dot, unlike the French labels
        // above.
        QCOMPARE(gymGroupingStrategyName(GymGroupingStrategy::homogeneousMastery),
                 QStringLiteral("GymGroupingStrategy.homogeneousMastery"));
        QCOMPARE(gymGenderModeName(GymGenderMode::mixed), QStringLiteral("GymGenderMode.mixed"));
    }

    void statistics_data()
    {
        QTest::addColumn<QList<RatedStudent>>("students");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QList<int>>("overall");   // N1, N2, N3
        QTest::addColumn<QList<int>>("evaluated"); // per family row
        // The index refers to the fixed list of families in statistics(): rolls, inversions,
        // rotations, attitudes, other.
        QTest::addColumn<int>("priority");         // row index, -1 for none
        QTest::addColumn<QString>("difficulties"); // "A:2 B:1", the classes shown with their counts
        QTest::addColumn<int>("total");

        // An empty class still shows the difficulty classes of its level, at 0; 3AC shows A to C.
        QTest::newRow("no profile") << QList<RatedStudent>{} << "3AC" << QList<int>{0, 0, 0}
                                    << QList<int>{0, 0, 0, 0, 0} << -1 << "A:0 B:0 C:0" << 0;
        // Only the difficulty counts drop the D and E elements. The girl's single attitude is an E
        // element and her family still counts one evaluated student. The first student averages (1
        // + 3 + 2) / 3 = 2, hence N2.
        QTest::newRow("collège: D and E elements left out")
            << QList<RatedStudent>{{"M", {{"roul_av_a", 1}, {"roul_av_d", 3}, {"renv_atr_debout_b", 2}}},
                                   {"F", {{"att_y_e", 2}, {"rot_pirouette_c", 2}}}}
            << "3AC" << QList<int>{0, 2, 0} << QList<int>{1, 1, 1, 1, 0} << 0 << "A:1 B:1 C:1" << 3;
        // The only rating in the last family is N1, a share of 100 %, so it takes priority. The
        // first student's rolls at 1 and 3 do not make him N1 in rolls, otherwise the tie would go
        // to the earlier family.
        QTest::newRow("lycée (TC): A to E")
            << QList<RatedStudent>{{"M", {{"roul_av_a", 1}, {"roul_av_d", 3}, {"renv_atr_debout_b", 2}}},
                                   {"F", {{"att_y_e", 2}, {"rot_pirouette_c", 2}, {"soup_pont_a", 1}}}}
            << "TC" << QList<int>{0, 2, 0} << QList<int>{1, 1, 1, 1, 1} << 4 << "A:2 B:1 C:1 D:1 E:1" << 6;
        // With no N1 anywhere a priority is still named: the first family with an evaluated
        // student, here inversions at index 1. The mean of 3 and 2 is 2.5, which reads N3.
        QTest::newRow("every family at 0 % N1: the first evaluated family")
            << QList<RatedStudent>{{"M", {{"renv_chandelle_a", 3}, {"att_planche_ecrasee_a", 2}}}} << "2BAC"
            << QList<int>{0, 0, 1} << QList<int>{0, 1, 0, 1, 0} << 1 << "A:2 B:0 C:0 D:0 E:0" << 2;
        // The unrated student is left out of every count, so the one rated student makes N3 a
        // share of 100 %, not 50 %.
        QTest::newRow("nothing evaluated: at no level, in no family, no element")
            << QList<RatedStudent>{kNothing, {"F", {{"rot_demi_pirouette_a", 3}}}} << "1AC"
            << QList<int>{0, 0, 1} << QList<int>{0, 0, 1, 0, 0} << 2 << "A:1 B:0 C:0" << 1;
        QTest::newRow("equal N1 shares: the earlier family")
            << QList<RatedStudent>{{"M", {{"rot_demi_pirouette_a", 1}, {"att_planche_ecrasee_a", 1}}}}
            << "2AC" << QList<int>{1, 0, 0} << QList<int>{0, 0, 1, 1, 0} << 2 << "A:2 B:0 C:0" << 2;
    }

    void statistics()
    {
        QFETCH(QList<RatedStudent>, students);
        QFETCH(QString, level);
        QFETCH(QList<int>, overall);
        QFETCH(QList<int>, evaluated);
        QFETCH(int, priority);
        QFETCH(QString, difficulties);
        QFETCH(int, total);
        const GymDashboardStats s = computeGymDashboardStats(gymProfiles(students), level);
        QCOMPARE(s.studentCount, students.size());
        QCOMPARE((QList<int>{s.countN1, s.countN2, s.countN3}), overall);
        // The shares are of the evaluated students; the others are counted apart.
        const int n = overall.at(0) + overall.at(1) + overall.at(2);
        // n is the sum of the three level counts, so every student must be either at one level or
        // in the not evaluated count.
        QCOMPARE(s.notEvaluatedCount, int(students.size()) - n);
        // The guard mirrors the expected result: with nobody evaluated the shares are 0 and
        // nothing is divided by zero.
        QCOMPARE(s.rateN1, n > 0 ? overall.at(0) * 100.0 / n : 0.0);
        QCOMPARE(s.rateN3, n > 0 ? overall.at(2) * 100.0 / n : 0.0);
        // The summary text must be empty exactly when nobody is left out.
        QCOMPARE(notEvaluatedSummary(s).isEmpty(), s.notEvaluatedCount == 0);
        const QList<GymFamily> rows{GymFamily::roulements, GymFamily::renversements, GymFamily::rotations,
                                    GymFamily::attitudes, GymFamily::autresGiratoires};
        QCOMPARE(s.families, rows);
        QList<int> counted;
        for (GymFamily f : rows) {
            const GymFamilyStat st = s.familyStats.value(f);
            counted << st.evaluated;
            // Within a family, each evaluated student falls in exactly one level.
            QCOMPARE(st.n1 + st.n2 + st.n3, st.evaluated);
            if (st.evaluated == 0)
                QCOMPARE(st.rateN1 + st.rateN2 + st.rateN3, 0.0);
        }
        QCOMPARE(counted, evaluated);
        // An index of -1 stands for no priority family, which only the empty class expects;
        // testing the sign first keeps rows.at() in range.
        QCOMPARE(s.priorityFamily, priority < 0 ? std::nullopt : std::optional(rows.at(priority)));
        QStringList shown;
        for (GymDifficulty d : s.difficultyClasses)
            shown << gymnastics::gymDifficultyLetter(d) + u':' + QString::number(s.difficultyCount(d));
        // Rebuilds the row's text, such as "A:1 B:1 C:1", so both the classes shown and their
        // order are compared.
        QCOMPARE(shown.join(u' '), difficulties);
        // Five classes mean lycée and three mean collège, so the flag must agree with the classes
        // listed.
        QCOMPARE(s.isLycee, s.difficultyClasses.size() == 5);
        QCOMPARE(s.totalElements, total);
    }

    void familyRates()
    {
        // Roulements: N1, N1, N3 -> 66.7 % N1; renversements N2 for one -> 0 % N1.
        const GymDashboardStats s =
            computeGymDashboardStats(gymProfiles({{"M", {{"roul_av_a", 1}, {"renv_chandelle_a", 2}}},
                                                  {"F", {{"roul_av_b", 1}}},
                                                  {"M", {{"roul_av_c", 3}}}}),
                                     QStringLiteral("2AC"));
        const GymFamilyStat rolls = s.familyStats.value(GymFamily::roulements);
        QCOMPARE(rolls.evaluated, 3);
        QCOMPARE(rolls.n1, 2);
        // Two of the three students evaluated in rolls are N1: 2 * 100 / 3 = 66.7 %.
        QCOMPARE(rolls.rateN1, 200.0 / 3);
        QCOMPARE(rolls.rateN3, 100.0 / 3);
        // Only one student has an inversion, so the share is 1 of 1, not 1 of 3: a family's rates
        // are taken over those evaluated in it.
        QCOMPARE(s.familyStats.value(GymFamily::renversements).rateN2, 100.0);
        QCOMPARE(s.priorityFamily, GymFamily::roulements);
    }
};

ZOZ_TEST_CLASS(TestGymWorkshops)
#include "tst_GymWorkshops.moc"
