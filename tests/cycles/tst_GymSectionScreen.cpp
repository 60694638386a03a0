/*
 * Follows the execution mode of a gymnastics cycle from the tiles of the level sheet to the
 * gym_cycle_config table and back. openGymCycle prepares the cycle and a loaded screen, the tests
 * then choose a mode by click or by call, and compare the tiles, the printed labels, the snack bar
 * and the stored value. The screen shows a choice before it is written, so the failing case also
 * checks that it goes back to the stored mode.
 */
#include "CyclesFixture.h"
#include "FakeMutations.h"
#include "app/widgets/SnackBar.h"
#include "cycles/CyclesScreen.h"
#include "cycles/LevelConfigurationSheet.h"
#include "gymnastics/GymGradingRulesDialog.h"
#include "gymnastics/GymModeTile.h"
#include "gymnastics/GymProgrammeDialog.h"
#include "gymnastics/GymSection.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace zoz;
using namespace zoz::cycles;
using data::GymExecutionMode;
using testkit::await;

namespace {

// Without ZOZ_SHOTS this returns at once, so the pictures taken through the tests cost nothing in
// a normal run.
void shot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(100);
    w->grab().save(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Looks for a label with exactly this text that is not hidden within the root. Visibility is
// relative to the root, so it also works on a sheet that was never shown itself, as in shownFor.
bool shows(QWidget *root, const QString &text)
{
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisibleTo(root))
            return true;
    }
    return false;
}

QString snack(QWidget *screen)
{
    app::SnackBar *bar = app::SnackBar::current(screen);
    return bar ? bar->text() : QString();
}

} // namespace

class TestGymSectionScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<CyclesFixture> m_f;
    FakeMutations m_mutations;
    // Filled in by openGymCycle and read by storedMode, so a test has to open the cycle before
    // asking for the stored mode.
    qint64 m_cycle = 0;

    // Returns null when the load brought no cycle. The helper returns a value, so it cannot use
    // QVERIFY itself and each caller has to check the pointer first.
    std::unique_ptr<CyclesScreen> openGymCycle(const QString &level)
    {
        m_f->cycle(&m_cycle, 1, 1, {}, 0, QStringLiteral("Gymnastique au sol"));
        auto s =
            std::make_unique<CyclesScreen>(app::ShellContext{}, CyclesServices{.mutations = &m_mutations});
        s->resize(1000, 1100);
        s->show();
        await(s->loadData());
        const QList<data::Cycle> cycles = s->notifier()->state().cycles;
        if (cycles.isEmpty())
            return nullptr;
        // The level is chosen before the sheet is opened, so the sheet is laid out for that level
        // from the start.
        s->chooseLevel(level);
        s->openCycleConfiguration(cycles.first());
        // Read after the screen's own read: both answers are in once this one is.
        await(s->notifier()->gymExecutionMode(m_cycle));
        return s;
    }

    // Reads the table itself rather than the screen, which may already show a mode that has not
    // been written yet.
    QString storedMode()
    {
        return m_f->db()
            .scalar(QStringLiteral("SELECT execution_mode FROM gym_cycle_config WHERE cycle_id = ?"),
                    {m_cycle})
            .toString();
    }

    // Searches again on each call because the sheet can be laid out anew. The result is null
    // without a sheet, or when the sheet has no gymnastics section.
    gymnastics::GymSection *section(CyclesScreen &s)
    {
        return s.configurationSheet() ? s.configurationSheet()->findChild<gymnastics::GymSection *>()
                                      : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<CyclesFixture>();
        m_mutations.count = 0;
    }
    void cleanup() { m_f.reset(); }

    // The section stands in for the ordinary block of a cycle whose sport names "gymnastique".
    void shownFor_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<bool>("shown");
        QTest::newRow("floor") << "Gymnastique au sol" << true;
        QTest::newRow("upper case") << "GYMNASTIQUE" << true;
        // The short form lacks the full word, so the cycle keeps the ordinary block.
        QTest::newRow("short name") << "Gym" << false;
        QTest::newRow("team sport") << "Handball" << false;
    }
    void shownFor()
    {
        QFETCH(QString, sport);
        QFETCH(bool, shown);
        data::Cycle cycle;
        // A cycle built by hand is enough here, since the sheet takes its data as arguments.
        cycle.id = 1;
        cycle.sportName = sport;
        cycle.sportType = QStringLiteral("individual");
        LevelConfigurationSheet sheet(cycle, QStringLiteral("1AC"), GymExecutionMode::Analytic, {});
        QCOMPARE(sheet.findChild<gymnastics::GymSection *>() != nullptr, shown);
        // The two blocks exclude each other: exactly one of them must be there for each sport.
        QCOMPARE(shows(&sheet, QStringLiteral("2. Configuration et Actions :")), !shown);
    }

    void chooseModeStoresIt()
    {
        auto s = openGymCycle(QStringLiteral("2AC"));
        QVERIFY(s);
        QVERIFY(section(*s));
        // No mode has been stored for the new cycle, and the sheet starts with the analytic label.
        QVERIFY(shows(s.get(), QStringLiteral("Exécution (E) — Fautes Déductives")));
        shot(s.get(), "gym-1-level-sheet-2AC");

        QTest::mouseClick(section(*s)->tile(GymExecutionMode::Global), Qt::LeftButton);
        // Shown at once, before the write lands.
        QCOMPARE(s->gymExecutionMode(), GymExecutionMode::Global);
        QTRY_COMPARE(snack(s.get()),
                     QStringLiteral("Mode Global activé (Appréciation par paliers sur 2.0 pts)"));
        // The snack bar text was awaited first, so the write has ended by the time the table is
        // read.
        QCOMPARE(storedMode(), QStringLiteral("global"));
        QCOMPARE(m_mutations.count, 1);
        QVERIFY(section(*s)->tile(GymExecutionMode::Global)->isChecked());
        // A sheet laid out anew is shown from the event loop; a quick write can answer first.
        QTRY_VERIFY(shows(s.get(), QStringLiteral("Exécution (E) — Paliers Globaux")));
        shot(s.get(), "gym-2-global-2AC");

        gymnastics::GymProgrammeDialog *programme = s->showGymProgramme();
        QVERIFY(programme);
        shot(programme, "gym-3-programme-2AC");
        programme->close();
        gymnastics::GymGradingRulesDialog *rules = s->showGymGradingRules();
        shot(rules, "gym-4-rules-2AC");
        rules->close();

        // The lycée prints its own base.
        s->chooseLevel(QStringLiteral("2BAC"));
        // The second choice is awaited instead of polled, so the message, the stored value and the
        // count can be compared directly.
        await(s->chooseGymExecutionMode(GymExecutionMode::Analytic));
        QCOMPARE(snack(s.get()),
                 QStringLiteral("Mode Analytique activé (Départ 5.0 pts avec déductions cumulées)"));
        QCOMPARE(storedMode(), QStringLiteral("analytic"));
        QCOMPARE(m_mutations.count, 2);
        shot(s.get(), "gym-5-level-sheet-2BAC");
        programme = s->showGymProgramme();
        shot(programme, "gym-6-programme-2BAC");
        // The catalogue is on the second tab of the programme dialog.
        programme->tabs()->setCurrentIndex(1);
        shot(programme, "gym-7-catalogue-2BAC");
        programme->close();
        rules = s->showGymGradingRules();
        shot(rules, "gym-8-rules-2BAC");
        rules->close();

        // Opened again, the cycle reads the stored mode.
        auto again =
            std::make_unique<CyclesScreen>(app::ShellContext{}, CyclesServices{.mutations = &m_mutations});
        again->show();
        await(again->loadData());
        // The change goes through the first screen after the second has loaded its cycles. The
        // second can therefore show Global only by reading the stored mode when it opens the
        // cycle.
        s->chooseGymExecutionMode(GymExecutionMode::Global);
        QTRY_COMPARE(storedMode(), QStringLiteral("global"));
        again->openCycleConfiguration(again->notifier()->state().cycles.first());
        QTRY_COMPARE(again->gymExecutionMode(), GymExecutionMode::Global);
    }

    // A write that fails is said in red, and the tiles show the stored mode again.
    void failedWriteShowsTheStoredMode()
    {
        auto s = openGymCycle(QStringLiteral("1AC"));
        QVERIFY(s);
        // The table is dropped after the screen has done its own read, so the failure falls on the
        // write.
        m_f->db().execute(QStringLiteral("DROP TABLE gym_cycle_config"));
        await(s->chooseGymExecutionMode(GymExecutionMode::Global));
        QCOMPARE(snack(s.get()), QStringLiteral("❌ Erreur lors de l'enregistrement"));
        QCOMPARE(s->gymExecutionMode(), GymExecutionMode::Analytic);
        // A failed write must not be announced.
        QCOMPARE(m_mutations.count, 0);
        // The section is tested before its tile because the sheet may be missing for a moment
        // while it is laid out again.
        QTRY_VERIFY(section(*s) && section(*s)->tile(GymExecutionMode::Analytic)->isChecked());
        QTRY_VERIFY(shows(s.get(), QStringLiteral("Exécution (E) — Fautes Déductives")));
        shot(s.get(), "gym-9-failed-write");
    }
};

ZOZ_TEST_CLASS(TestGymSectionScreen)
#include "tst_GymSectionScreen.moc"
