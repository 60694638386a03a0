/*
 * Checks the editor of custom athletics scales, from typed rows through the store to the database,
 * and the sheet button that leads to it. Each editor gets a cycle, a sport, a level, a store and a
 * mutation counter. The settings notifier acts as the real store, and a stub replaces it to
 * provoke failed writes. Results show in three places that the tests compare: the rows of the
 * editor, the snack bar text and the stored scales. Scales are kept apart by gender and level, so
 * switching gender loads another set of rows.
 */
#include "CyclesFixture.h"
#include "FakeMutations.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/SnackBar.h"
#include "assessment/CycleEvaluationSettingsNotifier.h"
#include "athletics/AutoTiersDialog.h"
#include "athletics/CustomScaleEditor.h"
#include "athletics/CustomScaleStore.h"
#include "cycles/LevelConfigurationSheet.h"
#include "platform/async/Async.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zoz;
using namespace zoz::athletics;
using testkit::await;

namespace {

// Writes a PNG only when ZOZ_SHOTS names a directory; otherwise it returns without waiting.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(100);
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// No snack bar gives an empty string, so a missing message shows up as a failed comparison instead
// of a null access.
QString snackText(QWidget *w)
{
    app::SnackBar *bar = app::SnackBar::current(w);
    return bar ? bar->text() : QString();
}

// A store whose writes fail.
struct FailingStore : CustomScaleStore
{
    QList<QVariantMap> storedCustomScales() const override { return {}; }
    QFuture<bool> saveCustomScale(qint64, const QString &, const QString &, const QList<QVariantMap> &,
                                  const QString &, double, const QString &) override
    {
        // The future is already finished with false. The editor therefore sees a write that ended
        // badly, not one still running.
        return platform::readyFuture(false);
    }
    QFuture<bool> deleteCustomScale(qint64, qint64) override { return platform::readyFuture(false); }
};

} // namespace

class TestCustomScaleEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<CyclesFixture> m_f;
    // Filled by the fixture in init() with the id of a new javelin cycle, and used both by the
    // editors and by the SQL filter in scales().
    qint64 m_cycle = 0;
    FakeMutations m_mutations;

    // Counts stored scales, not tiers: the girls' scale saved with five tiers still counts as 1. A
    // result of 1 after a save also shows that no duplicate was inserted.
    qint64 scales(const QString &gender, const QString &level)
    {
        return m_f->count(
            QStringLiteral("SELECT COUNT(*) FROM custom_athletics_bareme WHERE cycle_id = ? AND "
                           "gender = ? AND level = ?"),
            {m_cycle, gender, level});
    }

    // Tells that the save has ended and that the saving flag is cleared, not that anything was
    // written. refusedSaves() relies on this and expects true for saves that are turned down.
    bool saved(CustomScaleEditor &editor) { return await(editor.save()) && !editor.isSaving(); }

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<CyclesFixture>();
        // Javelin has no official scale, as scaleButton_data() also states, so a custom one makes
        // sense for it.
        m_f->cycle(&m_cycle, 1, 1, {}, 0, QStringLiteral("Lancer de javelot"));
        m_mutations.count = 0;
    }
    void cleanup() { m_f.reset(); }

    // Girls' tiers by "Paliers auto", saved; the boys' scale and the girls' again after the
    // reload of every scale of the cycle.
    void defineAndReopen()
    {
        assessment::CycleEvaluationSettingsNotifier settings;
        // The stored scales are loaded before the editor is built, because the editor looks for
        // existing ones in this store.
        QVERIFY(await(settings.loadCustomScales(m_cycle)));
        CustomScaleEditor editor(m_cycle, QStringLiteral("Lancer de javelot"), QStringLiteral("TC"),
                                 &settings, &m_mutations);
        editor.show();
        // With nothing stored the editor offers three rows to fill in, and the delete button stays
        // hidden.
        QCOMPARE(editor.rows().size(), 3);
        QCOMPARE(editor.measureType(), QStringLiteral("distance"));
        QVERIFY(!editor.deleteButton()->isVisibleTo(&editor));

        // A row holds lower bound, upper bound and score. Here it means 30 and above for 5 points,
        // the empty upper bound leaving the tier open.
        editor.setRow(0, {QStringLiteral("30"), QString(), QStringLiteral("5")});
        QVERIFY(saved(editor));
        QCOMPARE(scales(QStringLiteral("M"), QStringLiteral("TC")), 1);
        QCOMPARE(m_mutations.count, 1);
        QVERIFY(snackText(&editor).startsWith(
            QStringLiteral("✅ Barème personnalisé enregistré pour Garçons (TC)")));

        editor.setGender(QStringLiteral("F"));
        // Back to three rows: the boys' tier just saved must not appear under the girls.
        QCOMPARE(editor.rows().size(), 3);
        AutoTiersDialog *autoDialog = editor.showAutoTiersDialog();
        QCOMPARE(autoDialog->field(0)->text(), QStringLiteral("5.0"));
        // A count past the bound makes no row and says why; the dialog stays for a new count.
        autoDialog->field(4)->setText(QStringLiteral("5000"));
        QTest::mouseClick(autoDialog->generateButton(), Qt::LeftButton);
        QCOMPARE(editor.rows().size(), 3);
        QVERIFY(autoDialog->isVisible());
        QCOMPARE(snackText(&editor),
                 QStringLiteral("⚠️ Le nombre de paliers doit être compris entre 2 et 50."));
        autoDialog->field(4)->setText(QStringLiteral("5"));
        QTest::mouseClick(autoDialog->generateButton(), Qt::LeftButton);
        QCOMPARE(editor.rows().size(), 5);
        // The first generated tier starts at the dialog's default minimum of 5.0, and generated
        // values are written with two decimals.
        QCOMPARE(editor.rows().first(), (TierTexts{"5.00", "9.00", "1.00"}));
        shot(&editor, QStringLiteral("scale-editor"));
        QVERIFY(saved(editor));
        QCOMPARE(scales(QStringLiteral("F"), QStringLiteral("TC")), 1);

        // Right after the girls' save the boys' scale is still found.
        editor.setGender(QStringLiteral("M"));
        // Only the filled row was stored; the two blank ones were dropped. The typed 30 and 5 come
        // back as 30.0 and 5.0 because they are formatted again from stored numbers.
        QCOMPARE(editor.rows().size(), 1);
        QCOMPARE(editor.rows().first(), (TierTexts{"30.0", QString(), "5.0"}));
        QVERIFY(editor.deleteButton()->isVisibleTo(&editor));
        editor.setGender(QStringLiteral("F"));
        QCOMPARE(editor.rows().size(), 5);

        // Deleting the girls' scale leaves the boys'.
        QFuture<void> deleted = editor.deleteScale();
        app::ConfirmDialog *confirm = nullptr;
        // The lambda assigns the pointer while it tests it, so confirm is set as soon as the wait
        // succeeds.
        QVERIFY(testkit::waitUntil([&] { return (confirm = editor.findChild<app::ConfirmDialog *>()); }));
        QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
        QVERIFY(await(deleted));
        QCOMPARE(scales(QStringLiteral("F"), QStringLiteral("TC")), 0);
        QCOMPARE(scales(QStringLiteral("M"), QStringLiteral("TC")), 1);
        // With no girls' scale left the editor shows its three starting rows again.
        QCOMPARE(editor.rows().size(), 3);
        QCOMPARE(snackText(&editor), QStringLiteral("🗑️ Barème supprimé."));
    }

    void refusedSaves_data()
    {
        // Each row gives a lower bound, the choice of store and the expected message. The first
        // two are stopped by validation; the third has a readable bound, so only the store can
        // refuse it.
        QTest::addColumn<QString>("min");
        QTest::addColumn<bool>("failingStore");
        QTest::addColumn<QString>("message");
        QTest::newRow("bound that cannot be read")
            << "douze" << false
            << QStringLiteral("⚠️ Palier 1 : la borne « douze » n'est pas un nombre.");
        QTest::newRow("nothing typed")
            << "" << false << QStringLiteral("⚠️ Veuillez saisir au moins un intervalle avec une note.");
        QTest::newRow("write that fails")
            << "12" << true << QStringLiteral("❌ Erreur lors de l'enregistrement");
    }
    // Nothing stored, no sync notified, a French message.
    void refusedSaves()
    {
        QFETCH(QString, min);
        QFETCH(bool, failingStore);
        QFETCH(QString, message);
        assessment::CycleEvaluationSettingsNotifier settings;
        FailingStore failing;
        // The two pointers have different types, so one is cast to the common base to give the
        // conditional expression a single type. Both objects are declared before the editor that
        // uses them.
        CustomScaleStore *store = failingStore ? static_cast<CustomScaleStore *>(&failing) : &settings;
        CustomScaleEditor editor(m_cycle, QStringLiteral("Lancer de javelot"), QStringLiteral("TC"), store,
                                 &m_mutations);
        editor.show();
        // An empty bound comes with an empty score, which leaves the whole row blank. Otherwise
        // the score is 3, so the bound or the store is the sole cause of the refusal.
        editor.setRow(0, {min, QString(), min.isEmpty() ? QString() : QStringLiteral("3")});
        QVERIFY(saved(editor));
        QCOMPARE(snackText(&editor), message);
        // The sync must hear only of changes that were really stored, even when the write itself
        // was attempted.
        QCOMPARE(m_mutations.count, 0);
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM custom_athletics_bareme")), 0);
        QCOMPARE(editor.rows().first().min, min); // the rows stay as typed
    }

    void scaleButton_data()
    {
        // Names the event and whether the button is expected. The relay and the hurdles are there
        // to show that being a running event is not enough to have an official scale.
        QTest::addColumn<QString>("sport");
        QTest::addColumn<bool>("button");
        QTest::newRow("long jump: official") << "Saut en longueur" << false;
        QTest::newRow("sprint: official") << "Course de vitesse" << false;
        QTest::newRow("relay speed: custom") << "Relais vitesse" << true;
        QTest::newRow("hurdles: custom") << "Course de haies" << true;
        QTest::newRow("javelin: custom") << "Lancer de javelot" << true;
    }
    // The scale button exactly when the event has no official scale; it opens the editor.
    void scaleButton()
    {
        QFETCH(QString, sport);
        QFETCH(bool, button);
        // Built in memory with just the fields set here; the sheet receives the cycle directly.
        data::Cycle cycle;
        cycle.id = m_cycle;
        cycle.sportName = sport;
        cycle.sportType = QStringLiteral("athletics");
        int opened = 0;
        // The callback only counts, so the test checks that the sheet asks for the editor without
        // building one.
        cycles::LevelConfigurationSheet sheet(
            cycle, QStringLiteral("TC"), data::GymExecutionMode::Analytic,
            {.showLegends = {}, .showEvaluationGrid = {}, .configureScale = [&opened] { ++opened; }});
        QPushButton *scale = nullptr;
        for (QPushButton *b : sheet.findChildren<QPushButton *>()) {
            // Compared by its beginning because the text goes on inside the parenthesis.
            if (b->text().startsWith(QStringLiteral("📏 Configurer le Barème Filles / Garçons (")))
                scale = b;
        }
        bool notice = false;
        for (QLabel *l : sheet.findChildren<QLabel *>())
            notice = notice || l->text().contains(QStringLiteral("Barème officiel EPS (OP Maroc) intégré"));
        QCOMPARE(scale != nullptr, button);
        // Button and official notice exclude each other: one of the two must be present for each
        // event, never both.
        QCOMPARE(notice, !button);
        // The pointer is null for events with an official scale, so the click is limited to the
        // other rows.
        if (scale) {
            QVERIFY(scale->isEnabled());
            scale->click();
            QCOMPARE(opened, 1);
        }
    }
};

// The .moc include must stay after the class, since the generated code refers to it.
ZOZ_TEST_CLASS(TestCustomScaleEditor)
#include "tst_CustomScaleEditor.moc"
