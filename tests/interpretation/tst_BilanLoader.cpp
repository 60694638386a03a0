/*
 * Seeds a throwaway school database and checks that the diagnostic test (TD) and the final test
 * (TB) of a cycle read the same wherever they are shown. A fresh School is built before each test;
 * BilanInterpretationNotifier then loads a class and a cycle from it, and its state must be
 * awaited before it is read. BilanTableModel turns that state into columns and cells, while the
 * workbook and the screen present the same student rows in their own way. Expected values are
 * worked out by hand from the few evaluations the School inserts, so a change to the seed shifts
 * the numbers in several tests at once.
 */
#include "../analytics/GridReader.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/StudentGridView.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/sql/Database.h"
#include "domain/assessment/AssessmentEvalState.h"
#include "interpretation/BilanInterpretationNotifier.h"
#include "interpretation/BilanInterpretationScreen.h"
#include "interpretation/InterpretationToolbar.h"
#include "interpretation/BilanTableModel.h"
#include "interpretation/EndOfCycleCard.h"
#include "interpretation/InterpretationBilanWorkbook.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/xlsx/Workbook.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace zoz;
using namespace zoz::interpretation;
using testkit::await;

namespace {

// A TC class of four (Chaïma exempted, Driss without a number) and a 2BAC class share one
// handball cycle whose criteria differ by level; the TC class also has a cycle without a sport
// name, a football cycle that reads the bank and an endurance cycle; a 1AC class has no cycle.
struct School
{
    // The initializer runs before the constructor body, so the profile exists by the time the hub
    // is reinitialized. It lives exactly as long as the School.
    std::unique_ptr<testkit::TempProfile> profile = std::make_unique<testkit::TempProfile>();
    qint64 year = 0;
    qint64 tc = 0, bac = 0, college = 0;
    qint64 handball = 0, blank = 0, football = 0, run = 0;
    qint64 amal = 0, bilal = 0, chaima = 0, driss = 0;
    // Index i holds the sub-criterion of level i + 1: technique[2] is N3, jeu[3] is N4.
    QList<qint64> technique, technique2, jeu, tactique; // sub-criteria, practice levels 1 to 4

    // The order follows the ids: the year comes first because classes and cycles store it, classes
    // come before their students, cycles before their criteria. Picks and marks come last, as they
    // need a student and a sub-criterion.
    School()
    {
        auto &hub = data::RepositoryHub::instance();
        // The wait is needed: the queries and inserts below must not start while the hub is still
        // reinitializing.
        hub.reinitialize().waitForFinished();
        year = hub.getActiveSchoolYearId().result();
        tc = insert("classroom", {{"name", "TC-1"}, {"level", "TC"}, {"school_year_id", year}});
        bac = insert("classroom", {{"name", "2BAC-1"}, {"level", "2BAC"}, {"school_year_id", year}});
        college = insert("classroom", {{"name", "1AC-9"}, {"level", "1AC"}, {"school_year_id", year}});
        amal = student(tc, "Amal", "1", "F");
        bilal = student(tc, "Bilal", "2", "M");
        // Chaïma gets a TD pick and a TB mark further down, so her absence from the results can
        // only come from the exemption, not from a lack of data.
        chaima = student(tc, "Chaïma", "3", "F", true);
        driss = student(tc, "Driss", QString(), "M");
        student(bac, "Yassine", "1", "M");
        // A null class makes the cycle shared, which lets both the TC and the 2BAC class load it.
        // The three cycles after it belong to the TC class alone.
        handball = cycle(QVariant(), 1, "Handball");
        blank = cycle(tc, 2, "");
        football = cycle(tc, 3, "Football");
        run = cycle(tc, 4, "Course en durée");
        technique = criterion(handball, "TC", "Technique", "individual");
        jeu = criterion(handball, "TC", "Jeu collectif", "collective");
        // Differs from the first TC criterion only by its capital letter and has the same type, so
        // it must fold into "Technique": sharedCycleByLevel expects two criteria at TC, not three.
        technique2 = criterion(handball, "TC", "technique", "individual");
        tactique = criterion(handball, "2BAC", "Tactique", "individual");
        // Amal: TD N1 / N3, TB N3 / N4. Bilal: TD N2 on Technique only, no TB. Driss: nothing.
        pick("diagnostic_eval", amal, technique[0], "weak");
        pick("diagnostic_eval", amal, jeu[2], "strong");
        pick("diagnostic_eval", bilal, technique[1], "medium");
        pick("diagnostic_eval", chaima, technique[3], "strong");
        // The 3.0 points lie below the 1.25 * 3 = 3.75 stored for the N3 sub-criterion, yet the
        // level expected for Amal is still 3.
        mark(amal, technique[2], 3.0);
        mark(amal, jeu[3], 5.0);
        mark(chaima, technique[3], 5.0);

        auto runs = hub.run([](data::RepositoryHub &h) { return h.courseDureeRepository(); }).result();
        endurance::CourseDureeEval r;
        r.cycleId = run;
        r.studentId = amal;
        r.evalType = QStringLiteral("bilan");
        // The laps add up to the total: 60 + 61 + 59 = 180 here, and 70 + 72 + 71 = 213 for the
        // diagnostic run.
        r.lapTimes = {60, 61, 59};
        r.totalTimeSeconds = 180;
        r.stopsCount = 1;
        runs->saveCourseDureeEval(r);
        // The same record is reused for the second save, so every field that differs must be set
        // again. A stop count left at 1 would break the N4 expected for the stops of the TD.
        r.evalType = QStringLiteral("diagnostic");
        r.lapTimes = {70, 72, 71};
        r.totalTimeSeconds = 213;
        r.stopsCount = 0;
        runs->saveCourseDureeEval(r);
    }

    data::Database &db() { return *data::DatabaseHelper::instance().database(); }
    // Adds one row and returns its id, which the callers use as a foreign key. Names go through
    // fromLatin1, so tables and columns must be plain ASCII or Latin-1; a column listed twice
    // would keep its last value.
    qint64 insert(const char *table, std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        QVariantMap row;
        for (const auto &[k, v] : values)
            row.insert(QString::fromLatin1(k), v);
        return db().insert(QString::fromLatin1(table), row);
    }
    qint64 student(qint64 classId, const char *name, const QString &numero, const char *gender,
                   bool exempted = false)
    {
        // An empty number is stored as NULL rather than as an empty string, which is how Driss
        // comes to have no number.
        return insert("student", {{"classroom_id", classId},
                                  {"name", QString::fromUtf8(name)},
                                  {"numero", numero.isEmpty() ? QVariant() : QVariant(numero)},
                                  {"gender", gender},
                                  {"is_exempted", exempted ? 1 : 0}});
    }
    // Pass a null QVariant as classId for a cycle shared by the classes. The year must already be
    // set, since it is read from the member and not passed in.
    qint64 cycle(const QVariant &classId, int number, const char *sport)
    {
        return insert("cycle", {{"school_year_id", year},
                                {"classroom_id", classId},
                                {"cycle_number", number},
                                {"semester", 1},
                                {"sport_name", QString::fromUtf8(sport)}});
    }
    // Creates a criterion with its four sub-criteria and returns the ids of the sub-criteria, not
    // that of the criterion. Tests that need the criterion's own id take it from the loaded state.
    QList<qint64> criterion(qint64 cycleId, const char *level, const char *label, const char *type)
    {
        const qint64 id = insert("assessment_criterion", {{"cycle_id", cycleId},
                                                          {"school_level", level},
                                                          {"label", QString::fromUtf8(label)},
                                                          {"type", type},
                                                          {"max_points", 5.0}});
        QList<qint64> subs;
        // Points grow evenly with the level: 1.25, 2.5, 3.75 and 5.0, so N4 is worth exactly the
        // criterion's max_points.
        for (int p = 1; p <= 4; ++p)
            subs.append(insert("assessment_sub_criterion", {{"criterion_id", id},
                                                            {"label", QStringLiteral("N%1").arg(p)},
                                                            {"points", 1.25 * p},
                                                            {"practice_level", p}}));
        return subs;
    }
    // Records a choice for the handball cycle, whatever sub-criterion is given, so sub must come
    // from one of that cycle's criteria.
    void pick(const char *table, qint64 studentId, qint64 sub, const char *level)
    {
        insert(table, {{"cycle_id", handball},
                       {"student_id", studentId},
                       {"sub_criterion_id", sub},
                       {"selected_level", level}});
    }
    // Stores the final-test points, also tied to the handball cycle. The points are free and need
    // not equal those of the sub-criterion.
    void mark(qint64 studentId, qint64 sub, double points)
    {
        insert("assessment_eval", {{"cycle_id", handball},
                                   {"student_id", studentId},
                                   {"sub_criterion_id", sub},
                                   {"points_earned", points}});
    }
};

// Keeps the order of the list, so comparing the result checks the sequence of the criteria as well
// as their labels.
QStringList labelsOf(const QList<data::AssessmentCriterion> &criteria)
{
    QStringList out;
    for (const data::AssessmentCriterion &c : criteria)
        out.append(c.label);
    return out;
}

QStringList namesOf(const QList<StudentProgression> &rows)
{
    QStringList out;
    for (const StudentProgression &p : rows)
        out.append(p.student.name);
    return out;
}

// Line breaks inside a header become spaces, so the tests can look a column up by its plain
// wording.
QStringList headersOf(const BilanTableModel &model)
{
    QStringList out;
    for (const BilanColumn &c : model.gridColumns())
        out.append(QString(c.header).replace(u'\n', u' '));
    return out;
}

} // namespace

class TestBilanLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function and around each row of a
    // data-driven one. A test may therefore delete or add cycles without any effect on the next.
    void init() { m_s = std::make_unique<School>(); }
    void cleanup() { m_s.reset(); }

    // The cycle's criteria at the class's level, one per type and label; the students in class
    // order without the exempted one; TD and TB levels side by side.
    void sharedCycleByLevel()
    {
        BilanInterpretationNotifier tc;
        QVERIFY(await(tc.load(m_s->tc, m_s->handball)));
        const BilanInterpretationState &s = tc.state();
        QVERIFY(!s.error);
        QCOMPARE(labelsOf(s.criteria), (QStringList{"Technique", "Jeu collectif"}));
        QCOMPARE(namesOf(s.progressions), (QStringList{"Amal", "Bilal", "Driss"}));
        const StudentProgression &amal = s.progressions[0];
        // The School keeps only sub-criterion ids, so the criterion ids used as map keys are read
        // back from the state.
        const qint64 techniqueId = s.criteria[0].id, jeuId = s.criteria[1].id;
        QCOMPARE(amal.levelByCriterion, (QMap<qint64, int>{{techniqueId, 3}, {jeuId, 4}}));
        QCOMPARE(amal.tdLevelByCriterion, (QMap<qint64, int>{{techniqueId, 1}, {jeuId, 3}}));
        // The mean of 3.5 rounds up to 4. The TD gives (1 + 3) / 2 = 2 exactly, hence a gain of 4
        // - 2 = 2 levels.
        QCOMPARE(amal.globalLevel, 4); // (3 + 4) / 2
        QCOMPARE(amal.tdGlobalLevel, std::optional<int>(2));
        QCOMPARE(amal.deltaLevels, 2);
        const StudentProgression &bilal = s.progressions[1];
        // Bilal's TD covers Technique alone and the missing criterion is left out of the mean: 2 /
        // 1 = 2. Counting it as zero would give (2 + 0) / 2 = 1.
        QCOMPARE(bilal.tdGlobalLevel, std::optional<int>(2));
        QCOMPARE(bilal.globalLevel, 0);
        // Driss has no pick at all, yet the optional holds 0 instead of being empty.
        QCOMPARE(s.progressions[2].tdGlobalLevel, std::optional<int>(0));
        // Amal alone has both tests: Bilal's TD without TB counts nowhere.
        const ProgressionSummary summary = tc.summary();
        // The student count includes everyone listed, while the three progression counts together
        // hold only Amal.
        QCOMPARE(summary.studentCount, 3);
        QCOMPARE(summary.progressCount + summary.stableCount + summary.regressionCount, 1);
        QCOMPARE(summary.meanTd, 2.0);
        // The summary keeps the unrounded mean of Amal's criteria, (3 + 4) / 2 = 3.5, where her
        // global level is rounded to 4.
        QCOMPARE(summary.meanTb, 3.5);

        BilanInterpretationNotifier bac;
        // The same cycle is loaded for the other class, so only the class's level can explain the
        // different criteria.
        QVERIFY(await(bac.load(m_s->bac, m_s->handball)));
        QCOMPARE(labelsOf(bac.state().criteria), QStringList{"Tactique"});
        QCOMPARE(bac.state().level, QStringLiteral("2BAC"));
    }

    void criteriaSources_data()
    {
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<QStringList>("labels"); // empty: the stand-in test, or none at all
        QTest::addColumn<bool>("standIns");
        QTest::newRow("bank of the sport")
            << "football" << QStringList{"Maîtrise technique", "Jeu collectif"} << false;
        // An empty sport name matches no criterion of the bank.
        QTest::newRow("empty sport name") << "blank" << QStringList() << true;
        // A routine is scored without criteria: no collective-sport stand-ins.
        QTest::newRow("floor gymnastics") << "gym" << QStringList() << false;
    }
    void criteriaSources()
    {
        QFETCH(QString, cycle);
        QFETCH(QStringList, labels);
        QFETCH(bool, standIns);
        // The "gym" row also starts from the blank cycle's id, which is replaced just below by a
        // cycle made for that row only.
        qint64 cycleId = cycle == u"football" ? m_s->football : m_s->blank;
        if (cycle == u"gym") {
            cycleId = m_s->cycle(QVariant(), 5, "Gymnastique au sol");
            // The routine's score is the only evaluation in this cycle, so a global level for Amal
            // can come from nowhere else.
            m_s->insert("gym_routine_eval", {{"cycle_id", cycleId},
                                             {"student_id", m_s->amal},
                                             {"performed_element_ids", "[]"},
                                             {"total_motor_score", 12.0}});
        }
        BilanInterpretationNotifier n;
        QVERIFY(await(n.load(m_s->tc, cycleId)));
        const QList<data::AssessmentCriterion> &criteria = n.state().criteria;
        if (standIns) {
            QCOMPARE(labelsOf(criteria), labelsOf(assessment::fallbackCriteria()));
        } else if (labels.isEmpty()) {
            QCOMPARE(labelsOf(criteria), QStringList());
            QCOMPARE(n.state().progressions.first().globalLevel, 4); // Amal's routine at the TC maximum
        } else {
            // The bank's wording is not pinned down: the row's labels serve for their number, two,
            // and each loaded label only has to be non-empty.
            QCOMPARE(criteria.size(), labels.size());
            for (const data::AssessmentCriterion &c : criteria)
                QVERIFY2(!c.label.isEmpty(), qPrintable(c.label));
        }
        // Where the criteria come from must not change who is listed: the three students who are
        // not exempted appear in every row.
        QCOMPARE(n.state().progressions.size(), 3);
    }

    void resolution_data()
    {
        // One or two words separated by a space: the class, then what is done about the cycle.
        // With no second word, the loader receives no cycle and has to find one.
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown"); // the cycle shown: "handball", or "" for none
        // The 1AC class has no cycle of its own: the shared one, never the TC class's.
        QTest::newRow("no route cycle: the shared one") << "college"
                                                        << ""
                                                        << "handball";
        QTest::newRow("no cycle at all") << "college noshared"
                                         << ""
                                         << "";
        QTest::newRow("route cycle of another class") << "college blank"
                                                      << "Ce cycle appartient à une autre classe."
                                                      << "";
        QTest::newRow("route cycle shared by every class") << "college handball"
                                                           << ""
                                                           << "handball";
        QTest::newRow("missing class") << "none"
                                       << "Classe introuvable."
                                       << "";
    }
    void resolution()
    {
        QFETCH(QString, which);
        QFETCH(QString, error);
        QFETCH(QString, shown);
        const QStringList parts = which.split(u' ');
        // Any first word other than "college" gives 9999, an id that none of the few seeded
        // classes has.
        const qint64 classId = parts[0] == u"college" ? m_s->college : 9999;
        std::optional<qint64> cycleId;
        // This case must be tested before the general one: it removes the shared cycle and leaves
        // cycleId empty, whereas any other second word names a route cycle. The TC class's own
        // cycles stay, so finding none shows that they are not borrowed.
        if (parts.size() > 1 && parts[1] == u"noshared")
            m_s->db().execute(QStringLiteral("DELETE FROM cycle WHERE id = ?"), {m_s->handball});
        else if (parts.size() > 1)
            cycleId = parts[1] == u"blank" ? m_s->blank : m_s->handball;
        BilanInterpretationNotifier n;
        QVERIFY(await(n.load(classId, cycleId)));
        // An absent error becomes an empty string, which is how the data rows write "no error".
        QCOMPARE(n.state().error.value_or(QString()), error);
        QCOMPARE(n.state().cycle ? std::optional(n.state().cycle->id) : std::nullopt,
                 shown.isEmpty() ? std::nullopt : std::optional(m_s->handball));
        // The message is for the case with neither error nor cycle. A cycle of another class also
        // leaves no cycle shown, but there the error speaks instead.
        QCOMPARE(n.noCycleMessage().has_value(), error.isEmpty() && shown.isEmpty());
        // The cycle has criteria at TC and 2BAC only: the 1AC class gets neither level's.
        if (n.state().cycle)
            QCOMPARE(labelsOf(n.state().criteria), labelsOf(assessment::fallbackCriteria()));
    }

    void enduranceCycle()
    {
        BilanInterpretationNotifier n;
        QVERIFY(await(n.load(m_s->tc, m_s->run)));
        QVERIFY(n.isEndurance());
        QCOMPARE(n.state().bilanRuns.size(), 1);
        QCOMPARE(n.state().diagnosticRuns.size(), 1);
        BilanTableModel model(&n);
        // The lap columns follow the boys' count, with five as the value when no configuration was
        // loaded. Amal, a girl, can therefore have columns that do not concern her.
        const int laps = int(n.state().enduranceConfig ? n.state().enduranceConfig->lapsBoys : 5);
        // Each lap column adds 75 to a fixed 855: five laps give 375 + 855 = 1230.
        QCOMPARE(model.blockWidth(), 75 * laps + 855);
        const QStringList headers = headersOf(model);
        QCOMPARE(headers.first(), QStringLiteral("Temps Course"));
        QCOMPARE(headers.last(), QStringLiteral("Niveau Global & Progression"));
        // Amal's TB: one stop in red, stops level 2; TD: none.
        const int stops = int(headers.indexOf(QStringLiteral("Arrêts")));
        const int stopsLevel = int(headers.indexOf(QStringLiteral("Niv. Arrêts")));
        // The first part of a cell is the TB and the second the TD, so one stop reads "1a" before
        // the "0a" of the diagnostic run.
        QCOMPARE(model.cellParts(0, stops).first().text, QStringLiteral("1a"));
        QCOMPARE(model.cellParts(0, stops).first().ink, 0xFFC92A2Au);
        QCOMPARE(model.cellParts(0, stops)[1].text, QStringLiteral("0a"));
        QCOMPARE(model.cellParts(0, stopsLevel)[0].text, QStringLiteral("N2"));
        QCOMPARE(model.cellParts(0, stopsLevel)[1].text, QStringLiteral("N4"));
        // A girl's laps beyond hers read "—"; Bilal has no run.
        const int lastLap = int(headers.indexOf(QStringLiteral("Tour %1 (vitesse)").arg(laps)));
        QCOMPARE(model.cellParts(0, lastLap).first().text, QStringLiteral("—"));
        // The hyphen of a missing run and the long dash of a lap that does not apply are different
        // characters, and the comparison tells them apart.
        QCOMPARE(model.cellParts(1, stops).first().text, QStringLiteral("-"));
    }

    // A runner's levels are one reading for the table, the statistics and the workbook. Amal (a
    // girl of TC): TB 180 s, even laps, one stop: time N2, regularity N4, stops N2, N3; TD 213 s,
    // even laps, no stop: N1, N4, N4, N3. Bilal did not run.
    void enduranceLevelsReachEveryReader()
    {
        BilanInterpretationNotifier n;
        QVERIFY(await(n.load(m_s->tc, m_s->run)));
        BilanTableModel model(&n);
        const QStringList headers = headersOf(model);
        // Gathers the texts of one cell, found by its header. The wording must match exactly,
        // since indexOf returns -1 for an unknown header and that would be passed on as the
        // column.
        const auto texts = [&](int row, const QString &header) {
            QStringList out;
            for (const InterpretationCellPart &part : model.cellParts(row, int(headers.indexOf(header))))
                out << part.text;
            return out;
        };
        QCOMPARE(texts(0, QStringLiteral("Niv. Produit")), (QStringList{"N2", "N1"}));
        QCOMPARE(texts(0, QStringLiteral("Niv. Régul.")), (QStringList{"N4", "N4"}));
        QCOMPARE(texts(0, QStringLiteral("Niv. Arrêts")), (QStringList{"N2", "N4"}));
        // Both sides agree with a plain mean of the three levels: (2 + 4 + 2) / 3 = 2.67, rounded
        // to 3, and (1 + 4 + 4) / 3 = 3. Equal levels show "=" in the third part.
        QCOMPARE(texts(0, QStringLiteral("Niveau Global & Progression")), (QStringList{"N3", "N3", "="}));
        QCOMPARE(texts(1, QStringLiteral("Niveau Global & Progression")), (QStringList{"N0", "-", "-"}));
        QCOMPARE(texts(1, QStringLiteral("Niv. Produit")), (QStringList{"-", "-"}));

        const QList<StudentProgression> &rows = n.state().progressions;
        QCOMPARE(rows[0].globalLevel, 3);
        QCOMPARE(rows[0].tdGlobalLevel, std::optional(3));
        const ProgressionSummary summary =
            InterpretationCalculator::summarizeProgression(n.state().criteria, rows);
        // Amal, at N3 on both tests, is the one stable student. Bilal has no run and falls in none
        // of the three counts.
        QCOMPARE((QList<int>{summary.progressCount, summary.stableCount, summary.regressionCount}),
                 (QList<int>{0, 1, 0}));

        // The workbook receives the rows and summary already checked above, so a difference in its
        // cells would come from the export and not from another calculation.
        InterpretationBilanInputs in{QStringLiteral("TC-1"), n.state().criteria, rows,
                                     QStringLiteral("Course en durée"), summary};
        const QString folder =
            exportkit::ExportPaths::exportDirectory(in.className, exportkit::ExportFolderType::cycleBilan)
                .path;
        const exportkit::ExportResult written = exportkit::ExportPaths::saveWorkbook(
            *interpretationBilanWorkbook(in), QStringLiteral("bilan.xlsx"), folder);
        QVERIFY2(written, qPrintable(written.error));
        // The saved workbook is read back from disk, so the check covers what was really written.
        const QJsonObject grid = readGrid(written.path);
        const QStringList amal = gridTexts(grid, kBilanWorkbookHeaderRow + 1);
        QCOMPARE(amal.at(1), QStringLiteral("Amal"));
        // Taken from the end of the row so that the number of columns before them does not matter:
        // TB, TD, difference, gain and verdict. With 3 - 3 = 0 the gain is 0.0% and the verdict
        // "Stable".
        QCOMPARE(amal.mid(amal.size() - 5), (QStringList{"N3", "N3", "=", "0.0%", "Stable"}));
    }

    // The criteria layout: individual criteria, their mean, collective criteria, their mean, the
    // global level; each cell a TB | TD pair.
    void criteriaLayout()
    {
        const QStringList headers{"Technique", "Moy. Indiv", "Jeu collectif", "Moy. Coll",
                                  "Niveau Global & Progression"};
        // Four columns of 84 and a wider last one of 126, which holds three parts instead of two:
        // 336 + 126 = 462 in all.
        const int width = 84 * 4 + 126;
        BilanInterpretationNotifier n;
        QVERIFY(await(n.load(m_s->tc, m_s->handball)));
        BilanTableModel model(&n);
        QCOMPARE(headersOf(model), headers);
        QCOMPARE(model.blockWidth(), width);
        // Amal: TB N3 | TD N1 on Technique, global N4 | N2 | +2.
        QCOMPARE(model.cellParts(0, 0)[0].text, QStringLiteral("N3"));
        QCOMPARE(model.cellParts(0, 0)[1].text, QStringLiteral("N1"));
        // Column 4 is the fifth and last header, the global level, with the TB, the TD and the
        // signed difference in that order.
        const QList<InterpretationCellPart> global = model.cellParts(0, 4);
        QCOMPARE((QStringList{global[0].text, global[1].text, global[2].text}),
                 (QStringList{"N4", "N2", "+2"}));
        // Driss: nothing at either test.
        const QList<InterpretationCellPart> none = model.cellParts(2, 4);
        // An empty TB is printed as N0 but an empty TD as "-", although the state holds a TD level
        // of 0 for Driss. With no TD to compare, the difference is a dash too.
        QCOMPARE((QStringList{none[0].text, none[1].text, none[2].text}), (QStringList{"N0", "-", "-"}));
        QCOMPARE(model.data(model.index(0, 0), Qt::AccessibleTextRole).toString(),
                 QStringLiteral("1. Amal, Technique: TB N3 · TD N1"));
    }

    // The real screen: the bar filters and sorts the rows, the card pages through them.
    void realScreen()
    {
        BilanInterpretationScreen page(app::ShellContext(), m_s->tc, m_s->handball);
        // Wide enough for the full layout, with a names column of 250; the end of the test narrows
        // the same window.
        page.resize(1000, 700);
        page.show();
        // The page loads its own data, so the rows may be read only once this has finished.
        QVERIFY(await(page.loaded()));
        BilanTableModel *model = page.model();
        QCOMPARE(namesOf(model->rows()), (QStringList{"Amal", "Bilal", "Driss"}));
        QCOMPARE(page.namesColumnWidth(), 250);
        // Typed in capitals to check that the search ignores case.
        QTest::keyClicks(page.searchBar()->searchField(), QStringLiteral("BIL"));
        QCOMPARE(namesOf(model->rows()), QStringList{"Bilal"});
        // Without this the search would still hide Driss, and the gender filter below would show
        // Bilal alone.
        page.searchBar()->searchField()->clear();
        page.searchBar()->genderChoice()->button(1)->click();
        QCOMPARE(namesOf(model->rows()), (QStringList{"Bilal", "Driss"}));
        // Back to the first choice, which lifts the gender filter so that the sort works on all
        // three rows again.
        page.searchBar()->genderChoice()->button(0)->click();
        QComboBox *sort = page.searchBar()->sortList();
        sort->setCurrentIndex(
            int(InterpretationToolbar::bilanLook().sortKeys.indexOf(QStringLiteral("progression"))));
        // Changing the index in code does not make a QComboBox emit activated, which is kept for
        // user choices, so the test emits it to play the user's part.
        Q_EMIT sort->activated(sort->currentIndex());
        QTest::mouseClick(page.searchBar()->directionButton(), Qt::LeftButton);
        QCOMPARE(page.searchBar()->directionButton()->toolTip(), QStringLiteral("Décroissant"));
        // From highest to lowest, Amal's +2 comes first; Bilal and Driss, without a measurable
        // progression, follow in their class order.
        QCOMPARE(namesOf(model->rows()), (QStringList{"Amal", "Bilal", "Driss"}));

        // The card of the second row pages through the rows as shown, and stops at both ends.
        EndOfCycleCard *card = page.openEndOfCycleCard(1);
        QVERIFY(card);
        QCOMPARE(card->current().student.name, QStringLiteral("Bilal"));
        QCOMPARE(card->counterText(), QStringLiteral("2 / 3"));
        // Bilal has a TD but no TB, so the card must say that nothing can be measured instead of
        // reporting a loss from 2 to 0.
        QVERIFY(card->shownTexts().contains(QStringLiteral("Progression non mesurable")));
        QTest::mouseClick(card->previousButton(), Qt::LeftButton);
        QCOMPARE(card->index(), 0);
        QVERIFY(!card->previousButton()->isEnabled());
        const QStringList amal = card->shownTexts();
        QVERIFY(amal.contains(QStringLiteral("Progression positive : +2 niveau(x) acquis")));
        QVERIFY(amal.contains(QStringLiteral("• Compétences stabilisées : Technique, Jeu collectif.")));
        QCOMPARE(amal.first(), QStringLiteral("Bilan de Fin de Cycle · Handball"));
        // The disabled button does not protect step() when it is called directly, so the limit is
        // checked on the method as well, here and after the last row.
        card->step(-1);
        QCOMPARE(card->index(), 0);
        card->step(1);
        card->step(1);
        QCOMPARE(card->index(), 2);
        QVERIFY(!card->nextButton()->isEnabled());
        card->step(1);
        QCOMPARE(card->index(), 2);
        card->reject();

        QDialog *summary = page.showProgressionSummary();
        // The value label is found by its object name, which is the French caption itself;
        // renaming that object would make findChild return null.
        const QLabel *gain = summary->findChild<QLabel *>(QStringLiteral("Taux de Gain Global"));
        QVERIFY(gain);
        QCOMPARE(gain->text(), QStringLiteral("+50.0%"));
        summary->reject();
        QDialog *legend = page.showLegend();
        QCOMPARE(legend->windowTitle(), QStringLiteral("Légende & Abréviations de Comparaison"));
        legend->reject();

        // Narrow: the names column and the bar's menu.
        page.resize(480, 700);
        // The new width may reach the column only after some events are processed, so this check
        // retries. The ones after it read the narrow layout directly.
        QTRY_COMPARE(page.namesColumnWidth(), 190);
        // isVisible is true only inside a window that is shown, which is why the page was shown at
        // the start. The legend leaves the bar and becomes the menu's single entry.
        QVERIFY(page.moreButton()->isVisible());
        QVERIFY(!page.legendButton()->isVisible());
        QCOMPARE(page.menuKeys(), QStringList{"legend"});
    }

private:
    // Holds a School only while a test runs: cleanup empties it, which ends the temporary profile
    // before the next init.
    std::unique_ptr<School> m_s;
};

// The moc output is included after this because the Q_OBJECT class is declared in a .cpp; without
// it the class's meta-object would be undefined at link time.
ZOZ_TEST_CLASS(TestBilanLoader)
#include "tst_BilanLoader.moc"
