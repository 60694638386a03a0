/*
 * Plays a teacher's session on the endurance section of a cycle, using the real screen, its
 * dialogs and the fixture's tables. The first test is one long path in which each step needs the
 * previous one: the points go from incomplete to balanced, then to incomplete and finally over the
 * maximum, and the grid must show the same sums. Results are read from the status badge, the snack
 * bar and the mutation counter. The second test checks that an open dialog outlives a redraw of
 * the screen. Since loading and saving are asynchronous, most checks poll instead of comparing
 * once.
 */
#include "CyclesFixture.h"
#include "FakeMutations.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/SnackBar.h"
#include "assessment/CycleEvaluationSettingsNotifier.h"
#include "cycles/CyclesNotifier.h"
#include "cycles/CyclesScreen.h"
#include "cycles/EvaluationGridDialog.h"
#include "endurance/BoundedNumberDialog.h"
#include "endurance/EnduranceGridContent.h"
#include "endurance/EnduranceGuideDialog.h"
#include "endurance/EnduranceSection.h"
#include "endurance/EnduranceSectionNotifier.h"
#include "endurance/RegularitySettingsDialog.h"
#include "endurance/StopsCriterionDialog.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace zoz;
using namespace zoz::cycles;
using testkit::await;

namespace {

// Takes a picture only when ZOZ_SHOTS names a directory, so an ordinary run skips both the wait
// and the file. The 100 ms let pending layout and paint events run before the grab. The directory
// is not created here, and a failed save goes unnoticed.
void shot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(100);
    w->grab().save(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Returns the text of the first badge not hidden inside the root, or an empty string when there is
// none. The visibility test matters because a hidden badge keeps its old text and can still be
// found by name.
QString statusBadge(QWidget *root)
{
    for (QLabel *label : root->findChildren<QLabel *>(QStringLiteral("statusBadge"))) {
        if (label->isVisibleTo(root))
            return label->text();
    }
    return {};
}

// An empty string stands for no bar, which lets the polling checks call this before the message
// has appeared.
QString snack(QWidget *anchor)
{
    app::SnackBar *bar = app::SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

} // namespace

class TestEnduranceLevelSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<CyclesFixture> m_f;
    // This object lives as long as the test class, unlike the fixture, so init has to put its
    // count back to zero or the expected totals would include earlier tests.
    FakeMutations m_mutations;

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<CyclesFixture>();
        m_mutations.count = 0;
    }
    void cleanup() { m_f.reset(); }

    // A 1AC endurance cycle: the section reads incomplete, is balanced, its two dialogs are
    // used and saved, a supplementary criterion tips it over, and the grid shows the result.
    void enduranceCycleAsATeacher()
    {
        qint64 cycleId = 0;
        m_f->cycle(&cycleId, 3, 1, {}, 0, QStringLiteral("Course en durée"));
        // Inserts a criterion directly, so it is neither announced nor known to a notifier until
        // that notifier reads the table again.
        const auto criterion = [&](const QString &level, const QString &label, double points) {
            m_f->insert(QStringLiteral("assessment_criterion"),
                        {{QStringLiteral("cycle_id"), cycleId},
                         {QStringLiteral("school_level"), level},
                         {QStringLiteral("label"), label},
                         {QStringLiteral("type"), QStringLiteral("individual")},
                         {QStringLiteral("max_points"), points}});
        };
        criterion(QStringLiteral("1AC"), QStringLiteral("Nombre d'arrêts"), 4);
        // The second criterion belongs to another level than the one being configured, to prove
        // that the clean-up is not limited to 1AC.
        criterion(QStringLiteral("2AC"), QStringLiteral("Régularité de l'allure"), 3);

        CyclesScreen s(app::ShellContext{}, CyclesServices{.mutations = &m_mutations});
        s.resize(1000, 1100);
        s.show();
        QVERIFY(await(s.loadData()));
        QTRY_COMPARE(s.notifier()->state().cycles.size(), 1);
        // The state is filled by the load above; taking the first cycle before it has one would
        // read past an empty list.
        s.openCycleConfiguration(s.notifier()->state().cycles.first());
        QTRY_VERIFY(s.enduranceSection());

        // The criteria the endurance configuration scores itself go, at every level.
        QTRY_COMPARE(
            m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_criterion WHERE cycle_id = ?"),
                       {cycleId}),
            0);
        // The level sheet, and the section in it, is drawn again whenever the screen is.
        const auto section = [&s] { return s.enduranceSection(); };
        // The section is fetched anew on each use: a pointer kept from before a redraw could refer
        // to a deleted widget.
        QTRY_VERIFY(!section()->notifier()->state().isLoading);
        // Twenty seconds replace the shorter default of the polling macro, for a badge that waits
        // on several reads and redraws.
        QTRY_COMPARE_WITH_TIMEOUT(statusBadge(section()), QStringLiteral("INCOMPLET"), 20000);
        QVERIFY(section()->balanceButton());
        shot(&s, "endurance-1-incomplete");

        section()->balanceButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(statusBadge(section()), QStringLiteral("CONFORME(OP)"), 20000);
        QCOMPARE(snack(section()), QStringLiteral("✅ Notes alignées sur 1AC (4.0 pts / 4.0 pts)"));
        // The button is offered only while there is something to balance, so its absence confirms
        // the new status.
        QVERIFY(!section()->balanceButton());
        shot(&s, "endurance-2-balanced");

        endurance::StopsCriterionDialog *stops = section()->openStopsCriterionDialog();
        // The ceiling shown is the 4.0 points that the alignment has just given to this level.
        QCOMPARE(stops->values().ceiling, 4.0);
        shot(stops, "endurance-3-stops");
        stops->resetButton()->click(); // 1AC: S 4.0, P 1.0
        QCOMPARE(stops->values().stops, 4.0);
        stops->saveButton()->click();
        QTRY_COMPARE(snack(section()),
                     QStringLiteral("✅ Paramètres du critère Continuité / Arrêts enregistrés."));

        endurance::RegularitySettingsDialog *regularity = section()->openRegularityDialog();
        regularity->resize(620, 1000);
        shot(regularity, "endurance-4-regularity-bands");
        QCOMPARE(regularity->values().bandsBoys.size(), 4);
        // Edits the dialog's values directly, then the size check shows that one band was added,
        // from 4 to 5.
        regularity->change([](endurance::RegularityDialogValues &v) { v.addBand(0); });
        QCOMPARE(regularity->values().bandsBoys.size(), 5);
        shot(regularity, "endurance-5-band-added");
        QAbstractButton *remove = nullptr;
        // The button is recognised by its accessible name. Visibility is tested too, since a
        // hidden part of the dialog may carry a button with the same name.
        for (QAbstractButton *b : regularity->findChildren<QAbstractButton *>()) {
            if (b->accessibleName() == QLatin1String("Supprimer ce palier 1") && b->isVisibleTo(regularity))
                remove = b;
        }
        QVERIFY(remove);
        remove->click();
        QTRY_COMPARE(regularity->values().bandsBoys.size(), 4);
        // With the first band removed, the one now in front has a limit of 12 seconds.
        QCOMPARE(regularity->values().bandsBoys.first().maxDiffSec, 12.0);

        // A typed value goes through the bounded entry.
        QPushButton *rValue = nullptr;
        // The name is matched by its beginning only, which leaves the text after the colon free to
        // change with the value.
        for (QPushButton *b : regularity->findChildren<QPushButton *>()) {
            if (b->accessibleName().startsWith(QStringLiteral("Note Max Régularité :")) &&
                b->isVisibleTo(regularity))
                rValue = b;
        }
        QVERIFY(rValue);
        rValue->click();
        auto *entry = regularity->findChild<endurance::BoundedNumberDialog *>();
        QVERIFY(entry);
        // The decimal comma is typed on purpose: the entry has to read it as 3.5.
        entry->field()->setText(QStringLiteral("3,5"));
        entry->validateButton()->click();
        QCOMPARE(regularity->values().regularity, 3.5);

        // The book button opens the guide on its method tab.
        endurance::EnduranceGuideDialog *guide = regularity->openGuide();
        QCOMPARE(guide->tabs()->currentIndex(), 1);
        guide->close();

        // Button 1 of the group selects the profile method, as the next check confirms.
        regularity->methodGroup()->button(1)->click();
        QVERIFY(regularity->values().isProfileMethod());
        shot(regularity, "endurance-6-regularity-profiles");
        regularity->saveButton()->click();
        QTRY_COMPARE(snack(section()), QStringLiteral("✅ Paramètres de régularité enregistrés."));
        // Regularity is now 3.5 and stops are 4.0, so 7.5 of the 8.0 points are used and the level
        // is incomplete again.
        QTRY_COMPARE_WITH_TIMEOUT(statusBadge(section()), QStringLiteral("INCOMPLET"), 20000);

        // One supplementary point on top of 3.5 + 4.
        criterion(QStringLiteral("1AC"), QStringLiteral("Vitesse"), 1.5);
        // The new row went straight into the table, so the criteria must be read again before the
        // badge can follow: 7.5 + 1.5 = 9.0, above 8.0.
        QVERIFY(await(s.settings()->loadCriteria(cycleId, QStringLiteral("1AC"))));
        QTRY_COMPARE(statusBadge(section()), QStringLiteral("DÉPASSEMENT"));
        shot(&s, "endurance-7-exceeding");

        EvaluationGridDialog *grid = s.showEvaluationGrid();
        QVERIFY(grid);
        grid->resize(900, 1200);
        QTRY_VERIFY(!grid->findChildren<QLabel *>().isEmpty());
        bool weighting = false;
        QTest::qWait(200);
        // The whole line is compared, so the grid has to agree with the dialogs on each part as
        // well as on the sum.
        for (QLabel *label : grid->findChildren<QLabel *>()) {
            if (label->text() ==
                QStringLiteral(
                    "Régularité (3.5 pts) + Continuité (4.0 pts) + Critères Supp. (1.5 pts) = 9.0 / 8.0 pts"))
                weighting = true;
        }
        QVERIFY(weighting);
        shot(grid, "endurance-8-grid");
        if (auto *body = grid->findChild<endurance::EnduranceGridView *>())
            shot(body, "endurance-9-grid-body");
        grid->close();
        QCOMPARE(m_mutations.count, 4); // clean-up, alignment, stops, regularity
    }

    // A redraw of the screen (a save elsewhere, a refresh from the sync) keeps the open dialog of
    // a section, with what the teacher changed in it.
    void openDialogSurvivesARedraw()
    {
        qint64 cycleId = 0;
        m_f->cycle(&cycleId, 3, 1, {}, 0, QStringLiteral("Course en durée"));
        CyclesScreen s(app::ShellContext{}, CyclesServices{.mutations = &m_mutations});
        s.resize(1000, 1100);
        s.show();
        QVERIFY(await(s.loadData()));
        QTRY_COMPARE(s.notifier()->state().cycles.size(), 1);
        s.openCycleConfiguration(s.notifier()->state().cycles.first());
        QTRY_VERIFY(s.enduranceSection());
        QTRY_VERIFY(!s.enduranceSection()->notifier()->state().isLoading);
        // A QPointer turns null when its dialog is destroyed, so the check after the redraw fails
        // cleanly instead of touching freed memory.
        QPointer<endurance::RegularitySettingsDialog> regularity =
            s.enduranceSection()->openRegularityDialog();
        // The number of bands is taken before the edit; the unsaved extra band is what tells the
        // same dialog from a freshly filled one.
        const int bands = regularity->values().bandsBoys.size();
        regularity->change([](endurance::RegularityDialogValues &v) { v.addBand(0); });

        QVERIFY(await(s.loadData())); // the screen is drawn again
        // Gives the event loop time to run deletions and redraws that were only posted by the
        // load.
        QTest::qWait(50);
        QVERIFY(regularity);
        QVERIFY(regularity->isVisible());
        QCOMPARE(regularity->values().bandsBoys.size(), bands + 1);
        regularity->close();
    }
};

ZOZ_TEST_CLASS(TestEnduranceLevelSheet)
#include "tst_EnduranceLevelSheet.moc"
