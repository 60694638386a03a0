/*
 * Checks how a stored run becomes the cells of a results row: lap texts, stop badge, mean speed
 * and pace profile. The rows of rowCells give a run, an optional configuration and a gender, and
 * compare the finished texts, so analysis and formatting are tested together. Further cases look
 * at the pace profile labels and colours, the configured distance behind the speed, and the column
 * headers.
 */
#include "endurance/EnduranceCells.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::endurance;

// QTest columns and QFETCH carry values in a QVariant, which needs these optional types declared
// before the templates below use them.
Q_DECLARE_METATYPE(std::optional<CourseDureeConfig>)
Q_DECLARE_METATYPE(std::optional<CourseDureeEval>)

namespace {

// The laps are single lap durations in seconds, not running times; the total is given apart, so a
// run can also have none.
CourseDureeEval run(const QList<double> &laps, std::optional<double> total, qint64 stops = 0)
{
    CourseDureeEval e;
    e.cycleId = 4;
    e.studentId = 1;
    e.lapTimes = laps;
    e.totalTimeSeconds = total;
    e.stopsCount = stops;
    return e;
}

// Cycle 4 is also the cycle of run() and the one passed to enduranceCellsFor().
CourseDureeConfig config53()
{
    return CourseDureeConfig::defaultsForCycle(4);
}

} // namespace

class TestEnduranceCells : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void profileLooks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color");
        QTest::newRow("metronome") << "metronome"
                                   << "Métronome"
                                   << "#16a34a";
        QTest::newRow("maitrise") << "maitrise"
                                  << "Maîtrisé"
                                  << "#2563eb";
        QTest::newRow("negative_split") << "negative_split"
                                        << "Negative split"
                                        << "#7c3aed";
        // A second key for the same look: label and colour equal those of "negative_split".
        QTest::newRow("acceleration") << "acceleration"
                                      << "Negative split"
                                      << "#7c3aed";
        QTest::newRow("defaillance") << "defaillance"
                                     << "Défaillance"
                                     << "#ea580c";
        QTest::newRow("dents_de_scie") << "dents_de_scie"
                                       << "Dents de scie"
                                       << "#dc2626";
        // Keys are matched with their case; an unmatched one falls back to "N/A" and grey.
        QTest::newRow("capital M") << "Metronome"
                                   << "N/A"
                                   << "#6b7280";
        QTest::newRow("none") << "none"
                              << "N/A"
                              << "#6b7280";
    }
    void profileLooks()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QString, color);
        QCOMPARE(paceProfileLabel(key), label);
        QCOMPARE(paceProfileColor(key).name(), color);
    }

    // A row's cells: laps shown per gender, texts, stop badge, speed and profile chip.
    void rowCells_data()
    {
        QTest::addColumn<std::optional<CourseDureeEval>>("stored");
        QTest::addColumn<std::optional<CourseDureeConfig>>("config");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QStringList>("laps");
        QTest::addColumn<QString>("stops");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("profile");

        const QString dash = QStringLiteral("—");
        // Each lap cell shows the running time above the lap's own: 62.44 + 61.8 = 124.24 gives
        // 02:04, and 61.8 gives 01:01, as fractions are cut and not rounded. The speed is 600 m in
        // 187.34 s, or 11.5 km/h.
        QTest::newRow("girl: three laps then hidden columns")
            << std::optional(run({62.44, 61.8, 63.1}, 187.34)) << std::optional(config53()) << "F"
            << QStringList{"01:02\n(01:02)", "02:04\n(01:01)", "03:07\n(01:03)", dash, dash} << "0"
            << "11.5"
            << "Métronome";
        QTest::newRow("lower-case f is a girl, bands and laps alike")
            << std::optional(run({62.44, 61.8, 63.1}, 187.34, 2)) << std::optional(config53()) << "f"
            << QStringList{"01:02\n(01:02)", "02:04\n(01:01)", "03:07\n(01:03)", dash, dash} << "2"
            << "11.5"
            << "Métronome";
        // 1000 m in 320 s is 11.25 km/h, shown as 11.3. A gender not recognised as a girl's gets
        // all five columns.
        QTest::newRow("G is a boy: every column")
            << std::optional(run({60, 62, 64, 66, 68}, 320)) << std::optional(config53()) << "G"
            << QStringList{"01:00\n(01:00)", "02:02\n(01:02)", "03:06\n(01:04)", "04:12\n(01:06)",
                           "05:20\n(01:08)"}
            << "0"
            << "11.3"
            << "Défaillance";
        // Two different marks: "-" is a lap this student could have but has not run, "—" a column
        // beyond the girls' three laps.
        QTest::newRow("no run") << std::optional<CourseDureeEval>() << std::optional(config53()) << "F"
                                << QStringList{"-", "-", "-", dash, dash} << "-"
                                << "-"
                                << "-";
        // One stop is stored, yet the badge shows "-": without laps the row reads as if there were
        // no run. An empty gender is treated like a boy's.
        QTest::newRow("a run without laps")
            << std::optional(run({}, std::nullopt, 1)) << std::optional(config53()) << ""
            << QStringList{"-", "-", "-", "-", "-"} << "-"
            << "-"
            << "-";
        // The speed covers only the laps run: 400 m in 124 s is 11.6 km/h, where the full 1000 m
        // would give 29.0. Two laps are too few for a profile.
        QTest::newRow("two laps: shown, speed, no profile")
            << std::optional(run({61, 63}, 124)) << std::optional(config53()) << "M"
            << QStringList{"01:01\n(01:01)", "02:04\n(01:03)", "-", "-", "-"} << "0"
            << "11.6"
            << "N/A";
        // 600 m in 213 s gives 10.1 km/h, so the girls' default distance applies as well as their
        // lap count.
        QTest::newRow("no configuration: cycle defaults, girls see 3")
            << std::optional(run({70, 72, 71}, 213)) << std::optional<CourseDureeConfig>() << "Fille"
            << QStringList{"01:10\n(01:10)", "02:22\n(01:12)", "03:33\n(01:11)", dash, dash} << "0"
            << "10.1"
            << "Métronome";
    }
    void rowCells()
    {
        QFETCH(std::optional<CourseDureeEval>, stored);
        QFETCH(std::optional<CourseDureeConfig>, config);
        QFETCH(QString, gender);
        QFETCH(QStringList, laps);
        QFETCH(QString, stops);
        QFETCH(QString, speed);
        QFETCH(QString, profile);
        // The column count belongs to the whole table, not to the student: it is 5 for girls too
        // and when there is no configuration.
        const int columns = enduranceLapColumnCount(config);
        QCOMPARE(columns, 5);
        // The 4 names the cycle whose defaults are used when config is empty.
        const EnduranceCells cells = enduranceCellsFor(stored, config, 4, columns, gender);
        QStringList texts;
        for (const EnduranceLapCell &c : cells.laps)
            texts.append(c.text());
        QCOMPARE(texts, laps);
        QCOMPARE(cells.stopsText(), stops);
        // Green for no stop, red for one or more; with "-" there is no colour to check.
        if (stops == u"0")
            QCOMPARE(cells.stopsColor().name(), QStringLiteral("#16a34a"));
        else if (stops != u"-")
            QCOMPARE(cells.stopsColor().name(), QStringLiteral("#dc2626"));
        QCOMPARE(cells.meanSpeed, speed);
        QCOMPARE(cells.profileText(), profile);
    }

    // The mean speed is measured on the configured distance and lap count, not on 1000 m.
    void speedFollowsTheConfiguredRun()
    {
        CourseDureeConfig config = config53();
        config.distanceGirlsM = 800;
        config.lapsGirls = 4;
        // 800 m in 240 s is 12.0 km/h, and so is each 200 m lap in 60 s. Over 1000 m the mean
        // would come out as 15.0.
        const EnduranceRunAnalysis a = enduranceResultFor(config, {60, 60, 60, 60}, 240, QStringLiteral("F"));
        QCOMPARE(a.meanSpeedKmh, 12.0);
        QCOMPARE(a.lapSpeedsKmh, (QList<double>{12.0, 12.0, 12.0, 12.0}));
        // A girl's result takes the girls' bands.
        config.thresholdsGirls = {{100, 1.5, QStringLiteral("Tout")}};
        // The single girls' band accepts differences up to 100 s for 1.5 points; the same laps
        // from a boy still meet the default bands and earn 7.0.
        QCOMPARE(enduranceResultFor(config, {60, 61, 62}, 183, QStringLiteral("f")).bandScore, 1.5);
        QCOMPARE(enduranceResultFor(config, {60, 61, 62}, 183, QStringLiteral("M")).bandScore, 7.0);
    }

    void headers()
    {
        // The argument sets the number of T columns, which stand between the stops and the speed.
        // They have no subtitle, hence the two bars in "T1||85".
        const QList<EnduranceColumnHeader> h = enduranceColumnHeaders(3);
        QStringList titles;
        for (const EnduranceColumnHeader &c : h)
            titles.append(c.title + u'|' + c.subtitle + u'|' + QString::number(c.width));
        QCOMPARE(titles, (QStringList{"Arrêts|Nbr|75", "T1||85", "T2||85", "T3||85", "Vit. Moy.|km/h|85",
                                      "Profil Allure|CV% / Profil|145"}));
    }
};

ZOZ_TEST_CLASS(TestEnduranceCells)
#include "tst_EnduranceCells.moc"
