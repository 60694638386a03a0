/*
 * Checks the gymnastics diagnostic dashboard on two levels: the finished PDF, read back as text,
 * and the table rows and verdicts, called directly without a file. The helper report assembles one
 * class of five students, from whose profiles both the workshops and the statistics are computed.
 * The read-back test runs it once as a collège and once as a lycée class, and the row test
 * compares exact cells for the collège case. Separate tests cover the 50 % limit for a mastered
 * family and a class without students.
 */
#include "../domain/interpretation/GymProfileFixture.h"
#include "../export_kit/ExternalTools.h"
#include "export_kit/ExportPaths.h"
#include "sheets/GymDiagnosticDashboardPdf.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace zoz;
using namespace zoz::interpretation;
using namespace zoz::testfixture;
using gymnastics::GymDifficulty;
using gymnastics::GymFamily;
using reports::GymDiagnosticDashboardPdf;

namespace {

// Five students, two with Arabic names, one with nothing evaluated; a D element among them.
GymDashboardReportData report(const QString &level, GymGenderMode mode, GymGroupingStrategy strategy)
{
    // The ratings are picked so that each verdict occurs: renversements is mostly N1, attitudes
    // only N3, rotations only N2. Student 3 has none, and the lower-case "f" of student 4 stands
    // for a girl.
    QList<gymnastics::GymStudentProfile> profiles = gymProfiles({
        {"M", {{"roul_av_a", 1}, {"renv_chandelle_a", 1}, {"roul_av_d", 2}}},
        {"F", {{"roul_av_a", 3}, {"renv_atr_debout_b", 3}, {"att_planche_ecrasee_a", 3}}},
        {"M", {}},
        {"f", {{"rot_pirouette_c", 2}, {"soup_pont_a", 3}}},
        {"M", {{"renv_chandelle_a", 1}}},
    });
    // Students 2 and 5 are rebuilt only to carry Arabic names. Their ids, genders and ratings
    // repeat the rows above, so the expected figures stay the same; change both places together.
    profiles[1] = gymnastics::GymStudentProfile::fromRatings(
        2, QStringLiteral("سلمى بناني"), QStringLiteral("F"),
        {{QStringLiteral("roul_av_a"), gymnastics::MasteryLevel::N3},
         {QStringLiteral("renv_atr_debout_b"), gymnastics::MasteryLevel::N3},
         {QStringLiteral("att_planche_ecrasee_a"), gymnastics::MasteryLevel::N3}});
    profiles[4] = gymnastics::GymStudentProfile::fromRatings(
        5, QStringLiteral("أمين العلوي"), QStringLiteral("M"),
        {{QStringLiteral("renv_chandelle_a"), gymnastics::MasteryLevel::N1}});
    GymDashboardReportData d;
    d.academie = QStringLiteral("AREF Casablanca-Settat");
    d.direction = QStringLiteral("   ");
    d.establishment = QStringLiteral("Lycée Ibn Sina");
    d.schoolYear = QStringLiteral("2026/2027");
    d.date = QStringLiteral("14/05/2027");
    d.dashboard.className = QStringLiteral("2AC-1");
    d.dashboard.level = level;
    d.dashboard.cycleLabel = QStringLiteral("Cycle 2 · Gymnastique");
    // Set by hand, not counted from the profiles: three boys and two girls must match the list
    // above.
    d.dashboard.boysCount = 3;
    d.dashboard.girlsCount = 2;
    d.dashboard.mixity = mode;
    d.dashboard.strategy = strategy;
    d.dashboard.profiles = profiles;
    // Workshops and statistics are computed from the same list, so this has to come after the two
    // profiles are replaced.
    d.dashboard.workshops = GymWorkshopGenerator::generate(mode, strategy, profiles);
    d.stats = computeGymDashboardStats(profiles, level);
    return d;
}

} // namespace

class TestGymDashboardPdf : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void readBack_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<GymGenderMode>("mode");
        QTest::addColumn<GymGroupingStrategy>("strategy");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // At collège the difficulties stop at C. The report sets no teacher, so the label
        // "Professeur :" must be missing altogether instead of standing there without a name.
        QTest::newRow("collège, default options")
            << "2AC" << GymGenderMode::mixed << GymGroupingStrategy::deficitsByFamily
            << QStringList{"Orientations Pédagogiques 2009 (Collège)",
                           "Stratégie de constitution : Remédiation par familles déficitaires | Mode de "
                           "mixité : "
                           "Ateliers Mixtes",
                           "[MIXTE] ATELIER RENVERSEMENTS & APPUIS RENVERSÉS", "Difficulté C",
                           "• Famille critique : Renversements"}
            << QStringList{"Difficulté D", "Difficulté E", "Professeur :", "2007 (Lycée)"};
        // The same class at lycée gains difficulties D and E, and separated mode yields workshops
        // for girls only. Each row lists the other level's programme among its absent texts, so a
        // mix-up of the two fails in both directions.
        QTest::newRow("lycée, separated by level")
            << "1BAC" << GymGenderMode::separated << GymGroupingStrategy::homogeneousMastery
            << QStringList{"Orientations Pédagogiques 2007 (Lycée)",
                           "Stratégie de constitution : Différenciation par niveaux de maîtrise | Mode de "
                           "mixité : "
                           "Ateliers Séparés (G/F)",
                           "Difficulté D",
                           "Difficulté E",
                           "Très haute difficulté (Exclusif Lycée)",
                           "[FILLES] GROUPE PERFECTIONNEMENT (PROFIL N3)"}
            << QStringList{"2009 (Collège)", "Ateliers Non-Mixtes"};
    }

    void readBack()
    {
        QFETCH(QString, level);
        QFETCH(GymGenderMode, mode);
        QFETCH(GymGroupingStrategy, strategy);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // The date here goes into the file name; the date printed on the page is the text set in
        // report.
        const exportkit::ExportResult written =
            GymDiagnosticDashboardPdf::buildFile(report(level, mode, strategy), QDate(2027, 5, 14));
        QVERIFY2(written.ok(), qPrintable(written.error));
        QCOMPARE(QFileInfo(written.path).fileName(),
                 QStringLiteral("Tableau_Bord_Diagnostic_Gym_2AC-1_2027-05-14.pdf"));
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(written.path));
        const int pages = pdfPageCount(written.path);
        QVERIFY(pages >= 1);
        const QString text = normalizedExtract(pdfText(written.path));
        // Collapses line breaks and runs of blanks to one space, so that a sentence wrapped in a
        // table cell or paragraph is still found as one string.
        const QString flat = text.simplified();
        // Texts expected at both levels. The page footer is compared with the page count of the
        // file itself, so the layout may grow without breaking this test. The cycle label is given
        // in mixed case and expected in capitals.
        const QStringList always{
            "TABLEAU DE BORD STATISTIQUE & BILAN DIAGNOSTIQUE",
            "CYCLE D'APPRENTISSAGE : CYCLE 2 · GYMNASTIQUE · GYMNASTIQUE AU SOL", "ROYAUME DU MAROC",
            "Établissement : Lycée Ibn Sina", "AREF Casablanca-Settat", "Année Scolaire : 2026/2027",
            "Date : 14/05/2027", "Effectif Total : 5 él.", "Page 1 sur " + QString::number(pages),
            "Évaluation Diagnostique — Gymnastique au Sol", "Autres (Force, Soupl., Girat.)",
            "Visa de la Direction / Inspection :", "سلمى بناني", "أمين العلوي",
            // Élève 3 has nothing rated: apart, at no level.
            "Non évalués (aucun élément noté) : 1 él., comptés à aucun niveau ; taux "
            "sur 4 élèves évalués.",
            "NON ÉVALUÉS (AUCUN ÉLÉMENT NOTÉ) 1 élève",
            "Dans aucun atelier : à évaluer avant l'affectation. G Élève 3"};
        for (const QString &expected : always + present)
            QVERIFY2(flat.contains(expected), qPrintable(expected));
        // The student without ratings must not be listed as N1, as if nothing rated meant the
        // lowest level.
        for (const QString &unexpected : absent + QStringList{"Élève 3 N1"})
            QVERIFY2(!flat.contains(unexpected), qPrintable(unexpected));

        // pdfinfo prints the page size in points. The pattern accepts decimals on the width
        // because A4 is 595.28 points wide.
        const ToolRun info = runTool(QStringLiteral("pdfinfo"), {written.path});
        QVERIFY(info.ok());
        // A4 portrait: 595 wide, 842 high.
        QVERIFY2(QString::fromUtf8(info.out).contains(
                     QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842"))),
                 info.out.constData());
    }

    void rows()
    {
        // Cells after the name are the number of ratings, then count and share for N1, N2 and N3,
        // then the verdict. Two N1 of three ratings give 66.7%, one N3 gives 33.3%.
        const GymDashboardReportData d =
            report(QStringLiteral("2AC"), GymGenderMode::mixed, GymGroupingStrategy::deficitsByFamily);
        // Renversements: N1, N3, N1 -> the priority at 66.7 % N1.
        QCOMPARE(GymDiagnosticDashboardPdf::familyRow(GymFamily::renversements, d.stats),
                 (QStringList{"Renversements", "3", "2", "66.7%", "0", "0.0%", "1", "33.3%",
                              "Déficit prioritaire (remédiation)"}));
        // The family's only rating is an N3, a share of 100%.
        QCOMPARE(GymDiagnosticDashboardPdf::familyRow(GymFamily::attitudes, d.stats).last(),
                 QStringLiteral("Famille bien maîtrisée"));
        // One rating, an N2: neither a deficit nor half at N3, so the neutral verdict remains.
        QCOMPARE(GymDiagnosticDashboardPdf::familyRow(GymFamily::rotations, d.stats).last(),
                 QStringLiteral("En cours d'acquisition"));
        // Élève 3, with nothing rated, is at no level: the shares are of the four others.
        QCOMPARE(d.stats.notEvaluatedCount, 1);
        QCOMPARE(d.stats.countN1 + d.stats.countN2 + d.stats.countN3, 4);
        // Dividing by all five students instead would make the three shares add up to 80% only.
        QCOMPARE(d.stats.rateN1, d.stats.countN1 * 100.0 / 4);
        // A: 6 of 8 counted elements (the D roll is left out at collège).
        QCOMPARE(d.stats.totalElements, 8);
        // The class has nine ratings. Without the D roll eight remain: six of A, one of B and one
        // of C, so A has 6 / 8 = 75.0%.
        QCOMPARE(GymDiagnosticDashboardPdf::difficultyRow(GymDifficulty::A, d.stats),
                 (QStringList{"Difficulté A", "6 éléments", "75.0%",
                              "Éléments de base (Accessible tous niveaux)"}));

        // With no students every total is 0. The shares must then read 0.0% instead of the result
        // of a division by zero, and the verdict falls back to the neutral one.
        GymDashboardReportData none;
        none.stats = computeGymDashboardStats({}, QStringLiteral("3AC"));
        QCOMPARE(GymDiagnosticDashboardPdf::familyRow(GymFamily::roulements, none.stats),
                 (QStringList{"Roulements", "0", "0", "0.0%", "0", "0.0%", "0", "0.0%",
                              "En cours d'acquisition"}));
        QCOMPARE(GymDiagnosticDashboardPdf::difficultyRow(GymDifficulty::C, none.stats).at(2),
                 QStringLiteral("0.0%"));
        QCOMPARE(GymDiagnosticDashboardPdf::familyRunningName(GymFamily::autresGiratoires),
                 QStringLiteral("Autres (Giratoires)"));
    }

    void verdictAtFifty_data()
    {
        QTest::addColumn<int>("n3");
        QTest::addColumn<int>("n2");
        QTest::addColumn<QString>("verdict");
        // The limit is inclusive: one N3 of two ratings is exactly 50 % and counts as mastered,
        // while one of three, 33.3 %, does not.
        QTest::newRow("50 %") << 1 << 1 << "Famille bien maîtrisée";
        QTest::newRow("below 50 %") << 1 << 2 << "En cours d'acquisition";
    }

    void verdictAtFifty()
    {
        QFETCH(int, n3);
        QFETCH(int, n2);
        QFETCH(QString, verdict);
        // Each student has a single rating in the same family, so the N3 share is n3 / (n3 + n2).
        QList<RatedStudent> rated = repeated(n3, {"M", {{"rot_demi_pirouette_a", 3}}});
        rated += repeated(n2, {"M", {{"rot_demi_pirouette_a", 2}}});
        const GymDashboardStats s = computeGymDashboardStats(gymProfiles(rated), QStringLiteral("2AC"));
        QCOMPARE(s.priorityFamily, GymFamily::rotations); // at 0 % N1: no deficit verdict
        QCOMPARE(GymDiagnosticDashboardPdf::familyVerdict(GymFamily::rotations, s), verdict);
    }

    void emptyClassStillWritten()
    {
        // No profiles and no workshops are set. The statistics are still computed, as buildFile
        // takes them from the report data.
        GymDashboardReportData d;
        d.schoolYear = QStringLiteral("2026/2027");
        d.dashboard.className = QStringLiteral("Vide");
        d.dashboard.level = QStringLiteral("3AC");
        d.stats = computeGymDashboardStats({}, d.dashboard.level);
        const exportkit::ExportResult written = GymDiagnosticDashboardPdf::buildFile(d, QDate(2027, 5, 14));
        QVERIFY2(written.ok(), qPrintable(written.error));
        const QString flat = normalizedExtract(pdfText(written.path)).simplified();
        for (const QString &expected :
             {QStringLiteral("Effectif Total : 0 él."), QStringLiteral("0 él. 0.0%"),
              QStringLiteral("• Moyenne par élève : 0 él./élève")})
            QVERIFY2(flat.contains(expected), qPrintable(expected));
        // Without ratings no family can be critical, so the whole line is left out.
        QVERIFY(!flat.contains(QStringLiteral("Famille critique")));
    }
};

ZOZ_TEST_CLASS(TestGymDashboardPdf)
#include "tst_GymDashboardPdf.moc"
