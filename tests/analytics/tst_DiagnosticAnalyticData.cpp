/*
 * Checks the diagnostic analytic report of a class or a whole level: its counts, its warning and
 * its two kinds of PDF. A fixture adds classes, students and cycles around the base one, many of
 * them there to be left out, and criteriaCycles fills in the picks that most tests share. The
 * tests pass a request to read, which runs on the repository worker, or to the export, and compare
 * the outcome with counts done by hand. criteriaCycles has to run before m_handball is used, and
 * dialog helpers are installed before the export that they answer.
 */
#include "../export_kit/ExternalTools.h"
#include "../marks/MarksFixture.h"
#include "export_kit/ExportPaths.h"
#include "platform/Clock.h"
#include "analytics/DiagnosticAnalyticExport.h"
#include "analytics/AnalyticReportQueries.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/WhenReady.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

using namespace zoz;
using reports::ClassDiagnosticStats;
using reports::DiagnosticAnalyticRequest;
using reports::DiagnosticCriterionStats;
using reports::DiagnosticLevelCounts;

namespace {

// Level TC: TC-1 (Amine, Salma, the exempted Omar) and TC-2 (Karim, Nora) of this year, an
// archived TC-0 (Ghost) and TC-A of last year (Ali); level 1AC: 1AC-1 (Yassine).
struct DiagnosticFixture : MarksFixture
{
    // The first four are class ids, lastYear included; the school year behind that class is
    // oldYear.
    qint64 second = 0, archived = 0, lastYear = 0, other = 0;
    qint64 karim = 0, nora = 0, ghost = 0, ali = 0, yassine = 0;
    qint64 oldYear = 0;

    // The base constructor runs first and provides the database, the year and the TC class with
    // Amine, Salma and Omar. The rename gives that class the label TC-1, which the rows and file
    // names below expect.
    DiagnosticFixture()
        : MarksFixture(QStringLiteral("TC"))
    {
        db().execute(QStringLiteral("UPDATE classroom SET name = 'TC-1' WHERE id = ?"), {classroom});
        second = classroomOf(QStringLiteral("TC-2"), QStringLiteral("TC"), year, false);
        archived = classroomOf(QStringLiteral("TC-0"), QStringLiteral("TC"), year, true);
        // The old year is inserted before TC-A because the class row stores its id. TC-A is not
        // archived, so its year is the reason to leave it out.
        oldYear =
            insert(QStringLiteral("school_year"), {{QStringLiteral("label"), QStringLiteral("2019-2020")},
                                                   {QStringLiteral("is_active"), 0}});
        lastYear = classroomOf(QStringLiteral("TC-A"), QStringLiteral("TC"), oldYear, false);
        other = classroomOf(QStringLiteral("1AC-1"), QStringLiteral("1AC"), year, false);
        karim = pupil(second, QStringLiteral("Karim"), QStringLiteral("M"));
        nora = pupil(second, QStringLiteral("Nora"), QStringLiteral("F"));
        ghost = pupil(archived, QStringLiteral("Ghost"), QStringLiteral("M"));
        ali = pupil(lastYear, QStringLiteral("Ali"), QStringLiteral("M"));
        yassine = pupil(other, QStringLiteral("Yassine"), QStringLiteral("M"));
    }

    qint64 classroomOf(const QString &name, const QString &level, qint64 schoolYear, bool isArchived)
    {
        return insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                    {QStringLiteral("level"), level},
                                                    {QStringLiteral("school_year_id"), schoolYear},
                                                    {QStringLiteral("is_archived"), isArchived ? 1 : 0}});
    }
    qint64 pupil(qint64 classId, const QString &name, const QString &gender)
    {
        return insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), classId},
                                                  {QStringLiteral("name"), name},
                                                  {QStringLiteral("gender"), gender}});
    }
    qint64 cycleOf(qint64 schoolYear, int number, const QString &sport)
    {
        return insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), schoolYear},
                                                {QStringLiteral("cycle_number"), number},
                                                {QStringLiteral("semester"), 1},
                                                {QStringLiteral("sport_name"), sport}});
    }
    // A criterion of the cycle at a level with one descriptor per practice level 1 to 4; their
    // ids, which diagnostic picks hold as summative ones do.
    QList<qint64> criterion(qint64 cycleId, const QString &label, const QString &type,
                            const QString &level = QStringLiteral("TC"))
    {
        // The level is stored on the criterion and not on the cycle, so one cycle can hold
        // criteria for several levels.
        const qint64 id =
            insert(QStringLiteral("assessment_criterion"), {{QStringLiteral("cycle_id"), cycleId},
                                                            {QStringLiteral("school_level"), level},
                                                            {QStringLiteral("label"), label},
                                                            {QStringLiteral("type"), type}});
        QList<qint64> subs;
        // Descriptors are added in order of practice level, so index and level differ by one:
        // subs[0] is level 1 and subs[3] is level 4.
        for (int practice = 1; practice <= 4; ++practice)
            subs.append(insert(QStringLiteral("assessment_sub_criterion"),
                               {{QStringLiteral("criterion_id"), id},
                                {QStringLiteral("label"), QString(label + QString::number(practice))},
                                {QStringLiteral("practice_level"), practice}}));
        return subs;
    }
    // The descriptor and the selected level are stored independently. The report uses both: the
    // class rows follow the selected level, the criterion rows the descriptor's practice level.
    void pick(qint64 cycleId, qint64 studentId, qint64 sub, const QString &level)
    {
        insert(QStringLiteral("diagnostic_eval"), {{QStringLiteral("cycle_id"), cycleId},
                                                   {QStringLiteral("student_id"), studentId},
                                                   {QStringLiteral("sub_criterion_id"), sub},
                                                   {QStringLiteral("selected_level"), level}});
    }
    // A null QVariant stores a missing time or gap, which is not the same as 0. No distance is
    // passed, since it comes from the configuration.
    void run(qint64 cycleId, qint64 studentId, QVariant seconds, QVariant spread, int stops)
    {
        insert(QStringLiteral("course_duree_eval"),
               {{QStringLiteral("cycle_id"), cycleId},
                {QStringLiteral("student_id"), studentId},
                {QStringLiteral("eval_type"), QStringLiteral("diagnostic")},
                {QStringLiteral("total_time_seconds"), seconds},
                {QStringLiteral("regularity_diff_sec"), spread},
                {QStringLiteral("stops_count"), stops}});
    }
};

// The request is copied into the task, and result() waits for it, so a caller may pass a
// temporary.
reports::DiagnosticAnalyticReads read(const DiagnosticAnalyticRequest &request)
{
    return data::RepositoryHub::instance()
        .run([request](data::RepositoryHub &hub) { return reports::readDiagnosticAnalytic(hub, request); })
        .result();
}

// Both row types are reduced to the same four counts, so one comparison covers N1 to N4 and a
// failure cannot hide behind an earlier figure.
DiagnosticLevelCounts countsOf(const ClassDiagnosticStats &row)
{
    return {row.countN1, row.countN2, row.countN3, row.countN4};
}
DiagnosticLevelCounts countsOf(const DiagnosticCriterionStats &row)
{
    return {row.countN1, row.countN2, row.countN3, row.countN4};
}

// Gives whole paths, searched through all subfolders, because class and level reports go to
// different places.
QStringList exportedFiles()
{
    QStringList out;
    QDirIterator it(exportkit::ExportPaths::exportRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

class TestDiagnosticAnalyticData : public QObject
{
    Q_OBJECT

    std::unique_ptr<DiagnosticFixture> m_f;
    // Set by criteriaCycles and not cleared between tests, so a test must call that method before
    // using this id.
    qint64 m_handball = 0;

    // Handball this year: "Passe" and "Passe longue" (one label holds the other). Volleyball this
    // year and Handball last year hold picks of the same students that must not count.
    void criteriaCycles()
    {
        DiagnosticFixture &f = *m_f;
        m_handball = f.cycleOf(f.year, 1, QStringLiteral("Handball"));
        const QList<qint64> passe =
            f.criterion(m_handball, QStringLiteral("Passe"), QStringLiteral("individual"));
        const QList<qint64> longue =
            f.criterion(m_handball, QStringLiteral("Passe longue"), QStringLiteral("collective"));
        // By class these picks count through the selected level: weak is N1, medium N2, strong N3.
        // By criterion they count through the descriptor: Amine's strong pick on passe[3] is N3
        // for TC-1 but N4 for "Passe".
        f.pick(m_handball, f.amine, passe[3], QStringLiteral("strong")); // level-4 descriptor
        f.pick(m_handball, f.salma, passe[0], QStringLiteral("weak"));
        f.pick(m_handball, f.karim, passe[1], QStringLiteral("medium"));
        f.pick(m_handball, f.karim, longue[2], QStringLiteral("strong"));
        // Each of the next three picks is left out for its own reason. Omar and Ghost would raise
        // the N4 count of "Passe" from 1 to 3, and Yassine would raise its N1 count from 1 to 2.
        f.pick(m_handball, f.omar, passe[3], QStringLiteral("strong"));  // exempted
        f.pick(m_handball, f.ghost, passe[3], QStringLiteral("strong")); // archived class
        f.pick(m_handball, f.yassine, passe[0], QStringLiteral("weak")); // other level
        // The shared cycle's 1AC criteria are not the TC report's.
        f.criterion(m_handball, QStringLiteral("Tir"), QStringLiteral("individual"), QStringLiteral("1AC"));

        // Another sport's diagnostic copy numbers its descriptors as the Handball picks: the
        // picks are never read through it.
        const qint64 basket = f.cycleOf(f.year, 4, QStringLiteral("Basketball"));
        const qint64 dribble = f.insert(QStringLiteral("diagnostic_criterion"),
                                        {{QStringLiteral("cycle_id"), basket},
                                         {QStringLiteral("label"), QStringLiteral("Dribble")},
                                         {QStringLiteral("type"), QStringLiteral("individual")}});
        // The ids are set explicitly to those of the "Passe" descriptors, and all of them are at
        // level 4. A join through this table would turn the counts of "Passe" from 1, 1, 0, 1 into
        // 0, 0, 0, 3.
        for (qint64 sub : passe)
            f.insert(QStringLiteral("diagnostic_sub_criterion"),
                     {{QStringLiteral("id"), sub},
                      {QStringLiteral("criterion_id"), dribble},
                      {QStringLiteral("label"), QStringLiteral("Dribble")},
                      {QStringLiteral("practice_level"), 4}});

        // Same year and same label but another sport. If these picks counted, TC-1 would have two
        // weak ones and Nora would raise the evaluated students of TC-2 from 1 to 2.
        const qint64 volley = f.cycleOf(f.year, 2, QStringLiteral("Volleyball"));
        const QList<qint64> vPasse =
            f.criterion(volley, QStringLiteral("Passe"), QStringLiteral("individual"));
        f.pick(volley, f.amine, vPasse[0], QStringLiteral("weak"));
        f.pick(volley, f.nora, vPasse[0], QStringLiteral("weak"));

        // Same sport but another year. This matters when the request carries no cycle and the
        // cycles are found by sport.
        const qint64 old = f.cycleOf(f.oldYear, 1, QStringLiteral("Handball"));
        const QList<qint64> oPasse = f.criterion(old, QStringLiteral("Passe"), QStringLiteral("individual"));
        f.pick(old, f.ali, oPasse[0], QStringLiteral("weak"));
    }

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<DiagnosticFixture>();
        // Fixes the day that ends the file names checked in writtenFiles.
        platform::Clock::setFixed(QDateTime(QDate(2027, 5, 14), QTime(9, 0)));
    }
    void cleanup()
    {
        platform::Clock::setFixed(QDateTime());
        m_f.reset();
    }

    // With the cycle or without (the year's cycles of the sport), the same hand counts.
    void criteriaLevel_data()
    {
        QTest::addColumn<bool>("withCycle");
        QTest::newRow("cycle") << true;
        QTest::newRow("no cycle") << false;
    }
    void criteriaLevel()
    {
        QFETCH(bool, withCycle);
        criteriaCycles();
        // The request holds class, cycle, level and sport in that order. No class means the whole
        // level; no cycle leaves the sport to find the cycles.
        const auto reads = read({std::nullopt, withCycle ? std::optional<qint64>(m_handball) : std::nullopt,
                                 QStringLiteral("TC"), QStringLiteral("Handball")});
        QVERIFY(!reads.warning);
        const auto &d = reads.data;
        QCOMPARE(d.classLabel, QStringLiteral("Niveau : TC — Toutes les classes"));
        QCOMPARE(d.classRows.size(), 2);
        // TC-1: Amine strong, Salma weak; Omar is exempted. TC-2: Karim medium and strong.
        QCOMPARE(d.classRows.at(0).className, QStringLiteral("TC-1"));
        QCOMPARE(d.classRows.at(0).headCount, 2);
        QCOMPARE(d.classRows.at(0).evaluatedCount, 2);
        // Amine's strong pick counts as N3 although its descriptor is at level 4, and Salma's weak
        // one as N1. N4 therefore stays 0 for the class.
        QCOMPARE(countsOf(d.classRows.at(0)), (DiagnosticLevelCounts{1, 0, 1, 0}));
        QCOMPARE(d.classRows.at(1).className, QStringLiteral("TC-2"));
        QCOMPARE(d.classRows.at(1).headCount, 2);
        // Nora is enrolled but has no Handball pick, so one of two students is evaluated. Karim
        // alone brings both counts in the next line, one for each pick.
        QCOMPARE(d.classRows.at(1).evaluatedCount, 1);
        QCOMPARE(countsOf(d.classRows.at(1)), (DiagnosticLevelCounts{0, 1, 1, 0}));
        // This counts students, not picks: 2 in TC-1 and 1 in TC-2, although there are four picks.
        QCOMPARE(d.totalEvaluated, 3);
        // Two of the four picks are at N3 or above, so 2 / 4 gives 50.
        QCOMPARE(d.masteryPct, 50.0);

        // Each row under its own criterion: "Passe longue" is not counted under "Passe".
        QCOMPARE(d.criterionRows.size(), 2);
        QCOMPARE(d.criterionRows.at(0).label, QStringLiteral("Passe"));
        // Salma is at level 1, Karim at 2 and Amine at 4, each through the descriptor picked.
        QCOMPARE(countsOf(d.criterionRows.at(0)), (DiagnosticLevelCounts{1, 1, 0, 1}));
        QCOMPARE(d.criterionRows.at(1).label, QStringLiteral("Passe longue"));
        QCOMPARE(d.criterionRows.at(1).type, QStringLiteral("collective"));
        QCOMPARE(countsOf(d.criterionRows.at(1)), (DiagnosticLevelCounts{0, 0, 1, 0}));
        // Priority goes to the larger share in N1 and N2: "Passe" has 2 of 3, "Passe longue" 0 of
        // 1. The second place is filled even though its share is 0.
        QCOMPARE(d.firstPriority->label, QStringLiteral("Passe"));
        QCOMPARE(d.secondPriority->label, QStringLiteral("Passe longue"));
    }

    void criteriaClass()
    {
        criteriaCycles();
        // The level 1AC contradicts the class on purpose. If it were used, the TC criteria would
        // not be the ones read.
        const auto reads = read({m_f->second, m_handball, QStringLiteral("1AC"), QStringLiteral("Handball")});
        QVERIFY(!reads.warning);
        QCOMPARE(reads.data.classLabel, QStringLiteral("TC-2"));
        QCOMPARE(reads.data.level, QStringLiteral("TC")); // the class's level wins
        QCOMPARE(reads.data.classRows.size(), 1);
        QCOMPARE(countsOf(reads.data.classRows.at(0)), (DiagnosticLevelCounts{0, 1, 1, 0}));
    }

    void emptyLevel()
    {
        criteriaCycles();
        const auto reads =
            read({std::nullopt, m_handball, QStringLiteral("1BAC"), QStringLiteral("Handball")});
        // value_or turns an absent warning into an empty string, so the comparison fails instead
        // of reading an empty optional.
        QCOMPARE(reads.warning.value_or(QString()),
                 QStringLiteral("⚠️ Aucune classe active pour le niveau 1BAC."));

        QWidget screen;
        // The same request goes through the export, which must stop at the warning: the result is
        // not ok and no file is left under the root.
        auto done = reports::exportDiagnosticAnalyticReport(
            &screen, &data::RepositoryHub::instance(),
            {{std::nullopt, m_handball, QStringLiteral("1BAC"), QStringLiteral("Handball")}});
        QVERIFY(testkit::await(done));
        QVERIFY(!done.result().ok());
        QVERIFY(exportedFiles().isEmpty());
    }

    // Runs at the configured distances: Nora's 600 m in 160 s is 13.5 km/h with a 3 s gap (N4);
    // Karim's 1000 m in 400 s is 9 km/h without a gap (N1). Omar's run does not count.
    void endurance()
    {
        DiagnosticFixture &f = *m_f;
        const qint64 cycle = f.cycleOf(f.year, 3, QStringLiteral("Course en durée"));
        f.run(cycle, f.nora, 160.0, 3.0, 0);
        // The null gap stands beside three stops, so this run tests a missing measure and an
        // interrupted effort at once.
        f.run(cycle, f.karim, 400.0, QVariant(), 3);
        f.run(cycle, f.omar, 200.0, 1.0, 0);
        const auto reads =
            read({std::nullopt, cycle, QStringLiteral("TC"), QStringLiteral("Course en durée")});
        QVERIFY(!reads.warning);
        const auto &d = reads.data;
        QCOMPARE(d.classRows.size(), 2);
        // TC-1 keeps its row although nobody there has a run that counts: Omar belongs to it, but
        // he is exempted.
        QCOMPARE(d.classRows.at(0).evaluatedCount, 0);
        QCOMPARE(countsOf(d.classRows.at(0)), (DiagnosticLevelCounts{}));
        QCOMPARE(d.classRows.at(1).evaluatedCount, 2);
        QCOMPARE(countsOf(d.classRows.at(1)), (DiagnosticLevelCounts{1, 0, 0, 1}));
        QCOMPARE(d.criterionRows.size(), 3);
        QCOMPARE(countsOf(d.criterionRows.at(0)), (DiagnosticLevelCounts{1, 0, 0, 1}));
        // The four counts add up to 2, so the run without a gap is still given a level on this
        // criterion and not skipped.
        QCOMPARE(countsOf(d.criterionRows.at(1)), (DiagnosticLevelCounts{1, 0, 1, 0}));
        QCOMPARE(countsOf(d.criterionRows.at(2)), (DiagnosticLevelCounts{1, 0, 0, 1}));
        // All three criteria have one of two students in N1 or N2, a tie at 50 %, and the
        // performance criterion comes out first.
        QCOMPARE(d.firstPriority->label, QStringLiteral("Performance & VMA (Produit)"));
    }

    // The two files: the class's diagnostic folder and the level's analytic folder.
    void writtenFiles()
    {
        criteriaCycles();
        QWidget screen;
        QString title;
        // Installed before the export, since the result dialog has to be closed while it is open;
        // its title is kept for the comparison below.
        testkit::rejectNextDialog(&screen, &title);
        auto level = reports::exportDiagnosticAnalyticReport(
            &screen, &data::RepositoryHub::instance(),
            {{std::nullopt, m_handball, QStringLiteral("TC"), QStringLiteral("Handball")}});
        QVERIFY(testkit::await(level));
        QVERIFY2(level.result().ok(), qPrintable(level.result().error));
        QTRY_COMPARE(title, QStringLiteral("Rapport Analytique Multi-Classes Exporté"));
        const QFileInfo levelFile(level.result().path);
        // The scope label goes into the name with its colon replaced by "_", while spaces, accents
        // and the long dash stay.
        QCOMPARE(levelFile.fileName(),
                 QStringLiteral(
                     "Bilan_Analytique_Diagnostic_Handball_Niveau _ TC — Toutes les classes_2027-05-14.pdf"));
        QCOMPARE(levelFile.dir().dirName(), QStringLiteral("Rapports analytiques de niveau"));
        // The extracted text is normalized so that the comparisons do not hang on how the PDF
        // stores its characters. The 66.7 % below is the 2 of 3 students of "Passe" in N1 or N2.
        const QString text = normalizedExtract(pdfText(level.result().path));
        QVERIFY(text.contains(QStringLiteral("BILAN ANALYTIQUE DES TESTS DIAGNOSTIQUES")));
        QVERIFY(text.contains(QStringLiteral("Priorité 1 : Passe (66.7% d'élèves en N1/N2)")));
        QVERIFY(text.contains(QStringLiteral("TC-1")) && text.contains(QStringLiteral("TC-2")));
        // The archived class and last year's class must not appear by name either, which the
        // counts alone would not show.
        QVERIFY(!text.contains(QStringLiteral("TC-0")) && !text.contains(QStringLiteral("TC-A")));
        QCOMPARE(pdfPageCount(level.result().path), 2);

        // A second helper is needed for the second export. title still holds the first heading at
        // this point, so the retried comparison below passes once the new one has replaced it.
        testkit::rejectNextDialog(&screen, &title);
        // With a class id the request also carries the class name, and both the heading and the
        // file name switch to the form for one class.
        auto one = reports::exportDiagnosticAnalyticReport(
            &screen, &data::RepositoryHub::instance(),
            {{m_f->classroom, m_handball, QStringLiteral("TC"), QStringLiteral("Handball")},
             QStringLiteral("TC-1")});
        QVERIFY(testkit::await(one));
        QVERIFY2(one.result().ok(), qPrintable(one.result().error));
        QTRY_COMPARE(title, QStringLiteral("Rapport Analytique Détaillé Exporté"));
        QCOMPARE(QFileInfo(one.result().path).fileName(),
                 QStringLiteral("Bilan_Analytique_Diagnostic_Handball_TC-1_2027-05-14.pdf"));
        // A single class is filed under its level and then its name, unlike the level report,
        // which has a folder of its own.
        QVERIFY(one.result().path.contains(QStringLiteral("/TC/TC-1/")));
    }
};

ZOZ_TEST_CLASS(TestDiagnosticAnalyticData)
#include "tst_DiagnosticAnalyticData.moc"
