/*
 * Checks the comparison between a class's diagnostic and its routine marks, from one student's row
 * up to class statistics, filters, level scales and printed texts. A row turns the mean diagnostic
 * level into estimated points on the level's motor scale, subtracts them from the routine total
 * and names the gain with a verdict. Two builders supply the input: oneStudent for single-row
 * cases, mixedClass where several students with different verdicts are needed. Diagnostics and
 * routines are tied to students by id, and either can be absent.
 */
#include "domain/gymnastics/GymBilanComparison.h"
#include "testkit/TestMain.h"

#include <QTest>

// Declared before the first use of the type in a test table, whatever the build's precompiled header.
Q_DECLARE_METATYPE(zoz::gymnastics::GymBilanInputs)

using namespace zoz;
using namespace zoz::gymnastics;

namespace {

data::StudentRecord student(qint64 id, const QString &name, const QString &number, const QString &gender)
{
    data::StudentRecord s;
    s.id = id;
    s.name = name;
    // An empty number leaves the field as it was created, which the printed texts show as "-" and
    // a search for digits does not match.
    if (!number.isEmpty())
        s.numero = number;
    s.gender = gender;
    return s;
}

data::GymRoutineEval routine(qint64 studentId, double total)
{
    data::GymRoutineEval r;
    r.studentId = studentId;
    r.totalMotorScore = total;
    return r;
}

// "N1,N3" → one rated element per entry.
QMap<QString, MasteryLevel> ratings(const QString &levels)
{
    // The running index gives each entry its own key. With a repeated key the map would keep only
    // the last value, and "N2,N3" would shrink to N3.
    QMap<QString, MasteryLevel> out;
    int i = 0;
    for (const QString &level : levels.split(u',', Qt::SkipEmptyParts))
        out.insert(QStringLiteral("el_") + QString::number(i++), data::masteryLevelFromText(level));
    return out;
}

GymBilanInputs oneStudent(const QString &level, const QString &diagnostic, std::optional<double> total)
{
    GymBilanInputs in;
    in.className = QStringLiteral("1AC-2");
    in.level = level;
    in.students = {student(1, QStringLiteral("Amal"), QStringLiteral("1"), QStringLiteral("F"))};
    // Absent data is left out of the maps rather than stored empty, so the comparison really meets
    // a student without an entry. The key 1 must equal the student id set above.
    if (!diagnostic.isEmpty())
        in.diagnostic.insert(1, ratings(diagnostic));
    if (total)
        in.routines.insert(1, routine(1, *total));
    return in;
}

// Four students of a 2BAC class: a progression, a regression, a stable one and one without routine.
GymBilanInputs mixedClass()
{
    GymBilanInputs in;
    in.className = QStringLiteral("2BAC SP 1");
    in.level = QStringLiteral("2BAC");
    in.students = {student(1, QStringLiteral("Benali Amal"), QStringLiteral("1"), QStringLiteral("F")),
                   student(2, QStringLiteral("karim idrissi"), QStringLiteral("12"), QStringLiteral("M")),
                   student(3, QStringLiteral("Sara"), QString(), QStringLiteral("F")),
                   student(4, QStringLiteral("Youssef"), QStringLiteral("21"), QStringLiteral("G"))};
    in.diagnostic.insert(1, ratings(QStringLiteral("N1,N1,N1"))); // 14/3
    in.diagnostic.insert(2, ratings(QStringLiteral("N3")));       // 14
    in.diagnostic.insert(4, ratings(QStringLiteral("N2")));
    // Student 1 gains 10 - 4.67 = 5.33, a progression. The three elements performed cover two
    // families, roulements and renversements, and the statistics count a family once per student,
    // not once per element.
    data::GymRoutineEval a = routine(1, 10.0);
    a.difficultyScore = 4;
    a.specificFamiliesScore = 1.5;
    a.seriesBonus = 0.4;
    a.executionScore = 4.1;
    a.smallFaults = 3;
    a.falls = 1;
    a.performedElementIds = {QStringLiteral("roul_av_a"), QStringLiteral("roul_av_b"),
                             QStringLiteral("renv_chandelle_a")};
    // Student 2 goes from 14 to 9, a regression of 5. The families are given directly here instead
    // of through element ids, so both ways of filling them are exercised.
    data::GymRoutineEval b = routine(2, 9.0);
    b.difficultyScore = 3;
    b.specificFamiliesScore = 1.0;
    b.executionScore = 5.0;
    b.mediumFaults = 2;
    b.grossFaults = 1;
    b.familiesCovered = {QStringLiteral("roulements"), QStringLiteral("attitudes")};
    data::GymRoutineEval c = routine(3, 0.2); // no diagnostic: gain 0.2, stable
    in.routines = {{1, a}, {2, b}, {3, c}};
    return in;
}

} // namespace

class TestGymBilanComparison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("diagnostic");
        QTest::addColumn<double>("total"); // < 0: no routine
        QTest::addColumn<double>("estimate");
        QTest::addColumn<double>("gain");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("profile");
        // Without a diagnostic the estimate is 0 and the gain is the whole routine total, so 0.5
        // and 0.4 sit on the two sides of the limit for a progression.
        QTest::newRow("routine only, 0.5") << "1AC"
                                           << "" << 0.5 << 0.0 << 0.5 << "Progression"
                                           << "Profil Diag : Non évalué";
        QTest::newRow("routine only, 0.4") << "1AC"
                                           << "" << 0.4 << 0.0 << 0.4 << "Stable"
                                           << "Profil Diag : Non évalué";
        // Without a routine the gain is held at 0; subtracting the estimate from a mark of 0 would
        // give -14 and a false regression.
        QTest::newRow("diagnostic only") << "1AC"
                                         << "N3,N3" << -1.0 << 14.0 << 0.0 << "Stable"
                                         << "Profil Diag : N3 (Est. 14.00 pts)";
        // The estimate is mean level / 3 × motor maximum. N1 gives 1 / 3 × 14 = 4.67, and 5 - 4.67
        // = 0.33 stays below the 0.5 needed for a progression.
        QTest::newRow("N1 everywhere") << "1AC"
                                       << "N1,N1,N1" << 5.0 << 14.0 / 3 << 5.0 - 14.0 / 3 << "Stable"
                                       << "Profil Diag : N1 (Est. 4.67 pts)";
        // The mean level (2 + 3) / 2 = 2.5 is used unrounded for the points, 2.5 / 3 × 14 = 11.67,
        // while the level shown in the profile line goes up to N3.
        QTest::newRow("2BAC N2 and N3") << "2BAC"
                                        << "N2,N3" << 12.0 << 2.5 / 3 * 14 << 12.0 - 2.5 / 3 * 14 << "Stable"
                                        << "Profil Diag : N3 (Est. 11.67 pts)";
        // TC has a motor maximum of 12, so N3 is worth 12 points. The limit itself counts as a
        // change on this side too: -0.5 is already a regression, while -0.49 is still stable.
        QTest::newRow("exactly -0.5") << "TC"
                                      << "N3" << 11.5 << 12.0 << -0.5 << "Régression"
                                      << "Profil Diag : N3 (Est. 12.00 pts)";
        QTest::newRow("-0.49") << "TC"
                               << "N3" << 11.51 << 12.0 << 11.51 - 12.0 << "Stable"
                               << "Profil Diag : N3 (Est. 12.00 pts)";
        QTest::newRow("+0.49") << "TC"
                               << "N3" << 12.49 << 12.0 << 12.49 - 12.0 << "Stable"
                               << "Profil Diag : N3 (Est. 12.00 pts)";
        // 2/3 × 14 + 0.5 is not exactly representable: the verdict follows the printed gain.
        QTest::newRow("+0.5 after an inexact estimate")
            << "1AC"
            << "N2" << 14.0 * 2 / 3 + 0.5 << 14.0 * 2 / 3 << 0.5 << "Progression"
            << "Profil Diag : N2 (Est. 9.33 pts)";
        QTest::newRow("nothing") << "1AC"
                                 << "" << -1.0 << 0.0 << 0.0 << "Stable"
                                 << "Profil Diag : Non évalué";
    }
    void rows()
    {
        QFETCH(QString, level);
        QFETCH(QString, diagnostic);
        QFETCH(double, total);
        const GymBilanComparison c(
            oneStudent(level, diagnostic, total < 0 ? std::nullopt : std::optional(total)));
        QCOMPARE(c.rows().size(), 1);
        const GymBilanRow &row = c.rows().first();
        QFETCH(double, estimate);
        QFETCH(double, gain);
        QFETCH(QString, verdict);
        QFETCH(QString, profile);
        // An absolute tolerance is needed because QCOMPARE compares doubles relatively: against an
        // expected 0, even a tiny rounding residue would fail.
        QVERIFY2(qAbs(row.diagnosticEstimate - estimate) < 1e-9,
                 qPrintable(QString::number(row.diagnosticEstimate)));
        QVERIFY2(qAbs(row.gain - gain) < 1e-9, qPrintable(QString::number(row.gain)));
        // The mark reads 0 when there is no routine, just as it would for a total of 0, so
        // evaluated() is what tells the two apart.
        QCOMPARE(row.bilanMark, total < 0 ? 0.0 : total);
        QCOMPARE(row.evaluated(), total >= 0);
        QCOMPARE(row.verdict, verdict);
        QCOMPARE(GymBilanComparison::profileLine(row), profile);
    }

    void stats_data()
    {
        QTest::addColumn<GymBilanInputs>("inputs");
        QTest::addColumn<int>("evaluated");
        QTest::addColumn<double>("meanDiagnostic");
        QTest::addColumn<double>("meanBilan");
        QTest::addColumn<QString>("meanGain");
        QTest::addColumn<QList<int>>("counts");    // progression, stable, regression
        QTest::addColumn<QList<int>>("families");  // roulements, renversements, rotations, attitudes
        QTest::addColumn<QList<qint64>>("faults"); // small, medium, gross, falls
        QTest::addColumn<int>("series");
        GymBilanInputs empty;
        QTest::newRow("no student") << empty << 0 << 0.0 << 0.0 << "+0.00" << QList<int>{0, 0, 0}
                                    << QList<int>{0, 0, 0, 0} << QList<qint64>{0, 0, 0, 0} << 0;
        // The diagnostics stay in place with no routine to set against them, so the means must
        // come out as 0 and not as an average of estimates.
        GymBilanInputs noRoutine = mixedClass();
        noRoutine.routines.clear();
        QTest::newRow("no routine") << noRoutine << 0 << 0.0 << 0.0 << "+0.00" << QList<int>{0, 0, 0}
                                    << QList<int>{0, 0, 0, 0} << QList<qint64>{0, 0, 0, 0} << 0;
        // Diagnostics 14/3, 14 and 0 against 10, 9 and 0.2: the fourth student counts nowhere.
        QTest::newRow("mixed") << mixedClass() << 3 << (14.0 / 3 + 14.0) / 3 << 19.2 / 3
                               << GymBilanComparison::signedFixed(19.2 / 3 - (14.0 / 3 + 14.0) / 3, 2)
                               << QList<int>{1, 1, 1} << QList<int>{2, 1, 0, 1} << QList<qint64>{3, 2, 1, 1}
                               << 1;
    }
    void stats()
    {
        QFETCH(GymBilanInputs, inputs);
        const GymBilanStats s = GymBilanComparison(inputs).stats();
        QFETCH(int, evaluated);
        QFETCH(double, meanDiagnostic);
        QFETCH(double, meanBilan);
        QFETCH(QString, meanGain);
        QFETCH(QList<int>, counts);
        QFETCH(QList<int>, families);
        QFETCH(QList<qint64>, faults);
        QFETCH(int, series);
        QCOMPARE(s.evaluatedCount, evaluated);
        QVERIFY(qAbs(s.meanDiagnostic - meanDiagnostic) < 1e-9);
        QVERIFY(qAbs(s.meanBilan - meanBilan) < 1e-9);
        QCOMPARE(GymBilanComparison::signedFixed(s.meanGain, 2), meanGain);
        QCOMPARE((QList<int>{s.progressionCount, s.stableCount, s.regressionCount}), counts);
        // Rates are percentages of the evaluated students, not of the whole class: one regression
        // among three gives 33.33, though the class has four. With nobody evaluated the expected
        // rate is 0, which also avoids a division by zero.
        const double share = evaluated ? 100.0 / evaluated : 0.0;
        QVERIFY(qAbs(s.regressionRate - counts[2] * share) < 1e-9);
        QVERIFY(qAbs(s.progressionRate - counts[0] * share) < 1e-9);
        QCOMPARE((QList<int>{s.familyCount.value(GymFamily::roulements),
                             s.familyCount.value(GymFamily::renversements),
                             s.familyCount.value(GymFamily::rotations),
                             s.familyCount.value(GymFamily::attitudes)}),
                 families);
        QCOMPARE((QList<qint64>{s.smallFaults, s.mediumFaults, s.grossFaults, s.falls}), faults);
        QCOMPARE(s.seriesBonusCount, series);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("names");
        // A row must pass gender, status and search together; "ALL" and an empty search let every
        // row through. Names come back in the order of the class list.
        QTest::newRow("all") << "ALL"
                             << "ALL"
                             << "" << QStringList{"Benali Amal", "karim idrissi", "Sara", "Youssef"};
        QTest::newRow("girls") << "F"
                               << "ALL"
                               << "" << QStringList{"Benali Amal", "Sara"};
        // "G" is neither "M" nor "F".
        QTest::newRow("boys") << "M"
                              << "ALL"
                              << "" << QStringList{"karim idrissi"};
        QTest::newRow("regression") << "ALL"
                                    << "REG"
                                    << "" << QStringList{"karim idrissi"};
        // The fourth student has no routine, so the gain is 0 and the row falls under stable here,
        // although the statistics leave it out of their stable count.
        QTest::newRow("stable keeps the row without routine") << "ALL"
                                                              << "STABLE"
                                                              << "" << QStringList{"Sara", "Youssef"};
        QTest::newRow("progression") << "ALL"
                                     << "PROG"
                                     << "" << QStringList{"Benali Amal"};
        QTest::newRow("capitals find small letters") << "ALL"
                                                     << "ALL"
                                                     << "KARIM" << QStringList{"karim idrissi"};
        // The search also looks anywhere inside the student number: "1" is found in 1, 12 and 21.
        // The third student has no number and drops out.
        QTest::newRow("number digits") << "ALL"
                                       << "ALL"
                                       << "1" << QStringList{"Benali Amal", "karim idrissi", "Youssef"};
        QTest::newRow("search is not trimmed") << "ALL"
                                               << "ALL"
                                               << " Sara" << QStringList{};
        QTest::newRow("filters combined") << "F"
                                          << "STABLE"
                                          << "sa" << QStringList{"Sara"};
        QTest::newRow("no row") << "M"
                                << "PROG"
                                << "" << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, gender);
        QFETCH(QString, status);
        QFETCH(QString, search);
        QFETCH(QStringList, names);
        QStringList got;
        for (const GymBilanRow &row : GymBilanComparison(mixedClass()).filteredRows({gender, status, search}))
            got << row.student.name;
        QCOMPARE(got, names);
    }

    void levels_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("motorMax");
        QTest::addColumn<bool>("lycee");
        QTest::addColumn<double>("execution");
        QTest::addColumn<double>("composition");
        QTest::addColumn<double>("difficulty");
        QTest::addColumn<QStringList>("lines");
        // For the first four levels the three shown maxima add up to the motor maximum, for
        // example 2 + 6 + 6 = 14 for 1AC and 3 + 2 + 7 = 12 for TC.
        QTest::newRow("1AC") << "1AC" << 14.0 << false << 2.0 << 6.0 << 6.0
                             << QStringList{"• Diff A : 1.0 pt (Acquis de base)",
                                            "• Diff B : 1.5 pt (Exigence fondamentale)"};
        QTest::newRow("2AC") << "2ac" << 13.0 << false << 2.0 << 5.0 << 6.0
                             << QStringList{"• Diff A : 0.75 pt (Acquis de base)",
                                            "• Diff B : 1.0 pt (Exigence fondamentale)",
                                            "• Diff C : 1.75 pt (Niveau supérieur)"};
        // Levels are matched without regard to case or surrounding spaces. The unit turns plural
        // from 2 points on: 1.75 pt but 2.0 pts.
        QTest::newRow("TC") << " tc " << 12.0 << true << 3.0 << 2.0 << 7.0
                            << QStringList{"• Diff A : 0.5 pt (Acquis de base)",
                                           "• Diff B : 1.0 pt (Exigence fondamentale)",
                                           "• Diff C : 1.5 pt (Niveau supérieur)",
                                           "• Diff D : 1.75 pt (Exclusif Lycée)",
                                           "• Diff E : 2.0 pts (Excellence gymnique)"};
        QTest::newRow("2BAC") << "2BAC" << 14.0 << true << 5.0 << 2.0 << 7.0
                              << QStringList{"• Diff A : 0.25 pt (Acquis de base)",
                                             "• Diff B : 0.25 pt (Exigence fondamentale)",
                                             "• Diff C : 0.5 pt (Niveau supérieur)",
                                             "• Diff D : 1.0 pt (Exclusif Lycée)",
                                             "• Diff E : 1.5 pt (Excellence gymnique)"};
        // The long name is recognised as lycée, but its scale is the one an unknown level gets: 12
        // points, shown parts of 2, 1.5 and 6, and values for A and B only.
        QTest::newRow("tronc commun")
            << "Tronc commun" << 12.0 << true << 2.0 << 1.5 << 6.0
            << QStringList{"• Diff A : 1.0 pt (Acquis de base)", "• Diff B : 1.5 pt (Exigence fondamentale)"};
        QTest::newRow("unknown") << "CE6" << 12.0 << false << 2.0 << 1.5 << 6.0
                                 << QStringList{"• Diff A : 1.0 pt (Acquis de base)",
                                                "• Diff B : 1.5 pt (Exigence fondamentale)"};
    }
    void levels()
    {
        QFETCH(QString, level);
        GymBilanInputs in;
        in.level = level;
        const GymBilanComparison c(in);
        QFETCH(double, motorMax);
        QFETCH(bool, lycee);
        QFETCH(double, execution);
        QFETCH(double, composition);
        QFETCH(double, difficulty);
        QFETCH(QStringList, lines);
        QCOMPARE(c.motorMax(), motorMax);
        QCOMPARE(GymBilanComparison::isLyceeLevel(level), lycee);
        QCOMPARE(c.executionMaxShown(), execution);
        QCOMPARE(c.compositionMaxShown(), composition);
        QCOMPARE(c.difficultyMaxShown(), difficulty);
        QCOMPARE(c.difficultyValueLines(), lines);
    }

    void texts()
    {
        const GymBilanComparison c(mixedClass());
        const QString rule(40, QChar(0x2500));
        // Every student gets a line here, evaluated or not: the fourth is kept with "Non évalué"
        // and no gain. Gains have one decimal, so 5.33 reads +5.3.
        QCOMPARE(c.copySummaryText(),
                 QStringLiteral("📋 EPS - BILAN COMPARATIF GYMNASTIQUE AU SOL\n"
                                "Classe : 2BAC SP 1 | Niveau : 2BAC\n"
                                "Barème Moteur : / 14 pts\n") +
                     rule +
                     QStringLiteral("\n"
                                    "• 1 | Benali Amal (F) : 10.00 pts (Δ +5.3 - Progression)\n"
                                    "• 12 | karim idrissi (M) : 9.00 pts (Δ -5.0 - Régression)\n"
                                    "• - | Sara (F) : 0.20 pts (Δ +0.2 - Stable)\n"
                                    "• 21 | Youssef (G) : Non évalué\n"));
        // Unlike the summary, the preview drops students without a routine, yet its total still
        // counts the whole class, so a total of 4 stands above three lines. It also prints the
        // estimate and leaves an empty line after the rule.
        QCOMPARE(c.previewText(),
                 QStringLiteral("📋 RAPPORT BILAN GYMNASTIQUE AU SOL\n"
                                "Classe : 2BAC SP 1 | Niveau : 2BAC\n"
                                "Total Élèves : 4\n") +
                     rule +
                     QStringLiteral("\n\n"
                                    "1 | Benali Amal : Bilan 10.00 / 14 (Diag: 4.67, Gain: +5.3 pt)\n"
                                    "12 | karim idrissi : Bilan 9.00 / 14 (Diag: 14.00, Gain: -5.0 pt)\n"
                                    "- | Sara : Bilan 0.20 / 14 (Diag: 0.00, Gain: +0.2 pt)\n"));
    }

    void signedFixed_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << 2 << "+0.00";
        // 0.25 is exact in binary, so this is a real tie: it goes away from zero to 0.3, where
        // rounding to even would give 0.2. The negative case mirrors it.
        QTest::newRow("half up") << 0.25 << 1 << "+0.3";
        QTest::newRow("negative") << -0.25 << 1 << "-0.3";
        // A tiny negative printed as zero is not shown as "-0.0".
        QTest::newRow("tiny negative") << -0.001 << 1 << "+0.0";
    }
    void signedFixed()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        // The sign has to follow the rounded value: taken from the raw one, -0.001 would keep its
        // minus. Zero itself carries a plus.
        QCOMPARE(GymBilanComparison::signedFixed(value, decimals), text);
    }
};

// The class carries Q_OBJECT in a source file and not in a header, so its moc output has to be
// included here, after the class definition.
ZOZ_TEST_CLASS(TestGymBilanComparison)
#include "tst_GymBilanComparison.moc"
