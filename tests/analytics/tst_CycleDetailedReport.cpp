/*
 * Checks the detailed report of a cycle in two stages: the figures read from a seeded database,
 * then the PDF that the screen's action writes. The data tests go through readReport and compare
 * with figures worked out by hand, or with those that the attendance register and the student
 * grades give for the same class. The later tests call exportReport under a real widget, install
 * what answers the dialogs before the call, wait for the future, then look at the result and the
 * export root. Fixture and clock are shared state, renewed around every test row.
 */
#include "../export_kit/ExternalTools.h"
#include "CycleReportFixture.h"
#include "cycles/RegisterAttendance.h"
#include "domain/cycles/PenaltyScaleCache.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ExportResultDialog.h"
#include "marks/CycleGrade.h"
#include "platform/Clock.h"
#include "analytics/AnalyticsQueries.h"
#include "analytics/CycleDetailedReport.h"
#include "analytics/CycleLevelDialog.h"
#include "app/widgets/ChoiceGroup.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/WhenReady.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

using namespace zoz;
using namespace zoz::reports;

// Lets the list pass through addColumn and QFETCH in criterionComparison. The macro has to stand
// outside any namespace, so it comes before the anonymous one and spells the type in full.
Q_DECLARE_METATYPE(QList<zoz::reports::CriterionComparisonRow>)

namespace {

// Gives bare file names from the export root and the folders below it. Folders are not listed, so
// an export that stops after making one still counts as having written nothing.
QStringList exportedFiles()
{
    QStringList out;
    QDirIterator it(exportkit::ExportPaths::exportRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QFileInfo(it.next()).fileName();
    return out;
}

// The report's data, read on the worker as the action reads it.
CycleReportData readReport(qint64 cycleId, const QString &level)
{
    // The task gets copies of the cache and of both arguments, so it holds nothing of this frame.
    // result() then blocks until the read is done.
    const cycles::PenaltyScaleCache cache;
    return data::RepositoryHub::instance()
        .run([cycleId, level, cache](data::RepositoryHub &hub) {
            return CycleDetailedReport::read(hub, cycleId, level, cache);
        })
        .result();
}

// What the attendance register counts for the class, through its own read.
struct RegisterTotals
{
    // lateOrNoKit joins two counts of the register because the report shows one figure for both.
    // markMean covers the students who have a mark and stays 0 when there are none.
    qint64 absent = 0, lateOrNoKit = 0, attending = 0, counted = 0;
    double markMean = 0;
};
// Reaches the expected figures by a second route: it fills a register for the given students and
// adds up what registerFigures and registerMark return. The exemption flags come from the caller,
// so a wrong flag there shows up as a difference in the totals.
RegisterTotals registerTotals(qint64 cycleId, qint64 classroomId, const QString &level,
                              const QList<std::pair<qint64, bool>> &students)
{
    const cycles::PenaltyScaleCache cache;
    // The captured references stay valid because result() waits within the same statement. If the
    // function could return before the task ended, the task would read dead locals.
    return data::RepositoryHub::instance()
        .run([&](data::RepositoryHub &hub) {
            // The level and the students go in before readRegisterAttendance, which is handed this
            // object to complete. The text fields stay empty since the totals use counts and
            // marks, not names.
            cycles::AttendanceRegisterData reg;
            reg.level = level;
            for (const auto &[id, exempted] : students)
                reg.students.append({id, QString(), QString(), QString(), QString(), exempted});
            cycles::readRegisterAttendance(hub, cycleId, classroomId, cache, reg);
            RegisterTotals t;
            double sum = 0;
            int marked = 0;
            for (const cycles::RegisterStudent &s : std::as_const(reg.students)) {
                const cycles::RegisterFigures f = cycles::registerFigures(reg, s);
                t.absent += f.absent;
                t.lateOrNoKit += f.late + f.noKit;
                t.attending += f.attending();
                t.counted += f.counted();
                // A student without a mark is left out of both the sum and the divisor, so the
                // mean is not pulled towards 0. Marks of 4 and 3 beside one unmarked student give
                // 7 / 2 = 3.5, not 7 / 3.
                if (const auto mark = cycles::registerMark(reg, s, f)) {
                    sum += *mark;
                    ++marked;
                }
            }
            t.markMean = marked ? sum / marked : 0;
            return t;
        })
        .result();
}

// The optional may be empty, so a caller has to test it before reading the grade.
std::optional<marks::StudentCycleGrade> gradeOf(qint64 classroomId, qint64 cycleId, qint64 studentId)
{
    return data::RepositoryHub::instance()
        .run([=](data::RepositoryHub &hub) {
            return marks::computeStudentCycleGrade(hub, classroomId, cycleId, studentId);
        })
        .result();
}

} // namespace

class TestCycleDetailedReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<CycleReportFixture> m_f;

private Q_SLOTS:
    // QTest runs this before each test function and before each row of a data-driven one, so a row
    // that archives classes or adds criteria does not affect the next. The fixed day is the one
    // expected in the exported file names.
    void init()
    {
        m_f = std::make_unique<CycleReportFixture>();
        platform::Clock::setFixed(QDateTime(QDate(2027, 5, 14), QTime(9, 0)));
    }
    void cleanup()
    {
        // The null date-time replaces the fixed day, so that 14 May 2027 does not outlast the
        // test.
        platform::Clock::setFixed(QDateTime());
        m_f.reset();
    }

    // The classes of the level: active ones of the year, by name; archived and last year's left out.
    void classesAndScope()
    {
        // The order matters beyond this test: position 0 is 3AC-1 and position 1 is 3AC-2, and the
        // tests below index the per-class lists by it.
        const CycleReportData report = readReport(m_f->handball, QStringLiteral("3AC"));
        QCOMPARE(report.classes.size(), 2);
        QCOMPARE(report.classes.at(0).id, m_f->class1);
        QCOMPARE(report.classes.at(1).id, m_f->class2);
        QCOMPARE(report.inputs.scopeLabel, QStringLiteral("Niveau 3AC (2 classes)"));
        QCOMPARE(report.inputs.semesterLabel, QStringLiteral("Semestre 2"));
        QCOMPARE(report.inputs.sportName, QStringLiteral("Handball"));
        QCOMPARE(report.inputs.behaviourMax, 5.0); // 3AC
        QCOMPARE(report.inputs.motorMax, 12.0);
        // Each per-class list holds one record per class, in the same order.
        for (const QString &name :
             {report.inputs.attendance.at(1).className, report.inputs.conceptual.at(1).className,
              report.inputs.finalMarks.at(1).className})
            QCOMPARE(name, QStringLiteral("3AC-2"));
        // The name joins a fixed prefix, the sport, the scope label and the ISO day. The day is an
        // argument here, so this check does not depend on the clock.
        QCOMPARE(CycleDetailedReport::fileName(report.inputs, {2027, 5, 14}),
                 QStringLiteral("Rapport_Pedagogique_Cycle_Handball_Niveau 3AC (2 classes)_2027-05-14.pdf"));

        // One class gives its name; none gives the fallback records.
        const CycleReportData single = readReport(m_f->handball, QStringLiteral("TC"));
        QCOMPARE(single.inputs.scopeLabel, QStringLiteral("TC-1"));
        // Without a class the label says 0 classes, yet the per-class lists still hold one record
        // each. Its presence rate of 100 describes nobody, which is why noClassAtTheLevel expects
        // the export to refuse such a level.
        const CycleReportData none = readReport(m_f->handball, QStringLiteral("2BAC"));
        QCOMPARE(none.inputs.scopeLabel, QStringLiteral("Niveau 2BAC (0 classes)"));
        QCOMPARE(none.inputs.attendance.size(), 1);
        QCOMPARE(none.inputs.attendance.first().className, QStringLiteral("Classe"));
        QCOMPARE(none.inputs.attendance.first().presenceRate, 100.0);
        QCOMPARE(none.inputs.conceptual.size(), 1);
        QCOMPARE(none.inputs.finalMarks.size(), 1);
    }

    void attendanceFollowsTheRegister_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<qint64>("enrolled");
        QTest::addColumn<qint64>("exempted");
        QTest::addColumn<qint64>("absences");
        QTest::addColumn<qint64>("lateOrNoKit");
        // The exempted student is part of the enrolment: Amine, Salma and the exempted Omar make 3
        // enrolled and 1 exempted. The last figure adds late arrivals and missing kit together.
        QTest::newRow("3AC-1") << 0 << qint64(3) << qint64(1) << qint64(1) << qint64(2);
        QTest::newRow("3AC-2") << 1 << qint64(2) << qint64(0) << qint64(2) << qint64(0);
    }
    void attendanceFollowsTheRegister()
    {
        QFETCH(int, position);
        QFETCH(qint64, enrolled);
        QFETCH(qint64, exempted);
        QFETCH(qint64, absences);
        QFETCH(qint64, lateOrNoKit);
        const CycleReportData report = readReport(m_f->handball, QStringLiteral("3AC"));
        const ClassAttendanceStats stats = report.inputs.attendance.at(position);
        QCOMPARE(stats.enrolledCount, enrolled);
        QCOMPARE(stats.exemptedCount, exempted);
        QCOMPARE(stats.absenceCount, absences);
        QCOMPARE(stats.noKitOrLateCount, lateOrNoKit);
        QCOMPARE(stats.behaviourMax, 5.0);
        // These lists must name the same students, with the same exemptions, as the fixture's
        // class at that position, because the register totals are computed from them alone.
        const QList<std::pair<qint64, bool>> students =
            position == 0
                ? QList<std::pair<qint64, bool>>{{m_f->amine, false}, {m_f->salma, false}, {m_f->omar, true}}
                : QList<std::pair<qint64, bool>>{{m_f->nadia, false}, {m_f->karim, false}};
        const qint64 classroom = position == 0 ? m_f->class1 : m_f->class2;
        // The literal counts above fix the expected values; this second comparison ties them to
        // the register's own code, so a change of rule in just one of the two places fails here.
        const RegisterTotals reg = registerTotals(m_f->handball, classroom, QStringLiteral("3AC"), students);
        QCOMPARE(stats.absenceCount, reg.absent);
        QCOMPARE(stats.noKitOrLateCount, reg.lateOrNoKit);
        // Presence is a share of what the register counts, not of the enrolment. The casts keep
        // the division out of integers, where 5 / 6 would give 0.
        QCOMPARE(stats.presenceRate, double(reg.attending) / double(reg.counted) * 100.0);
        QCOMPARE(stats.behaviourScore, reg.markMean);
        // Ensures that the class really lost points. Two untouched full marks would also be equal
        // and would prove nothing about the penalties.
        QVERIFY(stats.behaviourScore < 5.0);
    }

    void conceptualAndFinalMarks()
    {
        const CycleReportData report = readReport(m_f->handball, QStringLiteral("3AC"));
        // 3AC-1: Amine 3.0 and Salma 1.5; the exempted Omar is left out.
        const ClassConceptualStats first = report.inputs.conceptual.at(0);
        // Omar's exemption brings three students down to two. The means add up: 1.25 for the
        // notebook and 1.0 for the test make 2.25, which is also (3.0 + 1.5) / 2.
        QCOMPARE(first.assessedCount, qint64(2));
        QCOMPARE(first.notebookMean, 1.25);
        QCOMPARE(first.testMean, 1.0);
        QCOMPARE(first.conceptualMean, 2.25);
        QCOMPARE(first.minMark, 1.5);
        QCOMPARE(first.maxMark, 3.0);
        QCOMPARE(first.successRate, 100.0);
        const ClassConceptualStats second = report.inputs.conceptual.at(1);
        QCOMPARE(second.assessedCount, qint64(2));
        // Together with the first class this brackets the pass mark: 1.5 counts as a success
        // there, while 0.75 does not here.
        QCOMPARE(second.minMark, 0.75);
        QCOMPARE(second.successRate, 0.0);

        // Each student's own mark of the cycle synthesis.
        const QList<std::pair<qint64, QList<qint64>>> classes = {{m_f->class1, {m_f->amine, m_f->salma}},
                                                                 {m_f->class2, {m_f->nadia, m_f->karim}}};
        // The position in this list is also the index into finalMarks, so the classes must stand
        // in the report's order.
        for (int i = 0; i < classes.size(); ++i) {
            const auto &[classroom, students] = classes.at(i);
            // low starts high and high starts low, so that the first grade between 0 and 20
            // replaces both.
            double sum = 0, low = 20, high = 0, conceptual = 0, behaviour = 0;
            for (qint64 id : students) {
                const std::optional<marks::StudentCycleGrade> grade = gradeOf(classroom, m_f->handball, id);
                // A failed QVERIFY leaves the test function, so the lines below do not read an
                // empty optional.
                QVERIFY(grade);
                sum += grade->final;
                low = std::min(low, grade->final);
                high = std::max(high, grade->final);
                conceptual += grade->con;
                behaviour += grade->com;
            }
            const ClassFinalMarkStats stats = report.inputs.finalMarks.at(i);
            QCOMPARE(stats.generalMean, sum / students.size());
            QCOMPARE(stats.minMark, low);
            QCOMPARE(stats.maxMark, high);
            QCOMPARE(stats.conceptualMean, conceptual / students.size());
            QCOMPARE(stats.behaviourScore, behaviour / students.size());
            // With equal marks, a report that swapped lowest and highest would still pass the two
            // comparisons above.
            QVERIFY(stats.minMark < stats.maxMark);
        }
    }

    void criterionComparison_data()
    {
        QTest::addColumn<QString>("cycle");
        // After label and type come eleven figures: the percentages at N1 to N4 and the N3 + N4
        // share for TD, the same five for TB, then the delta. "Passe" has 0, 50, 50, 0 and share
        // 50 for TD, then 50, 0, 50, 0 and share 50 for TB, so its delta is 0. The two empty sides
        // differ: without TD the delta is the whole TB share, while without TB it stays 0 rather
        // than turning negative.
        QTest::addColumn<QList<CriterionComparisonRow>>("expected");
        // Passe: TD N3 + N2, TB N3 + N1. Passe et réception: TB only (N4), delta = TB share.
        QTest::newRow("criteria") << QStringLiteral("handball")
                                  << QList<CriterionComparisonRow>{
                                         {QStringLiteral("Passe"), QStringLiteral("individual"), 0, 50, 50, 0,
                                          50, 50, 0, 50, 0, 50, 0},
                                         {QStringLiteral("Passe et réception"), QStringLiteral("collective"),
                                          0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 100}};
        // Amine 18 km/h (N4), Salma 600 m in 200 s: 10.8 km/h (N2); the TC run stays out.
        QTest::newRow("endurance") << QStringLiteral("endurance")
                                   << QList<CriterionComparisonRow>{
                                          {QStringLiteral("Performance & Vitesse aérobie"),
                                           QStringLiteral("individual"), 0, 50, 0, 50, 50, 0, 0, 0, 0, 0, 0},
                                          {QStringLiteral("Régularité de l'allure (Écarts au tour)"),
                                           QStringLiteral("individual"), 0, 50, 0, 50, 50, 0, 0, 0, 0, 0, 0},
                                          {QStringLiteral("Continuité de l'effort (Arrêts)"),
                                           QStringLiteral("individual"), 0, 0, 50, 50, 100, 0, 0, 0, 0, 0,
                                           0}};
        // Amine: a C element (N3), two families (N2), overall N3; the TC routine stays out.
        QTest::newRow("gym") << QStringLiteral("gym")
                             << QList<CriterionComparisonRow>{
                                    {QStringLiteral("Difficultés Acrobatiques (Éléments A, B, C, D, E)"),
                                     QStringLiteral("individual"), 0, 0, 100, 0, 100, 0, 0, 0, 0, 0, 0},
                                    {QStringLiteral("Composition & Familles Gymniques"),
                                     QStringLiteral("individual"), 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                    {QStringLiteral("Exécution & Maîtrise Posturale"),
                                     QStringLiteral("individual"), 0, 0, 100, 0, 100, 0, 0, 0, 0, 0, 0}};
    }
    void criterionComparison()
    {
        QFETCH(QString, cycle);
        QFETCH(QList<CriterionComparisonRow>, expected);
        // Any name other than the first two falls through to gym, so a new data row needs its own
        // branch here.
        const qint64 id = cycle == QLatin1String("handball")    ? m_f->handball
                          : cycle == QLatin1String("endurance") ? m_f->endurance
                                                                : m_f->gym;
        const CycleReportData report = readReport(id, QStringLiteral("3AC"));
        // The sizes are compared first because at(i) in the loop requires both lists to be equally
        // long.
        QCOMPARE(report.inputs.criteria.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(report.inputs.criteria.at(i), expected.at(i));
    }

    // Shared criteria are found by sport: "%" and "_" are plain letters, an empty sport finds none.
    void commonCriteriaBySport_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<int>("found");
        // A part of the stored name is enough: "ball" finds "Handball". As SQL wildcards, "%"
        // would match any sport and "Hand_all" would match "Handball", so the next two rows fail
        // if the text is not escaped.
        QTest::newRow("contained") << QStringLiteral("ball") << 1;
        QTest::newRow("percent") << QStringLiteral("%") << 0;
        QTest::newRow("underscore") << QStringLiteral("Hand_all") << 0;
        QTest::newRow("empty") << QString() << 0;
    }
    void commonCriteriaBySport()
    {
        QFETCH(QString, sport);
        QFETCH(int, found);
        // This row names a sport and no cycle, so the sport's name and the level are what can find
        // it.
        m_f->insert("common_assessment_criterion",
                    {{"level", "3AC"}, {"sport_name", "Handball"}, {"label", "Tir"}, {"type", "individual"}});
        const QList<ReportCriterion> rows =
            data::RepositoryHub::instance()
                .run([sport](data::RepositoryHub &hub) {
                    return cycleReportCommonCriteria(*hub.databaseHelper().database(), sport,
                                                     QStringLiteral("3AC"));
                })
                .result();
        QCOMPARE(rows.size(), found);
    }

    // The whole action: the level dialog when there are several, the file under the export root.
    void levelChoice_data()
    {
        // archiveTc leaves 3AC as the one level with active classes. choice is a button index in
        // the dialog, unused when no dialog is expected, and an empty file means that the export
        // must write nothing.
        QTest::addColumn<bool>("archiveTc");
        QTest::addColumn<int>("choice"); // -1: cancel
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("file");
        QTest::newRow("one level")
            << true << 0 << false
            << QStringLiteral("Rapport_Pedagogique_Cycle_Handball_Niveau 3AC (2 classes)_2027-05-14.pdf");
        QTest::newRow("two levels, TC")
            << false << 1 << true << QStringLiteral("Rapport_Pedagogique_Cycle_Handball_TC-1_2027-05-14.pdf");
        QTest::newRow("cancelled") << false << -1 << true << QString();
    }
    void levelChoice()
    {
        QFETCH(bool, archiveTc);
        QFETCH(int, choice);
        QFETCH(bool, dialog);
        QFETCH(QString, file);
        if (archiveTc)
            m_f->db().execute(QStringLiteral("UPDATE classroom SET is_archived = 1 WHERE id = ?"), {m_f->tc});
        QWidget screen;
        screen.resize(800, 600);
        screen.show();
        bool dialogSeen = false;
        QStringList levels;
        // Installed before exportReport because the dialog has to be answered while it is open.
        // The callbacks write to locals of this function, which therefore has to stay alive until
        // the wait below ends.
        testkit::whenReady(
            &screen,
            [] { return qobject_cast<CycleLevelDialog *>(QApplication::activeModalWidget()) != nullptr; },
            [&] {
                auto *d = qobject_cast<CycleLevelDialog *>(QApplication::activeModalWidget());
                dialogSeen = true;
                // The labels are collected before the answer is given, since the answer may close
                // the dialog and take its buttons away.
                for (int i = 0; i < d->choices()->count(); ++i)
                    levels << d->choices()->button(i)->text();
                if (choice < 0)
                    d->reject();
                else
                    d->choices()->button(choice)->click();
            },
            dialog ? 20000 : 1500);
        QString resultTitle;
        // The filter restricts the rejection to the result dialog. Without it the level dialog
        // could be the one rejected, and the "TC" row would look like a cancelled export.
        testkit::rejectNextDialog(&screen, &resultTitle, [](QDialog *d) {
            return qobject_cast<exportkit::ExportResultDialog *>(d) != nullptr;
        });
        data::Cycle cycle;
        cycle.id = m_f->handball;
        cycle.schoolYearId = m_f->year;
        cycle.cycleNumber = 2;
        cycle.semester = 2;
        cycle.sportName = QStringLiteral("Handball");
        // The export receives this cache by pointer, so it has to outlive the future; waiting in
        // this scope ensures that.
        const cycles::PenaltyScaleCache cache;
        QFuture<exportkit::ExportResult> done =
            CycleDetailedReport::exportReport(&screen, cycle, {&data::RepositoryHub::instance(), &cache});
        // The wait must let events run. A bare result() would block the thread that the dialogs
        // need, and neither could be answered.
        QVERIFY(testkit::await(done));
        const exportkit::ExportResult result = done.result();
        QCOMPARE(dialogSeen, dialog);
        if (dialog)
            QCOMPARE(levels, (QStringList{QStringLiteral("3AC"), QStringLiteral("TC")}));
        // A cancelled choice gives a result that is not ok and leaves no file behind. The return
        // skips the checks that need a path.
        if (file.isEmpty()) {
            QVERIFY(!result.ok());
            QVERIFY(exportedFiles().isEmpty());
            return;
        }
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(QFileInfo(result.path).fileName(), file);
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(result.path));
        // The title may be recorded after the future has finished, so this comparison is retried
        // instead of made once.
        QTRY_COMPARE(resultTitle, QStringLiteral("Rapport Détaillé du Cycle Généré"));
        // Collapsing white space lets the heading match even where the PDF text breaks it across
        // lines.
        const QString text = normalizedExtract(pdfText(result.path)).simplified();
        QVERIFY(text.contains(QStringLiteral("HANDBALL (SEMESTRE 2)")));
    }

    void noActiveClass()
    {
        // There is no WHERE clause, so every class is archived and no level can be determined. The
        // message accordingly names none, unlike the one in noClassAtTheLevel.
        m_f->db().execute(QStringLiteral("UPDATE classroom SET is_archived = 1"));
        QWidget screen;
        screen.show();
        data::Cycle cycle;
        cycle.id = m_f->handball;
        cycle.schoolYearId = m_f->year;
        QFuture<exportkit::ExportResult> done =
            CycleDetailedReport::exportReport(&screen, cycle, {&data::RepositoryHub::instance(), nullptr});
        QVERIFY(testkit::await(done));
        QCOMPARE(done.result().error,
                 QStringLiteral("Aucune classe active trouvée pour déterminer le niveau scolaire."));
        QVERIFY(exportedFiles().isEmpty());
    }

    // The screen's cycle is of this year, the stored one of last year, whose 3AC class is archived:
    // no class at the level, so no report of fallback rows.
    void noClassAtTheLevel()
    {
        // With TC archived, 3AC is the one level left this year, so it is taken without a dialog
        // for the test to answer.
        m_f->db().execute(QStringLiteral("UPDATE classroom SET is_archived = 1 WHERE id IN (?, ?)"),
                          {m_f->tc, m_f->old});
        const qint64 stale = m_f->insert("cycle", {{"school_year_id", m_f->lastYear},
                                                   {"cycle_number", 1},
                                                   {"semester", 1},
                                                   {"sport_name", "Handball"}});
        QWidget screen;
        screen.show();
        data::Cycle cycle;
        cycle.id = stale;
        // The two years disagree on purpose. The year given here leads to level 3AC, while the
        // stored row points to last year, where that level has no active class.
        cycle.schoolYearId = m_f->year;
        QFuture<exportkit::ExportResult> done =
            CycleDetailedReport::exportReport(&screen, cycle, {&data::RepositoryHub::instance(), nullptr});
        QVERIFY(testkit::await(done));
        // The message names 3AC, which shows that the level was found and that the refusal came
        // from the class list.
        QCOMPARE(done.result().error, QStringLiteral("Aucune classe active trouvée pour le niveau 3AC."));
        QVERIFY(exportedFiles().isEmpty());
    }
};

ZOZ_TEST_CLASS(TestCycleDetailedReport)
#include "tst_CycleDetailedReport.moc"
