/*
 * Checks the figures a level's configuration sheet prints and the saving of its level legends. The
 * first tests call the functions that build rows, badge and grid figures on cycles made in memory,
 * and compare them with the domain maxima or with fixed values. The legend tests need a database,
 * so each makes its own fixture, loads the legends into the settings notifier and only then builds
 * the dialog on it. There is no shared state between tests, hence no init or cleanup.
 */
#include "CyclesFixture.h"
#include "FakeMutations.h"
#include "assessment/CycleEvaluationSettingsNotifier.h"
#include "cycles/EvaluationGridDialog.h"
#include "cycles/LevelConfigurationSheet.h"
#include "cycles/LevelLegendsDialog.h"
#include "domain/gymnastics/GymMaxima.h"
#include "domain/marks/MarkRules.h"
#include "data/repositories/CriteriaRepository.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zoz;
using namespace zoz::cycles;
using testkit::await;

namespace {

// Makes a cycle with just the fields set here. The id is a placeholder, since nothing with it is
// stored.
data::Cycle cycleOf(const QString &sport, const QString &type)
{
    data::Cycle c;
    c.id = 1;
    c.sportName = sport;
    c.sportType = type;
    return c;
}

// Takes the number in front of the first space: "6.00 pts" gives 6.0 and "1.50 pt" gives 1.5. The
// conversion expects a decimal point; text that is not a number gives 0 and so shows up as a wrong
// sum.
double valueOf(const QString &text)
{
    return text.section(u' ', 0, 0).toDouble();
}

} // namespace

class TestLevelConfiguration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The card's lines add up to the level's one motor maximum, whatever the sport.
    void maximaCard_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("type");
        // Six levels with three sports each make 18 rows, named after both so that a failure
        // points to its case.
        for (const char *level : {"1AC", "2AC", "3AC", "TC", "1BAC", "2BAC"}) {
            QTest::addRow("%s gymnastics", level) << level << "Gymnastique au sol"
                                                  << "individual";
            QTest::addRow("%s athletics", level) << level << "Course de haies"
                                                 << "individual";
            QTest::addRow("%s team", level) << level << "Handball"
                                            << "collective";
        }
    }
    void maximaCard()
    {
        QFETCH(QString, level);
        QFETCH(QString, sport);
        QFETCH(QString, type);
        const data::Cycle cycle = cycleOf(sport, type);
        const QList<MaximumRow> rows = levelMaximumRows(cycle, level, data::GymExecutionMode::Analytic);
        double sum = 0;
        for (int i = 0; i < rows.size(); ++i) {
            // The gymnastics card ends with a total line. Adding it to its own parts would double
            // the sum.
            if (rows.at(i).label != QStringLiteral("Note Motrice Totale Gymnique"))
                sum += valueOf(rows.at(i).value);
        }
        // The sum is compared with the domain rule instead of a number written here, so card and
        // marking rules cannot drift apart unnoticed.
        QCOMPARE(sum, marks::motorMaxForLevel(level));
        // Five rows mean the gymnastics card: four parts and the total. The other sports skip
        // these checks, whose fixed indexes would not suit them.
        if (rows.size() == 5) {
            QCOMPARE(valueOf(rows.at(0).value), gymnastics::gymDifficultyScoreMax(level));
            QCOMPARE(valueOf(rows.at(2).value), gymnastics::gymFlowScoreMax(level));
            QCOMPARE(valueOf(rows.at(3).value), gymnastics::gymExecutionScoreMax(level));
            QCOMPARE(valueOf(rows.at(4).value), marks::motorMaxForLevel(level));
            QVERIFY(levelMaximumBadge(cycle, level).endsWith(QStringLiteral(" / 20")));
        }
    }

    void gymnasticsRowsAt2AcAnd2Bac()
    {
        const data::Cycle cycle = cycleOf(QStringLiteral("Gymnastique au sol"), QStringLiteral("individual"));
        // In Global mode the execution line changes its label. The four values add up to 6 + 1.5 +
        // 3.5 + 2 = 13.
        const auto at2ac = levelMaximumRows(cycle, QStringLiteral("2AC"), data::GymExecutionMode::Global);
        QCOMPARE(at2ac.at(0).value, QStringLiteral("6.00 pts"));
        QCOMPARE(at2ac.at(1).value, QStringLiteral("1.50 pt"));
        QCOMPARE(at2ac.at(2).value, QStringLiteral("3.5 pts"));
        QCOMPARE(at2ac.at(3).label, QStringLiteral("Exécution (E) — Paliers Globaux"));
        QCOMPARE(at2ac.at(3).value, QStringLiteral("2.00 pts"));
        const auto at2bac = levelMaximumRows(cycle, QStringLiteral("2BAC"), data::GymExecutionMode::Analytic);
        QCOMPARE(at2bac.at(0).value, QStringLiteral("7.00 pts"));
        // The flow line stays in the card at 2BAC with zero points, so the indexes of the
        // following rows do not shift between levels.
        QCOMPARE(at2bac.at(2).value, QStringLiteral("0.0 pts"));
        QCOMPARE(at2bac.at(3).value, QStringLiteral("5.00 pts"));
        QCOMPARE(levelMaximumBadge(cycle, QStringLiteral("2BAC")), QStringLiteral("Note Motrice: 14.0 / 20"));
    }

    void gridFigures()
    {
        // The individual criteria give 4 + 2 = 6 and the collective one gives 7. The 9 points of
        // type "other" must appear in neither sum.
        const QList<QVariantMap> criteria{
            {{QStringLiteral("type"), QStringLiteral("individual")}, {QStringLiteral("max_points"), 4}},
            {{QStringLiteral("type"), QStringLiteral("individual")}, {QStringLiteral("max_points"), 2}},
            {{QStringLiteral("type"), QStringLiteral("collective")}, {QStringLiteral("max_points"), 7}},
            {{QStringLiteral("type"), QStringLiteral("other")}, {QStringLiteral("max_points"), 9}}};
        const auto team =
            evaluationGridFigures(cycleOf(QStringLiteral("Handball"), QStringLiteral("collective")),
                                  QStringLiteral("1BAC"), criteria);
        QCOMPARE(team.individualSum, 6.0);
        // For a team sport at 1BAC the maximum is split between the two kinds, 6 and 7.
        QCOMPARE(team.individualMax, 6.0);
        QCOMPARE(team.collectiveSum, 7.0);
        QCOMPARE(team.collectiveMax, 7.0);
        const auto athletics =
            evaluationGridFigures(cycleOf(QStringLiteral("Course de haies"), QStringLiteral("individual")),
                                  QStringLiteral("1AC"), criteria);
        // An individual sport puts the whole 8 points of 1AC on the individual side. The
        // collective maximum is 0 even though the list holds a collective criterion.
        QCOMPARE(athletics.individualMax, 8.0);
        QCOMPARE(athletics.collectiveMax, 0.0);
    }

    // Saving one legend keeps the others: the stored levels lie over the built-in set.
    void legendsRoundTrip()
    {
        CyclesFixture f;
        qint64 cycleId = 0;
        f.cycle(&cycleId, 1, 1);
        FakeMutations mutations;
        assessment::CycleEvaluationSettingsNotifier settings;
        // The dialog reads its legends from this notifier, so they are loaded before it is built.
        QVERIFY(await(settings.loadLevelLegends(cycleId, QStringLiteral("TC"))));
        // Nothing is stored yet, and the four legends come from the built-in set.
        QCOMPARE(settings.state().legends.size(), 4);
        LevelLegendsDialog dialog(&settings, cycleId, QStringLiteral("TC"), &mutations);
        QCOMPARE(dialog.shownLegend(1).first, QStringLiteral("Niveau 1 — Débutant"));

        // Both texts carry outer spaces, which must be gone in the legend shown afterwards.
        auto saved =
            dialog.saveLegend(2, QStringLiteral("  Niveau 2 — Solide "), QStringLiteral(" Passe juste. "));
        QVERIFY(await(saved));
        QVERIFY(saved.result());
        QCOMPARE(mutations.count, 1);
        QCOMPARE(dialog.shownLegend(2),
                 qMakePair(QStringLiteral("Niveau 2 — Solide"), QStringLiteral("Passe juste.")));
        // Legends are numbered from 1 but the default list is indexed from 0, so level 1 is read
        // at index 0.
        for (int n : {1, 3, 4})
            QCOMPARE(dialog.shownLegend(n).second,
                     data::defaultLevelLegends()[n - 1].value(QStringLiteral("description")).toString());
        QCOMPARE(dialog.shownLegend(1).first, QStringLiteral("Niveau 1 — Débutant"));
        // Saving the same legend twice has to replace the first text: the table still holds a
        // single row for the cycle.
        auto again = dialog.saveLegend(2, QStringLiteral("Niveau 2"), QStringLiteral("Autre"));
        QVERIFY(await(again));
        QCOMPARE(
            f.count(QStringLiteral("SELECT COUNT(*) FROM cycle_level_legend WHERE cycle_id = ?"), {cycleId}),
            1);
        // Another level still has the built-in set.
        QVERIFY(await(settings.loadLevelLegends(cycleId, QStringLiteral("2AC"))));
        QCOMPARE(settings.state().legends.size(), 4);
    }

    // The editor closes on a save that landed; a failed save keeps it open with the typed texts
    // and says so in red, and nothing is announced to the sync.
    void legendEditorClosesOnlyOnSuccess_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("saved") << false;
        QTest::newRow("write refused") << true;
    }
    void legendEditorClosesOnlyOnSuccess()
    {
        QFETCH(bool, fail);
        CyclesFixture f;
        qint64 cycleId = 0;
        f.cycle(&cycleId, 1, 1);
        // The trigger aborts each insert into the legend table while reads go on working, so the
        // editor opens normally and only its save fails.
        if (fail)
            f.db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON cycle_level_legend "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        FakeMutations mutations;
        assessment::CycleEvaluationSettingsNotifier settings;
        QVERIFY(await(settings.loadLevelLegends(cycleId, QStringLiteral("TC"))));
        LevelLegendsDialog legends(&settings, cycleId, QStringLiteral("TC"), &mutations);
        // The caller owns the editor returned. It is declared after the legends dialog and so is
        // destroyed before it.
        std::unique_ptr<QDialog> editor(legends.editDialog(3));
        editor->show();
        editor->findChild<QLineEdit *>(QStringLiteral("legendTitle"))
            ->setText(QStringLiteral("Niveau 3 — Bon"));
        // The button is found by its caption; the check after the loop stops the test before a
        // null pointer is clicked.
        QPushButton *save = nullptr;
        for (QPushButton *b : editor->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Enregistrer"))
                save = b;
        QVERIFY(save);
        save->click();
        // The error label exists from the start in both cases, so success or failure is read from
        // its visibility and not from its presence.
        auto *error = editor->findChild<QLabel *>(QStringLiteral("legendError"));
        QVERIFY(error);
        if (!fail) {
            // The result stays different from Accepted until the editor closes on a completed
            // save, which is why it is polled.
            QTRY_COMPARE(editor->result(), int(QDialog::Accepted));
            QCOMPARE(legends.shownLegend(3).first, QStringLiteral("Niveau 3 — Bon"));
            QCOMPARE(mutations.count, 1);
            return;
        }
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Erreur lors de l'enregistrement de la légende."));
        QVERIFY(editor->isVisible());
        // The button must be usable again after a failure, otherwise the teacher could not retry
        // with the texts still in the fields.
        QVERIFY(save->isEnabled());
        QCOMPARE(editor->findChild<QLineEdit *>(QStringLiteral("legendTitle"))->text(),
                 QStringLiteral("Niveau 3 — Bon"));
        QCOMPARE(mutations.count, 0);
    }
};

ZOZ_TEST_CLASS(TestLevelConfiguration)
#include "tst_LevelConfiguration.moc"
