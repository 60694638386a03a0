/*
 * Checks the diagnostic test from the stored picks to what is shown for them. Picks live in a map
 * from "student_subcriterion" to a level text, and the tests follow that map as rows are loaded, a
 * pick is changed, picks move to newly written criteria, and a profile or completeness report is
 * drawn from it. The remaining slots cover texts and classifications around it: sports,
 * performances, label colours, stops and group letters. Most picks refer to the two criteria built
 * by one shared helper.
 */
#include "domain/assessment/AssessmentDisplay.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/diagnostic/DiagnosticCompleteness.h"
#include "domain/diagnostic/DiagnosticEvalState.h"
#include "domain/diagnostic/DiagnosticLevelLabels.h"
#include "domain/diagnostic/DiagnosticPerformance.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::diagnostic;

using Levels = QMap<QString, QString>;
using Codes = QMap<qint64, QString>;
using Texts = QMap<qint64, QString>;
using Ids = QList<qint64>;

namespace {

// Two criteria: 10 (descriptors 101..104 at practice levels 1..4) and 20 (201..203 at 1..3).
DiagnosticEvalState twoCriteria()
{
    DiagnosticEvalState s;
    s.cycleId = 5;
    // One criterion of either type, with descriptor ids of 100 or 200 plus the practice level, so
    // a key such as "1_203" reads as student 1, criterion 20, practice level 3.
    s.criteria = {{10, QStringLiteral("Technique"), QStringLiteral("individual")},
                  {20, QStringLiteral("Jeu"), QStringLiteral("collective")}};
    for (qint64 p = 1; p <= 4; ++p)
        s.subCriteria.append({100 + p, 10, QStringLiteral("T%1").arg(p), 0, p});
    // This criterion stops at practice level 3, so the two differ in their number of descriptors.
    for (qint64 p = 1; p <= 3; ++p)
        s.subCriteria.append({200 + p, 20, QStringLiteral("J%1").arg(p), 0, p});
    return s;
}

data::StudentRecord student(qint64 id)
{
    // The name and number are derived from the id, so a test needs to give nothing else.
    data::StudentRecord s;
    s.id = id;
    s.name = QStringLiteral("E%1").arg(id);
    s.numero = QString::number(id);
    return s;
}

} // namespace

class TestDiagnosticLevels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void profiles_data()
    {
        QTest::addColumn<Levels>("levels");
        QTest::addColumn<QString>("profile");
        QTest::newRow("no picks") << Levels{} << "unassessed";
        // The state holds picks of all students in one map, so the profile must filter by the
        // student part of the key.
        QTest::newRow("another student's picks only") << Levels{{"2_101", "weak"}} << "unassessed";
        // One of two is exactly half, and a side needs more than that, so the result is medium.
        QTest::newRow("weak and strong is no majority")
            << Levels{{"1_101", "weak"}, {"1_203", "strong"}} << "medium";
        // Two of three picks are weak, which is a majority, even though the third is strong.
        QTest::newRow("two thirds weak")
            << Levels{{"1_101", "weak"}, {"1_201", "weak"}, {"1_104", "strong"}} << "weak";
        // Both texts count for the strong side. Counted apart they would be one of two each, and
        // the profile would be medium.
        QTest::newRow("strong and confirmed")
            << Levels{{"1_103", "strong"}, {"1_203", "confirmed"}} << "strong";
        // The unknown text still enlarges the total: weak is one of three. If just weak and strong
        // picks were counted, it would be one of one and the profile weak.
        QTest::newRow("medium and an unknown text count only in the total")
            << Levels{{"1_101", "weak"}, {"1_102", "medium"}, {"1_202", "other"}} << "medium";
        // 999 is no descriptor of the state, so the total is one and strong has all of it.
        // Counting the stray key would make it one of two and give medium.
        QTest::newRow("a key of no sub-criterion is not counted")
            << Levels{{"1_999", "weak"}, {"1_103", "strong"}} << "strong";
    }
    void profiles()
    {
        QFETCH(Levels, levels);
        QFETCH(QString, profile);
        DiagnosticEvalState s = twoCriteria();
        s.levels = levels;
        QCOMPARE(studentProfile(s, 1), profile);
        // Profiles other than the three named ones, such as "unassessed", are expected to show as
        // not assessed.
        QCOMPARE(profileLabel(profile), QString(profile == u"weak"     ? "Débutant"
                                                : profile == u"medium" ? "Intermédiaire"
                                                : profile == u"strong" ? "Avancé / Confirmé"
                                                                       : "Non Évalué"));
    }

    void picks_data()
    {
        QTest::addColumn<Levels>("before");
        QTest::addColumn<qint64>("criterion");
        QTest::addColumn<qint64>("practiceLevel");
        QTest::addColumn<qint64>("sub");
        QTest::addColumn<Levels>("after");
        QTest::newRow("first pick") << Levels{} << qint64(10) << qint64(2) << qint64(102)
                                    << Levels{{"1_102", "medium"}};
        // Four practice levels map to three stored texts, so the text alone cannot tell the third
        // descriptor from the fourth. The sub-criterion id in the key does.
        QTest::newRow("fourth descriptor stores strong as the third does")
            << Levels{} << qint64(10) << qint64(4) << qint64(104) << Levels{{"1_104", "strong"}};
        // A student has one pick per criterion. The new key differs from the old one, so 1_101 has
        // to be removed explicitly, while criterion 20 and student 2 stay untouched.
        QTest::newRow("a second pick replaces the first, other criteria stay")
            << Levels{{"1_101", "weak"}, {"1_202", "medium"}, {"2_101", "weak"}} << qint64(10) << qint64(3)
            << qint64(103) << Levels{{"1_103", "strong"}, {"1_202", "medium"}, {"2_101", "weak"}};
        // Stored data may already break the rule of one pick per criterion, and the next pick
        // repairs it by clearing both 101 and 104.
        QTest::newRow("stored duplicates of the criterion are all dropped")
            << Levels{{"1_101", "weak"}, {"1_104", "strong"}} << qint64(10) << qint64(2) << qint64(102)
            << Levels{{"1_102", "medium"}};
        // Picking the same descriptor twice does not switch it off, so the removal of old picks
        // must not take the new one with it.
        QTest::newRow("the same pick again keeps it") << Levels{{"1_201", "weak"}} << qint64(20) << qint64(1)
                                                      << qint64(201) << Levels{{"1_201", "weak"}};
    }
    void picks()
    {
        QFETCH(Levels, before);
        QFETCH(qint64, criterion);
        QFETCH(qint64, practiceLevel);
        QFETCH(qint64, sub);
        QFETCH(Levels, after);
        DiagnosticEvalState s = twoCriteria();
        s.levels = before;
        // Both fields are set beforehand so that the checks below prove that a pick clears them,
        // and do not just find them at their defaults.
        s.saved = true;
        s.errorMessage = QStringLiteral("x");
        const DiagnosticEvalState next =
            withLevel(s, criterion, levelForPracticeLevel(practiceLevel), sub, 1);
        QCOMPARE(next.levels, after);
        QVERIFY(!next.saved);
        QVERIFY(!next.errorMessage);
    }

    void loadedRows()
    {
        // Of two stored rows of one student and sub-criterion, the later wins.
        const QList<data::DiagnosticEval> evals{{1, 7, 101, QStringLiteral("weak")},
                                                {2, 7, 101, QStringLiteral("strong")},
                                                {3, 8, 202, QStringLiteral("medium")}};
        const DiagnosticEvalState s = loadedDiagnosticState(5, {}, evals, {});
        QCOMPARE(s.levels, (Levels{{"7_101", "strong"}, {"8_202", "medium"}}));
        QCOMPARE(s.cycleId, std::optional<qint64>(5));
    }

    void defaultTestMovesToWrittenRows()
    {
        // The picks on the default test follow its descriptors to the ids they are written under.
        QList<DiagnosticCriterion> stored{
            {40, QStringLiteral("Organisation & Stratégie"), QStringLiteral("collective")},
            {41, QStringLiteral("Maîtrise Technique & Motrice"), QStringLiteral("individual")}};
        QList<DiagnosticSubCriterion> subs;
        for (qint64 p = 1; p <= 4; ++p) {
            subs.append({400 + p, 40, QString(), 0, p});
            subs.append({410 + p, 41, QString(), 0, p});
        }
        // Default descriptor 2 lands on 412, practice level 2 of the technical criterion, and 8 on
        // 404, level 4 of the other one. The student part and the level text are kept.
        const auto moved = remapLevels({{"3_2", "medium"}, {"3_8", "strong"}}, defaultDiagnosticCriteria(),
                                       defaultDiagnosticSubCriteria(), stored, subs);
        QCOMPARE(moved, std::optional<Levels>(Levels{{"3_412", "medium"}, {"3_404", "strong"}}));
        // A pick that cannot be placed makes the whole result empty, so the caller learns of it
        // and no pick is dropped silently.
        QVERIFY(!remapLevels({{"3_99", "weak"}}, defaultDiagnosticCriteria(), defaultDiagnosticSubCriteria(),
                             stored, subs));
        QCOMPARE(criteriaMaps(defaultDiagnosticCriteria(), defaultDiagnosticSubCriteria()).size(), 2);
    }

    void displayed_data()
    {
        QTest::addColumn<bool>("endurance");
        QTest::addColumn<Ids>("ids");
        // "Collective" with a capital still sorts into the second group, and the type "other" goes
        // with the individual ones. That gives 2 and 4, then 1 and 3.
        QTest::newRow("individual first, then by id") << false << Ids{2, 4, 1, 3};
        // "Organisation" is the teacher's own criterion: only the run's built-in rows are hidden.
        QTest::newRow("endurance hides what the run scores") << true << Ids{4, 1, 3};
    }
    void displayed()
    {
        QFETCH(bool, endurance);
        QFETCH(Ids, ids);
        const QList<DiagnosticCriterion> criteria{
            {3, QStringLiteral("Jeu"), QStringLiteral("Collective")},
            {4, QStringLiteral("Vitesse"), QStringLiteral("individual")},
            {1, QStringLiteral("Organisation"), QStringLiteral("collective")},
            {2, QStringLiteral("Régularité"), QStringLiteral("other")}};
        Ids got;
        for (const DiagnosticCriterion &c : displayedCriteria(criteria, endurance))
            got.append(c.id);
        QCOMPARE(got, ids);
    }

    void completeness_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<Levels>("levels");
        QTest::addColumn<Codes>("codes");
        QTest::addColumn<Texts>("performances");
        QTest::addColumn<bool>("gymLevelsOfFirst");
        QTest::addColumn<Ids>("incomplete");
        QTest::addColumn<int>("entries");
        const Levels all{{"1_101", "weak"}, {"1_201", "weak"}, {"2_102", "medium"}, {"2_202", "medium"}};
        // Student 1 has nothing for criterion 20. One pick per criterion is enough, so student 2
        // is complete with one descriptor of each.
        QTest::newRow("one pick missing")
            << "Volleyball" << Levels{{"1_101", "weak"}, {"2_102", "medium"}, {"2_202", "medium"}} << Codes{}
            << Texts{} << false << Ids{1} << 1;
        // Student 2 has no picks, but " a " is read as absent despite its spaces and lower case.
        // Nobody is incomplete, yet the report still has one entry.
        QTest::newRow("only absent, no kit and sick lack picks")
            << "Volleyball" << Levels{{"1_101", "weak"}, {"1_201", "weak"}} << Codes{{2, " a "}} << Texts{}
            << false << Ids{} << 1;
        // "1_20" ends in the criterion's id, not in a descriptor's such as 201, so criterion 20
        // still lacks a pick.
        QTest::newRow("a key of the criterion id is no pick of it")
            << "Volleyball"
            << Levels{{"1_101", "weak"}, {"1_20", "weak"}, {"2_102", "medium"}, {"2_202", "medium"}}
            << Codes{} << Texts{} << false << Ids{1} << 1;
        // The picks are complete for both, so the performance decides: two spaces count as no
        // text, and student 2 is reported.
        QTest::newRow("athletics with an empty text")
            << "Saut en longueur" << all << Codes{} << Texts{{1, "4,20"}, {2, "  "}} << false << Ids{2} << 1;
        // No picks are given and none are missed: student 1 is complete through one element level,
        // and student 2 has an empty set of them.
        QTest::newRow("gymnastics asks for element levels only")
            << "Gymnastique au sol" << Levels{} << Codes{} << Texts{} << true << Ids{2} << 1;
    }
    void completeness()
    {
        QFETCH(QString, sport);
        QFETCH(Levels, levels);
        QFETCH(Codes, codes);
        QFETCH(Texts, performances);
        QFETCH(bool, gymLevelsOfFirst);
        QFETCH(Ids, incomplete);
        QFETCH(int, entries);
        const DiagnosticEvalState s = twoCriteria();
        DiagnosticCheckInputs in;
        in.students = {student(1), student(2)};
        in.attendanceCodes = codes;
        in.criteria = s.criteria;
        in.subCriteria = s.subCriteria;
        in.levels = levels;
        if (gymLevelsOfFirst)
            in.gymLevels.insert(1, {{QStringLiteral("roulade"), data::MasteryLevel::N2}});
        // Student 2 gets an empty set in all rows. It has an effect in gymnastics alone, which is
        // why "one pick missing" still names just student 1.
        in.gymLevels.insert(2, {});
        in.performances = performances;
        // The flags come from the same classifiers that athleticsSports and others rely on, so the
        // sport in a row decides which evidence is asked for.
        in.gymnastics = assessment::isGymnasticsActivity(sport);
        in.athletics = assessment::isDiagnosticAthleticsSport(sport);
        in.activityName = sport;
        const assessment::IncompleteEvaluationReport report = diagnosticStatusEntries(in);
        QCOMPARE(report.testLabel, QStringLiteral("Test Diagnostique"));
        // Compared as sets, because the order in which incomplete students are reported does not
        // matter.
        QCOMPARE(report.incompleteStudentIds, QSet<qint64>(incomplete.cbegin(), incomplete.cend()));
        QCOMPARE(report.entries.size(), entries);
    }

    void athleticsSports_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<bool>("athletics");
        QTest::newRow("long jump") << "Saut en longueur" << true;
        // The outer spaces are part of the case: a sport's name may be stored untrimmed.
        QTest::newRow("relay") << " Relais 4x60 " << true;
        QTest::newRow("1000 m") << "Course de 1000m" << true;
        QTest::newRow("athletics in capitals") << "ATHLÉTISME" << true;
        QTest::newRow("football") << "Football" << false;
        QTest::newRow("volleyball") << "Volleyball" << false;
    }
    void athleticsSports()
    {
        QFETCH(QString, sport);
        QFETCH(bool, athletics);
        QCOMPARE(assessment::isDiagnosticAthleticsSport(sport), athletics);
    }

    void performanceTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("endurance");
        QTest::addColumn<QString>("text");
        // Run times come in two forms. 245 is read as seconds, 4 x 60 + 5, while 3.45 in the next
        // row means 3 minutes 45 seconds and not a decimal fraction of a minute.
        QTest::newRow("seconds") << 245.0 << true << "04:05";
        QTest::newRow("minutes.seconds") << 3.45 << true << "03:45";
        // Zero stands for no performance and gives an empty text, not "00:00".
        QTest::newRow("no run") << 0.0 << true << "";
        QTest::newRow("a whole jump keeps one decimal") << 12.0 << false << "12.0";
        QTest::newRow("a jump") << 4.25 << false << "4.25";
    }
    void performanceTexts()
    {
        QFETCH(double, value);
        QFETCH(bool, endurance);
        QFETCH(QString, text);
        QCOMPARE(performanceText(value, endurance), text);
    }

    void storedForms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("endurance");
        QTest::addColumn<QString>("stored");
        // The stored form is minutes, a point and two digits of seconds, so 4.05 is 4 minutes 5
        // seconds. A colon, a comma and plain seconds all end up in it.
        QTest::newRow("colon") << "4:05" << true << "4.05";
        QTest::newRow("comma") << "4,05" << true << "4.05";
        QTest::newRow("seconds typed") << "245" << true << "4.05";
        // Input that is no time is stored as an empty text instead of being passed on as typed.
        QTest::newRow("unreadable run") << "abc" << true << "";
        // Without endurance the text is just trimmed. The comma stays, so readers of stored jumps
        // must cope with it.
        QTest::newRow("a jump stays as typed") << " 4,25 " << false << "4,25";
    }
    void storedForms()
    {
        QFETCH(QString, typed);
        QFETCH(bool, endurance);
        QFETCH(QString, stored);
        QCOMPARE(performanceToStore(typed, endurance), stored);
    }

    void labelColours_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<quint32>("colour");
        QTest::newRow("level 4 green") << "Niveau 4" << quint32(0xFF51CF66);
        // Doubled and trailing spaces must not hide the level number.
        QTest::newRow("level 1 red") << "Niveau  1 " << quint32(0xFFFF6B6B);
        // Level 0 shares its grey with "Non Évalué" below. The leading FF in these values is full
        // opacity, as Qt orders colours alpha, red, green, blue.
        QTest::newRow("level 0 grey") << "Niveau 0" << quint32(0xFF757575);
        QTest::newRow("advanced blue") << "Avancé / Confirmé" << quint32(0xFF4DABF7);
        QTest::newRow("intermediate orange") << "Intermédiaire" << quint32(0xFFFFA94D);
        QTest::newRow("not assessed grey") << "Non Évalué" << quint32(0xFF757575);
    }
    void labelColours()
    {
        QFETCH(QString, label);
        QFETCH(quint32, colour);
        QCOMPARE(levelLabelColor(label), colour);
    }

    void stops_data()
    {
        QTest::addColumn<qint64>("stops");
        QTest::addColumn<int>("level");
        QTest::newRow("none") << qint64(0) << 4;
        // The first stop costs two levels at once, from 4 down to 2.
        QTest::newRow("one") << qint64(1) << 2;
        QTest::newRow("three") << qint64(3) << 1;
    }
    void stops()
    {
        QFETCH(qint64, stops);
        QFETCH(int, level);
        QCOMPARE(stopsLevel(stops), level);
    }

    void groupLetters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        // The number decides the letter: 3 gives C, the third one. The words around it and the
        // parenthesis are ignored.
        QTest::newRow("unknown name with groupe, a number and a parenthesis") << "Groupe (rapides) 3"
                                                                              << "C";
        // Nothing usable is left of this name, and A is the fallback.
        QTest::newRow("only a parenthesis") << "(x)"
                                            << "A";
        // A known name takes the letter of its place in the list, here second after "Lions", and
        // not its own initial.
        QTest::newRow("a known group by its place") << "Zèbres"
                                                    << "B";
    }
    void groupLetters()
    {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        QCOMPARE(assessment::groupLetter(name, {QStringLiteral("Lions"), QStringLiteral("Zèbres")}), letter);
    }
};

ZOZ_TEST_CLASS(TestDiagnosticLevels)
#include "tst_DiagnosticLevels.moc"
