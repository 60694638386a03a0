/*
 * Checks how selections, performances, runs and gymnastics ratings become levels from 0 to 4, and
 * how a diagnostic (TD) is compared with an end-of-cycle assessment (TB). The small rules come
 * first: rounding, profile letter, level of a selection. Then come the builders for one student,
 * where the interpretation built from the diagnostic is handed to the progression builder, and
 * lastly the class summary, filters, sorting and texts. Level 0 stands for not evaluated in these
 * tests and is kept out of means. Helpers build the input, and rows state the expected figures by
 * hand, so a changed formula shows in numbers.
 */
#include "domain/athletics/OfficialAthleticsScale.h"
#include "domain/interpretation/BilanTableRules.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::interpretation;
using diagnostic::DiagnosticCriterion;
using diagnostic::DiagnosticSubCriterion;
using Levels = QMap<qint64, int>;

namespace {

data::StudentRecord student(qint64 id, const QString &gender = QStringLiteral("M"),
                            const QString &numero = {})
{
    data::StudentRecord s;
    s.id = id;
    s.name = QStringLiteral("Élève %1").arg(id);
    s.gender = gender;
    // An empty number stays unset rather than becoming an empty text, so rows can include a
    // student without a number.
    if (!numero.isEmpty())
        s.numero = numero;
    return s;
}

// Two individual criteria (1, 2) and one collective (3); descriptors 10 + c*? at practice 1..4.
QList<DiagnosticCriterion> diagnosticCriteria()
{
    return {{1, QStringLiteral("Technique"), QStringLiteral("individual")},
            {2, QStringLiteral("Vitesse d'exécution"), QStringLiteral("individual")},
            {3, QStringLiteral("Jeu collectif"), QStringLiteral("collective")}};
}

DiagnosticSubCriteria diagnosticSubs()
{
    DiagnosticSubCriteria out;
    for (qint64 c = 1; c <= 3; ++c) {
        // The id is criterion * 10 + practice: 22 is criterion 2 at practice 2. Tests below name
        // descriptors by this rule, so changing it breaks their expected levels.
        for (qint64 p = 1; p <= 4; ++p)
            out.insert(c * 10 + p, {c * 10 + p, c, QStringLiteral("N%1").arg(p), 0, p});
    }
    return out;
}

QString key(qint64 student, qint64 sub)
{
    // Selections and points are both looked up by student id and descriptor id, such as "7_14".
    return QString::number(student) + u'_' + QString::number(sub);
}

// The TD mean is the TD level unless given.
StudentProgression summaryRow(double tbMean, int tbLevel, std::optional<int> td, int delta,
                              bool exempted = false, std::optional<double> tdMean = {})
{
    StudentProgression p;
    p.student.isExempted = exempted;
    p.globalMean = tbMean;
    p.globalLevel = tbLevel;
    p.tdGlobalLevel = td;
    p.tdGlobalMean = tdMean.value_or(td.value_or(0));
    // The difference is taken as given and not computed from the levels, so each row must state
    // one that fits its own tb and td.
    p.deltaLevels = delta;
    return p;
}

} // namespace

class TestInterpretationLevels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundMeanLevel_data()
    {
        QTest::addColumn<double>("mean");
        QTest::addColumn<int>("level");
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("negative") << -1.0 << 0;
        QTest::newRow("1.49") << 1.49 << 1;
        // 1.495 already reads 2, where plain rounding to a whole number would give 1. Together
        // with 1.49, which stays 1, it pins the limit.
        QTest::newRow("1.495") << 1.495 << 2;
        QTest::newRow("2.49") << 2.49 << 2;
        QTest::newRow("3.49") << 3.49 << 3;
        QTest::newRow("3.5") << 3.5 << 4;
        QTest::newRow("4") << 4.0 << 4;
    }
    void roundMeanLevel()
    {
        QFETCH(double, mean);
        QFETCH(int, level);
        QCOMPARE(InterpretationCalculator::roundMeanLevel(mean), level);
    }

    // The letter depends on the mean of the two levels. Means of 1.5 and 2.5 stay in the lower
    // letter, A and B, while 3.5 already opens D; 3 is C.
    void profileLetter_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<QString>("letter");
        QTest::newRow("1,2 mean 1.5") << 1 << 2 << "A";
        QTest::newRow("0,0") << 0 << 0 << "A";
        QTest::newRow("2,3 mean 2.5") << 2 << 3 << "B";
        QTest::newRow("3,3") << 3 << 3 << "C";
        QTest::newRow("3,4 mean 3.5") << 3 << 4 << "D";
        QTest::newRow("4,4") << 4 << 4 << "D";
    }
    void profileLetter()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QString, letter);
        QCOMPARE(InterpretationCalculator::profileLetter(a, b), letter);
    }

    void selectionLevel_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("practice");
        QTest::addColumn<int>("level");
        // The practice value passed with these words differs from the expected level, which proves
        // that the word alone decides. Case is ignored.
        const QStringList one{"very_low", "weak", "faible", "n1", "WEAK"};
        for (const QString &k : one)
            QTest::addRow("%s", qPrintable(k)) << k << 3 << 1;
        for (const QString &k : {QStringLiteral("low"), QStringLiteral("N2")})
            QTest::addRow("%s", qPrintable(k)) << k << 4 << 2;
        for (const QString &k : {QStringLiteral("good"), QStringLiteral("Bon"), QStringLiteral("n3")})
            QTest::addRow("%s", qPrintable(k)) << k << 7 << 3;
        for (const QString &k :
             {QStringLiteral("high"), QStringLiteral("confirmed"), QStringLiteral("very_good"),
              QStringLiteral("tres_bon"), QStringLiteral("n4")})
            QTest::addRow("%s", qPrintable(k)) << k << 0 << 4;
        // For medium and strong the practice decides, held between 1 and 4, so 7 gives 4. They
        // differ only at practice 0: medium falls back to 2 and strong to 1.
        QTest::newRow("medium practice 0") << "medium" << 0 << 2;
        QTest::newRow("MEDIUM practice 1") << "MEDIUM" << 1 << 1;
        QTest::newRow("moyen practice 3") << "moyen" << 3 << 3;
        QTest::newRow("medium practice 7") << "medium" << 7 << 4;
        QTest::newRow("strong practice 0") << "strong" << 0 << 1;
        QTest::newRow("strong practice 1") << "strong" << 1 << 1;
        QTest::newRow("strong practice 3") << "strong" << 3 << 3;
        // A word that is not known is not an error: its level comes from the practice in the same
        // way.
        QTest::newRow("other practice 7") << "xyz" << 7 << 4;
    }
    void selectionLevel()
    {
        QFETCH(QString, key);
        QFETCH(int, practice);
        QFETCH(int, level);
        QCOMPARE(InterpretationCalculator::selectionLevel(key, practice), level);
    }

    // Bands are quarters of the list's own best points (7 in 1BAC, 6 in TC).
    void athleticsBands_data()
    {
        QTest::addColumn<QString>("level");
        // The index counts from the worst row, 0, to the best, 19.
        QTest::addColumn<int>("row"); // -1: performance 0
        QTest::addColumn<int>("expected");
        QTest::newRow("performance 0") << "1BAC" << -1 << 0;
        // 0.35 / 7 is 5 %, in the first quarter; row 7 gives 2.8 / 7 = 40 %, in the second.
        QTest::newRow("worst row 0.35 of 7") << "1BAC" << 0 << 1;
        QTest::newRow("row 7: 2.8 of 7") << "1BAC" << 7 << 2;
        // 5.25 / 7 is exactly 75 % and still level 3, so this limit belongs to the lower band. In
        // gymnastics 75 % is already level 4.
        QTest::newRow("row 14: 5.25 of 7, three quarters") << "1BAC" << 14 << 3;
        QTest::newRow("best row 7 of 7") << "1BAC" << 19 << 4;
        QTest::newRow("TC best row 6 of 6") << "TC" << 19 << 4;
        // 2.4 / 6 is 40 %, the same band as 2.8 / 7. Dividing by each list's own best is what
        // keeps the two levels of class comparable.
        QTest::newRow("TC 2.4 of 6") << "TC" << 7 << 2;
    }
    void athleticsBands()
    {
        QFETCH(QString, level);
        QFETCH(int, row);
        QFETCH(int, expected);
        const auto rows =
            athletics::OfficialAthleticsScale::rows(level, QStringLiteral("M"), QStringLiteral("Vitesse"));
        // The rows are picked below by fixed index up to 19, so the size is checked before any is
        // read.
        QCOMPARE(rows.size(), std::size_t(20));
        const double performance = row < 0 ? 0.0 : rows[row].performance;
        QCOMPARE(InterpretationCalculator::athleticsPerformanceLevel(QStringLiteral("M"), level,
                                                                     QStringLiteral("Vitesse"), performance),
                 expected);
    }
    // Whatever the list, its best row reads N4 and its worst row N1.
    void athleticsBestRowOfEveryList()
    {
        for (const athletics::OfficialAthleticsScale::List &list :
             athletics::OfficialAthleticsScale::table()) {
            const QString level = QString::fromLatin1(list.level);
            const QString gender = QString::fromLatin1(list.gender);
            const QString event = QString::fromLatin1(list.event);
            // Best and worst are found by points, not by performance: in a race the smaller time
            // is the better one, so comparing performances would swap the two for some events.
            const auto best = std::max_element(list.rows.cbegin(), list.rows.cend(),
                                               [](auto &a, auto &b) { return a.points < b.points; });
            const auto worst = std::min_element(list.rows.cbegin(), list.rows.cend(),
                                                [](auto &a, auto &b) { return a.points < b.points; });
            // The failure message names the list, since one loop covers them all and the failing
            // line alone would not tell which one broke.
            const QByteArray what = (level + u' ' + gender + u' ' + event).toUtf8();
            QVERIFY2(InterpretationCalculator::athleticsPerformanceLevel(gender, level, event,
                                                                         best->performance) == 4,
                     what.constData());
            QVERIFY2(InterpretationCalculator::athleticsPerformanceLevel(gender, level, event,
                                                                         worst->performance) == 1,
                     what.constData());
        }
    }
    // A positive performance the scale scores 0 (no list for the name) is level 1.
    void athleticsUnscored()
    {
        QCOMPARE(InterpretationCalculator::athleticsPerformanceLevel(
                     QStringLiteral("M"), QStringLiteral("TC"), QStringLiteral("Football"), 12.0),
                 1);
    }

    // A runner's levels are his stored runs' (boys of TC, even laps and no stop: N4 everywhere;
    // 300 s, saw-tooth laps and two stops: N1 everywhere), whoever reads the row.
    void enduranceProgression_data()
    {
        QTest::addColumn<int>("bilan"); // 0 no run, 1 the weak run, 4 the strong run
        QTest::addColumn<int>("diagnostic");
        QTest::addColumn<QList<int>>("tb"); // global, individual (process), product (time)
        QTest::addColumn<int>("td");
        QTest::addColumn<int>("delta");
        QTest::addColumn<double>("evolution");
        // The evolution is the change of mean over the three steps between level 1 and level 4: (4
        // - 1) / 3 = 100 %.
        QTest::newRow("progressed N1 to N4") << 4 << 1 << QList<int>{4, 4, 4} << 1 << 3 << 100.0;
        QTest::newRow("regressed N4 to N1") << 1 << 4 << QList<int>{1, 1, 1} << 4 << -3 << -100.0;
        // Without a diagnostic run nothing can be compared, so the difference and the evolution
        // stay 0 although the assessment itself reads 4.
        QTest::newRow("no diagnostic run") << 4 << 0 << QList<int>{4, 4, 4} << 0 << 0 << 0.0;
        QTest::newRow("ran neither") << 0 << 0 << QList<int>{0, 0, 0} << 0 << 0 << 0.0;
    }
    void enduranceProgression()
    {
        QFETCH(int, bilan);
        QFETCH(int, diagnostic);
        QFETCH(QList<int>, tb);
        QFETCH(int, td);
        QFETCH(int, delta);
        QFETCH(double, evolution);
        // Any kind other than 4 gives the weak run, 0 included; the calls below pass a null
        // pointer for 0, so that run is never read.
        const auto runOf = [](int kind) {
            endurance::CourseDureeEval r;
            r.totalTimeSeconds = kind == 4 ? 200.0 : 300.0;
            r.lapTimes = kind == 4 ? QList<double>{60, 60, 60, 60, 60} : QList<double>{40, 75, 45, 80, 60};
            r.stopsCount = kind == 4 ? 0 : 2;
            return r;
        };
        const endurance::CourseDureeEval bilanRun = runOf(bilan), diagnosticRun = runOf(diagnostic);
        const endurance::CourseDureeConfig config = endurance::CourseDureeConfig::defaultsForCycle(1);
        const QString sport = QStringLiteral("Course en durée");
        // Built in two steps: the ordinary interpretation supplies the row without criteria or
        // performance, then the endurance builder fills in its levels from the run. A null pointer
        // stands for a student who did not run.
        const StudentInterpretation tdRow = InterpretationCalculator::buildEnduranceInterpretation(
            InterpretationCalculator::buildStudentInterpretation(QStringLiteral("TC"), {}, {}, true,
                                                                 std::nullopt, sport, student(7), {}),
            diagnostic ? &diagnosticRun : nullptr, config, QStringLiteral("TC"));
        // The progression needs the finished diagnostic row twice: as the base of the ordinary
        // progression and again for the endurance levels, so tdRow must be built first.
        const StudentProgression p = InterpretationCalculator::buildEnduranceProgression(
            InterpretationCalculator::buildStudentProgression(QStringLiteral("TC"), {}, {}, tdRow, {}, true,
                                                              std::nullopt, sport, student(7), {}),
            tdRow, bilan ? &bilanRun : nullptr, config, QStringLiteral("TC"));
        QCOMPARE((QList<int>{p.globalLevel, p.individualLevel, p.performanceLevel}), tb);
        // Endurance has no collective part; the product level, taken from the time, holds its
        // place.
        QCOMPARE(p.collectiveLevel, p.performanceLevel);
        QCOMPARE(p.run.has_value(), true);
        // The run entry exists even for a student who did not run; hasRun tells the two cases
        // apart.
        QCOMPARE(p.run->hasRun, bilan > 0);
        // The diagnostic level is 0 rather than absent when there was no run, because a diagnostic
        // row was still handed in.
        QCOMPARE(p.tdGlobalLevel, std::optional(td));
        QCOMPARE(p.tdRun, tdRow.run);
        QCOMPARE(p.deltaLevels, delta);
        QCOMPARE(p.evolutionPercent, evolution);
        // The class statistics count the runner as the row reads him.
        const ProgressionSummary summary = InterpretationCalculator::summarizeProgression({}, {p});
        QCOMPARE(summary.progressCount, delta > 0 ? 1 : 0);
        QCOMPARE(summary.regressionCount, delta < 0 ? 1 : 0);
        // The class mean takes in only students with both a diagnostic and an assessment, so it is
        // 0 as soon as one of the runs is missing.
        QCOMPARE(summary.meanTb, bilan && diagnostic ? double(tb[0]) : 0.0);
        QCOMPARE(summary.gainPercent, p.evolutionPercent);
    }

    void studentInterpretation_data()
    {
        QTest::addColumn<SelectionMap>("selections");
        QTest::addColumn<bool>("athletics");
        // A negative number stands for no performance; 0 is a performance that was entered, and
        // the two are tested separately.
        QTest::addColumn<double>("performance"); // < 0: none
        QTest::addColumn<Levels>("levels");
        QTest::addColumn<QList<double>>("means"); // individual, collective, global
        QTest::addColumn<QList<int>>("out");      // individual, collective, performance, global level
        QTest::addColumn<QString>("letter");
        QTest::newRow("nothing selected") << SelectionMap() << false << -1.0 << Levels{{1, 0}, {2, 0}, {3, 0}}
                                          << QList<double>{0, 0, 0} << QList<int>{0, 0, 0, 0} << "A";
        // n4 gives 4 whatever the practice, while medium reads the practice of its descriptor: 2
        // for id 22 and 3 for id 33. The individual mean is (4 + 2) / 2 = 3, equal to the
        // collective one, so the letter is C.
        QTest::newRow("three criteria")
            << SelectionMap{{key(7, 14), "n4"}, {key(7, 22), "medium"}, {key(7, 33), "medium"}} << false
            << -1.0 << Levels{{1, 4}, {2, 2}, {3, 3}} << QList<double>{3, 3, 3} << QList<int>{3, 3, 0, 3}
            << "C";
        // The first descriptor of a criterion holding a selection gives its level.
        QTest::newRow("first descriptor wins")
            << SelectionMap{{key(7, 12), "medium"}, {key(7, 14), "medium"}} << false << -1.0
            << Levels{{1, 2}, {2, 0}, {3, 0}} << QList<double>{2, 0, 2} << QList<int>{2, 0, 0, 2} << "B";
        // The performance reads level 4 and takes the place of the collective mean, so the global
        // mean is 4 and not 2.5. The criterion's own level stays 1 in the map.
        QTest::newRow("athletics product level replaces collective")
            << SelectionMap{{key(7, 14), "n4"}, {key(7, 31), "n1"}} << true << 10.2
            << Levels{{1, 4}, {2, 0}, {3, 1}} << QList<double>{4, 4, 4} << QList<int>{4, 4, 4, 4} << "D";
        // A performance of 0 has no level, so the collective 1 counts: (4 + 1) / 2 = 2.5. That
        // mean rounds up to level 3, while the letter for levels 4 and 1 stays B.
        QTest::newRow("athletics performance 0 keeps collective")
            << SelectionMap{{key(7, 14), "n4"}, {key(7, 31), "n1"}} << true << 0.0
            << Levels{{1, 4}, {2, 0}, {3, 1}} << QList<double>{4, 1, 2.5} << QList<int>{4, 1, 0, 3} << "B";
        // With one side at 0 the letter is taken from the global level, 3, hence C. Averaging 0
        // and 3 would give 1.5 and the letter A.
        QTest::newRow("only collective: letter from global")
            << SelectionMap{{key(7, 33), "good"}} << false << -1.0 << Levels{{1, 0}, {2, 0}, {3, 3}}
            << QList<double>{0, 3, 3} << QList<int>{0, 3, 0, 3} << "C";
    }
    void studentInterpretation()
    {
        QFETCH(SelectionMap, selections);
        QFETCH(bool, athletics);
        QFETCH(double, performance);
        QFETCH(Levels, levels);
        QFETCH(QList<double>, means);
        QFETCH(QList<int>, out);
        QFETCH(QString, letter);
        const std::optional<double> perf = performance < 0 ? std::nullopt : std::optional(performance);
        const StudentInterpretation i = InterpretationCalculator::buildStudentInterpretation(
            QStringLiteral("TC"), diagnosticCriteria(), selections, athletics, perf,
            QStringLiteral("Vitesse"), student(7), diagnosticSubs());
        QCOMPARE(i.levelByCriterion, levels);
        // A criterion without a selection has level 0 and is left out of the mean: one criterion
        // at 2 beside an empty one gives 2, not 1.
        QCOMPARE((QList<double>{i.individualMean, i.collectiveMean, i.globalMean}), means);
        QCOMPARE((QList<int>{i.individualLevel, i.collectiveLevel, i.performanceLevel, i.globalLevel}), out);
        QCOMPARE(i.profileLetter, letter);
        // The performance is kept as entered, 0 included, even where it gives no level.
        QCOMPARE(i.performance, perf);
    }

    // TD levels of the summative criteria: by label (case and blanks ignored), then by position
    // among the criteria of the same type.
    void tdMatching_data()
    {
        QTest::addColumn<QList<data::AssessmentCriterion>>("summative");
        QTest::addColumn<Levels>("td");
        using C = data::AssessmentCriterion;
        const QString ind = QStringLiteral("individual"), col = QStringLiteral("collective");
        // The labels win over the order: the collective criterion is listed first and still finds
        // diagnostic criterion 3, at level 3, while "technique" finds criterion 1, at level 4.
        QTest::newRow("by label") << QList<C>{{50, QStringLiteral(" jeu COLLECTIF "), col, 3},
                                              {51, QStringLiteral("technique"), ind, 3}}
                                  << Levels{{50, 3}, {51, 4}};
        // No label matches, so the first two take the levels of the first two individual criteria,
        // 4 and 2. There is no third one, so the last gets 0.
        QTest::newRow("by position") << QList<C>{{50, QStringLiteral("Geste"), ind, 3},
                                                 {51, QStringLiteral("Placement"), ind, 3},
                                                 {52, QStringLiteral("Attitude"), ind, 3}}
                                     << Levels{{50, 4}, {51, 2}, {52, 0}};
        // The capital letter makes the type differ from "individual", so no position matches and
        // the level is 0.
        QTest::newRow("type compared exactly")
            << QList<C>{{50, QStringLiteral("Geste"), QStringLiteral("Individual"), 3}} << Levels{{50, 0}};
    }
    void tdMatching()
    {
        QFETCH(QList<data::AssessmentCriterion>, summative);
        QFETCH(Levels, td);
        const StudentInterpretation diag = InterpretationCalculator::buildStudentInterpretation(
            QStringLiteral("TC"), diagnosticCriteria(),
            {{key(7, 14), "n4"}, {key(7, 22), "n2"}, {key(7, 33), "n3"}}, false, std::nullopt,
            QStringLiteral("Handball"), student(7), diagnosticSubs());
        const StudentProgression p = InterpretationCalculator::buildStudentProgression(
            QStringLiteral("TC"), summative, diagnosticCriteria(), diag, {}, false, std::nullopt,
            QStringLiteral("Handball"), student(7), {});
        QCOMPARE(p.tdLevelByCriterion, td);
        // The diagnostic has an individual mean of (4 + 2) / 2 = 3 and a collective level of 3, so
        // its global level is 3 whatever the summative criteria match.
        QCOMPARE(p.tdGlobalLevel, std::optional<int>(3));
        QCOMPARE(p.deltaLevels, 0); // no TB result
    }

    void progression_data()
    {
        QTest::addColumn<PointsMap>("points");
        QTest::addColumn<bool>("withDiagnostic");
        QTest::addColumn<int>("tbGlobal");
        QTest::addColumn<std::optional<int>>("tdGlobal");
        QTest::addColumn<int>("delta");
        // The evolution is the difference of the means over 3, the span from level 1 to level 4.
        // In the first row practices 4 and 3 give a mean of 3.5, level 4, and (3.5 - 2) / 3 = 50
        // %.
        QTest::addColumn<double>("evolution");
        // Criteria 50 (individual, descriptors 501..504) and 51 (collective, 511..514); the
        // diagnostic is 2 on criterion 1 and 2 on criterion 3: global level 2, mean 2.
        QTest::newRow("progress") << PointsMap{{key(7, 504), 1.0}, {key(7, 513), 0.0}} << true << 4
                                  << std::optional<int>(2) << 2 << (3.5 - 2.0) / 3 * 100;
        // Both descriptors are stored with practice 0, which is raised to 1. The 9 points change
        // nothing: the presence of an entry selects the descriptor, its value does not count.
        QTest::newRow("points do not matter, practice clamped")
            << PointsMap{{key(7, 501), 9.0}, {key(7, 511), 0.0}} << true << 1 << std::optional<int>(2) << -1
            << (1.0 - 2.0) / 3 * 100;
        // Without an assessment the student has not lost two levels: the difference and evolution
        // stay 0.
        QTest::newRow("no TB result") << PointsMap() << true << 0 << std::optional<int>(2) << 0 << 0.0;
        // With no diagnostic handed in the level is absent, not 0, and nothing is measured.
        QTest::newRow("no diagnostic")
            << PointsMap{{key(7, 504), 1.0}} << false << 4 << std::optional<int>() << 0 << 0.0;
    }
    void progression()
    {
        QFETCH(PointsMap, points);
        QFETCH(bool, withDiagnostic);
        QFETCH(int, tbGlobal);
        QFETCH(std::optional<int>, tdGlobal);
        QFETCH(int, delta);
        QFETCH(double, evolution);
        const QList<data::AssessmentCriterion> criteria{
            {50, QStringLiteral("Technique"), "individual", 3},
            {51, QStringLiteral("Jeu collectif"), "collective", 3}};
        AssessmentSubCriteria subs;
        for (qint64 c : {50, 51}) {
            // The first descriptor of each criterion gets practice 0 instead of 1, to feed the row
            // that checks the raising to 1.
            for (qint64 p = 1; p <= 4; ++p)
                subs.insert(c * 10 + p, {c * 10 + p, c, QString(), 0, p == 1 ? 0 : p});
        }
        std::optional<StudentInterpretation> diag;
        if (withDiagnostic)
            diag = InterpretationCalculator::buildStudentInterpretation(
                QStringLiteral("TC"), diagnosticCriteria(), {{key(7, 12), "n2"}, {key(7, 32), "n2"}}, false,
                std::nullopt, QStringLiteral("Handball"), student(7), diagnosticSubs());
        const StudentProgression p = InterpretationCalculator::buildStudentProgression(
            QStringLiteral("TC"), criteria, diagnosticCriteria(), diag, points, false, std::nullopt,
            QStringLiteral("Handball"), student(7), subs);
        QCOMPARE(p.globalLevel, tbGlobal);
        QCOMPARE(p.tdGlobalLevel, tdGlobal);
        QCOMPARE(p.deltaLevels, delta);
        QVERIFY2(qAbs(p.evolutionPercent - evolution) < 1e-9,
                 qPrintable(QString::number(p.evolutionPercent)));
        // The class's gain of one student is his own evolution.
        QVERIFY(qAbs(InterpretationCalculator::summarizeProgression({}, {p}).gainPercent -
                     p.evolutionPercent) < 1e-9);
        if (!withDiagnostic)
            QVERIFY(p.tdLevelByCriterion.isEmpty());
    }

    void gymProgression_data()
    {
        QTest::addColumn<GymMasteries>("masteries");
        QTest::addColumn<double>("motor"); // < 0: no routine
        QTest::addColumn<QString>("level");
        // The level comes from the share of the maximum motor score, in quarters that include
        // their lower limit: 50 % is 3 and 75 % is 4. It is not the rounded mean, which would be 3
        // at 75 %.
        QTest::addColumn<QList<int>>("levels");     // TD global, TB global, delta
        // The assessment mean is the share times 4: 9 / 12 * 4 = 3. The evolution is relative to
        // the diagnostic mean, (3 - 2) / 2 = 50 %, not over three levels as for the other sports.
        QTest::addColumn<QList<double>>("figures"); // TD individual, TD collective, TB mean, evolution
        QTest::addColumn<QString>("letter");
        using data::MasteryLevel;
        const GymMasteries catalogued{{QStringLiteral("roul_av_a"), MasteryLevel::N1},
                                      {QStringLiteral("renv_chandelle_a"), MasteryLevel::N3}};
        // TC: motor maximum 12; 9 is exactly 75 %.
        QTest::newRow("75 % is level 4")
            << catalogued << 9.0 << "TC" << QList<int>{2, 4, 2} << QList<double>{2.0, 2.0, 3.0, 50.0} << "D";
        // 2 / 12 * 4 is 0.667, and (0.667 - 2) / 2 is -66.67 %. The expected -66.7 holds to 1e-9,
        // so the evolution is itself rounded to one decimal.
        QTest::newRow("below 25 %") << catalogued << 2.0 << "TC" << QList<int>{2, 1, -1}
                                    << QList<double>{2.0, 2.0, 2.0 / 3, -66.7} << "A";
        // Without a routine there is no assessment level, so the loss from 2 to 0 is not counted
        // as a regression.
        QTest::newRow("no routine") << catalogued << -1.0 << "TC" << QList<int>{2, 0, 0}
                                    << QList<double>{2.0, 2.0, 0, 0} << "A";
        // A diagnostic mean of 0 cannot serve as divisor, so the evolution is 0 although the
        // routine reads level 3.
        QTest::newRow("no diagnostic: evolution 0")
            << GymMasteries() << 6.0 << "TC" << QList<int>{0, 3, 0} << QList<double>{0, 0, 2.0, 0} << "C";
        // The plain mean of 3 and 2 is 2.5, which reads level 3. The levels are then equal on both
        // sides, while the means still show (2 - 2.5) / 2.5 = -20 %.
        QTest::newRow("elements outside the catalogue fall back to the overall mean")
            << GymMasteries{{QStringLiteral("inconnu1"), MasteryLevel::N3},
                            {QStringLiteral("inconnu2"), MasteryLevel::N2}}
            << 6.0 << "TC" << QList<int>{3, 3, 0} << QList<double>{2.5, 2.5, 2.0, -20.0} << "C";
        // 10.5 / 14 is 75 % again, so level 4: the maximum depends on the class level, and with 12
        // the mean would be 3.5 and not 3.
        QTest::newRow("1AC: maximum 14")
            << GymMasteries() << 10.5 << "1AC" << QList<int>{0, 4, 0} << QList<double>{0, 0, 3.0, 0} << "D";
    }
    void gymProgression()
    {
        QFETCH(GymMasteries, masteries);
        QFETCH(double, motor);
        QFETCH(QString, level);
        QFETCH(QList<int>, levels);
        QFETCH(QList<double>, figures);
        QFETCH(QString, letter);
        std::optional<data::GymRoutineEval> routine;
        // A negative motor score means no routine object at all, which is not the same as a
        // routine scored 0.
        if (motor >= 0) {
            routine.emplace();
            routine->totalMotorScore = motor;
        }
        const StudentProgression p =
            InterpretationCalculator::buildGymProgression(masteries, routine, level, student(7));
        QCOMPARE((QList<int>{p.tdGlobalLevel.value_or(-1), p.globalLevel, p.deltaLevels}), levels);
        const QList<double> got{p.tdIndividualMean, p.tdCollectiveMean, p.globalMean, p.evolutionPercent};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(qAbs(got[i] - figures[i]) < 1e-9, qPrintable(QString::number(got[i])));
        QCOMPARE(p.profileLetter, letter);
        QVERIFY(p.tdLevelByCriterion.isEmpty());
        // Gymnastics has no summative criteria, so the global level is stored under the single key
        // 1, and only when a routine exists.
        QCOMPARE(p.levelByCriterion, (routine ? Levels{{1, p.globalLevel}} : Levels()));
    }

    void gymInterpretation()
    {
        using data::MasteryLevel;
        const StudentInterpretation none = InterpretationCalculator::buildGymInterpretation({}, student(1));
        QCOMPARE(none.globalLevel, 0);
        QCOMPARE(none.profileLetter, QStringLiteral("A"));
        // The performance stays empty rather than 0 when nothing was rated.
        QVERIFY(!none.performance);
        // Two rolls (class A) and a class-B element: difficulty mean over the classes' means.
        const StudentInterpretation i = InterpretationCalculator::buildGymInterpretation(
            {{QStringLiteral("roul_av_a"), MasteryLevel::N3},
             {QStringLiteral("renv_chandelle_a"), MasteryLevel::N1}},
            student(1));
        // The inversion at N1 is held under key 1 and the roll at N3 under key 2. Their mean is (1
        // + 3) / 2 = 2, which gives level 2 and the letter B.
        QCOMPARE(i.levelByCriterion, (Levels{{1, 1}, {2, 3}}));
        QCOMPARE(i.globalMean, 2.0);
        QCOMPARE(i.globalLevel, 2);
        QCOMPARE(i.performanceLevel, 2);
        QCOMPARE(i.profileLetter, QStringLiteral("B"));
    }

    void criteriaOrder()
    {
        QList<DiagnosticCriterion> c{
            {5, "C", "collective"}, {3, "B", "individual"}, {9, "D", "collective"}, {1, "A", "individual"}};
        const QList<DiagnosticCriterion> sorted = sortedIndividualFirst(c);
        // Individual criteria come first, and ids ascend within each type: 1 and 3, then 5 and 9,
        // although the input lists 3 before 1.
        QCOMPARE(sorted[0].id, 1);
        QCOMPARE(sorted[1].id, 3);
        QCOMPARE(sorted[2].id, 5);
        QCOMPARE(sorted[3].id, 9);
        // These compare elements of c in its first order, so they rely on the sort having returned
        // a copy: c[0] is still the collective criterion 5. The result is negative, 0 or positive.
        QVERIFY(compareCriteriaIndividualFirst(c[0], c[1]) > 0);
        QVERIFY(compareCriteriaIndividualFirst(c[1], c[0]) < 0);
        QCOMPARE(compareCriteriaIndividualFirst(c[0], c[0]), 0);
    }

    void levelColor_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<uint>("color");
        QTest::newRow("0") << 0 << 0xFFBDBDBDu;
        QTest::newRow("1") << 1 << 0xFFFF6B6Bu;
        QTest::newRow("2") << 2 << 0xFFFFA94Du;
        QTest::newRow("3") << 3 << 0xFF4DABF7u;
        QTest::newRow("4") << 4 << 0xFF51CF66u;
        // A level above 4 gets the same grey as level 0, so any number can be passed without a
        // range check.
        QTest::newRow("5") << 5 << 0xFFBDBDBDu;
    }
    void levelColor()
    {
        QFETCH(int, level);
        QFETCH(uint, color);
        QCOMPARE(interpretationLevelColor(level), color);
    }

    void summary_data()
    {
        QTest::addColumn<QList<StudentProgression>>("rows");
        QTest::addColumn<QList<int>>("counts");   // students, progress, stable, regression
        QTest::addColumn<QList<double>>("means"); // TD, TB, gain
        QTest::newRow("empty") << QList<StudentProgression>() << QList<int>{0, 0, 0, 0}
                               << QList<double>{0, 0, 0};
        // An exempted student is left out of everything, even the student count.
        QTest::newRow("all exempted") << QList<StudentProgression>{summaryRow(3.5, 4, 2, 2, true)}
                                      << QList<int>{0, 0, 0, 0} << QList<double>{0, 0, 0};
        // A missing diagnostic and a diagnostic of level 0 count alike as not measured. Both
        // students are counted, but the assessment mean stays 0, as it needs students with both
        // sides.
        QTest::newRow("nobody with a TD")
            << QList<StudentProgression>{summaryRow(3.5, 4, {}, 0), summaryRow(2, 2, 0, 0)}
            << QList<int>{2, 0, 0, 0} << QList<double>{0, 0, 0};
        // A TD level without a TB result is not stable, and counts in neither mean.
        QTest::newRow("TD without TB")
            << QList<StudentProgression>{summaryRow(0, 0, 3, 0), summaryRow(3.0, 3, 2, 1)}
            << QList<int>{2, 1, 0, 0} << QList<double>{2.0, 3.0, 100.0 / 3};
        // The Part's example over the same students: the third student (no TB, no TD) and the
        // mean of TB over everyone no longer make a class that progressed show a loss.
        QTest::newRow("documented departure: the Part's example")
            << QList<StudentProgression>{summaryRow(3.5, 4, 2, 2), summaryRow(2.0, 2, 2, 0),
                                         summaryRow(0, 0, {}, 0)}
            << QList<int>{3, 1, 1, 0} << QList<double>{2.0, 2.75, 25.0};
        // Whole TD levels beside TB means made a gain no row shows (+3.3 % here): the gain
        // compares means with means, the mean of the rows' evolutions (-6.7 % and 0 %).
        QTest::newRow("stable class, means on both sides")
            << QList<StudentProgression>{summaryRow(2.8, 3, 3, 0, false, 3.0),
                                         summaryRow(3.4, 3, 3, 0, false, 3.4)}
            << QList<int>{2, 0, 2, 0} << QList<double>{3.2, 3.1, -10.0 / 3};
        // (1 - 3) / 3 = -66.7 %: the class gain uses the same span of three levels as a student's
        // evolution.
        QTest::newRow("regression") << QList<StudentProgression>{summaryRow(1.0, 1, 3, -2)}
                                    << QList<int>{1, 0, 0, 1} << QList<double>{3.0, 1.0, -200.0 / 3};
    }
    void summary()
    {
        QFETCH(QList<StudentProgression>, rows);
        QFETCH(QList<int>, counts);
        QFETCH(QList<double>, means);
        const ProgressionSummary s = InterpretationCalculator::summarizeProgression({}, rows);
        QCOMPARE((QList<int>{s.studentCount, s.progressCount, s.stableCount, s.regressionCount}), counts);
        const QList<double> got{s.meanTd, s.meanTb, s.gainPercent};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(qAbs(got[i] - means[i]) < 1e-9, qPrintable(QString::number(got[i])));
    }

    void criterionStats()
    {
        const QList<data::AssessmentCriterion> criteria{
            {50, "Technique", "individual", 3}, {51, "Jeu", "collective", 3}, {52, "Vide", "individual", 3}};
        // The rows carry levels by criterion only, without global levels, because the counts
        // checked here come from these two maps.
        auto row = [](Levels tb, Levels td, bool exempted = false) {
            StudentProgression p;
            p.levelByCriterion = tb;
            p.tdLevelByCriterion = td;
            p.student.isExempted = exempted;
            return p;
        };
        // The last row is exempted, so its levels of 4 must show in no figure. The zeros of the
        // second row stand for criteria that were not evaluated.
        const ProgressionSummary s = InterpretationCalculator::summarizeProgression(
            criteria, {row({{50, 1}, {51, 4}}, {{50, 2}}), row({{50, 3}, {51, 0}}, {{50, 0}, {51, 1}}),
                       row({{50, 4}}, {}), row({{50, 4}, {51, 4}}, {{50, 4}}, true)});
        QCOMPARE(s.criteria.size(), 3);
        const CriterionProgressionStats &t = s.criteria[0];
        QCOMPARE((QList<int>{t.n1Count, t.n2Count, t.n3Count, t.n4Count}), (QList<int>{1, 0, 1, 1}));
        // (1 + 3 + 4) / 3 over the three students who are not exempted.
        QCOMPARE(t.meanTb, 8.0 / 3);
        // Only the first row has a diagnostic level above 0 here; averaging in the second row's 0
        // would give 1.
        QCOMPARE(t.meanTd, std::optional<double>(2.0));
        // Levels 3 and 4 count as acquired: two of three students.
        QCOMPARE(t.acquiredRate(), 200.0 / 3);
        // For a criterion the two means are not limited to the same students: this 4 comes from
        // the first row and the diagnostic 1 below from the second.
        QCOMPARE(s.criteria[1].meanTb, 4.0);
        QCOMPARE(s.criteria[1].meanTd, std::optional<double>(1.0));
        QCOMPARE(s.criteria[1].type, QStringLiteral("collective"));
        // With no level on either side the assessment mean is 0 and the diagnostic mean is absent;
        // the rate must not divide by zero.
        QCOMPARE(s.criteria[2].meanTb, 0.0);
        QVERIFY(!s.criteria[2].meanTd);
        QCOMPARE(s.criteria[2].acquiredRate(), 0.0);
        // The share is of the three students counted, after the exempted one is removed.
        QCOMPARE(s.shareOf(1), 100.0 / 3);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("kept"); // numbers
        QTest::newRow("all") << "all"
                             << "" << QStringList{"1", "2", "3", "4", "12", ""};
        // Several spellings of the same gender are matched, so data entered in different ways
        // filters alike.
        QTest::newRow("boys: M, G, Garçon") << "M"
                                            << "" << QStringList{"1", "2", "3"};
        // Starting with F is not enough: the last sample row has the gender "Fab" and is kept by
        // neither the girls' nor the boys' filter, only by "all".
        QTest::newRow("girls: F, fille, not Fab") << "F"
                                                  << "" << QStringList{"4", "12"};
        QTest::newRow("search the number") << "all"
                                           << "12" << QStringList{"12"};
        QTest::newRow("search the name in any case") << "all"
                                                     << "SALMA" << QStringList{"4"};
    }
    void filters()
    {
        QFETCH(QString, gender);
        QFETCH(QString, search);
        QFETCH(QStringList, kept);
        // The rows go in as in class order, and with no sort chosen the expected lists keep that
        // order.
        const QList<StudentProgression> rows = sampleRows();
        InterpretationFilter f;
        f.genderFilter = gender;
        f.searchText = search;
        QStringList got;
        for (const StudentProgression &p : visibleStudents(f, rows))
            got.append(p.student.numero.value_or(QString()));
        QCOMPARE(got, kept);
    }

    void order_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("order"); // numbers
        QTest::newRow("num: no number last") << "num" << true << QStringList{"1", "2", "3", "4", "12", ""};
        // Numbers compare as numbers, so 12 follows 4 and does not fall between 1 and 2. A missing
        // number ranks above them all, hence last going up and first going down.
        QTest::newRow("num descending: no number first")
            << "num" << false << QStringList{"", "12", "4", "3", "2", "1"};
        // Students 2, 12 and the one without a number have a diagnostic of none or 0 and tie at
        // the start; 1 and 3 tie at 2.
        QTest::newRow("diag: none as 0, ties in class order")
            << "diag" << true << QStringList{"2", "12", "", "1", "3", "4"};
        // Ties keep the class order when descending too: 2, 4, 12 and the last all have a
        // difference of 0. Reversing an ascending sort would turn them round.
        QTest::newRow("progression descending")
            << "progression" << false << QStringList{"1", "3", "2", "4", "12", ""};
        // A student without a group sorts as if the group were Z, so after G1, G2 and G3.
        QTest::newRow("groupe: none as Z") << "groupe" << true << QStringList{"3", "4", "1", "2", "12", ""};
        QTest::newRow("bilan") << "bilan" << true << QStringList{"2", "12", "", "4", "3", "1"};
    }
    void order()
    {
        QFETCH(QString, key);
        QFETCH(bool, ascending);
        QFETCH(QStringList, order);
        InterpretationFilter f;
        f.sortKey = key;
        f.ascending = ascending;
        QStringList got;
        for (const StudentProgression &p : visibleStudents(f, sampleRows()))
            got.append(p.student.numero.value_or(QString()));
        QCOMPARE(got, order);
    }

    void cardTexts_data()
    {
        QTest::addColumn<int>("tb");
        QTest::addColumn<std::optional<int>>("td");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("conclusion");
        QTest::newRow("progress") << 4 << std::optional<int>(2) << 2
                                  << "Progression positive : +2 niveau(x) acquis"
                                  << "Conclusion : Acquisition";
        QTest::newRow("stable") << 3 << std::optional<int>(3) << 0 << "Niveau stabilisé (Acquis maintenus)"
                                << "Conclusion : Stabilisation";
        QTest::newRow("regression") << 1 << std::optional<int>(2) << -1 << "Niveau en retrait (-1)"
                                    << "Conclusion : Des difficultés";
        // No diagnostic, a diagnostic of 0 and no assessment must all read as not measurable,
        // although their difference is 0 just like that of a stable student.
        QTest::newRow("no diagnostic") << 3 << std::optional<int>() << 0 << "Progression non mesurable"
                                       << "";
        QTest::newRow("diagnostic level 0") << 3 << std::optional<int>(0) << 0 << "Progression non mesurable"
                                            << "";
        QTest::newRow("no bilan") << 0 << std::optional<int>(2) << 0 << "Progression non mesurable"
                                  << "";
    }
    void cardTexts()
    {
        QFETCH(int, tb);
        QFETCH(std::optional<int>, td);
        QFETCH(int, delta);
        QFETCH(QString, line);
        QFETCH(QString, conclusion);
        // The same number serves as mean and level, which is enough here since the rows vary only
        // the levels and their difference.
        const StudentProgression p = summaryRow(tb, tb, td, delta);
        QCOMPARE(endOfCycleChangeLine(p), line);
        const std::optional<QString> c = endOfCycleConclusion(p);
        // The conclusion is absent, not an empty text, where nothing can be measured. Only its
        // beginning is compared, so the rest of the sentence may change.
        QCOMPARE(c.has_value(), !conclusion.isEmpty());
        if (c)
            QVERIFY(c->startsWith(conclusion));
        QCOMPARE(endOfCycleLevelLabel(0), QStringLiteral("Non Évalué"));
        QCOMPARE(endOfCycleLevelLabel(3), QStringLiteral("Niveau 3 · Acquis / Maîtrisé"));
        QCOMPARE(signedLevelText(2), QStringLiteral("+2"));
        QCOMPARE(signedLevelText(0), QStringLiteral("0"));
        // Gains carry a plus sign, losses their own minus sign, and 0 carries none.
        QCOMPARE(signedLevelText(-1), QStringLiteral("-1"));
        // The letter is matched in any case, and one outside A to D, such as E in the next check,
        // gets a neutral grey.
        QCOMPARE(profileLetterColor(QStringLiteral("c")), 0xFFD0EBFFu);
        QCOMPARE(profileLetterColor(QStringLiteral("E")), 0xFFEEEEEEu);
    }

    void summaryTexts_data()
    {
        QTest::addColumn<double>("gain");
        QTest::addColumn<QString>("text");
        QTest::newRow("-5.6") << -5.6 << "-5.6%";
        QTest::newRow("0") << 0.0 << "+0.0%";
        QTest::newRow("12.3") << 12.3 << "+12.3%";
        // The sign must follow the rounded value: -0.04 shows as 0.0, so it takes the plus sign
        // and not "-0.0%".
        QTest::newRow("rounds to zero") << -0.04 << "+0.0%";
        // As a double, 5.55 lies slightly below 5.55, so plain formatting to one decimal would
        // give 5.5. The text has to round the decimal value away from zero.
        QTest::newRow("-5.56 rounds half away") << -5.55 << "-5.6%";
    }
    void summaryTexts()
    {
        QFETCH(double, gain);
        QFETCH(QString, text);
        QCOMPARE(gainPercentText(gain), text);
        // An empty class: shares 0.0%, a criterion without levels.
        const ProgressionSummary empty =
            InterpretationCalculator::summarizeProgression({{1, "Technique", "individual", 3}}, {});
        // With no student the share is 0.0 %, not the result of dividing by zero.
        QCOMPARE(shareText(empty, 0), QStringLiteral("0 (0.0%)"));
        // A missing diagnostic mean prints as a dash, while a missing assessment mean prints as
        // 0.00.
        QCOMPARE(criterionSummaryText(empty.criteria.first()),
                 QStringLiteral("- ➔ 0.00 (TB) · 0% Acquis (N3/N4)"));
        CriterionProgressionStats stats;
        stats.n2Count = 1;
        stats.n3Count = 2;
        stats.meanTb = 8.0 / 3;
        stats.meanTd = 2.0;
        // Two of the three levels counted are N3, so 66.7 % is shown without decimals as 67 %; the
        // means keep two, 8 / 3 being 2.67.
        QCOMPARE(criterionSummaryText(stats), QStringLiteral("2.00 (TD) ➔ 2.67 (TB) · 67% Acquis (N3/N4)"));
    }

private:
    // Six rows in class order: numbers 1, 2, 3, 4, 12 and none.
    static QList<StudentProgression> sampleRows()
    {
        struct R
        {
            // A null group means the student has none, while an empty number is turned into an
            // unset one by student().
            const char *numero, *name, *gender, *groupe;
            double mean;
            std::optional<int> td;
            int delta;
        };
        // The values are chosen for the tests above: equal differences and means to show ties, a
        // diagnostic both absent and 0, and a gender that only looks like a girl's. Changing one
        // alters several expected orders.
        const R rows[] = {
            {"1", "Amine", "M", "G2", 4.0, 2, 2},       {"2", "Bilal", "G", "G3", 1.0, std::nullopt, 0},
            {"3", "Chaker", "Garçon", "G1", 3.0, 2, 1}, {"4", "Salma", "fille", "G1", 2.5, 3, 0},
            {"12", "Fab", "F", nullptr, 1.0, 0, 0},     {"", "Fabien", "Fab", nullptr, 1.0, std::nullopt, 0}};
        QList<StudentProgression> out;
        qint64 id = 0;
        for (const R &r : rows) {
            StudentProgression p;
            // Ids run from 1 in class order and differ from the numbers from the fifth row on, so
            // a sort by id would not pass for one by number.
            p.student = student(++id, QString::fromUtf8(r.gender), QString::fromUtf8(r.numero));
            p.student.name = QString::fromUtf8(r.name);
            if (r.groupe)
                p.student.groupe = QString::fromUtf8(r.groupe);
            // The global level is not set, so the "bilan" order has to come from the mean: 2.5
            // before 3 before 4.
            p.globalMean = r.mean;
            p.tdGlobalLevel = r.td;
            p.deltaLevels = r.delta;
            out.append(p);
        }
        return out;
    }
};

ZOZ_TEST_CLASS(TestInterpretationLevels)
#include "tst_InterpretationLevels.moc"
