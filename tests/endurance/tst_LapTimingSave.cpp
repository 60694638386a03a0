/*
 * Drives LapTimingNotifier with no window and checks what it leaves in the fixture's database. A
 * test prepares the tables, builds a notifier on a request from EnduranceFixture, waits for the
 * load, enters times or stops through setters and, where it saves, reads the rows back with plain
 * SQL. Two results hang together in a save: the run in course_duree_eval and the athletics mark in
 * the table that goes with the evaluation type. Configuration and stored runs must be written
 * before the notifier loads, since the load decides how many fields there are and what they hold.
 * The fixture is local to each test function, so data rows do not see one another's records.
 */
#include "EnduranceFixture.h"
#include "data/repositories/CourseDureeRepository.h"
#include "domain/athletics/OfficialAthleticsScale.h"
#include "domain/marks/MarkRules.h"
#include "endurance/LapTimingNotifier.h"
#include "platform/PhotoStore.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include <algorithm>

using namespace zoz;
using namespace zoz::endurance;
using testkit::await;

namespace {

// Waits for the asynchronous load and requires it to end with neither the loading flag nor an
// error set. Setters and saves in the tests come after this call, because they work on the state
// the load fills in. By default a failed QVERIFY returns from this helper alone, not from the test
// that called it.
void loadOrFail(LapTimingNotifier &n)
{
    QVERIFY(await(n.load()));
    QVERIFY(!n.state().isLoading);
    QVERIFY(!n.state().loadError);
}

// Fills the fields from index 0 upwards with cumulative passage times. A list shorter than the
// sheet leaves the remaining fields as the load set them, and an empty string inside the list
// enters a blank at that position.
void type(LapTimingNotifier &n, const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i)
        n.setLapText(i, texts[i]);
}

// Turns the asynchronous save into a plain value. A wait that runs out is reported as an unsaved
// outcome with the message "timeout", so that result() is not called on an unfinished future,
// where it would block the test.
LapTimingNotifier::SaveOutcome save(LapTimingNotifier &n)
{
    QFuture<LapTimingNotifier::SaveOutcome> f = n.saveRun();
    if (!await(f))
        return {false, QStringLiteral("timeout")};
    return f.result();
}

using Row = QVariantMap;

} // namespace

// Data-driven slots come in pairs: the one ending in _data declares columns and rows, and its
// partner runs once per row. QFETCH finds a column by the variable's name and needs the exact type
// given to addColumn, so the two must be changed together.
class TestLapTimingSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each accepted save as the rows it leaves: the run in seconds, the athletics mark in m.ss on
    // the class's own level, the cycle's own reference row.
    void savesBothRows_data()
    {
        QTest::addColumn<bool>("girl");
        QTest::addColumn<QString>("evalType");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("endOfRun"); // 0 none, 1 DNF, 2 DNF then DQ
        // The expected status is the text stored in the row. An accepted save without an
        // end-of-run flag gives "completed".
        QTest::addColumn<QString>("status");
        // An invalid QVariant stands for a run without a total, which is not the same as a total
        // of zero.
        QTest::addColumn<QVariant>("total");
        // Expected lap durations, the differences between successive passages. For the first row
        // the passages are 65, 132, 200, 268 and 335 s, giving 65, 67, 68, 68 and 67.
        QTest::addColumn<QList<double>>("laps");
        // Minutes and seconds written as a decimal number: 335 s is 5 min 35 s, hence 5.35, and
        // 185 s is 3.05. A value of 0.0 means that no athletics row is expected.
        QTest::addColumn<double>("performance");
        // Compared with the run's regularity score, and used again below as one part of the mark's
        // collective score.
        QTest::addColumn<double>("collective");

        // Gaps 2+1+0+1: the first band, worth R = 3 at the TC level.
        QTest::newRow("boy, complete")
            << false << "bilan" << QStringList{"1.05", "2:12", "3,20", "4:28", "5:35"} << 0 << "completed"
            << QVariant(335.0) << QList<double>{65, 67, 68, 68, 67} << 5.35 << 3.0;
        // A 2BAC girl on the TC class's cycle: R = 4 and the 600 m list of 2BAC.
        QTest::newRow("girl, diagnostic, 2BAC")
            << true << "diagnostic" << QStringList{"1:02", "2:05", "3:05"} << 0 << "completed"
            << QVariant(185.0) << QList<double>{62, 63, 60} << 3.05 << 4.0;
        // One time is below the three a normal save asks for, yet an abandoned run is accepted
        // with it. The total of 65 s is kept on the run while the performance stays at zero.
        QTest::newRow("DNF with one time") << true << "bilan" << QStringList{"1:05"} << 1 << "dnf"
                                           << QVariant(65.0) << QList<double>{65} << 0.0 << 0.0;
        // Goes through both flags in turn, so the saved status must be that of the last one set.
        // With no time at all the total has to be absent and the lap list empty.
        QTest::newRow("DNF then DQ, no time")
            << false << "bilan" << QStringList{} << 2 << "dq" << QVariant() << QList<double>{} << 0.0 << 0.0;
    }
    void savesBothRows()
    {
        QFETCH(bool, girl);
        QFETCH(QString, evalType);
        QFETCH(QStringList, texts);
        QFETCH(int, endOfRun);
        QFETCH(QString, status);
        QFETCH(QVariant, total);
        QFETCH(QList<double>, laps);
        QFETCH(double, performance);
        QFETCH(double, collective);

        // Holds the database, the cycle and the two students used below, and is built before
        // anything that reads them.
        EnduranceFixture f;
        // Another cycle's reference row must not be borrowed.
        const qint64 other =
            f.insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), f.year},
                                               {QStringLiteral("cycle_number"), 5},
                                               {QStringLiteral("semester"), 2},
                                               {QStringLiteral("sport_name"), QStringLiteral("Vitesse")}});
        // A tempting wrong match: it has the boy's level and measures time, but belongs to the
        // other cycle. Its id is kept so that the saved mark can be shown not to refer to it.
        const qint64 foreign = f.insert(QStringLiteral("athletics_bareme"),
                                        {{QStringLiteral("cycle_id"), other},
                                         {QStringLiteral("event_name"), QStringLiteral("Vitesse")},
                                         {QStringLiteral("level"), QStringLiteral("TC")},
                                         {QStringLiteral("measure_type"), QStringLiteral("time")},
                                         {QStringLiteral("max_score"), 10.0}});
        // Counts the change notices given by the notifier. An accepted save writes up to two rows
        // but must announce itself once.
        CountingMutations mutations;
        LapTimingNotifier n(f.request(girl, evalType), {&mutations});
        loadOrFail(n);
        type(n, texts);
        // These are two separate tests on purpose: a value of 2 sets DNF first and then DQ, which
        // exercises the switch from one to the other.
        if (endOfRun >= 1)
            n.setDnf(true);
        if (endOfRun == 2)
            n.setDq(true);
        // The two flags exclude each other, so the later setDq must have cleared the earlier DNF.
        QCOMPARE(n.state().dnf && n.state().dq, false);
        const LapTimingNotifier::SaveOutcome outcome = save(n);
        QVERIFY2(outcome.saved, qPrintable(outcome.message));
        QCOMPARE(mutations.count, 1);

        const qint64 studentId = girl ? f.girl : f.boy;
        const data::Rows runs = f.db().query(QStringLiteral("SELECT * FROM course_duree_eval"));
        QCOMPARE(runs.size(), 1);
        const CourseDureeEval run = CourseDureeEval::fromMap(runs.first());
        QCOMPARE(run.studentId, studentId);
        QCOMPARE(run.evalType, evalType);
        QCOMPARE(run.status, status);
        // Presence is compared first, because the optional may be dereferenced only when a total
        // is expected.
        QCOMPARE(run.totalTimeSeconds.has_value(), total.isValid());
        if (total.isValid())
            QCOMPARE(*run.totalTimeSeconds, total.toDouble());
        QCOMPARE(run.lapTimes, laps);
        QCOMPARE(run.regularityScore, collective);

        // The evaluation type picks the table for the mark. The other one is counted as well,
        // since a mark written to both would otherwise go unnoticed.
        const QString table = evalType == u"diagnostic" ? QStringLiteral("athletics_diagnostic_eval")
                                                        : QStringLiteral("athletics_eval");
        const QString otherTable = evalType == u"diagnostic" ? QStringLiteral("athletics_eval")
                                                             : QStringLiteral("athletics_diagnostic_eval");
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ") + otherTable), 0);
        const data::Rows marks = f.db().query(QStringLiteral("SELECT * FROM ") + table);
        // A run that does not count leaves no mark, as a summative save without a performance.
        QCOMPARE(marks.size(), performance > 0 ? 1 : 0);
        // The two DNF/DQ rows end here, as there is no mark to read. Everything below can rely on
        // a row being present and a performance above zero.
        if (marks.isEmpty())
            return;
        const Row mark = marks.first();
        QCOMPARE(mark.value(QStringLiteral("student_id")).toLongLong(), studentId);
        QCOMPARE(mark.value(QStringLiteral("performance_value")).toDouble(), performance);
        // The level follows the student and not the cycle's class: the girl is marked as 2BAC on a
        // cycle whose class is TC.
        const QString level = girl ? QStringLiteral("2BAC") : QStringLiteral("TC");
        // The expected points come from the official scale for the same event, sex and level,
        // given the performance in its m.ss form (5.35, not 335).
        const double points = performance > 0
                                  ? athletics::OfficialAthleticsScale::scoreFor(
                                        girl ? QStringLiteral("600m") : QStringLiteral("1000m"),
                                        girl ? QStringLiteral("F") : QStringLiteral("M"), level, performance)
                                  : 0.0;
        if (girl && performance > 0) // the level matters: the cycle's class would have said TC
            QVERIFY(points != athletics::OfficialAthleticsScale::scoreFor(QStringLiteral("600m"),
                                                                          QStringLiteral("F"),
                                                                          QStringLiteral("TC"), performance));
        QCOMPARE(mark.value(QStringLiteral("individual_score")).toDouble(), points);
        // The motor part as the summative grid counts it: R plus the stops criterion (no stop).
        const double motor = collective + CourseDureeConfig::defaultsForLevel(f.cycle, level).maxStopsScore;
        QCOMPARE(mark.value(QStringLiteral("collective_score")).toDouble(), motor);
        // The total is the individual points plus the motor part, held between zero and the
        // level's maximum. The test applies the same bounds, so a sum above the maximum is
        // expected to be cut to it.
        QCOMPARE(mark.value(QStringLiteral("total_score")).toDouble(),
                 std::clamp(points + motor, 0.0, marks::motorMaxForLevel(level)));
        // Being different from the foreign row is not enough, so the reference row is also looked
        // up by its id and must belong to the fixture's cycle.
        const qint64 scale = mark.value(QStringLiteral("bareme_id")).toLongLong();
        QVERIFY(scale != foreign);
        QCOMPARE(f.scalar(QStringLiteral("SELECT cycle_id FROM athletics_bareme WHERE id = ?"), {scale})
                     .toLongLong(),
                 f.cycle);
    }

    // Refused entries and a failing second write leave both tables as they were.
    void writesNothingWhenRefusedOrFailing_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("dnf");
        // When true, the database itself refuses the mark, so the failure comes after the entries
        // have been accepted.
        QTest::addColumn<bool>("athleticsFails");
        QTest::addColumn<QString>("message");
        // Two passages give durations of 65 and 67 s and so a single gap, where two gaps are the
        // minimum. The message also carries the number of times typed.
        QTest::newRow("two fields")
            << QStringList{"1:05", "2:12"} << false << false
            << "⚠️ Moins de 3 temps de passage (2 saisis) : au moins 3 temps (2 écarts) "
               "sont requis.";
        // A field's position says which lap it times. With the second one blank, 3:20 cannot be
        // split into durations, so the entry is refused although two times are readable.
        QTest::newRow("blank between two")
            << QStringList{"1:05", "", "3:20"} << false << false
            << "⚠️ Saisie incomplète : veuillez renseigner les tours dans l'ordre "
               "sans sauter de tour.";
        // DNF lifts the minimum number of times, as savesBothRows shows, but not the rule that
        // fields are filled in order.
        QTest::newRow("blank between two, even with DNF")
            << QStringList{"1:05", "", "3:20"} << true << false
            << "⚠️ Saisie incomplète : veuillez renseigner les tours dans l'ordre sans sauter de tour.";
        // An empty sheet has its own message, different from the one for too few times.
        QTest::newRow("nothing typed")
            << QStringList{} << false << false
            << "⚠️ Veuillez saisir au moins 3 temps de passage valides et strictement "
               "croissants (format m:ss).";
        // The three times are valid, so this refusal can come only from the trigger set up in the
        // test.
        QTest::newRow("athletics write fails")
            << QStringList{"1:05", "2:12", "3:20"} << false << true << "❌ Erreur lors de l'enregistrement";
    }
    void writesNothingWhenRefusedOrFailing()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, dnf);
        QFETCH(bool, athleticsFails);
        QFETCH(QString, message);
        EnduranceFixture f;
        // Aborts the insert of the mark while leaving the run's table alone. If the two writes did
        // not stand or fall together, the run would remain in course_duree_eval and its count
        // below would be 1.
        if (athleticsFails)
            f.db().execute(QStringLiteral("CREATE TEMP TRIGGER refuse_mark BEFORE INSERT ON athletics_eval "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        CountingMutations mutations;
        LapTimingNotifier n(f.request(false), {&mutations});
        loadOrFail(n);
        type(n, texts);
        n.setDnf(dnf);
        const LapTimingNotifier::SaveOutcome outcome = save(n);
        // Removed before the checks, because a failing check returns from the function at once and
        // would skip any cleanup placed after it.
        if (athleticsFails)
            f.db().execute(QStringLiteral("DROP TRIGGER refuse_mark"));
        QVERIFY(!outcome.saved);
        QCOMPARE(outcome.message, message);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM course_duree_eval")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM athletics_eval")), 0);
        // A refused or failed save must not announce a change, since nothing in the tables has
        // moved.
        QCOMPARE(mutations.count, 0);
        // The state has a text for each field on the sheet, so only the part that was typed is
        // compared. In the "nothing typed" row both sides are empty.
        QCOMPARE(n.state().texts.mid(0, texts.size()), texts); // the entries stay for a second try
        QVERIFY(!n.state().isSaving);
    }

    // A stored run comes back into the fields whichever form its laps were kept in.
    void loadsStoredRuns_data()
    {
        QTest::addColumn<QString>("laps");
        QTest::addColumn<double>("total");
        QTest::addColumn<qint64>("lapsBoys"); // the configuration's; -1 keeps the defaults
        QTest::addColumn<QStringList>("texts");
        // The durations add up to 80 + 82 + 79 = 241, which equals the total. The fields show the
        // running sums 80, 162 and 241 s, and the two laps not run stay blank.
        QTest::newRow("durations") << "[80, 82, 79]" << 241.0 << qint64(-1)
                                   << QStringList{"01:20", "02:42", "04:01", "", ""};
        // Here the last value equals the total, whereas the sum would be 483. The values are
        // therefore passages already, and the fields must match those of the row above.
        QTest::newRow("cumulative") << "[80, 162, 241]" << 241.0 << qint64(-1)
                                    << QStringList{"01:20", "02:42", "04:01", "", ""};
        // The default sheet for this boy has five fields. It grows to six, because a stored
        // passage must not be dropped for lack of a field.
        QTest::newRow("more laps than the configuration: all of them")
            << "[60, 60, 60, 60, 60, 60]" << 360.0 << qint64(-1)
            << QStringList{"01:00", "02:00", "03:00", "04:00", "05:00", "06:00"};
        // Zero is a configured value, unlike -1, and gives the sheet no field of its own; the six
        // stored laps then decide the number.
        QTest::newRow("no laps configured: the stored count")
            << "[60, 60, 60, 60, 60, 60]" << 360.0 << qint64(0)
            << QStringList{"01:00", "02:00", "03:00", "04:00", "05:00", "06:00"};
        // The running sums are 62.5, 122.5 and 182.5 s, and each is shown at the next whole
        // second: 63, 123 and 183 s.
        QTest::newRow("a half second rounds up")
            << "[62.5, 60, 60]" << 182.5 << qint64(-1) << QStringList{"01:03", "02:03", "03:03", "", ""};
    }
    void loadsStoredRuns()
    {
        QFETCH(QString, laps);
        QFETCH(double, total);
        QFETCH(qint64, lapsBoys);
        QFETCH(QStringList, texts);
        EnduranceFixture f;
        if (lapsBoys >= 0) {
            CourseDureeConfig config = CourseDureeConfig::defaultsForLevel(f.cycle, QStringLiteral("TC"));
            config.lapsBoys = lapsBoys;
            // The configuration is captured by value, so the job has its own copy. Waiting for it
            // to finish makes sure the lap count is stored before the notifier loads.
            data::RepositoryHub::instance()
                .run([config](data::RepositoryHub &hub) {
                    hub.courseDureeRepository()->saveCourseDureeConfig(config, QStringLiteral("TC"));
                })
                .waitForFinished();
        }
        // The last argument is the number of stops, read back below together with the DNF status.
        f.storedRun(f.boy, laps, total, QStringLiteral("dnf"), 2);
        LapTimingNotifier n(f.request(false));
        loadOrFail(n);
        QCOMPARE(n.state().texts, texts);
        // The lap count in the state must agree with the number of fields, also where the stored
        // run has enlarged the sheet.
        QCOMPARE(n.state().lapCount, int(texts.size()));
        QCOMPARE(n.state().stops, qint64(2));
        QVERIFY(n.state().dnf);
        QVERIFY(!n.state().dq);
    }

    // A run timed before the lap count changed shows all its passages, says so, and a save that
    // only changes the stops keeps them; stored passages the sheet cannot read are said and never
    // replaced by nothing.
    void storedPassagesKept_data()
    {
        QTest::addColumn<QString>("laps");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("lapsBoys");
        // Expected number of fields, the larger of the stored and the configured lap counts in
        // these rows.
        QTest::addColumn<int>("fields");
        // Expected notice on the loaded sheet; an empty string means that the state holds none.
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("refusal"); // empty: the save goes through
        // One passage more than configured: all five are shown and the note gives both numbers.
        // The durations add up to the total of 400 s.
        QTest::newRow("5 stored, 4 configured")
            << "[80, 81, 82, 81, 76]" << 400.0 << "completed" << qint64(4) << 5
            << "Cette course compte 5 passages ; la configuration en prévoit 4."
            << "";
        QTest::newRow("20 stored, 5 configured")
            << "[60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60]" << 1200.0
            << "completed" << qint64(5) << 20
            << "Cette course compte 20 passages ; la configuration en prévoit 5."
            << "";
        // An abandoned run is naturally shorter than the configuration, so the sheet keeps its
        // five fields and no note appears.
        QTest::newRow("3 stored of 5 for an abandon")
            << "[80, 81, 82]" << 243.0 << "dnf" << qint64(5) << 5 << ""
            << "";
        // One element is text where a number is expected, so the passages as a whole are treated
        // as unreadable. The status is DNF, which can be saved without times, so the refusal is
        // due to the unreadable passages and not to their number.
        QTest::newRow("unreadable passages")
            << "[80, \"x\", 82]" << 400.0 << "dnf" << qint64(5) << 5
            << "⚠️ Les temps de passage enregistrés pour cette course ne "
               "sont pas lisibles : ils restent tels "
               "quels tant que vous n'en saisissez pas de nouveaux."
            << "⚠️ Les temps de passage enregistrés ne sont pas lisibles "
               ": saisissez les temps de la course "
               "avant d'enregistrer.";
    }
    void storedPassagesKept()
    {
        QFETCH(QString, laps);
        QFETCH(double, total);
        QFETCH(QString, status);
        QFETCH(qint64, lapsBoys);
        QFETCH(int, fields);
        QFETCH(QString, note);
        QFETCH(QString, refusal);
        EnduranceFixture f;
        CourseDureeConfig config = CourseDureeConfig::defaultsForLevel(f.cycle, QStringLiteral("TC"));
        config.lapsBoys = lapsBoys;
        data::RepositoryHub::instance()
            .run([config](data::RepositoryHub &hub) {
                hub.courseDureeRepository()->saveCourseDureeConfig(config, QStringLiteral("TC"));
            })
            .waitForFinished();
        f.storedRun(f.boy, laps, total, status);
        // Taken before the notifier exists, as the reference for what the save may change.
        const QVariantMap before = f.db().query(QStringLiteral("SELECT * FROM course_duree_eval")).first();
        LapTimingNotifier n(f.request(false));
        loadOrFail(n);
        QCOMPARE(n.state().texts.size(), fields);
        QCOMPARE(n.state().storedNote.value_or(QString()), note);
        // The only change made by the test. The passages are not typed again, so whatever the save
        // writes for them comes from the load.
        n.setStops(1);
        const LapTimingNotifier::SaveOutcome outcome = save(n);
        QCOMPARE(outcome.saved, refusal.isEmpty());
        const QVariantMap after = f.db().query(QStringLiteral("SELECT * FROM course_duree_eval")).first();
        // On a refusal the whole row must be identical, its update time included, which shows that
        // it was not rewritten with the same values.
        if (!refusal.isEmpty()) {
            QCOMPARE(outcome.message, refusal);
            QCOMPARE(after, before);
            return;
        }
        const CourseDureeEval run = CourseDureeEval::fromMap(after);
        // Both sides go through fromMap, so the laps are compared as numbers and not by the way
        // their list is written.
        QCOMPARE(run.lapTimes, CourseDureeEval::fromMap(before).lapTimes);
        QCOMPARE(run.totalTimeSeconds, std::optional(total));
        QCOMPARE(run.stopsCount, qint64(1));
    }

    // Save, reopen, save: the same texts and values, one row that keeps its id, wave and date.
    void saveReopenSave()
    {
        // The stored run provides the id, wave and creation time that both saves must carry over.
        // The typed times replace its three laps with five.
        EnduranceFixture f;
        f.storedRun(f.boy, QStringLiteral("[65, 67, 68]"), 200, QStringLiteral("completed"));
        const qint64 id = f.scalar(QStringLiteral("SELECT id FROM course_duree_eval")).toLongLong();
        // Written with two-digit minutes because that is the form a reloaded sheet shows; "1:05"
        // would be accepted on entry but would not equal the text read back.
        const QStringList entered{"01:05", "02:12", "03:20", "04:28", "05:35"};
        {
            // The block ends the first notifier's life before the second is built, so the reopened
            // sheet has to get its values from the database.
            LapTimingNotifier n(f.request(false));
            loadOrFail(n);
            type(n, entered);
            n.setStops(1);
            QVERIFY(save(n).saved);
        }
        const QVariantMap first = f.db().query(QStringLiteral("SELECT * FROM course_duree_eval")).first();
        const QVariantMap firstMark = f.db().query(QStringLiteral("SELECT * FROM athletics_eval")).first();
        LapTimingNotifier again(f.request(false));
        loadOrFail(again);
        QCOMPARE(again.state().texts, entered);
        QCOMPARE(again.state().stops, qint64(1));
        QVERIFY(save(again).saved);
        const data::Rows rows = f.db().query(QStringLiteral("SELECT * FROM course_duree_eval"));
        QCOMPARE(rows.size(), 1);
        QVariantMap second = rows.first();
        QCOMPARE(second.value(QStringLiteral("id")).toLongLong(), id);
        QCOMPARE(second.value(QStringLiteral("wave_number")).toLongLong(), 3);
        QCOMPARE(second.value(QStringLiteral("created_at")).toString(),
                 QStringLiteral("2026-01-05T10:00:00.000"));
        // The update time may differ between two saves, so it is left out of both copies. Every
        // other column must be equal.
        second.remove(QStringLiteral("updated_at"));
        QVariantMap firstKept = first;
        firstKept.remove(QStringLiteral("updated_at"));
        QCOMPARE(second, firstKept);
        // A second save must replace the mark. Two rows here would mean that it had been inserted
        // again.
        const data::Rows marks = f.db().query(QStringLiteral("SELECT * FROM athletics_eval"));
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.first().value(QStringLiteral("performance_value")),
                 firstMark.value("performance_value"));
        QCOMPARE(marks.first().value(QStringLiteral("total_score")), firstMark.value("total_score"));
    }

    // The runner's photo: a copy named after the student, kept within 600 × 600, on his row.
    void storesRunnerPhoto()
    {
        EnduranceFixture f;
        const QString picked = f.profile->path(QStringLiteral("Camera/IMG_0042.PNG"));
        // The folder has to exist first, since QImage::save does not create one.
        QDir().mkpath(QFileInfo(picked).path());
        // Larger than the limit and not square: fitting 1200 × 800 into 600 × 600 halves both
        // sides, hence the 600 × 400 expected below. Stretching or cropping would give another
        // size.
        QImage big(1200, 800, QImage::Format_RGB32);
        big.fill(Qt::darkCyan);
        QVERIFY(big.save(picked, "PNG"));
        CountingMutations mutations;
        LapTimingNotifier n(f.request(false), {&mutations});
        loadOrFail(n);
        QFuture<LapTimingNotifier::PhotoOutcome> done = n.setRunnerPhoto(picked);
        QVERIFY(await(done));
        QCOMPARE(done.result().message, QStringLiteral("✅ Photo élève mise à jour."));
        const QString stored =
            f.scalar(QStringLiteral("SELECT photo_path FROM student WHERE id = ?"), {f.boy}).toString();
        QCOMPARE(n.state().photoPath, stored);
        const QString name = QFileInfo(stored).fileName();
        QVERIFY2(name.startsWith(QStringLiteral("student_") + QString::number(f.boy) + u'_'),
                 qPrintable(name));
        // The picked file ends in ".PNG", so the copy's extension must have been put in lower
        // case.
        QVERIFY(name.endsWith(QStringLiteral(".png")));
        QCOMPARE(QFileInfo(stored).path(), platform::PhotoStore(QStringLiteral("student_photos")).folder());
        // Reads the size of the file on disk, so it checks the stored copy and not an image held
        // in memory.
        QCOMPARE(QImageReader(stored).size(), QSize(600, 400));
        QCOMPARE(mutations.count, 1);

        // Not a picture: refused, nothing kept, the photo unchanged.
        const QString bogus = f.profile->path(QStringLiteral("Camera/notes.jpg"));
        // The name promises a JPEG while the content is plain text, so a check of the extension
        // alone would let it through.
        QFile file(bogus);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image");
        file.close();
        QFuture<LapTimingNotifier::PhotoOutcome> refused = n.setRunnerPhoto(bogus);
        QVERIFY(await(refused));
        QVERIFY(!refused.result().stored);
        // One file is the first photo, still there. The refused attempt must neither add a file
        // nor remove that one.
        QCOMPARE(QDir(platform::PhotoStore(QStringLiteral("student_photos")).folder())
                     .entryList(QDir::Files)
                     .size(),
                 1);
        QCOMPARE(n.state().photoPath, stored);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this .cpp file
// and not in a header.
ZOZ_TEST_CLASS(TestLapTimingSave)
#include "tst_LapTimingSave.moc"
