/*
 * Exercises the diagnostic interpretation feature from database to widgets, with a fresh School
 * fixture filled before each test run. Rows go into the database first, a
 * DiagnosticInterpretationNotifier then loads one class and cycle, and the table model, need-group
 * dialog, individual sheet or whole screen is checked against what it loaded. Loading and saving
 * are asynchronous, so the tests await their futures before comparing results. Data-driven tests
 * name cycles by keyword because their _data slots run before the fixture exists. Tests that break
 * the database on purpose do so through the fixture, whose next instance starts over.
 */
#include "app/ports/LocalMutationPort.h"
#include "app/router/AppRouter.h"
#include "app/router/ScreenRegistry.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/StudentGridView.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/repositories/CustomGroupRepository.h"
#include "data/repositories/EvaluationRepository.h"
#include "data/sql/Database.h"
#include "domain/gymnastics/GymElement.h"
#include "domain/interpretation/DiagnosticReadingRules.h"
#include "interpretation/DiagnosticInterpretationNotifier.h"
#include "interpretation/DiagnosticInterpretationScreen.h"
#include "interpretation/DiagnosticTableModel.h"
#include "interpretation/InterpretationToolbar.h"
#include "interpretation/IndividualDiagnosticSheet.h"
#include "interpretation/NeedGroupDialog.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace zoz;
using namespace zoz::interpretation;
using testkit::await;

namespace {

// Stands in for the mutation port so a test can tell whether a save announced itself: one
// notification after a success, none after a failure. The notifier receives its address, so an
// instance has to be declared before the notifier that uses it.
struct CountingMutations final : app::LocalMutationPort
{
    int count = 0;
    void notifyLocalMutation() override { ++count; }
};

// A TC class of 23 (girls at odd numbers, the 23rd exempted-free) with a handball cycle of two
// individual criteria and one collective one, a floor-gymnastics cycle, a run and a long jump;
// a 1AC class without any cycle and a cycle of the 1AC... none: a cycle of another class (2BAC).
struct School
{
    // Declared first so that the profile exists before the constructor body reinitialises the hub,
    // and is released after the other members.
    std::unique_ptr<testkit::TempProfile> profile = std::make_unique<testkit::TempProfile>();
    // Row ids, 0 until the constructor has inserted the row. A test reading one gets the id the
    // database returned, so nothing depends on particular numbering.
    qint64 year = 0, tc = 0, college = 0, bac = 0;
    qint64 handball = 0, gym = 0, run = 0, jump = 0, bacCycle = 0;
    // In creation order: index i holds the student numbered i + 1, so even indexes are girls and
    // odd indexes boys.
    QList<qint64> students;
    // Sub-criterion ids by level, lowest first: index 0 is N1 and index 3 is N4.
    QList<qint64> technique, passe, jeu;

    School()
    {
        auto &hub = data::RepositoryHub::instance();
        // The hub is a process-wide singleton, so it is reinitialised for each fixture. The wait
        // is needed because the calls below use it at once.
        hub.reinitialize().waitForFinished();
        year = hub.getActiveSchoolYearId().result();
        // Classes come before students and cycles because those rows store the class id returned
        // here.
        tc = insert("classroom", {{"name", "TC-2"}, {"level", "TC"}, {"school_year_id", year}});
        college = insert("classroom", {{"name", "1AC-3"}, {"level", "1AC"}, {"school_year_id", year}});
        bac = insert("classroom", {{"name", "2BAC-1"}, {"level", "2BAC"}, {"school_year_id", year}});
        // The name is padded to two digits while numero is not: student 7 is "Élève 07" with
        // numero "7". Sorting on numero therefore tells numeric from text order. Odd numbers from
        // 1 to 23 give 12 girls and the even ones 11 boys, counts that the screen tests rely on.
        for (int i = 1; i <= 23; ++i)
            students.append(
                insert("student", {{"classroom_id", tc},
                                   {"name", QStringLiteral("Élève %1").arg(i, 2, 10, QLatin1Char('0'))},
                                   {"numero", QString::number(i)},
                                   {"gender", i % 2 == 1 ? "F" : "M"},
                                   {"is_exempted", 0}}));
        // The sport name is what sets these cycles apart, and with it the columns a test expects.
        // Handball has number 1, which makes it the cycle chosen when a route names none.
        handball = cycle(tc, 1, "Handball");
        gym = cycle(tc, 2, "Gymnastique au sol");
        run = cycle(tc, 3, "Course en durée");
        jump = cycle(tc, 4, "Saut en longueur");
        bacCycle = cycle(bac, 1, "Football");
        technique = criterion(handball, "Technique", "individual");
        passe = criterion(handball, "Passe", "individual");
        jeu = criterion(handball, "Jeu", "collective");
        // The returned level ids are dropped because no test rates a student on the long jump
        // criteria. The collective one is there to show that it yields no table column.
        criterion(jump, "Course d'élan", "individual");
        criterion(jump, "Impulsion", "individual");
        criterion(jump, "Équipe", "collective");
        // Student 1: N4 / N4 / N3; student 2: N1 only on Technique.
        pick(students[0], technique[3], "strong");
        // Individual levels 4 and 4 with a collective 3 are expected to give a global level of 4,
        // see rowsOfEachSport().
        pick(students[0], passe[3], "strong");
        pick(students[0], jeu[2], "strong");
        // This single lowest rating makes Technique the learning priority that sheetNavigation()
        // looks for on student 2's sheet.
        pick(students[1], technique[0], "weak");

        // result() blocks until the hub has handed over the repository, so the evaluations below
        // are written before the constructor returns.
        auto evals = hub.run([](data::RepositoryHub &h) { return h.evaluationRepository(); }).result();
        // Takes whatever element the catalogue lists first instead of a fixed id, so the catalogue
        // must not be empty.
        const QString roll = gymnastics::gymElementCatalogue().first().id;
        evals->saveGymDiagnosticEval(gym, roll, data::MasteryLevel::N3, students[0]);
        auto runs = hub.run([](data::RepositoryHub &h) { return h.courseDureeRepository(); }).result();
        endurance::CourseDureeEval r;
        r.cycleId = run;
        r.studentId = students[0]; // a girl: 3 laps of her own
        r.evalType = QStringLiteral("diagnostic");
        // The three laps add up to the total below: 70 + 72 + 71 = 213 s. Keep both in step when
        // changing one.
        r.lapTimes = {70, 72, 71};
        r.totalTimeSeconds = 213;
        r.stopsCount = 1;
        runs->saveCourseDureeEval(r);
    }

    data::Database &db() { return *data::DatabaseHelper::instance().database(); }
    // Builds a row from column and value pairs and returns the new row's id, which callers use as
    // a foreign key. The pairs go through a map, so a column given twice keeps its last value.
    qint64 insert(const char *table, std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        QVariantMap row;
        for (const auto &[k, v] : values)
            row.insert(QString::fromLatin1(k), v);
        return db().insert(QString::fromLatin1(table), row);
    }
    // Semester and school year are the same for each cycle made here; tests vary just the class,
    // the number and the sport.
    qint64 cycle(qint64 classId, int number, const char *sport)
    {
        return insert("cycle", {{"school_year_id", year},
                                {"classroom_id", classId},
                                {"cycle_number", number},
                                {"semester", 1},
                                {"sport_name", QString::fromUtf8(sport)}});
    }
    // Creates a criterion with four levels and returns their ids from N1 to N4. Points rise by
    // 1.25 per level, so p = 1 gives 1.25 and p = 4 gives 5.0, equal to max_points.
    QList<qint64> criterion(qint64 cycleId, const char *label, const char *type)
    {
        const qint64 id = insert("assessment_criterion", {{"cycle_id", cycleId},
                                                          {"school_level", "TC"},
                                                          {"label", QString::fromUtf8(label)},
                                                          {"type", type},
                                                          {"max_points", 5.0}});
        QList<qint64> subs;
        for (int p = 1; p <= 4; ++p)
            subs.append(insert("assessment_sub_criterion", {{"criterion_id", id},
                                                            {"label", QStringLiteral("N%1").arg(p)},
                                                            {"points", 1.25 * p},
                                                            {"practice_level", p}}));
        return subs;
    }
    // Rates a student on one level. The cycle is fixed to handball, so sub must be an id from
    // technique, passe or jeu.
    void pick(qint64 studentId, qint64 sub, const char *level)
    {
        insert("diagnostic_eval", {{"cycle_id", handball},
                                   {"student_id", studentId},
                                   {"sub_criterion_id", sub},
                                   {"selected_level", level}});
    }
    // Reads the group name kept on each TC student straight from the table, bypassing the
    // notifier. Ordering by id makes index i match students[i], and a NULL column comes back as an
    // empty string.
    QStringList groupes()
    {
        QStringList out;
        for (const data::Row &row :
             db().query(QStringLiteral("SELECT groupe FROM student WHERE classroom_id = ? "
                                       "ORDER BY id"),
                        {tc}))
            out.append(row.value(QStringLiteral("groupe")).toString());
        return out;
    }
    // Reads the other place where groups are kept, the membership rows, so that a test can compare
    // both after a save.
    QList<data::CustomGroupMember> customGroups()
    {
        auto repo = data::RepositoryHub::instance()
                        .run([](data::RepositoryHub &h) { return h.customGroupRepository(); })
                        .result();
        return repo->getCustomGroups(tc);
    }
};

// Headers may hold line breaks for display; they become spaces so that expected lists can be
// written on one line. The copy is needed because replace() changes the string it is called on.
QStringList headersOf(const DiagnosticTableModel &model)
{
    QStringList out;
    for (const DiagnosticColumn &c : model.gridColumns())
        out.append(QString(c.header).replace(u'\n', u' '));
    return out;
}

// Reduces a cell to its texts, so that comparing with a one-element list also proves that the cell
// has a single part.
QStringList partTexts(const QList<InterpretationCellPart> &parts)
{
    QStringList out;
    for (const InterpretationCellPart &p : parts)
        out.append(p.text);
    return out;
}

// ZOZ_SHOTS=DIR keeps a picture of what a test shows.
void shot(QWidget *w, const QByteArray &name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    // Lets the event loop run so that pending layout and painting are done before the grab. The
    // directory has to exist already, since saving a picture does not create it, and a failed save
    // does not fail the test.
    QTest::qWait(100);
    w->grab().save(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Opens a route the way the application does, through router and registry, and owns the resulting
// page. The page is declared last so that it is destroyed before the router and registry it was
// built from.
struct Opened
{
    app::AppRouter router;
    app::ScreenRegistry registry;
    std::unique_ptr<QWidget> page;

    Opened(const QString &location, InterpretationServices services = {})
    {
        // Registration has to come before create(), which looks up the matched route in this
        // registry, and go() before top(), which supplies the match.
        registerInterpretationScreens(registry, services);
        router.go(location);
        app::ShellContext context;
        context.router = &router;
        page.reset(registry.create(router.top()->match, context));
    }
    DiagnosticInterpretationScreen *screen() const
    {
        // Null when the route produced another kind of page, which is why a test can check the
        // result before using it.
        return qobject_cast<DiagnosticInterpretationScreen *>(page.get());
    }
};

} // namespace

class TestDiagnosticInterpretation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and again for each of its data rows, so a dropped table, a
    // trigger or saved groups do not carry over to the next run.
    void init() { m_s = std::make_unique<School>(); }
    void cleanup() { m_s.reset(); }

    void columnsPerSport_data()
    {
        // Holds a keyword and not an id: Qt Test calls this slot before init(), when m_s is still
        // null.
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<int>("width");
        QTest::newRow("criteria") << "handball" << QStringList{"Technique", "Passe",     "Moy. Indiv",
                                                               "Jeu",       "Moy. Coll", "Niveau Global"}
                                  << 2 * 110 + 90 + 110 + 90 + 110;
        QTest::newRow("gym") << "gym"
                             << QStringList{"Niveau difficultés", "Niveau composition", "Niveau Global"}
                             << 390;
        QTest::newRow("athletics: no collective column")
            << "jump" << QStringList{"Course d'élan", "Impulsion",    "Moy. Processus",
                                     "Perf. Athlé",   "Niv. Produit", "Niveau Global"}
            << 620;
        QTest::newRow("endurance without configuration: 5 laps")
            << "run"
            << QStringList{"Temps Course",     "Arrêts",           "Tour 1 (vitesse)", "Tour 2 (vitesse)",
                           "Tour 3 (vitesse)", "Tour 4 (vitesse)", "Tour 5 (vitesse)", "Vit. Moy. (km/h)",
                           "Min / Max (km/h)", "Profil Allure",    "Niv. Produit",     "Niv. Régul.",
                           "Niv. Arrêts",      "NIVEAU GLOBAL"}
            << 5 * 75 + 195 + 85 + 85 + 135 + 75 + 75 + 75 + 110;
    }
    void columnsPerSport()
    {
        QFETCH(QString, cycle);
        QFETCH(QStringList, headers);
        QFETCH(int, width);
        // Turns the keyword into the id of the current fixture. A keyword not listed here falls
        // through to the run cycle, so a new data row needs its own branch.
        const qint64 id = cycle == u"handball" ? m_s->handball
                          : cycle == u"gym"    ? m_s->gym
                          : cycle == u"jump"   ? m_s->jump
                                               : m_s->run;
        // The model is attached before the load, so the comparisons below also show that it
        // follows the notifier's state and does not just copy it at construction.
        DiagnosticInterpretationNotifier n(m_s->tc, id);
        DiagnosticTableModel model(&n);
        QVERIFY(await(n.load()));
        QVERIFY(!n.state().error);
        // One interpretation per student of the class, rated or not; the row count further down
        // repeats this for the model.
        QCOMPARE(n.state().interpretations.size(), 23);
        QCOMPARE(headersOf(model), headers);
        QCOMPARE(model.blockWidth(), width);
        QCOMPARE(model.rowCount(), 23);
    }

    void rowsOfEachSport()
    {
        DiagnosticInterpretationNotifier hand(m_s->tc, m_s->handball);
        QVERIFY(await(hand.load()));
        const StudentInterpretation &first = hand.state().interpretations[0];
        // Three cases side by side: student 1 has both individual and collective ratings, student
        // 2 one individual N1, and student 3 none, which has to stay 0 and not become level 1.
        QCOMPARE(first.globalLevel, 4);
        QCOMPARE(hand.state().interpretations[1].individualLevel, 1);
        QCOMPARE(hand.state().interpretations[2].globalLevel, 0);

        // A student without any gym rating still has his row.
        DiagnosticInterpretationNotifier gym(m_s->tc, m_s->gym);
        QVERIFY(await(gym.load()));
        // Masteries count the saved ratings, here one, while interpretations count students.
        QCOMPARE(gym.state().gymMasteries.size(), 1);
        QCOMPARE(gym.state().interpretations.size(), 23);
        QCOMPARE(gym.gymProfiles().first().masteries().size(), 1);

        // The girl's own 3 laps, then "—"; a boy without a run shows "-" up to his 5 laps; one
        // stop is red and N2.
        DiagnosticInterpretationNotifier run(m_s->tc, m_s->run);
        DiagnosticTableModel model(&run);
        QVERIFY(await(run.load()));
        QCOMPARE(run.state().enduranceEvals.size(), 1);
        // Column positions taken from the endurance header list in columnsPerSport_data(): time
        // and stops are 0 and 1, laps 1 to 5 are 2 to 6, and the stops level and global level are
        // 12 and 13. Adding or moving a column there shifts these.
        const int lap3 = 4, lap4 = 5, stops = 1, stopsLevel = 12, global = 13;
        QCOMPARE(partTexts(model.cellParts(0, lap4)), QStringList{"—"});
        // The third lap took 71 s, shown as 01:11. Only the beginning is compared because more
        // text follows the time in the cell.
        QVERIFY(partTexts(model.cellParts(0, lap3)).first().startsWith(QStringLiteral("01:11")));
        QCOMPARE(partTexts(model.cellParts(0, stops)), QStringList{"1 arr."});
        QCOMPARE(model.cellParts(0, stops).first().ink, 0xFFD6291Bu);
        QCOMPARE(partTexts(model.cellParts(0, stopsLevel)), QStringList{"N2"});
        QCOMPARE(partTexts(model.cellParts(1, lap4)), QStringList{"-"});
        QCOMPARE(partTexts(model.cellParts(1, stops)), QStringList{"-"});
        // Nothing ran, nothing is measured: no level rather than an invented N1.
        QCOMPARE(partTexts(model.cellParts(1, global)).first(), QStringLiteral("N0"));
        QCOMPARE(partTexts(model.cellParts(1, stopsLevel)), QStringList{"-"});
    }

    // A runner's level is his run's in the table, the statistics, the need groups and the sheet
    // (girls of TC: 213 s even with one stop N2, 140 s even N4; a boy's 300 s saw-tooth with two
    // stops N1).
    void runnersLevelsReachEveryReader()
    {
        auto runs = data::RepositoryHub::instance()
                        .run([](data::RepositoryHub &h) { return h.courseDureeRepository(); })
                        .result();
        // Stores a diagnostic run for one student. These saves must precede the load below, as the
        // notifier shows what was stored when it read.
        const auto save = [&](qint64 who, QList<double> laps, double total, qint64 stops) {
            endurance::CourseDureeEval r;
            r.cycleId = m_s->run;
            r.studentId = who;
            r.evalType = QStringLiteral("diagnostic");
            r.lapTimes = std::move(laps);
            r.totalTimeSeconds = total;
            r.stopsCount = stops;
            runs->saveCourseDureeEval(r);
        };
        // The laps sum to the totals given: 40 + 75 + 45 + 80 + 60 = 300 and 47 + 47 + 46 = 140.
        // Student 1 keeps the 213 s run from the fixture.
        save(m_s->students[1], {40, 75, 45, 80, 60}, 300, 2);
        save(m_s->students[2], {47, 47, 46}, 140, 0);
        DiagnosticInterpretationNotifier run(m_s->tc, m_s->run);
        DiagnosticTableModel model(&run);
        QVERIFY(await(run.load()));
        const QList<StudentInterpretation> &rows = run.state().interpretations;
        // The parentheses around each braced list are required: the preprocessor would otherwise
        // take the commas inside the braces as separators between macro arguments.
        QCOMPARE(
            (QList<int>{rows[0].globalLevel, rows[1].globalLevel, rows[2].globalLevel, rows[3].globalLevel}),
            (QList<int>{2, 1, 4, 0}));
        const int global = 13;
        // Ties the table to the interpretations: the label has to be built from the same level,
        // whatever that level is. Row 3 is left out because that student did not run.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(partTexts(model.cellParts(i, global)).first(),
                     QStringLiteral("N") + QString::number(rows[i].globalLevel));

        const DiagnosticStatistics stats = diagnosticStatistics(rows, run.state().criteria);
        // Index 0 counts N1 and index 3 counts N4, so levels 2, 1 and 4 give {1, 1, 0, 1}. The 20
        // students at level 0 are not counted anywhere.
        QCOMPARE(stats.countByLevel, (std::array<int, 4>{1, 1, 0, 1}));

        // Homogeneous pairs: the N4 and the N2 runner together, then the N1 runner with a student
        // who did not run.
        const NeedGroupSetup groups =
            prepareNeedGroups(run.state().students, rows, QStringLiteral("homogeneous"), 2);
        // 23 students in pairs make 11 full groups and one of a single student, so 12.
        QCOMPARE(groups.groups.size(), 12);
        QCOMPARE(groups.groups[0].name, QStringLiteral("Groupe A (Bon)"));
        QCOMPARE(groups.groups[0].students[0].id, std::optional(m_s->students[2]));
        QCOMPARE(groups.groups[0].students[1].id, std::optional(m_s->students[0]));
        QCOMPARE(groups.groups[1].students[0].id, std::optional(m_s->students[1]));
        QCOMPARE(groups.groups[1].name, QStringLiteral("Groupe B (Débutant)"));

        QCOMPARE(diagnosticLevelLabel(rows[2].globalLevel), QStringLiteral("Niveau 4 · Expert / Confirmé"));
    }

    void aFailingFamilyReadKeepsTheRest()
    {
        // Dropped before the load so that the read of this one table fails. The load must still
        // succeed with the three criteria and 23 rows, leaving just the performance empty.
        m_s->db().execute(QStringLiteral("DROP TABLE athletics_diagnostic_eval"));
        DiagnosticInterpretationNotifier n(m_s->tc, m_s->jump);
        QVERIFY(await(n.load()));
        QVERIFY(!n.state().error);
        QCOMPARE(n.state().criteria.size(), 3);
        QCOMPARE(n.state().interpretations.size(), 23);
        QVERIFY(!n.state().interpretations[0].performance);
    }

    void resolution_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("noCycle");
        QTest::newRow("another class's cycle") << "college bac"
                                               << "Ce cycle appartient à une autre classe." << false;
        QTest::newRow("a class without a cycle") << "college"
                                                 << "" << true;
        QTest::newRow("no route cycle: the class's first") << "tc"
                                                           << "" << false;
    }
    void resolution()
    {
        QFETCH(QString, which);
        QFETCH(QString, error);
        QFETCH(bool, noCycle);
        // The keyword carries both choices: its start selects the class and its ending tells
        // whether a cycle is requested. "college bac" thus pairs the 1AC class with the 2BAC
        // cycle, and "tc" gives a class without a cycle.
        const qint64 classId = which.startsWith(u"college") ? m_s->college : m_s->tc;
        const std::optional<qint64> cycleId =
            which.endsWith(u"bac") ? std::optional(m_s->bacCycle) : std::nullopt;
        DiagnosticInterpretationNotifier n(classId, cycleId);
        QVERIFY(await(n.load()));
        // No error compares equal to the empty text of the data row. A class without a cycle is
        // therefore reported through noCycleMessage() and not as an error.
        QCOMPARE(n.state().error.value_or(QString()), error);
        QCOMPARE(n.noCycleMessage().has_value(), noCycle);
        if (!noCycle && error.isEmpty())
            QCOMPARE(n.state().cycle->id, m_s->handball);
        // An error must not come with rows: showing students under a cycle of another class would
        // mislead the teacher.
        QVERIFY(n.state().interpretations.isEmpty() || error.isEmpty());
    }

    // Acceptance case: 23 students in 5 groups, both tables written, the colours as ARGB.
    void saveWritesBothTables()
    {
        CountingMutations mutations;
        DiagnosticInterpretationNotifier n(m_s->tc, m_s->handball, &mutations);
        QVERIFY(await(n.load()));
        const QList<NeedGroup> groups =
            InterpretationCalculator::formNeedGroups(n.state().students, "homogeneous", {}, 5);
        QCOMPARE(groups.size(), 5);
        // Saved under another mode than the one the groups were formed with. The state starts as
        // "homogeneous", so only a changed value proves that the save recorded the mode.
        auto saved = n.saveNeedGroups(groups, "heterogeneous", 5);
        QVERIFY(await(saved));
        QVERIFY(saved.result().saved);
        QCOMPARE(saved.result().message,
                 QStringLiteral("✅ 5 groupes enregistrés avec succès pour 23 élèves !"));
        QCOMPARE(mutations.count, 1);
        QCOMPARE(n.state().groupMode, QStringLiteral("heterogeneous"));
        QVERIFY(await(n.load()));
        // The rows are expected in group order, so the first belongs to group 0 and the last to
        // group 4.
        const QList<data::CustomGroupMember> rows = m_s->customGroups();
        QCOMPARE(rows.size(), 23);
        QCOMPARE(rows.first().groupIndex, 0);
        QCOMPARE(rows.last().groupIndex, 4);
        // Compared as qint64 because an opaque ARGB value has its top bit set and would be
        // negative in a signed 32-bit integer.
        QCOMPARE(rows.first().groupColorValue, qint64(0xFF228BE6));
        QCOMPARE(rows.last().groupColorValue, qint64(0xFF7950F2));
        QCOMPARE(m_s->groupes().first(), groups.first().name);
        QCOMPARE(m_s->groupes().last(), groups.last().name);
        // The reload shows the new groups; the next dialog opens on them.
        QCOMPARE(n.state().students.first().groupe, groups.first().name);
        const NeedGroupSetup setup = n.prepareNeedGroups();
        QVERIFY(setup.showingStored);
        QCOMPARE(setup.groups.size(), 5);
    }

    void aFailedSaveChangesNothing()
    {
        // An earlier save the failed one must leave as it was.
        auto repo = data::RepositoryHub::instance()
                        .run([](data::RepositoryHub &h) { return h.customGroupRepository(); })
                        .result();
        // This save has to come before the trigger below, which refuses each later insert into the
        // membership table.
        QVERIFY(repo->saveCustomGroupsWithStudentGroups(
            m_s->tc, {{std::nullopt, m_s->students[0], 0, "Ancien", 0xFF000000}}));
        m_s->db().execute(
            QStringLiteral("CREATE TRIGGER refuse_groups BEFORE INSERT ON classroom_custom_group_member "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        CountingMutations mutations;
        DiagnosticInterpretationNotifier n(m_s->tc, m_s->handball, &mutations);
        QVERIFY(await(n.load()));

        // Declared before the dialog, so the dialog is destroyed first. In the opposite order the
        // parent would delete a child that lives on the stack.
        QWidget screenParent;
        screenParent.resize(900, 800);
        NeedGroupDialog dialog(&n, &screenParent);
        dialog.show();
        QVERIFY(dialog.showingStored()); // "Ancien" of the first student
        // Choosing a mode replaces the stored groups with newly formed ones, which gives the save
        // something different from "Ancien" to write.
        dialog.chooseMode("gender");
        QVERIFY(!dialog.showingStored());
        QVERIFY(dialog.saveButton()->isEnabled());
        QFuture<void> done = dialog.save();
        // The worker may already have answered; while it has not, the dialog is inert.
        if (!done.isFinished()) {
            QVERIFY(dialog.isSaving());
            QVERIFY(!dialog.saveButton()->isEnabled());
            QCOMPARE(dialog.saveButton()->text(), QStringLiteral("Enregistrement..."));
        }
        QVERIFY(await(done));
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.isSaving());
        QVERIFY(dialog.saveButton()->isEnabled());
        // Looked up on the dialog itself: the message has to appear where the teacher still is,
        // since the dialog stays open after a failure.
        app::SnackBar *bar = app::SnackBar::current(&dialog);
        QVERIFY(bar);
        // Only the fixed start is compared, as the rest of the message depends on the database
        // error.
        QVERIFY(bar->text().startsWith(QStringLiteral("Erreur lors de l'enregistrement des groupes : ")));
        QCOMPARE(mutations.count, 0);
        // The dialog had "gender" selected, so the old value shows that the mode is recorded only
        // once a save succeeds.
        QCOMPARE(n.state().groupMode, QStringLiteral("homogeneous"));
        // ABORT undoes the refused insert but not earlier statements of the same transaction.
        // Finding student 1 still in "Ancien", student 2 without a group and one membership row
        // therefore shows that both writes stand or fall together.
        QCOMPARE(m_s->groupes().at(0), QStringLiteral("Ancien"));
        QCOMPARE(m_s->groupes().at(1), QString());
        QCOMPARE(m_s->customGroups().size(), 1);
    }

    // Groups the bibs screen saved: the need-group save names that screen and waits for the
    // teacher; "Annuler" keeps them and the dialog stays open.
    void saveAsksBeforeReplacingOtherGroups_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void saveAsksBeforeReplacingOtherGroups()
    {
        QFETCH(bool, confirm);
        auto repo = data::RepositoryHub::instance()
                        .run([](data::RepositoryHub &h) { return h.customGroupRepository(); })
                        .result();
        // Saved with another source than the need groups use; that source is what makes the later
        // save stop and ask. Only the membership table is written here, so student.groupe stays
        // empty.
        QVERIFY(repo->saveCustomGroups(m_s->tc,
                                       {{std::nullopt, m_s->students[0], 0, "Dossards Noirs", 0xFF0F172A}},
                                       data::kBibGroupsSource));
        DiagnosticInterpretationNotifier n(m_s->tc, m_s->handball);
        QVERIFY(await(n.load()));
        QWidget parent;
        parent.resize(900, 800);
        NeedGroupDialog dialog(&n, &parent);
        dialog.show();
        dialog.chooseMode("gender");
        // This future stays pending until the question is answered, so it must not be awaited
        // before the click below.
        const QFuture<void> done = dialog.save();
        app::ConfirmDialog *question = nullptr;
        // The question appears some time after save() returns, so the search is repeated while
        // events are processed. Only a visible dialog counts, and the pointer is kept for the
        // checks that follow.
        QTRY_VERIFY_WITH_TIMEOUT((question = [&]() -> app::ConfirmDialog * {
                                     for (app::ConfirmDialog *d :
                                          dialog.findChildren<app::ConfirmDialog *>()) {
                                         if (d->isVisible())
                                             return d;
                                     }
                                     return nullptr;
                                 }()) != nullptr,
                                 20000);
        // Collects the text of each label so that the check does not depend on which one carries
        // the explanation.
        QStringList texts;
        for (const QLabel *label : question->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.join(u'\n').contains(
                     QStringLiteral("viennent de l'écran « Groupes Physiologiques & Dossards »")),
                 qPrintable(texts.join(u'\n')));
        (confirm ? question->confirmButton() : question->cancelButton())->click();
        QVERIFY(await(done));
        QCOMPARE(dialog.isVisible(), !confirm);
        const QList<data::CustomGroupMember> rows = m_s->customGroups();
        if (!confirm) {
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first().groupName, QStringLiteral("Dossards Noirs"));
            QCOMPARE(m_s->groupes().at(0), QString()); // nothing of the need groups written
        } else {
            // The whole class now has membership rows, in place of the single one stored before.
            QCOMPARE(rows.size(), 23);
        }
    }

    void dialogControls()
    {
        DiagnosticInterpretationNotifier n(m_s->tc, m_s->handball);
        QVERIFY(await(n.load()));
        QWidget parent;
        parent.resize(900, 800);
        NeedGroupDialog dialog(&n, &parent);
        dialog.resize(680, 600);
        dialog.show();
        QVERIFY(!dialog.showingStored());
        QVERIFY(!dialog.banner()->isVisible());
        QCOMPARE(dialog.mode(), QStringLiteral("homogeneous"));
        QCOMPARE(dialog.groups().size(), 5); // 23 in groups of 5
        QCOMPARE(dialog.groupCards().size(), 5);
        QVERIFY(dialog.controlsSideBySide());
        shot(&dialog, "need-groups");
        // More clicks than the range allows: starting from 5, twelve steps up would reach 17 but
        // stop at 12, which leaves 2 groups for 23 students. Twelve steps down then stop at 2,
        // giving 12 groups.
        for (int i = 0; i < 12; ++i)
            dialog.plusButton()->click();
        // Here size() is the number of students per group and not the widget's dimensions.
        QCOMPARE(dialog.size(), 12);
        QCOMPARE(dialog.sizeLabel()->text(), QStringLiteral("12 él."));
        QCOMPARE(dialog.groups().size(), 2);
        for (int i = 0; i < 12; ++i)
            dialog.minusButton()->click();
        QCOMPARE(dialog.size(), 2);
        QCOMPARE(dialog.groups().size(), 12);
        dialog.modeChoice()->button(2)->click();
        QCOMPARE(dialog.mode(), QStringLiteral("gender"));
        QCOMPARE(dialog.groups().first().name, QStringLiteral("Groupe G1 (Garçons)"));
        // The dialog is already shown, so the resize takes effect at once and the layout can be
        // checked without waiting.
        dialog.resize(400, 600);
        QVERIFY(!dialog.controlsSideBySide());
    }

    // The sheet steps through the table's visible order as it was at opening.
    void sheetNavigation()
    {
        Opened opened(QStringLiteral("/classes/%1/diagnostic/interpretation?cycleId=%2")
                          .arg(m_s->tc)
                          .arg(m_s->handball));
        DiagnosticInterpretationScreen *screen = opened.screen();
        QVERIFY(screen);
        screen->resize(1000, 700);
        QVERIFY(await(screen->loaded()));
        screen->show();
        QVERIFY(screen->statisticsButton()->isVisible());
        // No export service was passed to Opened, so there is nothing for the button to run;
        // narrowBarAndExportHook() covers the opposite case.
        QVERIFY(!screen->exportButton()->isVisible());
        QVERIFY(!screen->gymButton()->isVisible());
        screen->notifier()->setGenderFilter("M");
        screen->notifier()->setSortKey("num");
        screen->notifier()->toggleAscending(); // 22, 20, ..., 2
        QCOMPARE(screen->model()->rowCount(), 11);
        std::unique_ptr<IndividualDiagnosticSheet> sheet(screen->openIndividualSheet(0));
        QVERIFY(sheet);
        // The unique_ptr owns the sheet. With delete-on-close left on, close() would schedule a
        // second deletion of the same object.
        sheet->setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(sheet->current().student.numero, std::optional<QString>("22"));
        QCOMPARE(sheet->counterText(), QStringLiteral("1 / 11"));
        QVERIFY(!sheet->previousButton()->isEnabled());
        // A click on a disabled button does nothing, so the index stays at 0.
        sheet->previousButton()->click();
        QCOMPARE(sheet->index(), 0);
        // Twelve steps over 11 rows check that the index stops at the last one, 10, and does not
        // wrap around.
        for (int i = 0; i < 12; ++i)
            sheet->step(1);
        QCOMPARE(sheet->index(), 10);
        QCOMPARE(sheet->current().student.numero, std::optional<QString>("2"));
        QVERIFY(!sheet->nextButton()->isEnabled());
        QVERIFY(sheet->previousButton()->isEnabled());
        QVERIFY(sheet->shownTexts().contains(QStringLiteral("• Priorités d'apprentissage : Technique.")));
        shot(screen, "diagnostic-table");
        shot(sheet.get(), "diagnostic-sheet");
        // Changing the table afterwards leaves the sheet's list as it was.
        screen->notifier()->setGenderFilter("all");
        sheet->step(-1);
        // One step back from index 10 lands on index 9 of the boys' descending list, which is
        // number 4. With the list of the whole class it would be someone else.
        QCOMPARE(sheet->current().student.numero, std::optional<QString>("4"));
        sheet->close();

        QDialog *stats = screen->showStatistics();
        QVERIFY(stats);
        QCOMPARE(stats->windowTitle(), QStringLiteral("Statistiques & Points Forts / Faibles"));
        shot(stats, "diagnostic-statistics");
        stats->close();
    }

    void narrowBarAndExportHook()
    {
        InterpretationServices services;
        // Returning empty actions is enough: the presence of the hook makes the export button
        // appear, and the test does not run an export.
        services.diagnosticExports = [](QWidget *, const DiagnosticInterpretationState &) {
            return InterpretationExportActions{};
        };
        Opened opened(
            QStringLiteral("/classes/%1/diagnostic/interpretation?cycleId=%2").arg(m_s->tc).arg(m_s->gym),
            services);
        DiagnosticInterpretationScreen *screen = opened.screen();
        screen->resize(1000, 700);
        QVERIFY(await(screen->loaded()));
        screen->show();
        QVERIFY(screen->exportButton()->isVisible());
        QVERIFY(screen->gymButton()->isVisible());
        // Below the narrow limit the export button gives way to the menu, whose keys must still
        // offer the same actions. The names column keeps its 250 pixels here and shrinks only at
        // the next step, tested with 499.
        screen->resize(599, 700);
        QVERIFY(!screen->exportButton()->isVisible());
        QVERIFY(screen->moreButton()->isVisible());
        QCOMPARE(screen->menuKeys(), (QStringList{"excel", "legend", "gym"}));
        const GymDashboardInput in = screen->gymDashboardInput();
        QCOMPARE(in.girlCount, 12);
        QCOMPARE(in.boyCount, 11);
        // Profiles cover the whole class although only student 1 has a rating.
        QCOMPARE(in.profiles.size(), 23);
        QCOMPARE(in.className, QStringLiteral("TC-2"));
        QDialog *stats = screen->showStatistics();
        QVERIFY(stats);
        QCOMPARE(stats->windowTitle(), QStringLiteral("Statistiques Gymnastique (OP Maroc)"));
        shot(stats, "gym-statistics");
        stats->close();
        QCOMPARE(screen->namesColumnWidth(), 250);
        screen->resize(499, 700);
        QCOMPARE(screen->namesColumnWidth(), 190);
    }

    // In the program's look, the search field keeps room for a line of text.
    // The diagnostic and bilan screens' search fields, at their fixed height under the theme.
    void searchFieldShowsItsText_data()
    {
        QTest::addColumn<bool>("bilan");
        QTest::newRow("diagnostic toolbar") << false;
        QTest::newRow("bilan search bar") << true;
    }
    void searchFieldShowsItsText()
    {
        QFETCH(bool, bilan);
        // The theme changes the whole application, so the current look is captured by value
        // beforehand. The guard restores it on any exit, including the early return of a failed
        // QVERIFY, and runs after the toolbar declared below is destroyed.
        const auto restore = qScopeGuard(
            [palette = QApplication::palette(), font = QApplication::font(), sheet = qApp->styleSheet()] {
                qApp->setStyleSheet(sheet);
                QApplication::setFont(font);
                QApplication::setPalette(palette);
            });
        app::applyAppTheme(app::buildAppTheme(false));
        auto bar = std::make_unique<InterpretationToolbar>(bilan ? InterpretationToolbar::bilanLook()
                                                                 : InterpretationToolbar::diagnosticLook());
        QLineEdit *search = bar->searchField();
        bar->resize(1000, 80);
        bar->show();
        search->setText(QStringLiteral("Sa"));
        // Heights are compared only once the window is exposed, when style sheet and layout have
        // been applied to the field.
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
        shot(bar.get(), bilan ? "bilan-search-bar" : "diagnostic-toolbar");
        QVERIFY2(
            search->height() >= search->sizeHint().height(),
            qPrintable(QStringLiteral("%1 < %2").arg(search->height()).arg(search->sizeHint().height())));
    }

private:
    std::unique_ptr<School> m_s;
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// here, after the definition.
ZOZ_TEST_CLASS(TestDiagnosticInterpretation)
#include "tst_DiagnosticInterpretation.moc"
