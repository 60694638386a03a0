/*
 * Checks the summative analytic report of a whole level or of one class, first as data and then as
 * written PDF files. LevelFixture fills the database with classes, cycles and marks, read() runs
 * the report's query on the hub, and the tests compare its rows with counts worked out by hand and
 * with grades from gradeOf(). Much of the fixture is there to be left out: an archived class, a
 * class of last year, another sport with the same criterion label. Tests about Handball must call
 * criteriaCycles() first, since it creates that cycle and stores its id.
 */
#include "../export_kit/ExternalTools.h"
#include "../marks/MarksFixture.h"
#include "domain/gymnastics/GymElement.h"
#include "export_kit/ExportPaths.h"
#include "marks/CycleGrade.h"
#include "platform/Clock.h"
#include "analytics/SummativeAnalyticExport.h"
#include "analytics/AnalyticReportQueries.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/WhenReady.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

using namespace zoz;
using reports::ClassSummativeStats;
using reports::CriterionProgressRow;
using reports::SummativeAnalyticRequest;

namespace {

// A level TC of two active classes (TC-1: Amine, Salma and the exempted Omar; TC-2: Karim,
// Nora), an archived TC class and a TC class of last year, each with marks that must not count.
struct LevelFixture : MarksFixture
{
    // Row ids, filled by the constructor in the order the foreign keys need: classes before their
    // pupils, and the old year before its class.
    qint64 second = 0, archived = 0, lastYear = 0;
    qint64 karim = 0, nora = 0, ghost = 0, ali = 0;
    qint64 oldYear = 0;

    LevelFixture()
        : MarksFixture(QStringLiteral("TC"))
    {
        // MarksFixture has already created this class; it is only renamed, so its students stay
        // and the reports can be checked by the name TC-1.
        db().execute(QStringLiteral("UPDATE classroom SET name = 'TC-1' WHERE id = ?"), {classroom});
        second = classroomOf(QStringLiteral("TC-2"), year, false);
        // TC-0 is of the current year but archived, while TC-A below is not archived but of an old
        // year. Each breaks a single condition, so dropping either filter from the query makes a
        // test fail.
        archived = classroomOf(QStringLiteral("TC-0"), year, true);
        oldYear =
            insert(QStringLiteral("school_year"), {{QStringLiteral("label"), QStringLiteral("2019-2020")},
                                                   {QStringLiteral("is_active"), 0}});
        lastYear = classroomOf(QStringLiteral("TC-A"), oldYear, false);
        karim = pupil(second, QStringLiteral("Karim"), QStringLiteral("M"));
        nora = pupil(second, QStringLiteral("Nora"), QStringLiteral("F"));
        ghost = pupil(archived, QStringLiteral("Archivé"), QStringLiteral("M"));
        ali = pupil(lastYear, QStringLiteral("Ali"), QStringLiteral("M"));
    }

    // The level is TC for each class made here, so only the year and the archive flag can keep one
    // out of a TC report.
    qint64 classroomOf(const QString &name, qint64 schoolYear, bool isArchived)
    {
        return insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                    {QStringLiteral("level"), QStringLiteral("TC")},
                                                    {QStringLiteral("school_year_id"), schoolYear},
                                                    {QStringLiteral("is_archived"), isArchived ? 1 : 0}});
    }
    qint64 pupil(qint64 classId, const QString &name, const QString &gender)
    {
        return insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), classId},
                                                  {QStringLiteral("name"), name},
                                                  {QStringLiteral("gender"), gender}});
    }
    // No classroom is given: the cycle hangs on the school year alone, which lets students of TC-1
    // and TC-2 have marks in the same one.
    qint64 cycleOf(qint64 schoolYear, int number, const QString &sport)
    {
        return insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), schoolYear},
                                                {QStringLiteral("cycle_number"), number},
                                                {QStringLiteral("semester"), 1},
                                                {QStringLiteral("sport_name"), sport}});
    }
    // A criterion of the cycle at TC with one sub-criterion per practice level 1 to 4; their ids.
    QList<qint64> criterion(qint64 cycleId, const QString &label, const QString &type)
    {
        const qint64 id = insert(QStringLiteral("assessment_criterion"),
                                 {{QStringLiteral("cycle_id"), cycleId},
                                  {QStringLiteral("school_level"), QStringLiteral("TC")},
                                  {QStringLiteral("label"), label},
                                  {QStringLiteral("type"), type},
                                  {QStringLiteral("max_points"), 6}});
        // The ids are in level order, so index n is practice level n + 1. For Passe, passe[2] is
        // the sub-criterion "Passe3" of level 3, worth 1.5 × 3 = 4.5 points; the last one is worth
        // 6, the criterion's max_points.
        QList<qint64> subs;
        for (int level = 1; level <= 4; ++level)
            subs.append(insert(QStringLiteral("assessment_sub_criterion"),
                               {{QStringLiteral("criterion_id"), id},
                                {QStringLiteral("label"), QString(label + QString::number(level))},
                                {QStringLiteral("points"), 1.5 * level},
                                {QStringLiteral("practice_level"), level}}));
        return subs;
    }
    // The points are not checked against the sub-criterion, so the caller passes the value that
    // belongs to it: 4.5 with index 2, 6.0 with index 3.
    void mark(qint64 cycleId, qint64 studentId, qint64 sub, double points)
    {
        insert(QStringLiteral("assessment_eval"), {{QStringLiteral("cycle_id"), cycleId},
                                                   {QStringLiteral("student_id"), studentId},
                                                   {QStringLiteral("sub_criterion_id"), sub},
                                                   {QStringLiteral("points_earned"), points}});
    }
    // Stores a diagnostic choice. The selected level ("strong" or "weak") is separate from the
    // practice level of the sub-criterion it is attached to.
    void pick(qint64 cycleId, qint64 studentId, qint64 sub, const QString &level)
    {
        insert(QStringLiteral("diagnostic_eval"), {{QStringLiteral("cycle_id"), cycleId},
                                                   {QStringLiteral("student_id"), studentId},
                                                   {QStringLiteral("sub_criterion_id"), sub},
                                                   {QStringLiteral("selected_level"), level}});
    }
    // Time and spread are QVariants so that a test can pass an invalid one for a run without a
    // measurement. The type is stored exactly as written, which enduranceCycle() uses to try both
    // "bilan" and "Bilan".
    void run(qint64 cycleId, qint64 studentId, const QString &type, QVariant seconds, QVariant spread,
             int stops)
    {
        insert(QStringLiteral("course_duree_eval"), {{QStringLiteral("cycle_id"), cycleId},
                                                     {QStringLiteral("student_id"), studentId},
                                                     {QStringLiteral("eval_type"), type},
                                                     {QStringLiteral("total_time_seconds"), seconds},
                                                     {QStringLiteral("regularity_diff_sec"), spread},
                                                     {QStringLiteral("stops_count"), stops}});
    }
};

// Runs the query as a job of the hub and blocks until its result is there. The request is captured
// by value, so the job does not depend on the caller's temporary.
reports::SummativeAnalyticReads read(const SummativeAnalyticRequest &request)
{
    return data::RepositoryHub::instance()
        .run([request](data::RepositoryHub &hub) { return reports::readSummativeAnalytic(hub, request); })
        .result();
}

// The mark the report is expected to agree with, computed for one student by the marks module. A
// student without a grade gives -1, which cannot be mistaken for a real mark in the comparisons.
double gradeOf(qint64 classroomId, qint64 cycleId, qint64 studentId)
{
    const auto grade = data::RepositoryHub::instance()
                           .run([=](data::RepositoryHub &hub) {
                               return marks::computeStudentCycleGrade(hub, classroomId, cycleId, studentId);
                           })
                           .result();
    return grade ? grade->final : -1;
}

// Returns the first row with this label, or nullptr. The pointer leads into the list passed in, so
// the caller must keep that list alive and unchanged while using it.
const CriterionProgressRow *rowNamed(const QList<CriterionProgressRow> &rows, const QString &label)
{
    for (const CriterionProgressRow &r : rows) {
        if (r.label == label)
            return &r;
    }
    return nullptr;
}

// Full paths of the files at any depth under the export root. If the root does not exist the
// iterator finds nothing and the list is empty, so "nothing written" covers both cases.
QStringList exportedFiles()
{
    QStringList out;
    QDirIterator it(exportkit::ExportPaths::exportRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

class TestSummativeAnalyticData : public QObject
{
    Q_OBJECT

    std::unique_ptr<LevelFixture> m_f;
    // Set by criteriaCycles(). One test object serves all the test functions and init() does not
    // reset this id, so a test that skips the call would use the id of an earlier database.
    qint64 m_handball = 0;

    // Handball this year: Passe and Tir. Basket-ball this year and Handball last year hold marks
    // of the same students on a criterion of the same label.
    void criteriaCycles()
    {
        LevelFixture &f = *m_f;
        m_handball = f.cycleOf(f.year, 1, QStringLiteral("Handball"));
        const QList<qint64> passe =
            f.criterion(m_handball, QStringLiteral("Passe"), QStringLiteral("individual"));
        const QList<qint64> tir =
            f.criterion(m_handball, QStringLiteral("Tir"), QStringLiteral("collective"));
        // The Handball marks that count: Passe gets Amine at level 3, Salma at level 1 and Karim
        // at level 4, and Tir gets Amine at level 2. Nora has none here.
        f.mark(m_handball, f.amine, passe[2], 4.5);
        f.mark(m_handball, f.amine, tir[1], 3.0);
        f.mark(m_handball, f.salma, passe[0], 1.5);
        f.mark(m_handball, f.karim, passe[3], 6.0);
        // A pupil of the archived class in the right cycle: if he were counted, Passe would show
        // two students at N4.
        f.mark(m_handball, f.ghost, passe[3], 6.0);
        f.pick(m_handball, f.amine, passe[2], QStringLiteral("strong"));
        f.pick(m_handball, f.salma, passe[0], QStringLiteral("weak"));
        f.conceptual(m_handball, f.amine, 1.5, 1.0);

        // Same year, same level and same label "Passe", so only the cycle tells these marks from
        // Handball's. Mixed in, they would add Amine at N1 and Nora at N4, and make Nora an
        // evaluated student of TC-2.
        const qint64 basket = f.cycleOf(f.year, 2, QStringLiteral("Basket-ball"));
        const QList<qint64> bPasse =
            f.criterion(basket, QStringLiteral("Passe"), QStringLiteral("individual"));
        f.mark(basket, f.amine, bPasse[0], 1.5);
        f.mark(basket, f.nora, bPasse[3], 6.0);
        f.pick(basket, f.nora, bPasse[3], QStringLiteral("strong"));

        // Same sport and label but last year, which matters when the report has to find the cycles
        // by sport. Amine is marked here too: his class is a current one, so filtering by class
        // would not be enough to drop this mark.
        const qint64 old = f.cycleOf(f.oldYear, 1, QStringLiteral("Handball"));
        const QList<qint64> oPasse = f.criterion(old, QStringLiteral("Passe"), QStringLiteral("individual"));
        f.mark(old, f.ali, oPasse[3], 6.0);
        f.mark(old, f.amine, oPasse[0], 1.5);
    }

private Q_SLOTS:
    // A new LevelFixture for each test, so rows added by one test are not seen by the next. The
    // fixed day is the 2027-05-14 of the file names in writtenFiles().
    void init()
    {
        m_f = std::make_unique<LevelFixture>();
        platform::Clock::setFixed(QDateTime(QDate(2027, 5, 14), QTime(9, 0)));
    }
    void cleanup()
    {
        platform::Clock::setFixed(QDateTime());
        m_f.reset();
    }

    // With the cycle, or without it (the year's cycles of the same sport): the same report.
    void criteriaLevelReport_data()
    {
        QTest::addColumn<bool>("withCycle");
        QTest::newRow("cycle given") << true;
        QTest::newRow("no cycle") << false;
    }
    void criteriaLevelReport()
    {
        QFETCH(bool, withCycle);
        criteriaCycles();
        LevelFixture &f = *m_f;
        // The request names, in order, the class, the cycle, the level and the sport. No class
        // means the whole level; no cycle means it must be found from the sport.
        const auto reads = read({std::nullopt, withCycle ? std::optional<qint64>(m_handball) : std::nullopt,
                                 QStringLiteral("TC"), QStringLiteral("Handball")});
        QVERIFY(!reads.warning);
        const reports::SummativeReportData &d = reads.data;
        QCOMPARE(d.classLabel, QStringLiteral("Niveau : TC — Toutes les classes"));
        // The active, non-archived classes of the year only.
        QCOMPARE(d.classRows.size(), 2);
        const ClassSummativeStats &first = d.classRows.at(0);
        const ClassSummativeStats &second = d.classRows.at(1);
        QCOMPARE(first.className, QStringLiteral("TC-1"));
        QCOMPARE(second.className, QStringLiteral("TC-2"));
        // Amine and Salma: the exempted Omar belongs to the class but is not part of the head
        // count.
        QCOMPARE(first.headCount, 2);
        QCOMPARE(first.evaluatedCount, 2);
        QCOMPARE(second.headCount, 2);
        QCOMPARE(second.evaluatedCount, 1); // Nora's marks are Basket-ball's
        const double amine = gradeOf(f.classroom, m_handball, f.amine);
        const double salma = gradeOf(f.classroom, m_handball, f.salma);
        const double karim = gradeOf(f.second, m_handball, f.karim);
        // Guards the percentages below: they hold only while exactly one of the two passes. If a
        // change to the marks moved both to the same side of 10, this line would fail first.
        QVERIFY(amine > 10 && salma < 10);
        // The mean is taken over the evaluated students' final grades, here two of them, without
        // rounding.
        QCOMPARE(first.meanMark, (amine + salma) / 2);
        QCOMPARE(first.successPct, 50.0);
        QCOMPARE(first.bilanAcquiredPct, 50.0);
        QCOMPARE(second.meanMark, karim);
        // TD: Amine strong, Salma weak; TC-2 has no diagnostic of Handball.
        QCOMPARE(first.diagnosticAcquiredPct, 50.0);
        // Half of the class had acquired the level at the diagnostic and half at the bilan: 50 -
        // 50 = 0.
        QCOMPARE(first.gainPct, 0.0);
        QCOMPARE(second.diagnosticAcquiredPct, 0.0);
        // Two in TC-1 and one in TC-2; Nora is in the head count but has no Handball mark.
        QCOMPARE(d.totalEvaluated, 3);

        // Criteria of the cycle, each TB mark counted once, only this cycle and level.
        QCOMPARE(d.criterionRows.size(), 2);
        // Both pointers lead into the rows held by reads, which lives to the end of the test.
        const CriterionProgressRow *passe = rowNamed(d.criterionRows, QStringLiteral("Passe"));
        const CriterionProgressRow *tir = rowNamed(d.criterionRows, QStringLiteral("Tir"));
        QVERIFY(passe && tir);
        // Salma's mark is at N1, Amine's at N3 and Karim's at N4. One more in any column would
        // mean that the archived class, Basket-ball or last year had slipped in.
        QCOMPARE((std::array<int, 4>{passe->countN1, passe->countN2, passe->countN3, passe->countN4}),
                 (std::array<int, 4>{1, 0, 1, 1}));
        // Two students have a diagnostic for Passe, Amine strong and Salma weak, so one in two.
        QCOMPARE(passe->diagnosticAcquiredPct, 50.0);
        QCOMPARE(tir->type, QStringLiteral("collective"));
        QCOMPARE((std::array<int, 4>{tir->countN1, tir->countN2, tir->countN3, tir->countN4}),
                 (std::array<int, 4>{0, 1, 0, 0}));
        QCOMPARE(tir->verdict, QStringLiteral("Consolidation")); // no TD: its TB share, 0 %
    }

    // One class: its own row, the criterion rows of its whole level.
    void oneClassReport()
    {
        criteriaCycles();
        // The level asked for, 2BAC, is wrong for this class on purpose: the report must take TC
        // from the class itself, as checked below.
        const auto reads =
            read({m_f->second, m_handball, QStringLiteral("2BAC"), QStringLiteral("Handball")});
        QVERIFY(!reads.warning);
        QCOMPARE(reads.data.classLabel, QStringLiteral("TC-2"));
        QCOMPARE(reads.data.level, QStringLiteral("TC"));
        QCOMPARE(reads.data.classRows.size(), 1);
        QCOMPARE(reads.data.classRows.first().evaluatedCount, 1);
        // This N1 is Salma's, a student of TC-1, which shows that the criterion rows still cover
        // the whole level when one class is asked for.
        QCOMPARE(rowNamed(reads.data.criterionRows, QStringLiteral("Passe"))->countN1, 1);
        // An id that matches no class ends in a warning.
        QVERIFY(read({qint64(987654), m_handball, QStringLiteral("TC"), QStringLiteral("Handball")}).warning);
    }

    void enduranceCycle()
    {
        LevelFixture &f = *m_f;
        const qint64 run = f.cycleOf(f.year, 3, QStringLiteral("Course de durée"));
        // Amine: 1000 m in 300 s (12 km/h, N3), spread 2 s (N4), 1 stop (N3); then 240 s (N4),
        // 6 s (N2), no stop (N4). Karim's bilan run has no time and no spread: N1 and N1.
        f.run(run, f.amine, QStringLiteral("diagnostic"), 300.0, 2.0, 1);
        f.run(run, f.amine, QStringLiteral("bilan"), 240.0, 6.0, 0);
        // The capital in "Bilan" is deliberate: Karim appears in the counts below, so the run type
        // is matched whatever its case.
        f.run(run, f.karim, QStringLiteral("Bilan"), QVariant(), QVariant(), 3);
        f.run(run, f.ali, QStringLiteral("bilan"), 200.0, 1.0, 0); // a class of last year: not counted
        const auto reads = read({std::nullopt, run, QStringLiteral("TC"), QStringLiteral("Course de durée")});
        const QList<CriterionProgressRow> &rows = reads.data.criterionRows;
        // One row each for speed, spread and stops, in that order; the checks below go by index.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).label, QStringLiteral("Performance & Vitesse aérobie"));
        // Speed at the bilan: Karim without a time is N1, and Amine's 1000 m in 240 s is 15 km/h,
        // N4. Ali would have added a third student.
        QCOMPARE((std::array<int, 4>{rows[0].countN1, rows[0].countN2, rows[0].countN3, rows[0].countN4}),
                 (std::array<int, 4>{1, 0, 0, 1}));
        // Only Amine ran the diagnostic and he was at N3, which counts as acquired. The share is
        // taken over those who ran it, not over the whole level.
        QCOMPARE(rows.at(0).diagnosticAcquiredPct, 100.0);
        // Spread: Karim has none and is N1, Amine's 6 s is N2.
        QCOMPARE((std::array<int, 4>{rows[1].countN1, rows[1].countN2, rows[1].countN3, rows[1].countN4}),
                 (std::array<int, 4>{1, 1, 0, 0}));
        // Stops: Karim's three are N1, Amine's none is N4.
        QCOMPARE((std::array<int, 4>{rows[2].countN1, rows[2].countN2, rows[2].countN3, rows[2].countN4}),
                 (std::array<int, 4>{1, 0, 0, 1}));
        // Amine's diagnostic run: speed N3 and spread N4, mastered.
        QCOMPARE(reads.data.classRows.at(0).diagnosticAcquiredPct, 100.0);
        // Karim has a bilan run but no diagnostic one, and a class without a diagnostic gives 0.
        QCOMPARE(reads.data.classRows.at(1).diagnosticAcquiredPct, 0.0);
    }

    void gymCycle()
    {
        LevelFixture &f = *m_f;
        const qint64 gym = f.cycleOf(f.year, 4, QStringLiteral("Gymnastique au sol"));
        // Any element of difficulty A will do, so the first in the catalogue is taken instead of
        // naming an id. The pointer is used after the loop, which relies on the catalogue being a
        // lasting list.
        const gymnastics::GymElement *easy = nullptr;
        for (const gymnastics::GymElement &e : gymnastics::gymElementCatalogue()) {
            if (e.difficulty == gymnastics::GymDifficulty::A) {
                easy = &e;
                break;
            }
        }
        QVERIFY(easy);
        // Fully mastered, but on an element of the lowest difficulty, to show that mastery alone
        // does not make the diagnostic count as acquired.
        f.insert(QStringLiteral("gym_diagnostic_eval"),
                 {{QStringLiteral("cycle_id"), gym},
                  {QStringLiteral("student_id"), f.amine},
                  {QStringLiteral("element_id"), easy->id},
                  {QStringLiteral("mastery_level"), QStringLiteral("N3")}});
        // The list of performed elements is empty and the scores are given directly, so the levels
        // below come from the stored scores: one row at N3 and two at N2.
        f.insert(QStringLiteral("gym_routine_eval"),
                 {{QStringLiteral("cycle_id"), gym},
                  {QStringLiteral("student_id"), f.amine},
                  {QStringLiteral("performed_element_ids"), QStringLiteral("[]")},
                  {QStringLiteral("difficulty_score"), 2.5},
                  {QStringLiteral("specific_families_score"), 1.0},
                  {QStringLiteral("execution_score"), 1.2},
                  {QStringLiteral("total_motor_score"), 9.0}});
        const auto reads =
            read({std::nullopt, gym, QStringLiteral("TC"), QStringLiteral("Gymnastique au sol")});
        const QList<CriterionProgressRow> &rows = reads.data.criterionRows;
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).countN3, 1);
        QCOMPARE(rows.at(0).diagnosticAcquiredPct, 0.0); // an A element only: N1
        // Amine is the only one assessed: 100 % acquired at the bilan against 0 % at the
        // diagnostic gives +100.0.
        QCOMPARE(rows.at(0).verdict, QStringLiteral("Excellente maîtrise (+100.0%)"));
        QCOMPARE(rows.at(1).countN2, 1);
        QCOMPARE(rows.at(2).countN2, 1);
        QCOMPARE(rows.at(2).countN4, 0);
        const ClassSummativeStats &first = reads.data.classRows.at(0);
        // Salma has no routine in this cycle, so she is not counted as evaluated.
        QCOMPARE(first.evaluatedCount, 1);
        QCOMPARE(first.meanMark, gradeOf(f.classroom, gym, f.amine));
        QCOMPARE(first.diagnosticAcquiredPct, 0.0);
    }

    // A level without an active class stops with a message naming it, and writes nothing.
    void emptyLevel()
    {
        // The cycle and its marks exist, so the lack of a 1BAC class is the only reason for the
        // report to stop.
        criteriaCycles();
        const auto reads =
            read({std::nullopt, m_handball, QStringLiteral("1BAC"), QStringLiteral("Handball")});
        // value_or() makes an absent warning fail as a comparison with "" instead of reading an
        // empty optional.
        QCOMPARE(reads.warning.value_or(QString()),
                 QStringLiteral("⚠️ Aucune classe active pour le niveau 1BAC."));

        QWidget screen;
        // The same request through the full export: it must finish with an error and not hang or
        // leave a partial file behind.
        auto done = reports::exportSummativeAnalyticReport(
            &screen, &data::RepositoryHub::instance(),
            {{std::nullopt, m_handball, QStringLiteral("1BAC"), QStringLiteral("Handball")}});
        QVERIFY(testkit::await(done));
        QVERIFY(!done.result().ok());
        QVERIFY(exportedFiles().isEmpty());
    }

    // The two files: the class's bilan folder and the level's analytic folder.
    void writtenFiles()
    {
        criteriaCycles();
        QWidget screen;
        QString title;
        testkit::rejectNextDialog(&screen, &title);
        auto level = reports::exportSummativeAnalyticReport(
            &screen, &data::RepositoryHub::instance(),
            {{std::nullopt, m_handball, QStringLiteral("TC"), QStringLiteral("Handball")}});
        QVERIFY(testkit::await(level));
        QVERIFY2(level.result().ok(), qPrintable(level.result().error));
        // The title is set when the dialog is closed, which may be after the future has finished,
        // so the check polls.
        QTRY_COMPARE(title, QStringLiteral("Rapport Analytique Sommatif Multi-Classes Exporté"));
        const QFileInfo levelFile(level.result().path);
        // The class label "Niveau : TC — Toutes les classes" goes into the name with its colon
        // replaced by an underscore; the dash and the spaces stay.
        QCOMPARE(levelFile.fileName(),
                 QStringLiteral(
                     "Bilan_Analytique_Sommatif_Handball_Niveau _ TC — Toutes les classes_2027-05-14.pdf"));
        QCOMPARE(levelFile.dir().dirName(), QStringLiteral("Rapports analytiques de niveau"));
        const QString text = normalizedExtract(pdfText(level.result().path));
        QVERIFY(text.contains(QStringLiteral("TC-1")) && text.contains(QStringLiteral("TC-2")));
        // The archived class and last year's class must be absent from the printed report too, not
        // just from the data.
        QVERIFY(!text.contains(QStringLiteral("TC-0")) && !text.contains(QStringLiteral("TC-A")));

        // Each call covers one dialog, so it is armed again for the second export. title still
        // holds the first text until then; the two titles differ, so the poll below cannot pass on
        // the old one.
        testkit::rejectNextDialog(&screen, &title);
        auto one = reports::exportSummativeAnalyticReport(
            &screen, &data::RepositoryHub::instance(),
            {{m_f->classroom, m_handball, QStringLiteral("TC"), QStringLiteral("Handball")},
             QStringLiteral("TC-1")});
        QVERIFY(testkit::await(one));
        QVERIFY2(one.result().ok(), qPrintable(one.result().error));
        QTRY_COMPARE(title, QStringLiteral("Rapport Analytique Sommatif Exporté"));
        QCOMPARE(QFileInfo(one.result().path).fileName(),
                 QStringLiteral("Bilan_Analytique_Sommatif_Handball_TC-1_2027-05-14.pdf"));
        // A class's report is filed under its level and then its name, unlike the level report
        // above.
        QVERIFY(one.result().path.contains(QStringLiteral("/TC/TC-1/")));
    }
};

ZOZ_TEST_CLASS(TestSummativeAnalyticData)
#include "tst_SummativeAnalyticData.moc"
