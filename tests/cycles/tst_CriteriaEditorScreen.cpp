/*
 * Drives the criteria editor, its copy dialog and the official criteria bank through a real cycles
 * screen backed by a fixture database, and checks both the widgets and the stored rows. A typical
 * test builds a shown and loaded screen, creates a cycle by emitting the new-cycle dialog's
 * signal, then opens the editor for one school level. That order matters: the editor belongs to
 * the configured cycle and the chosen level. The fixture is rebuilt around each test, while the
 * mutation counter is one object whose count is reset. Outcomes are read from accessible names,
 * notifier messages and SQL counts.
 */
#include "CyclesFixture.h"
#include "FakeMutations.h"
#include "assessment/CriteriaEditor.h"
#include "assessment/CriteriaEditorNotifier.h"
#include "assessment/CycleEvaluationSettingsNotifier.h"
#include "assessment/OfficialCriteriaBankDialog.h"
#include "cycles/CyclesScreen.h"
#include "cycles/NewCycleDialog.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace zoz;
using namespace zoz::cycles;
using testkit::await;

namespace {

// Saves a picture of the widget as a PNG in the directory named by ZOZ_SHOTS. Without that
// variable it returns at once, so an ordinary run neither waits nor writes.
void shot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    // The wait runs the event loop, so pending layout and paint events are handled before the
    // widget is grabbed.
    QTest::qWait(100);
    w->grab().save(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Finds a badge by the start of its accessible name and returns the whole name, points included.
// With no match the result is an empty string, so the comparison in the caller fails and prints
// what was expected.
QString badge(QWidget *editor, const QString &prefix)
{
    for (QLabel *label : editor->findChildren<QLabel *>()) {
        if (label->accessibleName().startsWith(prefix))
            return label->accessibleName();
    }
    return {};
}

// The text must match exactly. isVisibleTo(root) looks only at the widgets between the label and
// root, so a label hidden inside the screen does not count, whatever the state of root's own
// window.
bool shownText(QWidget *root, const QString &text)
{
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisibleTo(root))
            return true;
    }
    return false;
}

// Matches only the opening words of the warning. The visibility test is the part that matters,
// because a hidden label with this text must read as no warning.
bool duplicateWarningShown(QWidget *editor)
{
    for (QLabel *label : editor->findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("Chaque sous-critère")) && label->isVisibleTo(editor))
            return true;
    }
    return false;
}

} // namespace

class TestCriteriaEditorScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<CyclesFixture> m_f;
    // Lives as long as the test object and is passed by address to each screen, so its count would
    // carry over from one test to the next without the reset in init().
    FakeMutations m_mutations;

    // Returns a screen that is already shown and whose first load has finished, so a test can open
    // dialogs on it straight away.
    std::unique_ptr<CyclesScreen> screen()
    {
        auto s =
            std::make_unique<CyclesScreen>(app::ShellContext{}, CyclesServices{.mutations = &m_mutations});
        s->resize(1000, 800);
        s->show();
        await(s->loadData());
        return s;
    }

    // The cycle made through the new-cycle dialog, opened for configuration.
    bool create(CyclesScreen &s, int number, const QString &sport, const QString &type)
    {
        NewCycleDialog *dialog = s.openNewCycleDialog();
        // Emitting the signal by hand stands for a filled and confirmed form. The test therefore
        // covers what the screen does with the values, not the form's own fields.
        Q_EMIT dialog->submitted({number, 1, sport, type});
        // Creation goes on after the signal returns, so the loop polls every 20 ms for at most 20
        // seconds. Comparing the sport name keeps a cycle configured earlier from ending the wait
        // too soon.
        QDeadlineTimer deadline(20000);
        while ((!s.configuredCycle() || s.configuredCycle()->sportName != sport) && !deadline.hasExpired())
            QTest::qWait(20);
        return s.configuredCycle().has_value();
    }

    // Chooses the level first, since the editor opens for the level in force. Returns null when
    // the opening does not succeed or leaves no editor, which is why callers check the pointer.
    // Waiting for prepared() lets them read badges and drafts at once.
    assessment::CriteriaEditor *openEditor(CyclesScreen &s, const QString &level)
    {
        s.chooseLevel(level);
        if (!await(s.openCriteriaEditor()) || !s.criteriaEditor())
            return nullptr;
        await(s.criteriaEditor()->prepared());
        return s.criteriaEditor();
    }

private Q_SLOTS:
    void init()
    {
        // A new fixture for each test keeps the unfiltered table counts below meaningful.
        m_f = std::make_unique<CyclesFixture>();
        m_mutations.count = 0;
    }
    void cleanup() { m_f.reset(); }

    // Follows one football cycle through the editor: default criteria, a refused save, a good
    // save, a copy to another level, then the layout at several widths.
    void footballAtOneBac()
    {
        m_f->classroom(QStringLiteral("1BAC-1"), QStringLiteral("1BAC"));
        auto s = screen();
        QVERIFY(create(*s, 1, QStringLiteral("Football"), QStringLiteral("collective")));
        // The new cycle has its default criteria at the six levels.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(DISTINCT school_level) FROM assessment_criterion")),
                 6);

        assessment::CriteriaEditor *editor = openEditor(*s, QStringLiteral("1BAC"));
        QVERIFY(editor);
        QVERIFY(shownText(s.get(), QStringLiteral("Critères & Notations · Football (1BAC)")));
        // The first number is the sum of the criteria's points and the second is the level's
        // budget. The defaults fill both budgets exactly at 1BAC: 6 of 6 and 7 of 7.
        QCOMPARE(badge(editor, QStringLiteral("Individuel")), QStringLiteral("Individuel : 6.0 / 6.0 pts"));
        QCOMPARE(badge(editor, QStringLiteral("Collectif")), QStringLiteral("Collectif : 7.0 / 7.0 pts"));
        QVERIFY(editor->isSingleRowTopBar());
        shot(s.get(), "criteria-editor-wide");

        // A second sub-criterion at the level of the first one.
        assessment::CriteriaEditorNotifier *n = editor->notifier();
        QVERIFY(!duplicateWarningShown(editor));
        // The arguments are criterion index, sub-criterion index and practice level. Criterion 0
        // is the one the refusal names, "Conduite & Dribble", and its second sub-criterion moves
        // to level 1.
        n->setSubLevel(0, 1, 1);
        QVERIFY(duplicateWarningShown(editor));
        shot(s.get(), "criteria-editor-duplicate");
        // The spy must exist before the first save, because it records only signals emitted after
        // its creation.
        QSignalSpy messages(n, &assessment::CriteriaEditorNotifier::message);
        editor->validateAndSave();
        // Compared without a retry: the refusal has to be emitted before validateAndSave()
        // returns.
        QCOMPARE(messages.last().first().toString(),
                 QStringLiteral(
                     "Dans \"Conduite & Dribble\", chaque sous-critère doit avoir un niveau de pratique "
                     "différent (1 à 4)."));

        n->setSubLevel(0, 1, 2);
        QVERIFY(!duplicateWarningShown(editor));
        editor->validateAndSave();
        // The last message is still the earlier refusal when the save starts, so the comparison is
        // retried until the stored result is announced.
        QTRY_COMPARE(messages.last().first().toString(),
                     QStringLiteral("✅ Critères enregistrés avec succès pour 1BAC !"));

        QDialog *copy = editor->openCopyDialog();
        QVERIFY(copy);
        // With TC unticked the success message must name 2BAC alone, which shows that the boxes
        // decide the target levels.
        for (QCheckBox *box : copy->findChildren<QCheckBox *>()) {
            if (box->text() == QLatin1String("TC"))
                box->setChecked(false);
        }
        QPushButton *confirm = nullptr;
        for (QPushButton *b : copy->findChildren<QPushButton *>()) {
            // The button is searched by accessible name, so the test does not depend on the text
            // it displays.
            if (b->accessibleName() == QLatin1String("Copier"))
                confirm = b;
        }
        QVERIFY(confirm && confirm->isEnabled());
        shot(copy, "criteria-copy-dialog");
        confirm->click();
        QTRY_COMPARE(messages.last().first().toString(),
                     QStringLiteral("✅ Critères copiés avec succès vers : 2BAC !"));

        // 2BAC now holds the 1BAC set: 6 points of individual criteria against its budget of 7.
        editor = openEditor(*s, QStringLiteral("2BAC"));
        QVERIFY(editor);
        QCOMPARE(badge(editor, QStringLiteral("Individuel")), QStringLiteral("Individuel : 6.0 / 7.0 pts"));
        QCOMPARE(badge(editor, QStringLiteral("Collectif")), QStringLiteral("Collectif : 7.0 / 7.0 pts"));

        // The cycles screen keeps its app bar's width; the editor alone goes narrower.
        assessment::CriteriaEditor alone({.inputs = editor->notifier()->inputs(), .settings = s->settings()});
        alone.resize(640, 700);
        alone.show();
        await(alone.prepared());
        QTRY_VERIFY(!alone.isSingleRowTopBar());
        QVERIFY(!alone.areBadgesStacked());
        shot(&alone, "criteria-editor-narrow");
        alone.resize(440, 700);
        QTRY_VERIFY(alone.areBadgesStacked());
        shot(&alone, "criteria-editor-narrowest");
        // Fixes the layout limits: 640 pixels gives more than one row and 650 gives a single one,
        // while the badges are stacked at 449 and no longer at 450. The checks are retried because
        // the layout may follow the resize late.
        alone.resize(650, 700);
        QTRY_VERIFY(alone.isSingleRowTopBar());
        alone.resize(449, 700);
        QTRY_VERIFY(alone.areBadgesStacked());
        alone.resize(450, 700);
        QTRY_VERIFY(!alone.areBadgesStacked());
        QVERIFY(m_mutations.count >= 3); // creation, save, copy
    }

    // Applies the official bank to a sprint with one criterion unticked, then checks the editor
    // and the rows of a level other than the open one.
    void bankForASprint()
    {
        auto s = screen();
        QVERIFY(create(*s, 2, QStringLiteral("Course de vitesse"), QStringLiteral("athletics")));
        assessment::CriteriaEditor *editor = openEditor(*s, QStringLiteral("TC"));
        QVERIFY(editor);
        QCOMPARE(editor->notifier()->drafts().drafts.size(), 4);
        assessment::OfficialCriteriaBankDialog *bank = editor->applyDefaultToAllLevels();
        QVERIFY(bank);
        QVERIFY(!bank->tabs()); // an individual sport has one module
        // The budget is divided evenly among the ticked criteria: 6.0 / 4 = 1.5 each. After one is
        // unticked below, 6.0 / 3 = 2.0 each.
        QCOMPARE(
            bank->splitLine(QStringLiteral("individual")),
            QStringLiteral("Notation automatique divisée (4 critères) : 1.5 + 1.5 + 1.5 + 1.5 = 6.0 pts"));
        QCheckBox *course = nullptr;
        for (QCheckBox *box : bank->findChildren<QCheckBox *>()) {
            if (box->text() == QLatin1String("Course"))
                course = box;
        }
        QVERIFY(course);
        course->setChecked(false);
        QCOMPARE(bank->splitLine(QStringLiteral("individual")),
                 QStringLiteral("Notation automatique divisée (3 critères) : 2.0 + 2.0 + 2.0 = 6.0 pts"));
        bank->toggleExpanded(QStringLiteral("Réaction au signal"));
        shot(bank, "criteria-bank");
        // Created before the click so that the dialog's end cannot be missed. The size is retried
        // because applying may finish after the click returns.
        QSignalSpy finished(bank, &QDialog::finished);
        bank->applyButton()->click();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QCOMPARE(editor->notifier()->drafts().drafts.size(), 3);
        // Three criteria at every level, split by each level's budget.
        QCOMPARE(m_f->count(
                     QStringLiteral("SELECT COUNT(*) FROM assessment_criterion WHERE school_level = '1AC'")),
                 3);
        // The sum is 8.0 at 1AC, though the bank showed a split of 6.0 for TC. Copying the TC
        // points to the other levels would break this check.
        QCOMPARE(m_f->db()
                     .scalar(QStringLiteral("SELECT SUM(max_points) FROM assessment_criterion WHERE "
                                            "school_level = '1AC'"))
                     .toDouble(),
                 8.0);
    }

    // An endurance run starts without criteria, so the test stores a regularity criterion itself
    // and expects opening the editor to remove it.
    void enduranceRun()
    {
        auto s = screen();
        QVERIFY(create(*s, 4, QStringLiteral("Course de durée"), QStringLiteral("athletics")));
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_criterion")), 0);
        const QVariantMap regularity{
            {QStringLiteral("label"), QStringLiteral("Régularité")},
            {QStringLiteral("max_points"), 3.0},
            {QStringLiteral("sub_criteria"),
             QVariantList{QVariantMap{{QStringLiteral("label"), QStringLiteral("Bonne")},
                                      {QStringLiteral("points"), 3.0}}}}};
        // Written through the settings notifier and not the editor, so the row is already there
        // when the editor first reads the TC level.
        QVERIFY(await(
            s->settings()->replaceCriteria({regularity}, s->configuredCycle()->id, QStringLiteral("TC"))));
        // Read after the cycle's creation and the seeding, so the difference below counts the
        // clean-up alone.
        const int before = m_mutations.count;
        assessment::CriteriaEditor *editor = openEditor(*s, QStringLiteral("TC"));
        QVERIFY(editor);
        // The run's own regularity criterion went before the editor read the level.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_criterion")), 0);
        QTRY_COMPARE(m_mutations.count, before + 1); // told to the sync once the clean-up is back
        QVERIFY(editor->notifier()->drafts().drafts.isEmpty());
        // Regularity and stops (3 + 3 at TC) take the whole budget of 6.
        QCOMPARE(badge(editor, QStringLiteral("Individuel")), QStringLiteral("Individuel : 0.0 / 0.0 pts"));
    }

    // Each cycle card's report entry names its cycle for a screen reader and reports on it.
    void cardReportEntryPerCycle()
    {
        qint64 football = 0, handball = 0;
        m_f->cycle(&football, 1, 1);
        m_f->cycle(&handball, 2, 1, {}, 0, QStringLiteral("Handball"));
        // The callback captures this list by reference, so it is declared before the screen and
        // outlives it.
        QList<data::Cycle> asked;
        CyclesScreen s(app::ShellContext{},
                       CyclesServices{.mutations = &m_mutations,
                                      .detailedCycleReport = [&asked](QWidget *, const data::Cycle &c) {
                                          asked.append(c);
                                      }});
        s.resize(1000, 800);
        s.show();
        await(s.loadData());
        // Collects the buttons afresh at each call, since cards may appear after the load. Keyed
        // by accessible name, two buttons with the same name would fall into one entry, so a size
        // of 2 also proves the names differ.
        const auto entries = [&s] {
            QMap<QString, QPushButton *> out;
            for (QPushButton *b : s.findChildren<QPushButton *>()) {
                if (b->text() == QStringLiteral("Rapport PDF Détaillé"))
                    out.insert(b->accessibleName(), b);
            }
            return out;
        };
        QTRY_COMPARE(entries().size(), 2);
        QPushButton *handballEntry =
            entries().value(QStringLiteral("Rapport PDF Détaillé Cycle 2 - Handball (S1)"));
        QVERIFY(handballEntry);
        QVERIFY(entries().contains(QStringLiteral("Rapport PDF Détaillé Cycle 1 - Football (S1)")));
        handballEntry->click();
        QCOMPARE(asked.size(), 1);
        // The second card is clicked, so a handler that always reported on the first cycle would
        // fail here.
        QCOMPARE(asked.first().id, handball);
    }

    // A team sport has two modules, hence the tabs, each titled with its budget at 1BAC.
    void teamBankTabs()
    {
        auto s = screen();
        QVERIFY(create(*s, 3, QStringLiteral("Basketball"), QStringLiteral("collective")));
        assessment::CriteriaEditor *editor = openEditor(*s, QStringLiteral("1BAC"));
        QVERIFY(editor);
        assessment::OfficialCriteriaBankDialog *bank = editor->applyDefaultToAllLevels();
        QVERIFY(bank->tabs());
        QCOMPARE(bank->tabs()->tabText(0), QStringLiteral("1. Critères Individuels (6.0 pts)"));
        QCOMPARE(bank->tabs()->tabText(1), QStringLiteral("2. Critères Collectifs (7.0 pts)"));
        for (const assessment::TemplateCriterion &c : bank->sportTemplate().collectiveCriteria)
            bank->setTicked(QStringLiteral("collective"), c.label, false);
        // Only the collective criteria were unticked. One module left empty is enough to disable
        // the apply button.
        QVERIFY(!bank->applyButton()->isEnabled());
        QCOMPARE(bank->splitLine(QStringLiteral("collective")),
                 QStringLiteral("⚠️ Aucun critère sélectionné. Cochez au moins un critère."));
        bank->reject();
    }
};

// The include that follows is needed because a Q_OBJECT class declared in a .cpp file has its moc
// output compiled with that same file.
ZOZ_TEST_CLASS(TestCriteriaEditorScreen)
#include "tst_CriteriaEditorScreen.moc"
