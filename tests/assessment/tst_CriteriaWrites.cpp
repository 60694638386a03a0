/*
 * Checks how assessment criteria are generated, edited, copied and removed, and what each of these
 * does to marks already entered. Most tests build a fixture, load a level into the settings
 * notifier, act through the editor or the repository, then compare the message, the announced
 * saves and the rows in the database. The editor works on drafts, which reach the tables when it
 * saves or copies. A recurring rule is that sub-criterion ids must survive an edit, because marks
 * and diagnostic picks point at them. Failures are provoked with temporary triggers that refuse
 * one level.
 */
#include "CriteriaFixture.h"
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/CriteriaEditorNotifier.h"
#include "assessment/CycleEvaluationSettingsNotifier.h"
#include "data/repositories/CriteriaRepository.h"
#include "platform/async/Async.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QSignalSpy>
#include <QTest>

using namespace zoz;
using namespace zoz::assessment;
using testkit::await;

namespace {

// Builds a criterion in the map form that the settings notifier and the repository accept. It
// carries no id, so whatever receives it has to match it to stored rows by its content.
QVariantMap criterion(const QString &label, double max, const QList<std::pair<QString, double>> &subs,
                      const QString &type = QStringLiteral("individual"))
{
    QVariantList list;
    // Practice levels follow the order of the list and start at 1: {"A1", "A2"} gives A1 level 1
    // and A2 level 2.
    int level = 0;
    for (const auto &[name, points] : subs)
        list.append(QVariantMap{{QStringLiteral("label"), name},
                                {QStringLiteral("points"), points},
                                {QStringLiteral("practice_level"), ++level}});
    return {{QStringLiteral("label"), label},
            {QStringLiteral("type"), type},
            {QStringLiteral("max_points"), max},
            {QStringLiteral("sub_criteria"), list}};
}

// Takes the first argument of the latest emission. With no emission it returns an empty string, so
// a missing message shows up as a failed comparison instead of an out-of-range access.
QString lastMessage(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QString() : spy.last().first().toString();
}

} // namespace

// Holds the cases and the fixture they share. Each test creates m_f itself, because the sport
// differs from case to case, and cleanup() drops it afterwards.
class TestCriteriaWrites : public QObject
{
    Q_OBJECT

    std::unique_ptr<CriteriaFixture> m_f;

    // The editor at a level over settings loaded for it.
    std::unique_ptr<CriteriaEditorNotifier> editor(CycleEvaluationSettingsNotifier &settings,
                                                   const QString &level, CountedMutations *mutations,
                                                   bool individualSport = false,
                                                   std::optional<double> deduction = std::nullopt)
    {
        // The sport is read back from the cycle row, so the editor's inputs always agree with the
        // fixture whichever sport the test chose.
        const QString sport =
            m_f->db()
                .scalar(QStringLiteral("SELECT sport_name FROM cycle WHERE id = ?"), {m_f->cycleId})
                .toString();
        // The settings must hold the level before the editor prepares its drafts from them. On
        // failure the helper returns null, and the caller's QVERIFY(e) stops the test.
        if (!await(settings.loadCriteria(m_f->cycleId, level)))
            return nullptr;
        // The editor receives plain pointers to the settings and the counter. Tests declare both
        // before the editor, so that they are destroyed after it.
        auto e = std::make_unique<CriteriaEditorNotifier>(
            &settings, CriteriaEditorInputs{m_f->cycleId, sport, level, individualSport, deduction},
            mutations);
        // Preparing can itself write: for an empty level of a sport with a template, default
        // criteria are stored and one save is announced, as emptyLevelGetsItsOwnDefaultsOnly
        // checks.
        if (!await(e->prepareDrafts()))
            return nullptr;
        return e;
    }

private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row, even a failed one, so
    // no profile is carried into the next case.
    void cleanup() { m_f.reset(); }

    // The last column is 0 where nothing may be written. The two sports that do write differ in
    // how many criteria they give at 1BAC, 4 against 6.
    void defaultGeneration_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("criteriaAt1BAC");
        QTest::newRow("template sport") << "Course de vitesse" << true << 4;
        QTest::newRow("team sport") << "Football" << true << 6;
        QTest::newRow("endurance run") << "Course de durée" << false << 0;
        QTest::newRow("no template") << "Badminton" << false << 0;
    }
    void defaultGeneration()
    {
        QFETCH(QString, sport);
        QFETCH(bool, written);
        QFETCH(int, criteriaAt1BAC);
        m_f = std::make_unique<CriteriaFixture>(sport);
        CycleEvaluationSettingsNotifier settings;
        // All six levels are generated; the level passed here is the one reloaded into the
        // settings state afterwards.
        auto done = generateAndApplyDefaultCriteria(QStringLiteral("1BAC"), settings, m_f->cycleId, sport);
        QVERIFY(await(done));
        // A sport without defaults is not an error: the future finishes normally and its result is
        // false.
        QCOMPARE(done.result(), written);
        // Either every level has criteria or none has, so a partly filled cycle fails here.
        for (const QString &level : QStringList{"1AC", "2AC", "3AC", "TC", "1BAC", "2BAC"})
            QCOMPARE(m_f->criteria(level) > 0, written);
        QCOMPARE(m_f->criteria(QStringLiteral("1BAC")), criteriaAt1BAC);
        if (!written)
            return;
        // The state holds the reload level, read back with its sub-criteria.
        QCOMPARE(settings.state().criteria.size(), criteriaAt1BAC);
        // Only individual criteria are added up. Their maxima must reach exactly 6.0 at 1BAC,
        // whichever template was used.
        double individual = 0;
        for (const QVariantMap &c : settings.state().criteria) {
            QCOMPARE(c.value(QStringLiteral("school_level")).toString(), QStringLiteral("1BAC"));
            QVERIFY(!c.value(QStringLiteral("sub_criteria")).toList().isEmpty());
            if (c.value(QStringLiteral("type")).toString() == QLatin1String("individual"))
                individual += c.value(QStringLiteral("max_points")).toDouble();
        }
        QCOMPARE(individual, 6.0);
    }

    void oneFailedLevelLeavesTheOthers()
    {
        m_f = std::make_unique<CriteriaFixture>();
        // The trigger makes any 3AC insert fail inside the database. As a TEMP trigger it exists
        // only on the connection that created it and is never stored in the profile file.
        m_f->db().execute(
            QStringLiteral("CREATE TEMP TRIGGER refuse_3ac BEFORE INSERT ON assessment_criterion "
                           "WHEN NEW.school_level = '3AC' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        CycleEvaluationSettingsNotifier settings;
        auto done = generateAndApplyDefaultCriteria(QStringLiteral("TC"), settings, m_f->cycleId,
                                                    QStringLiteral("Football"));
        QVERIFY(await(done));
        // One refused level makes the overall result false, although the five others are expected
        // to be complete.
        QVERIFY(!done.result());
        QCOMPARE(m_f->criteria(QStringLiteral("3AC")), 0);
        for (const QString &level : QStringList{"1AC", "2AC", "TC", "1BAC", "2BAC"})
            QCOMPARE(m_f->criteria(level), 6);
        // Six criteria with three sub-criteria each make 18, which shows that 2BAC, the last level
        // in the list, was written with its children after the 3AC failure.
        QCOMPARE(m_f->count(QStringLiteral(
                     "SELECT COUNT(*) FROM assessment_sub_criterion s JOIN "
                     "assessment_criterion c ON c.id = s.criterion_id WHERE c.school_level = '2BAC'")),
                 18);
        m_f->db().execute(QStringLiteral("DROP TRIGGER refuse_3ac"));
    }

    void emptyLevelGetsItsOwnDefaultsOnly()
    {
        m_f = std::make_unique<CriteriaFixture>();
        CycleEvaluationSettingsNotifier settings;
        // TC gets a custom criterion first, so the test can show that opening 2BAC neither borrows
        // from TC nor overwrites it.
        QVERIFY(await(settings.replaceCriteria(
            {criterion(QStringLiteral("Mon critère"), 6, {{QStringLiteral("Bon"), 6}})}, m_f->cycleId,
            QStringLiteral("TC"))));
        CountedMutations mutations;
        auto e = editor(settings, QStringLiteral("2BAC"), &mutations);
        QVERIFY(e);
        QCOMPARE(e->drafts().drafts.size(), 6);
        // Still 1 at TC and 0 at 1AC: preparing one empty level does not fill its neighbours.
        QCOMPARE(m_f->criteria(QStringLiteral("TC")), 1);
        QCOMPARE(m_f->criteria(QStringLiteral("1AC")), 0);
        QCOMPARE(mutations.count, 1);
    }

    void validateAndSave_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");
        // The first criterion is worth 2.5, so a note of 3.5 brings the individual total to
        // exactly 6.0, which is still accepted. The comma is read as a decimal separator.
        QTest::newRow("comma note") << "3,5"
                                    << "Tir"
                                    << "✅ Critères enregistrés avec succès pour TC !" << 2;
        // The total would be 2.5 + 3 = 5.5 and fit the budget, so the label alone causes the
        // refusal. " passe " clashes with "Passe" despite its spaces and lower case.
        QTest::newRow("duplicate label")
            << "3"
            << " passe "
            << "Deux critères de la même section s'appellent \"passe\" : donnez-leur des libellés différents."
            << 0;
        // Here 2.5 + 4 = 6.5 exceeds the 6.0 ceiling, and the message has to quote both figures.
        QTest::newRow("over budget")
            << "4"
            << "Tir"
            << "La somme des critères individuels (6.5 pts) dépasse le plafond officiel de 6.0 pts pour TC."
            << 0;
    }
    void validateAndSave()
    {
        QFETCH(QString, note);
        QFETCH(QString, label);
        QFETCH(QString, message);
        QFETCH(int, stored);
        m_f = std::make_unique<CriteriaFixture>(QStringLiteral("Badminton"));
        CycleEvaluationSettingsNotifier settings;
        CountedMutations mutations;
        auto e = editor(settings, QStringLiteral("TC"), &mutations);
        QVERIFY(e);
        QCOMPARE(e->drafts().drafts.size(), 2); // no template: one default per section
        QSignalSpy messages(e.get(), &CriteriaEditorNotifier::message);
        // Draft 0 is the individual default and draft 1 the collective one. The criterion added
        // below goes to the end, as draft 2.
        e->setCriterionLabel(0, QStringLiteral("Passe"));
        e->setCriterionNote(0, QStringLiteral("2,5"));
        // The best sub-criterion is given the same value as the criterion's note, and draft 2 is
        // filled in the same way.
        e->setSubPoints(0, 1, QStringLiteral("2,5"));
        e->setSubLabel(0, 0, QStringLiteral("Imprécise"));
        e->setSubLabel(0, 1, QStringLiteral("Précise"));
        e->addDefaultCriterion(QStringLiteral("individual"));
        e->setCriterionLabel(2, label);
        e->setCriterionNote(2, note);
        e->setSubLabel(2, 0, QStringLiteral("Faible"));
        e->setSubPoints(2, 0, QStringLiteral("1"));
        e->setSubLabel(2, 1, QStringLiteral("Fort"));
        e->setSubPoints(2, 1, note);
        e->setCriterionLabel(1, QStringLiteral("Jeu"));
        e->setSubLabel(1, 0, QStringLiteral("Désordonné"));
        e->setSubLabel(1, 1, QStringLiteral("Organisé"));
        auto saved = e->validateAndSave();
        QVERIFY(await(saved));
        QCOMPARE(lastMessage(messages), message);
        // A refused save must store neither criterion. Badminton has no template, so opening the
        // editor left the table empty and 0 really means untouched.
        QCOMPARE(
            m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_criterion WHERE type = 'individual'")),
            stored);
        // A successful save is announced once; a refused one is not announced at all.
        QCOMPARE(mutations.count, stored ? 1 : 0);
        // Confirms that the text "3,5" was stored as the number 3.5, not cut to 3 or rejected.
        if (stored)
            QCOMPARE(
                m_f->db()
                    .scalar(QStringLiteral("SELECT max_points FROM assessment_criterion WHERE label = 'Tir'"))
                    .toDouble(),
                3.5);
    }

    void emptyListAtZeroBudget()
    {
        m_f = std::make_unique<CriteriaFixture>(QStringLiteral("Course de durée"));
        CycleEvaluationSettingsNotifier settings;
        CountedMutations mutations;
        // With an individual sport and a deduction of 7.0, the editor is expected to open with no
        // drafts at all. Saving that empty list must then succeed instead of asking for at least
        // one criterion.
        auto e = editor(settings, QStringLiteral("2BAC"), &mutations, true, 7.0);
        QVERIFY(e);
        QVERIFY(e->drafts().drafts.isEmpty());
        QSignalSpy messages(e.get(), &CriteriaEditorNotifier::message);
        auto saved = e->validateAndSave();
        QVERIFY(await(saved));
        QVERIFY(saved.result());
        QCOMPARE(lastMessage(messages), QStringLiteral("✅ Critères enregistrés avec succès pour 2BAC !"));
    }

    // Marks entered in two classes sharing the cycle stay with the sub-criteria that stay.
    void marksSurvive()
    {
        m_f = std::make_unique<CriteriaFixture>();
        CycleEvaluationSettingsNotifier settings;
        QVERIFY(await(generateAndApplyDefaultCriteria(QStringLiteral("1BAC"), settings, m_f->cycleId,
                                                      QStringLiteral("Football"))));
        const QString kept = QStringLiteral("Fluide en mouvement (N3)");
        const QString removed = QStringLiteral("Hésitante / Perte rapide (N1)");
        // The ids are taken before any edit and used until the end, so every later count also
        // proves that the row kept its identity.
        const qint64 keptSub = m_f->sub(QStringLiteral("1BAC"), kept);
        const qint64 removedSub = m_f->sub(QStringLiteral("1BAC"), removed);
        const qint64 collectiveSub =
            m_f->sub(QStringLiteral("1BAC"), QStringLiteral("Passif après perte (N1)"));
        // sub() gives 0 when no label matches, so a changed template text fails here and not in a
        // later count.
        QVERIFY(keptSub && removedSub && collectiveSub);
        m_f->mark(keptSub);
        m_f->mark(removedSub);
        m_f->mark(collectiveSub);

        CountedMutations mutations;
        auto e = editor(settings, QStringLiteral("1BAC"), &mutations);
        QVERIFY(e);
        QList<qint64> asked;
        bool answer = true;
        // Both variables are captured by reference: asked records each question with its number of
        // marks, and changing answer later changes the reply to the next one.
        e->setConfirmMarksLoss([&](qint64 n) {
            asked.append(n);
            return platform::readyFuture(answer);
        });
        // A label edited and a sub-criterion added.
        e->setCriterionLabel(0, QStringLiteral("Conduite de balle"));
        // The template criterion has three sub-criteria at indexes 0 to 2, so the new one is
        // edited at index 3.
        e->addSubCriterion(0);
        e->setSubLabel(0, 3, QStringLiteral("Dribble en vitesse"));
        e->setSubPoints(0, 3, QStringLiteral("1.5"));
        QVERIFY(await(e->validateAndSave()));
        // Nothing that holds marks was removed, so the user must not be asked.
        QVERIFY(asked.isEmpty());
        // Six marks per sub-criterion, one for each student. If the save deleted and recreated the
        // rows, the new ids would leave these counts at 0.
        QCOMPARE(m_f->summativeMarks(keptSub), 6);
        QCOMPARE(m_f->summativeMarks(removedSub), 6);
        QCOMPARE(m_f->diagnosticMarks(keptSub), 6);

        // Copied to another level, and one section applied to a third: the marks stay, and 2BAC
        // keeps its individual criteria.
        QVERIFY(await(e->copyToLevels({QStringLiteral("TC")})));
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_criterion WHERE cycle_id = ? AND "
                                           "school_level = 'TC' AND label = 'Conduite de balle'"),
                            {m_f->cycleId}),
                 1);
        // The copy is recorded in the bank of that level and sport.
        QCOMPARE(m_f->count(
                     QStringLiteral("SELECT COUNT(*) FROM common_assessment_criterion WHERE level = 'TC' AND "
                                    "sport_name = 'Football' AND label = 'Conduite de balle'")),
                 1);
        // Drafts 0 to 2 are the individual criteria, so index 3 is the first collective one.
        e->setCriterionLabel(3, QStringLiteral("Transition rapide"));
        QCOMPARE(e->drafts().collectiveTargetCandidates(), QStringList{QStringLiteral("2BAC")});
        // Selecting a target makes the next save write the collective section at 2BAC as well as
        // at 1BAC.
        e->toggleTarget(QStringLiteral("collective"), QStringLiteral("2BAC"));
        QVERIFY(await(e->validateAndSave()));
        QVERIFY(asked.isEmpty());
        // Appends a condition to a fixed query on this cycle at 2BAC. The text is pasted into the
        // SQL as it is, so callers pass complete literals.
        const auto at2bac = [this](const QString &where) {
            return m_f->count(
                QStringLiteral("SELECT COUNT(*) FROM assessment_criterion WHERE cycle_id = ? AND "
                               "school_level = '2BAC' AND ") +
                    where,
                {m_f->cycleId});
        };
        QCOMPARE(at2bac(QStringLiteral("type = 'individual'")), 3);
        // 2BAC still has the template's own label where 1BAC now says "Conduite de balle", so the
        // individual section was not carried over with the collective one.
        QCOMPARE(at2bac(QStringLiteral("label = 'Conduite & Dribble'")), 1);
        QCOMPARE(at2bac(QStringLiteral("label = 'Transition rapide'")), 1);
        QCOMPARE(at2bac(QStringLiteral("type = 'collective'")), 3);
        QCOMPARE(m_f->summativeMarks(keptSub), 6);
        QCOMPARE(m_f->summativeMarks(collectiveSub), 6);
        QCOMPARE(m_f->diagnosticMarks(keptSub), 6);
        // A second toggle clears the target, so the saves below concern 1BAC alone.
        e->toggleTarget(QStringLiteral("collective"), QStringLiteral("2BAC"));

        // Removing a sub-criterion that holds marks asks first; refused, nothing changes.
        e->removeSubCriterion(0, 0);
        // The sub-criterion just taken out at index 0 is the N1 one behind removedSub, which still
        // holds marks in the database.
        answer = false;
        auto refused = e->validateAndSave();
        QVERIFY(await(refused));
        QVERIFY(!refused.result());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first(), 12); // six summative and six diagnostic marks
        QCOMPARE(m_f->summativeMarks(removedSub), 6);
        answer = true;
        // The refusal left the drafts as they were, so the same removal is submitted again and
        // this time goes through.
        QVERIFY(await(e->validateAndSave()));
        QCOMPARE(m_f->summativeMarks(removedSub), 0);
        QCOMPARE(m_f->diagnosticMarks(removedSub), 0);
        QCOMPARE(m_f->summativeMarks(keptSub), 6);
        QCOMPARE(m_f->diagnosticMarks(keptSub), 6);
        // Agreeing to lose one sub-criterion's marks must not touch those of its sibling or of the
        // collective section.
        QCOMPARE(m_f->summativeMarks(collectiveSub), 6);
    }

    // Diagnostic picks hang on the summative sub-criteria: a write removes the picks of the rows
    // it removes, counted by the question, and no other; the diagnostic copy that follows the
    // written level never takes picks with it.
    void picksFollowTheSummativeRows_data()
    {
        // Each marked sub-criterion starts with twelve rows, six marks and six picks. A row
        // therefore loses either 0 or 12, and the level that is not written must keep its 12.
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("keptSubs"); // of the written level's criterion
        QTest::addColumn<qint64>("lost");
        QTest::addColumn<qint64>("firstLeft");  // marks and picks on the 1BAC "A1"
        QTest::addColumn<qint64>("secondLeft"); // on the TC "T1"
        QTest::newRow("TC written unchanged")
            << "TC" << QStringList{"T1"} << qint64(0) << qint64(12) << qint64(12);
        QTest::newRow("TC sub-criterion removed")
            << "TC" << QStringList{"T2"} << qint64(12) << qint64(12) << qint64(0);
        QTest::newRow("1BAC sub-criterion removed")
            << "1BAC" << QStringList{"A2"} << qint64(12) << qint64(0) << qint64(12);
    }
    void picksFollowTheSummativeRows()
    {
        QFETCH(QString, level);
        QFETCH(QStringList, keptSubs);
        QFETCH(qint64, lost);
        QFETCH(qint64, firstLeft);
        QFETCH(qint64, secondLeft);
        m_f = std::make_unique<CriteriaFixture>();
        auto repo = data::RepositoryHub::instance().criteriaRepository();
        // Builds one criterion whose label depends on the level alone, T or A. Rewriting a level
        // with fewer sub-criteria therefore keeps the criterion and changes only its children.
        const auto write = [&](const QString &at, const QStringList &subs) {
            QList<std::pair<QString, double>> list;
            for (const QString &label : subs)
                list.append({label, 1.0});
            return QList<QVariantMap>{
                criterion(at == u"TC" ? QStringLiteral("T") : QStringLiteral("A"), 2, list)};
        };
        // Both levels start with two sub-criteria, so each can lose its first one and still have a
        // valid criterion.
        QVERIFY(repo->replaceCycleCriteria(write(QStringLiteral("1BAC"), {"A1", "A2"}), m_f->cycleId,
                                           QStringLiteral("1BAC")));
        QVERIFY(repo->replaceCycleCriteria(write(QStringLiteral("TC"), {"T1", "T2"}), m_f->cycleId,
                                           QStringLiteral("TC")));
        const qint64 first = m_f->sub(QStringLiteral("1BAC"), QStringLiteral("A1"));
        const qint64 second = m_f->sub(QStringLiteral("TC"), QStringLiteral("T1"));
        m_f->mark(first);
        m_f->mark(second);
        // Adds marks and picks together, to match the way the loss is counted.
        const auto left = [this](qint64 sub) { return m_f->summativeMarks(sub) + m_f->diagnosticMarks(sub); };

        const data::CriteriaWrite planned{level, write(level, keptSubs), std::nullopt, true};
        // Has to run before the replacement, as it compares the planned criteria with the rows
        // still stored. Its answer must equal what the next write really removes.
        QCOMPARE(repo->countMarksLostBy({planned}, m_f->cycleId), lost);
        QVERIFY(repo->replaceCycleCriteria(planned.criteria, m_f->cycleId, level));
        QCOMPARE(left(first), firstLeft);
        QCOMPARE(left(second), secondLeft);
        // Marks and picks come in equal numbers, so half of what is left are picks. When the TC
        // sub-criterion goes, (12 + 0) / 2 = 6 must remain in the whole table, which also rules
        // out picks moved to another row.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM diagnostic_eval")),
                 (firstLeft + secondLeft) / 2);
    }

    // One class's first save on the stand-in criteria writes them at its level; the picks of the
    // other class, on the criteria of the level the diagnostic copy follows, all stay.
    void firstSaveOnStandInsLeavesOtherPicks()
    {
        m_f = std::make_unique<CriteriaFixture>();
        auto repo = data::RepositoryHub::instance().criteriaRepository();
        QVERIFY(repo->replaceCycleCriteria(
            {criterion(QStringLiteral("Passe"), 3, {{QStringLiteral("P1"), 1}, {QStringLiteral("P2"), 3}})},
            m_f->cycleId, QStringLiteral("TC")));
        // These ids are compared at the end, so the picks must stay on the same rows and not
        // merely stay in number.
        const QList<qint64> subs{m_f->sub(QStringLiteral("TC"), QStringLiteral("P1")),
                                 m_f->sub(QStringLiteral("TC"), QStringLiteral("P2"))};
        // Covers the three students of the first class, who alternate between the sub-criteria:
        // P1, P2, P1.
        for (int i = 0; i < 3; ++i)
            m_f->insert(QStringLiteral("diagnostic_eval"),
                        {{QStringLiteral("cycle_id"), m_f->cycleId},
                         {QStringLiteral("student_id"), m_f->students[i]},
                         {QStringLiteral("sub_criterion_id"), subs[i % 2]},
                         {QStringLiteral("selected_level"), QStringLiteral("strong")}});

        // The second class has no stored criteria at 1BAC, so its marks are entered on the
        // fallback ones, whose ids are not yet rows of this cycle.
        AssessmentEvalNotifier marks;
        marks.setEvals(m_f->cycleId, fallbackCriteria(), {}, fallbackSubCriteria(), fallbackCriteriaMaps());
        const data::AssessmentSubCriterion pick = fallbackSubCriteria().first();
        // Student 3 is the first of the second class, and the only one given a mark.
        marks.setPoints(pick.criterionId, pick.id, m_f->students[3], pick.points);
        // mid(3) passes the second class alone. The call prepares the write, and nothing is stored
        // until the hub runs it below.
        const auto write = marks.marksWrite(m_f->cycleId, m_f->students.mid(3), QStringLiteral("1BAC"));
        auto done = data::RepositoryHub::instance().run(write);
        QVERIFY(await(done));
        // Confirms that the save had to create the criteria as well, which is the situation under
        // test.
        QVERIFY(done.result().criteriaWritten);
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_eval WHERE student_id = ?"),
                            {m_f->students[3]}),
                 1);
        // count() is used here to read an id, not a number of rows: each pick must still name the
        // sub-criterion it was given.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_f->count(
                         QStringLiteral("SELECT sub_criterion_id FROM diagnostic_eval WHERE student_id = ?"),
                         {m_f->students[i]}),
                     subs[i % 2]);
    }

    void failedApplicationIsNamed()
    {
        m_f = std::make_unique<CriteriaFixture>();
        CycleEvaluationSettingsNotifier settings;
        // Fills every level first, so the copy below meets existing 1BAC rows and updates them.
        QVERIFY(await(generateAndApplyDefaultCriteria(QStringLiteral("TC"), settings, m_f->cycleId,
                                                      QStringLiteral("Football"))));
        CountedMutations mutations;
        auto e = editor(settings, QStringLiteral("TC"), &mutations);
        QVERIFY(e);
        // Refuses updates instead of inserts, because the 1BAC criteria already exist when the
        // copy reaches them.
        m_f->db().execute(
            QStringLiteral("CREATE TEMP TRIGGER refuse_1bac BEFORE UPDATE ON assessment_criterion "
                           "WHEN NEW.school_level = '1BAC' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QSignalSpy messages(e.get(), &CriteriaEditorNotifier::message);
        auto copied = e->copyToLevels({QStringLiteral("1BAC"), QStringLiteral("2BAC")});
        QVERIFY(await(copied));
        // A partial copy counts as a failure, and the message names 1BAC alone because 2BAC went
        // through.
        QVERIFY(!copied.result());
        QCOMPARE(lastMessage(messages), QStringLiteral("❌ Échec de la copie des critères vers : 1BAC."));
        // All or nothing: the failed level records nothing in the bank either.
        QCOMPARE(m_f->count(
                     QStringLiteral("SELECT COUNT(*) FROM common_assessment_criterion WHERE level = '1BAC'")),
                 0);
        // All six criteria of the level that succeeded are in the bank, so one refusal does not
        // undo the other level.
        QCOMPARE(m_f->count(
                     QStringLiteral("SELECT COUNT(*) FROM common_assessment_criterion WHERE level = '2BAC'")),
                 6);
        QCOMPARE(mutations.count, 1); // 2BAC was written
        m_f->db().execute(QStringLiteral("DROP TRIGGER refuse_1bac"));
    }

    void enduranceCleanUp()
    {
        m_f = std::make_unique<CriteriaFixture>(QStringLiteral("Course de durée"));
        CycleEvaluationSettingsNotifier settings;
        // Two levels receive the same three criteria. The second label has a small initial and a
        // trailing space, and is still expected to be recognised as a default.
        for (const QString &level : {QStringLiteral("TC"), QStringLiteral("1BAC")})
            QVERIFY(await(settings.replaceCriteria(
                {criterion(QStringLiteral("Régularité"), 3, {{QStringLiteral("Bonne"), 3}}),
                 criterion(QStringLiteral("nombre d'arrêts "), 3, {{QStringLiteral("Aucun"), 3}}),
                 criterion(QStringLiteral("Temps d'arrêt au relais"), 1, {{QStringLiteral("Court"), 1}})},
                m_f->cycleId, level)));
        // Looked up now because the label can no longer be found once its criterion is gone.
        const qint64 doomed = m_f->sub(QStringLiteral("TC"), QStringLiteral("Bonne"));
        m_f->mark(doomed);
        auto removed = settings.removeDefaultEnduranceCriteria(m_f->cycleId, QStringLiteral("TC"));
        QVERIFY(await(removed));
        // Two criteria removed at each of two levels make 4. The cleaning covers the whole cycle,
        // although the call names TC.
        QCOMPARE(removed.result(), 4);
        QCOMPARE(m_f->criteria(QStringLiteral("TC")), 1);
        QCOMPARE(m_f->criteria(QStringLiteral("1BAC")), 1);
        // Marks and picks on a removed criterion go with it, and this path asks no question first.
        QCOMPARE(m_f->summativeMarks(doomed), 0);
        QCOMPARE(m_f->diagnosticMarks(doomed), 0);
        // The state is reloaded at the level passed in, so it shows the one criterion left at TC
        // and not the one at 1BAC.
        QCOMPARE(settings.state().criteria.size(), 1);
        QCOMPARE(settings.state().criteria.first().value(QStringLiteral("label")).toString(),
                 QStringLiteral("Temps d'arrêt au relais"));
    }
};

// The class is declared in a source file, so its generated .moc must be included below, after the
// class definition, for the slots to be found and run.
ZOZ_TEST_CLASS(TestCriteriaWrites)
#include "tst_CriteriaWrites.moc"
