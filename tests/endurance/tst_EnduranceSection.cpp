/*
 * Drives the endurance settings of a level through their three saves (regularity, stops,
 * alignment) against a real temporary database. Each test loads a notifier, edits the dialog
 * values it hands out, saves them, then compares the message, the notifier's state and the rows on
 * disk. Failures are forced with temporary SQL triggers, to prove that a save is all or nothing.
 * The last test adds stored runs and checks that a save scores those of its own level again.
 */
#include "EnduranceFixture.h"
#include "endurance/EnduranceSectionNotifier.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::endurance;
using testkit::await;

namespace {

// These points join R and S in the sum that a regularity or stops save compares with the level's
// official mark.
QVariantMap speedCriterion(double points)
{
    return {{QStringLiteral("label"), QStringLiteral("Vitesse")},
            {QStringLiteral("type"), QStringLiteral("individual")},
            {QStringLiteral("max_points"), points}};
}

// What a fresh read finds; defaults are stamped when read, so the stamp is left out.
CourseDureeConfig stored(qint64 cycle, const QString &level)
{
    // A second notifier has to load from the database, so the comparison cannot be met by what the
    // tested notifier merely holds in memory.
    EnduranceSectionNotifier reader(cycle, level, nullptr);
    await(reader.load());
    CourseDureeConfig config = reader.state().config;
    config.updatedAt.reset();
    return config;
}

// The counterpart of stored() for a configuration already in memory: both sides of a comparison
// must lack the stamp, or they would differ by time alone.
CourseDureeConfig unstamped(CourseDureeConfig config)
{
    config.updatedAt.reset();
    return config;
}

} // namespace

class TestEnduranceSection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each save of the section: what it says, what lands in both configuration rows, and that
    // a refusal or a failing write leaves them as they were.
    void saves_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("supplementary");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("r"); // stored afterwards; -1: no cycle row written
        QTest::addColumn<double>("s");
        // 3AC starts with R and S at 3.0 each, and one press of the minus button takes off 0.5.
        QTest::newRow("regularity") << "3AC" << 0.0 << "regularity" << false
                                    << "✅ Paramètres de régularité enregistrés." << 2.5 << 3.0;
        // R 3.0, S 3.0 and 1.0 supplementary make 7.0, over the 6.0 allowed.
        QTest::newRow("regularity over M") << "3AC" << 1.0 << "regularity" << false
                                           << "Impossible d'enregistrer : La somme (7.0 pts) dépasse la note "
                                              "motrice officielle de 6.0 pts pour 3AC."
                                           << -1.0 << -1.0;
        QTest::newRow("stops") << "3AC" << 0.0 << "stops" << false
                               << "✅ Paramètres du critère Continuité / Arrêts enregistrés." << 3.0 << 2.5;
        // R 3.0, the lowered S 2.5 and 1.5 supplementary make 7.0.
        QTest::newRow("stops over M") << "3AC" << 1.5 << "stops" << false
                                      << "Impossible d'enregistrer : La somme (7.0 pts) dépasse la note "
                                         "motrice officielle de 6.0 pts pour 3AC."
                                      << -1.0 << -1.0;
        // Alignment sets R and S to 4.0 each from the level's official marks and succeeds although
        // a supplementary criterion is present.
        QTest::newRow("alignment, supplementary ignored")
            << "1AC" << 1.0 << "align" << false << "✅ Notes alignées sur 1AC (4.0 pts / 4.0 pts)" << 4.0
            << 4.0;
        QTest::newRow("regularity, write fails")
            << "3AC" << 0.0 << "regularity" << true << "❌ Erreur lors de l'enregistrement" << -1.0 << -1.0;
        QTest::newRow("alignment, write fails")
            << "1AC" << 0.0 << "align" << true << "❌ Erreur lors de l'enregistrement" << -1.0 << -1.0;
    }
    // Every row gets its own fixture, so row counts and notifications start from zero.
    void saves()
    {
        QFETCH(QString, level);
        QFETCH(double, supplementary);
        QFETCH(QString, action);
        QFETCH(bool, failing);
        QFETCH(QString, message);
        QFETCH(double, r);
        QFETCH(double, s);
        EnduranceFixture f;
        CountingMutations mutations;
        EnduranceSectionNotifier n(f.cycle, level, &mutations);
        QVERIFY(await(n.load()));
        // Taken as a copy, because a save may change the notifier's state; the refused and failing
        // rows compare with it at the end.
        const CourseDureeConfig before = n.state().config;
        if (supplementary > 0)
            n.setCriteria({speedCriterion(supplementary)});
        // A temporary trigger exists only for the SQLite connection that created it, so it stops
        // the save only if that runs on this same connection.
        if (failing)
            f.db().execute(
                QStringLiteral("CREATE TEMP TRIGGER refuse_config BEFORE INSERT ON "
                               "course_duree_cycle_config BEGIN SELECT RAISE(ABORT, 'refused'); END"));

        QFuture<EnduranceSaveOutcome> saving;
        // The dialog values come from the loaded notifier, so each save changes one setting and
        // sends the others back as they were.
        if (action == QLatin1String("regularity")) {
            RegularityDialogValues values = n.regularityValues();
            values.decreaseRegularity();
            if (supplementary > 0)
                values.regularity = 3; // back to the stored R: the sum is over M all the same
            saving = n.saveRegularitySettings(values);
        } else if (action == QLatin1String("stops")) {
            StopsDialogValues values = n.stopsValues();
            values.decreaseStops();
            // Sets S outright, which fixes the sum at 3.0 + 2.5 + 1.5 = 7.0.
            if (supplementary > 0)
                values.stops = 2.5;
            saving = n.saveStopsCriterion(values);
        } else {
            saving = n.alignEnduranceMaxima();
        }
        // The save is asynchronous: its outcome, the trigger's removal and the row checks all have
        // to wait for its end.
        QVERIFY(await(saving));
        if (failing)
            f.db().execute(QStringLiteral("DROP TRIGGER refuse_config"));
        const EnduranceSaveOutcome outcome = saving.result();
        QCOMPARE(outcome.message, message);
        // The sign of r carries the verdict: -1 stands for a refused or failed save, which must
        // report saved as false and send no notification, while a successful one sends exactly
        // one.
        QCOMPARE(outcome.saved, r >= 0);
        QCOMPARE(mutations.count, r >= 0 ? 1 : 0);
        QVERIFY(!n.state().isSaving);
        const qint64 cycleRows =
            f.count(QStringLiteral("SELECT COUNT(*) FROM course_duree_cycle_config WHERE "
                                   "cycle_id = ?"),
                    {f.cycle});
        // Nothing may have moved: no cycle row, the notifier's state as loaded, and a fresh read
        // equal to the old settings.
        if (r < 0) {
            QCOMPARE(cycleRows, 0);
            QCOMPARE(n.state().config, before);
            QCOMPARE(stored(f.cycle, level), unstamped(before));
            return;
        }
        QCOMPARE(cycleRows, 1);
        // Reads the cycle row by SQL, as the notifier's own reading might hide a value missing
        // from one of the two rows.
        QCOMPARE(
            f.scalar(QStringLiteral(
                         "SELECT max_regularity_score FROM course_duree_cycle_config WHERE cycle_id = ?"),
                     {f.cycle})
                .toDouble(),
            r);
        QCOMPARE(f.scalar(QStringLiteral(
                              "SELECT max_stops_score FROM course_duree_cycle_config WHERE cycle_id = ?"),
                          {f.cycle})
                     .toDouble(),
                 s);
        const CourseDureeConfig level_ = stored(f.cycle, level);
        QCOMPARE(level_.maxRegularityScore, r);
        QCOMPARE(level_.maxStopsScore, s);
        QCOMPARE(n.state().config.maxRegularityScore, r);
        QCOMPARE(n.state().config.maxStopsScore, s);
        // Alignment must also rescale the bands: the best is worth the new R of 4.0 and the lower
        // ones follow in proportion, rounded to two decimals. The penalty per stop is not
        // rescaled.
        if (action == QLatin1String("align")) {
            QList<double> scores;
            for (const RegularityBand &b : level_.thresholdsGirls)
                scores.append(b.score);
            QCOMPARE(scores, (QList<double>{4.0, 3.14, 2.29, 1.14}));
            QCOMPARE(level_.stopPenaltyPerStop, before.stopPenaltyPerStop);
        }
    }

    // Band and profile points left above a lowered R come back within it; the older
    // "acceleration" key is kept beside "negative_split".
    void regularityRoundTrip()
    {
        EnduranceFixture f;
        EnduranceSectionNotifier n(f.cycle, QStringLiteral("2BAC"), nullptr);
        QVERIFY(await(n.load()));
        RegularityDialogValues values = n.regularityValues();
        // 1.75 lies below the lowered R, so it must come back unchanged and not be merged into
        // "negative_split".
        values.profileScores.insert(QStringLiteral("acceleration"), 1.75);
        values.method = QStringLiteral("auto_profiles");
        // The girls' bands are the ones expected to grow, to five, and to come back sorted by
        // their allowed difference.
        values.addBand(1);
        values.decreaseRegularity(); // R 3.5: the 4-point bands go down to it
        // false selects the boys, and 6.5 is rounded up to the 7 laps checked below.
        values.setLaps(false, 6.5);
        QVERIFY(await(n.saveRegularitySettings(values)));
        const CourseDureeConfig back = stored(f.cycle, QStringLiteral("2BAC"));
        QCOMPARE(back.maxRegularityScore, 3.5);
        QCOMPARE(back.regularityMethod, QStringLiteral("auto_profiles"));
        QCOMPARE(back.lapsBoys, 7);
        QCOMPARE(back.thresholdsBoys.first().score, 3.5);
        QCOMPARE(back.thresholdsGirls.size(), 5);
        QCOMPARE(back.thresholdsGirls.at(1).maxDiffSec, 10.0); // sorted
        // Lowering R caps points and does not rescale them: "metronome" drops to 3.5, while
        // "negative_split" keeps its 2.0, already within the limit.
        QCOMPARE(back.profileScores.value(QStringLiteral("metronome")), 3.5);
        QCOMPARE(back.profileScores.value(QStringLiteral("acceleration")), 1.75);
        QCOMPARE(back.profileScores.value(QStringLiteral("negative_split")), 2.0);
    }

    // A save of the level's settings scores the stored runs of its classes again in the same
    // transaction (their regularity points and their marks, summative and diagnostic); another
    // level's runs stay as stored, and a failing mark write keeps the settings and runs as they were.
    void rescoresStoredRuns_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("stops");
        QTest::addColumn<bool>("failing");
        // The integer is the number of stops stored with each run, so the stop penalty is tried
        // with none, one and two.
        QTest::newRow("regularity lowered") << "regularity" << 0 << false;
        QTest::newRow("stops lowered, one stop") << "stops" << 1 << false;
        QTest::newRow("alignment") << "align" << 2 << false;
        QTest::newRow("mark write fails") << "regularity" << 0 << true;
    }
    void rescoresStoredRuns()
    {
        QFETCH(QString, action);
        QFETCH(int, stops);
        QFETCH(bool, failing);
        EnduranceFixture f;
        // Five laps of 80 s make the 400 s total. The score of 99 is beyond anything the settings
        // can give, so a run that was not scored again stands out.
        const auto run = [&](qint64 student, const QString &type) {
            f.insert(QStringLiteral("course_duree_eval"),
                     {{QStringLiteral("cycle_id"), f.cycle},
                      {QStringLiteral("student_id"), student},
                      {QStringLiteral("eval_type"), type},
                      {QStringLiteral("total_time_seconds"), 400.0},
                      {QStringLiteral("lap_times_json"), QStringLiteral("[80, 80, 80, 80, 80]")},
                      {QStringLiteral("regularity_score"), 99.0}, // scored with older settings
                      {QStringLiteral("stops_count"), stops},
                      {QStringLiteral("status"), QStringLiteral("completed")}});
        };
        run(f.boy, QStringLiteral("bilan"));
        run(f.boy, QStringLiteral("diagnostic"));
        run(f.girl, QStringLiteral("bilan")); // 2BAC
        EnduranceSectionNotifier n(f.cycle, QStringLiteral("TC"), nullptr);
        QVERIFY(await(n.load()));
        // Only the diagnostic mark is refused. The settings and the regularity points of both runs
        // must then be undone too, which proves they share its transaction.
        if (failing)
            f.db().execute(
                QStringLiteral("CREATE TEMP TRIGGER refuse_mark BEFORE INSERT ON "
                               "athletics_diagnostic_eval BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QFuture<EnduranceSaveOutcome> saving;
        if (action == QLatin1String("regularity")) {
            RegularityDialogValues values = n.regularityValues();
            values.decreaseRegularity();
            saving = n.saveRegularitySettings(values);
        } else if (action == QLatin1String("stops")) {
            StopsDialogValues values = n.stopsValues();
            values.decreaseStops();
            saving = n.saveStopsCriterion(values);
        } else {
            saving = n.alignEnduranceMaxima();
        }
        QVERIFY(await(saving));
        if (failing)
            f.db().execute(QStringLiteral("DROP TRIGGER refuse_mark"));
        QCOMPARE(saving.result().saved, !failing);
        const auto regularity = [&](qint64 student, const QString &type) {
            return f
                .scalar(QStringLiteral("SELECT regularity_score FROM course_duree_eval WHERE student_id = ? "
                                       "AND eval_type = ?"),
                        {student, type})
                .toDouble();
        };
        // Returns the raw QVariant, so that a missing mark can be told from a mark of 0.
        const auto collective = [&](const QString &table, qint64 student) {
            return f.scalar(QStringLiteral("SELECT collective_score FROM ") + table +
                                QStringLiteral(" WHERE cycle_id = ? AND student_id = ?"),
                            {f.cycle, student});
        };
        // Holds for success and failure alike: the girl shares the cycle but her class is 2BAC, so
        // a save for TC must neither rescore her run nor give her a mark.
        QCOMPARE(regularity(f.girl, QStringLiteral("bilan")), 99.0);
        QVERIFY(collective(QStringLiteral("athletics_eval"), f.girl).isNull());
        if (failing) {
            // Counts the whole table, so a settings row left under any cycle would show up.
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM course_duree_cycle_config")), 0);
            QCOMPARE(regularity(f.boy, QStringLiteral("bilan")), 99.0);
            QVERIFY(collective(QStringLiteral("athletics_eval"), f.boy).isNull());
            return;
        }
        // Even laps: the best band, worth R.
        const CourseDureeConfig &config = n.state().config;
        const double r = config.maxRegularityScore;
        // The mark is R plus what the stops leave of S, never below zero: with S 3, a penalty of 2
        // and two stops, 3 - 4 = -1 would count as 0.
        const double motor = r + std::max(0.0, config.maxStopsScore - stops * config.stopPenaltyPerStop);
        // Both runs have the same laps and stops, so they earn the same points; the type only
        // decides which table takes the mark, athletics_eval for "bilan" and the diagnostic one
        // otherwise.
        for (const QString &type : {QStringLiteral("bilan"), QStringLiteral("diagnostic")})
            QCOMPARE(regularity(f.boy, type), r);
        QCOMPARE(collective(QStringLiteral("athletics_eval"), f.boy).toDouble(), motor);
        QCOMPARE(collective(QStringLiteral("athletics_diagnostic_eval"), f.boy).toDouble(), motor);
    }
};

ZOZ_TEST_CLASS(TestEnduranceSection)
#include "tst_EnduranceSection.moc"
