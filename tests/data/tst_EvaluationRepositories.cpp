/*
 * Saves marks through the evaluation and athletics repositories and reads them back, either
 * through the getters or straight from the tables. A grid save takes the cycle, the students it
 * covers and their cells; it replaces those students' rows and leaves other classes alone, and a
 * refused save must leave the stored rows as they were. Other tests put values into the tables by
 * SQL to see how odd or older data is read. Cases share a cycle without a class and three pupils
 * of class A, which init() makes anew each time.
 */
#include "RepoFixture.h"

#include "data/repositories/AthleticsEvalRepository.h"
#include "data/repositories/EvaluationRepository.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::data;

// Lets routineStorage_data() put a whole routine in a column, since QTest carries column values as
// metatypes.
Q_DECLARE_METATYPE(zoz::data::GymRoutineEval)

class TestEvaluationRepositories : public QObject
{
    Q_OBJECT

    RepoFixture f;
    qint64 m_cycle = 0;
    qint64 m_classA = 0;
    QList<qint64> m_a; // students of class A
    std::shared_ptr<EvaluationRepository> evals() { return f.hub().evaluationRepository(); }
    std::shared_ptr<AthleticsEvalRepository> athletics() { return f.hub().athleticsEvalRepository(); }

    // A grid cell's key is the student's id and the sub-criterion's, so student 12 and
    // sub-criterion 7 give "12_7".
    static QString key(qint64 student, qint64 sub) { return QStringLiteral("%1_%2").arg(student).arg(sub); }
    // Fills in the id and gender and leaves the rest at its defaults. The student need not exist
    // in the database, which athleticsTotalIsCapped() uses to have a save refused.
    StudentRecord pupil(qint64 id, const QString &gender)
    {
        StudentRecord s;
        s.id = id;
        s.gender = gender;
        return s;
    }
    // Table and column names cannot be bound, so they are joined into the text; the ids are bound.
    // It looks in m_cycle, so a test with another cycle needs its own query. A student without a
    // row gives a null value.
    QVariant column(const QString &table, const QString &column, qint64 student)
    {
        return f.db().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table +
                                 QStringLiteral(" WHERE cycle_id = ? AND student_id = ?"),
                             {m_cycle, student});
    }

private Q_SLOTS:
    void init()
    {
        f.setUp();
        m_classA = f.addClass(QStringLiteral("TC1"));
        m_a = f.addNumberedClass(m_classA, 3);
        // The cycle is tied to no class, so pupils of several classes can have marks in it.
        m_cycle = f.addCycle(std::nullopt, 1, 1, QStringLiteral("Course de durée"));
    }
    void cleanup() { f.tearDown(); }

    void gridSavesReplaceTheCycle()
    {
        QVERIFY(evals()->saveDiagnosticEvals(
            m_cycle, m_a,
            {{key(m_a[0], 1), QStringLiteral("weak")}, {key(m_a[1], 1), QStringLiteral("strong")}}));
        // The same pupils are saved again with one good cell. The second pupil's "strong" has no
        // cell now and goes, and the keys ending in "_x" and "_2_3" do not have the form
        // student_sub, so they are skipped without failing the save. One row is left.
        QVERIFY(
            evals()->saveDiagnosticEvals(m_cycle, m_a,
                                         {{key(m_a[0], 1), QStringLiteral("medium")},
                                          {QStringLiteral("%1_x").arg(m_a[2]), QStringLiteral("weak")},
                                          {QStringLiteral("%1_2_3").arg(m_a[2]), QStringLiteral("weak")}}));
        const QList<DiagnosticEval> rows = evals()->getDiagnosticEvals(m_cycle);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].selectedLevel, QStringLiteral("medium"));

        // A refused cell keeps the cycle as it was.
        QVERIFY(!evals()->saveDiagnosticEvals(m_cycle, m_a, {{key(m_a[1], 1), QStringLiteral("excellent")}}));
        QVERIFY(f.logged(QStringLiteral("Error saving diagnostic evals for cycle: ")));
        // The refused save covered the first pupil too but had no cell for him. His "medium" row
        // is still there, so a failure must undo whatever the save had already cleared.
        QCOMPARE(evals()->getDiagnosticEvals(m_cycle), rows);

        QVERIFY(evals()->saveAssessmentEvals(m_cycle, m_a, {{key(m_a[0], 7), 2.5}, {key(m_a[1], 7), 1.0}}));
        QCOMPARE(evals()->getAssessmentEvals(m_cycle).size(), 2);
        // An empty map is a valid save: the pupils are covered, none has a cell, so both rows go.
        QVERIFY(evals()->saveAssessmentEvals(m_cycle, m_a, {}));
        QVERIFY(evals()->getAssessmentEvals(m_cycle).isEmpty());

        f.db().execute(
            QStringLiteral(
                "INSERT INTO conceptual_eval (cycle_id, student_id, notebook_score) VALUES (?, ?, 4.5)"),
            {m_cycle, m_a[0]});
        const QList<ConceptualEval> conceptual = evals()->getConceptualEvals(m_cycle);
        QCOMPARE(conceptual.size(), 1);
        QCOMPARE(conceptual[0].notebookScore, 4.5);
        // A question score left out of the insert is read as absent and not as 0, so an unmarked
        // question stays apart from a zero mark.
        QCOMPARE(conceptual[0].question1Score, std::nullopt);
    }

    // Two classes share the cycle: a save of class A replaces A's rows only, and a stray cell
    // of a class B pupil is not written.
    void gridSavesKeepTheOtherClass_data()
    {
        // The name chooses both the save to call and the table to count in.
        QTest::addColumn<QString>("table");
        QTest::newRow("assessment") << "assessment_eval";
        QTest::newRow("diagnostic") << "diagnostic_eval";
        QTest::newRow("gymnastics diagnostic") << "gym_diagnostic_eval";
    }
    void gridSavesKeepTheOtherClass()
    {
        QFETCH(QString, table);
        const qint64 classB = f.addClass(QStringLiteral("TC2"));
        const qint64 b = f.addStudent(classB, QStringLiteral("B1"), QStringLiteral("1"));
        // students are those whose rows the save may replace, cells those who get a value. Keeping
        // them apart lets a case cover a pupil without a cell, or send a cell for a pupil who is
        // not covered.
        const auto save = [&](const QList<qint64> &students, const QList<qint64> &cells) {
            if (table == u"assessment_eval") {
                QMap<QString, double> points;
                for (const qint64 s : cells)
                    points.insert(key(s, 7), 2.0);
                return evals()->saveAssessmentEvals(m_cycle, students, points);
            }
            if (table == u"diagnostic_eval") {
                QMap<QString, QString> levels;
                for (const qint64 s : cells)
                    levels.insert(key(s, 7), QStringLiteral("medium"));
                return evals()->saveDiagnosticEvals(m_cycle, students, levels);
            }
            // The gymnastics grid has no joined keys: its cells are grouped by student, then by
            // element.
            QMap<qint64, QMap<QString, MasteryLevel>> levels;
            for (const qint64 s : cells)
                levels[s].insert(QStringLiteral("roulade"), MasteryLevel::N2);
            return evals()->saveGymDiagnosticEvals(m_cycle, students, levels);
        };
        const auto rowsOf = [&](qint64 student) {
            return f.count(QStringLiteral("SELECT count(*) FROM ") + table +
                               QStringLiteral(" WHERE cycle_id = ? AND student_id = ?"),
                           {m_cycle, student});
        };
        // B is saved first, so that A's save afterwards has a row it could wrongly remove.
        QVERIFY(save({b}, {b}));
        QVERIFY(save(m_a, {m_a[0], m_a[1]}));
        QCOMPARE(rowsOf(b), 1);
        QCOMPARE(rowsOf(m_a[0]), 1);
        // A's second save clears a line and carries a cell of B's pupil: B keeps his row.
        QVERIFY(save(m_a, {m_a[1], b}));
        QCOMPARE(rowsOf(m_a[0]), 0);
        QCOMPARE(rowsOf(m_a[1]), 1);
        QCOMPARE(rowsOf(b), 1);
        // The other way round: B's grid saved empty clears B's row, while A's stays.
        QVERIFY(save({b}, {}));
        QCOMPARE(rowsOf(b), 0);
        QCOMPARE(rowsOf(m_a[1]), 1);
    }

    void gymnastics()
    {
        QVERIFY(evals()->saveGymDiagnosticEvals(
            m_cycle, m_a,
            {{m_a[0],
              {{QStringLiteral("roulade"), MasteryLevel::N3}, {QStringLiteral("atr"), MasteryLevel::N2}}}}));
        f.db().execute(QStringLiteral("INSERT INTO gym_diagnostic_eval (cycle_id, student_id, element_id, "
                                      "mastery_level) VALUES (?, ?, 'roue', 'N1')"),
                       {m_cycle, m_a[1]});
        f.legacy(
            QStringLiteral("UPDATE gym_diagnostic_eval SET mastery_level = 'n2' WHERE element_id = 'roue'"));
        const auto levels = evals()->getGymDiagnosticEvals(m_cycle);
        QCOMPARE(levels.value(m_a[0]).value(QStringLiteral("roulade")), MasteryLevel::N3);
        // The lower-case 'n2' put in by SQL is not read as N2; the level comes back as N1.
        QCOMPARE(levels.value(m_a[1]).value(QStringLiteral("roue")), MasteryLevel::N1);

        GymRoutineEval r;
        r.cycleId = m_cycle;
        r.studentId = m_a[0];
        r.performedElementIds = {QStringLiteral("roulade"), QStringLiteral("atr")};
        r.specificFamiliesScore = 1.0;
        r.flowScore = 1.5;
        QVERIFY(evals()->saveGymRoutineEval(r));
        // Kept to show further down that the second save writes to the same row and does not make
        // a new one.
        const qint64 id = *evals()->getGymRoutineEvals(m_cycle).value(m_a[0]).id;
        r.flowScore = 0;
        r.seriesBonus = 0.4;
        QVERIFY(evals()->saveGymRoutineEval(r));
        QCOMPARE(f.rows(QStringLiteral("gym_routine_eval")), 1);
        // Written past the repository, to see how a loosely typed list is read: the blanks around
        // "roue" and "saut" are cut and the empty entry between them is dropped. The flow score is
        // put back to 1.5 for the sum below.
        f.db().execute(QStringLiteral(
            "UPDATE gym_routine_eval SET performed_element_ids = ' roue , ,saut ' , flow_score = 1.5"));
        const GymRoutineEval back = evals()->getGymRoutineEvals(m_cycle).value(m_a[0]);
        QCOMPARE(*back.id, id);
        QCOMPARE(back.performedElementIds, (QStringList{"roue", "saut"}));
        // 1.0 for the specific families and 1.5 for the flow make 2.5. The series bonus of 0.4 is
        // kept apart, or this would be 2.9.
        QCOMPARE(back.compositionScore(), 2.5);
        QCOMPARE(back.seriesBonus, 0.4);
        // The test sets no execution score, so this is the value a routine starts with.
        QCOMPARE(back.executionScore, 2.0);

        // No mode has been set for this cycle yet, and Analytic is the answer then.
        QCOMPARE(evals()->getGymExecutionMode(m_cycle), GymExecutionMode::Analytic);
        QVERIFY(evals()->setGymExecutionMode(m_cycle, GymExecutionMode::Global));
        QCOMPARE(evals()->getGymExecutionMode(m_cycle), GymExecutionMode::Global);
        // This spelling is not the one setGymExecutionMode() stores. It is read as Analytic, the
        // same as no setting, and raises no error.
        f.db().execute(QStringLiteral("UPDATE gym_cycle_config SET execution_mode = 'Global'"));
        QCOMPARE(evals()->getGymExecutionMode(m_cycle), GymExecutionMode::Analytic);
    }

    // What a routine's mark is made of comes back after the database was closed and opened.
    void routineStorage_data()
    {
        QTest::addColumn<GymRoutineEval>("routine");
        GymRoutineEval lycee;
        lycee.performedElementIds = {QStringLiteral("Roue"), QStringLiteral("Pir"), QStringLiteral("A")};
        // One difficulty for each performed element, in the same order: "Roue" is B, "Pir" is C
        // and "A" is A.
        lycee.difficulties = {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")};
        lycee.familiesCovered = {QStringLiteral("renversements"), QStringLiteral("force")};
        lycee.difficultyScore = 2.5;
        lycee.specificFamiliesScore = 0.8;
        lycee.seriesBonus = 0.4;
        lycee.smallFaults = 3;
        lycee.falls = 1;
        lycee.executionScore = 2.2;
        // The sum of the parts above: 2.5 + 0.8 + 0.4 + 2.2 = 5.9. The faults are stored as counts
        // and do not enter it again.
        lycee.totalMotorScore = 5.9;
        QTest::newRow("lycée, families and series") << lycee;
        GymRoutineEval global;
        global.performedElementIds = {QStringLiteral("D")};
        global.difficulties = {QStringLiteral("D")};
        global.familiesCovered = {QStringLiteral("rotations")};
        global.flowScore = 2.625;
        global.executionMode = GymExecutionMode::Global;
        global.executionScore = 1.5;
        QTest::newRow("collège, global mode") << global;
        GymRoutineEval empty;
        empty.executionMode = GymExecutionMode::Global;
        // A zero here must not be taken for a missing value and come back as the starting score of
        // 2.0.
        empty.executionScore = 0.0;
        QTest::newRow("nothing performed") << empty;
    }
    void routineStorage()
    {
        QFETCH(GymRoutineEval, routine);
        // QTest runs the data function before init(), so the rows cannot know the cycle and the
        // student; they are filled in here.
        routine.cycleId = m_cycle;
        routine.studentId = m_a[1];
        QVERIFY(evals()->saveGymRoutineEval(routine));
        // Closing first and waiting for the hub to finish opening again makes the read below come
        // from the file and not from anything held in memory. evals() asks the hub each time, so
        // it gets the repository in use after that.
        DatabaseHelper::instance().close();
        f.hub().reinitialize().waitForFinished();
        const QMap<qint64, GymRoutineEval> back = evals()->getGymRoutineEvals(m_cycle);
        QCOMPARE(back.size(), 1);
        QVERIFY(back.value(m_a[1]).id.has_value());
        // The database gives the id, so it is copied into the expected routine before the two are
        // compared as a whole.
        routine.id = back.value(m_a[1]).id;
        QCOMPARE(back.value(m_a[1]), routine);
    }

    // A routine of an older release, in a table without the later columns: opening adds them
    // without touching the row, twice over; the routine is read from its labels.
    void routineOfAnOlderRelease()
    {
        // The table is made again without performed_classes, families_covered, series_bonus and
        // execution_mode, the four columns counted below.
        f.db().execute(QStringLiteral("DROP TABLE gym_routine_eval"));
        f.db().execute(QStringLiteral(
            "CREATE TABLE gym_routine_eval (id INTEGER PRIMARY KEY AUTOINCREMENT, cycle_id INTEGER NOT NULL "
            "REFERENCES cycle(id) ON DELETE CASCADE, student_id INTEGER NOT NULL REFERENCES student(id) ON "
            "DELETE CASCADE, performed_element_ids TEXT NOT NULL, difficulty_score REAL DEFAULT 0, "
            "specific_families_score REAL DEFAULT 0, flow_score REAL DEFAULT 0, small_faults INTEGER DEFAULT "
            "0, medium_faults INTEGER DEFAULT 0, gross_faults INTEGER DEFAULT 0, falls INTEGER DEFAULT 0, "
            "execution_score REAL DEFAULT 2.0, total_motor_score REAL DEFAULT 0, updated_at TIMESTAMP "
            "DEFAULT "
            "CURRENT_TIMESTAMP, UNIQUE(cycle_id, student_id))"));
        // The date is fixed in the past, so an update that stamped the row with the current time
        // would show.
        f.db().execute(QStringLiteral("INSERT INTO gym_routine_eval (cycle_id, student_id, "
                                      "performed_element_ids, difficulty_score, specific_families_score, "
                                      "execution_score, total_motor_score, updated_at) VALUES (?, ?, "
                                      "'Rav-g,B,F-poirt', 1.75, 1.0, 1.5, 6.25, '2025-01-02')"),
                       {m_cycle, m_a[0]});
        const auto rowText = [this] {
            return f.db()
                .query(QStringLiteral("SELECT * FROM gym_routine_eval"))
                .value(0)
                .value(QStringLiteral("updated_at"))
                .toString();
        };
        // The first opening finds the columns missing, the second finds them present and must not
        // try to add them again.
        for (int pass = 0; pass < 2; ++pass) {
            DatabaseHelper::instance().close();
            f.hub().reinitialize().waitForFinished();
            QCOMPARE(
                f.count(QStringLiteral("SELECT count(*) FROM pragma_table_info('gym_routine_eval') WHERE "
                                       "name IN ('performed_classes', 'families_covered', "
                                       "'series_bonus', 'execution_mode')")),
                4);
            QCOMPARE(f.rows(QStringLiteral("gym_routine_eval")), 1);
            QCOMPARE(rowText(), QStringLiteral("2025-01-02"));
            const GymRoutineEval back = evals()->getGymRoutineEvals(m_cycle).value(m_a[0]);
            QCOMPARE(back.performedElementIds, (QStringList{"Rav-g", "B", "F-poirt"}));
            // The row holds no difficulties, so they come from the labels, one for each: "Rav-g"
            // gives A, the bare letter B stands for itself, "F-poirt" gives B. The families are
            // two for three labels, so they cannot be matched to the elements by position.
            QCOMPARE(back.difficulties, (QStringList{"A", "B", "B"}));
            QCOMPARE(back.familiesCovered, (QStringList{"roulements", "force"}));
            QCOMPARE(back.seriesBonus, 0.0);
            QCOMPARE(back.executionMode, GymExecutionMode::Analytic);
            // The stored parts add up to 1.75 + 1.0 + 1.5 = 4.25, so 6.25 shows that the total is
            // read as it was saved and not worked out again.
            QCOMPARE(back.totalMotorScore, 6.25);
        }
    }

    void performanceText_data()
    {
        QTest::addColumn<QString>("text");
        // An empty QVariant stands for a text that is refused.
        QTest::addColumn<QVariant>("value");
        QTest::newRow("comma") << "12,40" << QVariant(12.4);
        QTest::newRow("dot") << " 12.40 " << QVariant(12.4);
        // Minutes and seconds become one number with the seconds as its two decimals: 3:25 is
        // 3.25, not 3 + 25/60. Such values sort properly but cannot be added or averaged as they
        // are.
        QTest::newRow("minutes and seconds") << "3:25" << QVariant(3.25);
        // One digit after the colon means single seconds, so the result is 3.05 and not 3.5.
        QTest::newRow("one-digit seconds") << "3:5" << QVariant(3.05);
        QTest::newRow("two colons") << "1:2:3" << QVariant();
        QTest::newRow("no digit") << "abc" << QVariant();
        QTest::newRow("zero") << "0" << QVariant();
        QTest::newRow("blank") << "  " << QVariant();
        QTest::newRow("infinity") << "inf" << QVariant();
        QTest::newRow("not a number") << "nan" << QVariant();
        QTest::newRow("seconds past 59") << "99:99" << QVariant();
        QTest::newRow("unit typed") << "4.35m" << QVariant();
        QTest::newRow("semicolon") << "4;35" << QVariant();
    }
    void performanceText()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        const auto got = AthleticsEvalRepository::readPerformance(text);
        QCOMPARE(got ? QVariant(*got) : QVariant(), value);
    }

    // A second save over a stored performance: a text that is no performance keeps the stored
    // row (the save reported it), a blank field clears it, a readable one replaces it.
    void storedPerformanceOverAnotherSave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("unreadable keeps the row") << "4.35m" << QVariant(4.35);
        QTest::newRow("infinity keeps the row") << "inf" << QVariant(4.35);
        QTest::newRow("blank clears it") << "  " << QVariant();
        QTest::newRow("readable replaces it") << "4,50" << QVariant(4.5);
    }
    void storedPerformanceOverAnotherSave()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        const QList<StudentRecord> one{pupil(m_a[0], QStringLiteral("M"))};
        const QString jump = QStringLiteral("Saut en longueur");
        // The first save puts 4.35 in place, the value the cases that keep the row expect to find
        // again.
        QVERIFY(athletics()->saveAthleticsEvals(m_cycle, QStringLiteral("TC"), {},
                                                {{m_a[0], QStringLiteral("4.35")}}, jump, one));
        // The save succeeds in every case, even for a text that cannot be read, so its result does
        // not tell whether the performance was taken.
        QVERIFY(
            athletics()->saveAthleticsEvals(m_cycle, QStringLiteral("TC"), {}, {{m_a[0], typed}}, jump, one));
        const QVariant value =
            column(QStringLiteral("athletics_eval"), QStringLiteral("performance_value"), m_a[0]);
        // A missing row and a row with an empty performance both count as cleared here.
        QCOMPARE(value.isValid() && !value.isNull() ? QVariant(value.toDouble()) : QVariant(), stored);
    }

    void athleticsGrid()
    {
        const qint64 classB = f.addClass(QStringLiteral("TC2"));
        const qint64 b = f.addStudent(classB, QStringLiteral("B1"), QStringLiteral("1"), QStringLiteral("F"));
        // Class B's marks of the shared cycle are saved first ...
        QVERIFY(athletics()->saveAthleticsEvals(
            m_cycle, QStringLiteral("TC"), {}, {{b, QStringLiteral("3:40")}},
            QStringLiteral("Course de durée"), {pupil(b, QStringLiteral("F"))}));
        // The save makes the scale itself when there is none. Its gender is M although the one
        // pupil saved is F, so do not expect a scale for each gender.
        QCOMPARE(f.rows(QStringLiteral("athletics_bareme")), 1);
        const Row scale = f.db().query(QStringLiteral("SELECT * FROM athletics_bareme")).first();
        QCOMPARE(scale.value(QStringLiteral("gender")).toString(), QStringLiteral("M"));
        QCOMPARE(scale.value(QStringLiteral("measure_type")).toString(), QStringLiteral("distance"));

        // ... then class A's: B keeps his row.
        const QList<StudentRecord> classA{pupil(m_a[0], QStringLiteral("M")),
                                          pupil(m_a[1], QStringLiteral("M")),
                                          pupil(m_a[2], QStringLiteral("M"))};
        // Three ways to type a performance, with collective scores chosen to test the limits of
        // the total: -50 must not pull it below zero.
        QVERIFY(athletics()->saveAthleticsEvals(m_cycle, QStringLiteral("TC"),
                                                {{m_a[0], 7.0}, {m_a[1], -50.0}, {m_a[2], 3.0}},
                                                {{m_a[0], QStringLiteral("205")},
                                                 {m_a[1], QStringLiteral("59")},
                                                 {m_a[2], QStringLiteral("3:25")}},
                                                QStringLiteral("Course de durée"), classA));
        // In this event 205 is taken as seconds: 3 times 60 plus 25, stored as 3.25.
        QCOMPARE(
            column(QStringLiteral("athletics_eval"), QStringLiteral("performance_value"), m_a[0]).toDouble(),
            3.25);
        // 59 stays 59.0 and is not turned into 0.59, so a plain number is not converted in every
        // case.
        QCOMPARE(
            column(QStringLiteral("athletics_eval"), QStringLiteral("performance_value"), m_a[1]).toDouble(),
            59.0);
        // "205" and "3:25" are the same time, so both must earn the same score.
        QCOMPARE(column(QStringLiteral("athletics_eval"), QStringLiteral("individual_score"), m_a[0]),
                 column(QStringLiteral("athletics_eval"), QStringLiteral("individual_score"), m_a[2]));
        QVERIFY(column(QStringLiteral("athletics_eval"), QStringLiteral("total_score"), m_a[0]).toDouble() <=
                12.0);
        QCOMPARE(column(QStringLiteral("athletics_eval"), QStringLiteral("total_score"), m_a[1]).toDouble(),
                 0.0);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM athletics_eval WHERE student_id = ?"), {b}), 1);
        // Three rows of class A and the one of class B.
        QCOMPARE(athletics()->getAthleticsEvals(m_cycle).size(), 4);

        // A line left blank loses its row and its collective score.
        QVERIFY(athletics()->saveAthleticsEvals(m_cycle, QStringLiteral("TC"), {{m_a[0], 7.0}},
                                                {{m_a[1], QStringLiteral("3:30")}},
                                                QStringLiteral("Course de durée"), classA));
        // The second pupil and B's pupil remain. The first had a collective score of 7.0 but no
        // performance, which is not enough to keep a row; the third had neither.
        QCOMPARE(athletics()->getAthleticsEvals(m_cycle).size(), 2);
        // Every row has an id, so a null here means that the row itself is gone.
        QVERIFY(column(QStringLiteral("athletics_eval"), QStringLiteral("id"), m_a[0]).isNull());

        // The diagnostic keeps the typed seconds; the score is the same.
        QVERIFY(athletics()->saveAthleticsDiagnosticEvals(m_cycle, QStringLiteral("TC"),
                                                          {{m_a[0], QStringLiteral("205")}},
                                                          QStringLiteral("Course de durée"), classA));
        // The main grid stores the same text as 3.25, so the values of the two tables cannot be
        // compared directly.
        QCOMPARE(
            column(QStringLiteral("athletics_diagnostic_eval"), QStringLiteral("performance_value"), m_a[0])
                .toDouble(),
            205.0);
        // The diagnostic uses the scale made by the first save and adds none.
        QCOMPARE(f.rows(QStringLiteral("athletics_bareme")), 1);

        // The diagnostic grid carries no collective score: a stored one is kept.
        f.db().execute(QStringLiteral("UPDATE athletics_diagnostic_eval SET collective_score = 2.5 "
                                      "WHERE student_id = ?"),
                       {m_a[0]});
        QVERIFY(athletics()->saveAthleticsDiagnosticEvals(m_cycle, QStringLiteral("TC"),
                                                          {{m_a[0], QStringLiteral("210")}},
                                                          QStringLiteral("Course de durée"), classA));
        QCOMPARE(
            column(QStringLiteral("athletics_diagnostic_eval"), QStringLiteral("performance_value"), m_a[0])
                .toDouble(),
            210.0);
        // The two checks belong together: 210 shows that the row was written again, and 2.5 that
        // the save left alone the column its grid does not carry.
        QCOMPARE(
            column(QStringLiteral("athletics_diagnostic_eval"), QStringLiteral("collective_score"), m_a[0])
                .toDouble(),
            2.5);
    }

    void athleticsTotalIsCapped()
    {
        // A separate cycle for the jump, where a typed 9 is stored as 9.0.
        const qint64 jumpCycle = f.addCycle(std::nullopt, 2, 1, QStringLiteral("Saut en longueur"));
        QVERIFY(athletics()->saveAthleticsEvals(
            jumpCycle, QStringLiteral("TC"), {{m_a[0], 7.0}}, {{m_a[0], QStringLiteral("9")}},
            QStringLiteral("Saut en longueur"), {pupil(m_a[0], QStringLiteral("M"))}));
        const Row row =
            f.db()
                .query(QStringLiteral("SELECT * FROM athletics_eval WHERE cycle_id = ?"), {jumpCycle})
                .first();
        QCOMPARE(row.value(QStringLiteral("performance_value")).toDouble(), 9.0);
        // With the collective 7.0, an individual score over 5.0 brings the sum above 12.0. Without
        // this check the total below might reach 12.0 without any cap.
        QVERIFY(row.value(QStringLiteral("individual_score")).toDouble() > 5.0);
        QCOMPARE(row.value(QStringLiteral("total_score")).toDouble(), 12.0);

        // A save refused midway (no such student) leaves the previous rows.
        QVERIFY(!athletics()->saveAthleticsEvals(
            jumpCycle, QStringLiteral("TC"), {}, {{9999, QStringLiteral("4")}},
            QStringLiteral("Saut en longueur"),
            {pupil(m_a[0], QStringLiteral("M")), pupil(9999, QStringLiteral("M"))}));
        QVERIFY(f.logged(QStringLiteral("Error saving athletics evals for cycle: ")));
        // The refused save had no performance for the first pupil, which by itself would have
        // cleared his row. That it is still there shows that the save is undone as a whole.
        QCOMPARE(
            f.count(QStringLiteral("SELECT count(*) FROM athletics_eval WHERE cycle_id = ?"), {jumpCycle}),
            1);
    }
};

ZOZ_TEST_CLASS(TestEvaluationRepositories)
#include "tst_EvaluationRepositories.moc"
