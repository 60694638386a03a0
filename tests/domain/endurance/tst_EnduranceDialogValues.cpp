/*
 * Drives the values behind the stops dialog and the regularity dialog, and the model of the
 * read-only grid, without creating a widget. A test builds a level's config with config(), opens a
 * value object on it together with the supplementary points X, steps or types values into it, and
 * compares fields and French texts. Edits stay in the value object until savedConfig() returns a
 * config holding them. The tests write R for the regularity maximum, S for the stops maximum, P
 * for the points lost per stop and M for the level's motor maximum.
 */
#include "domain/endurance/EnduranceGrid.h"
#include "domain/endurance/RegularityDialogValues.h"
#include "domain/endurance/StopsDialogValues.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::endurance;

namespace {

// Starts from the level's defaults and overwrites R, S and P, in that order. The sum is not
// checked here, so a test can ask for a pair that leaves no room for X, such as TC with 3 and 3.
CourseDureeConfig config(const QString &level, double r, double s, double p = 1)
{
    CourseDureeConfig c = CourseDureeConfig::defaultsForLevel(7, level);
    c.maxRegularityScore = r;
    c.maxStopsScore = s;
    c.stopPenaltyPerStop = p;
    return c;
}

// Keeps the order of the bands, so one comparison with a list checks count, order and thresholds
// together.
QList<double> gaps(const QList<RegularityBand> &bands)
{
    QList<double> out;
    for (const RegularityBand &b : bands)
        out.append(b.maxDiffSec);
    return out;
}

// Reads the points in band order. Compared next to gaps(), it shows whether a score stayed with
// its own threshold after a sort.
QList<double> scores(const QList<RegularityBand> &bands)
{
    QList<double> out;
    for (const RegularityBand &b : bands)
        out.append(b.score);
    return out;
}

// Gives every band 1 point and the label that matches its gap, and leaves the list in the order
// given, sorted or not.
QList<RegularityBand> bandsOf(const QList<double> &gapList)
{
    QList<RegularityBand> out;
    for (double g : gapList)
        out.append({g, 1.0, bandGapLabel(g)});
    return out;
}

} // namespace

// QtTest calls each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Every test opens its own value object, so none depends on what another left behind.
class TestEnduranceDialogValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // C = min(M, max(0.5, M - R - X)) and the stepper of S within it.
    void stopsCeiling_data()
    {
        // Values are streamed into a row in the order of these columns, while QFETCH finds them by
        // name and type. A changed type here needs the same change in stopsCeiling().
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("ceiling");
        QTest::addColumn<bool>("canIncrease");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("line");
        // 6 - 3 - 0 gives C = 3. S already stands there, so it cannot rise, and the sum of exactly
        // 6 is accepted.
        QTest::newRow("3AC, S at C") << "3AC" << 3.0 << 0.0 << 3.0 << 3.0 << false << false
                                     << "Plafond disponible : 3.0 pts (6.0 - 3.0 régul.)";
        // 8 - 3 leaves 5 for S, which stands at 3 and can still rise.
        QTest::newRow("1AC, room left") << "1AC" << 3.0 << 0.0 << 3.0 << 5.0 << true << false
                                        << "Plafond disponible : 5.0 pts (8.0 - 3.0 régul.)";
        // 6 - 5 - 1 leaves 0, which the floor lifts to 0.5. The sum is then 6.5 against 6, so
        // saving is refused although S is as low as it can go.
        QTest::newRow("R + X reach M: floor 0.5")
            << "TC" << 5.0 << 1.0 << 0.5 << 0.5 << false << true
            << "Plafond disponible : 0.5 pts (6.0 - 5.0 régul. - 1.0 supp.)";
    }
    void stopsCeiling()
    {
        QFETCH(QString, level);
        QFETCH(double, r);
        QFETCH(double, x);
        QFETCH(double, s);
        QFETCH(double, ceiling);
        QFETCH(bool, canIncrease);
        QFETCH(bool, refused);
        QFETCH(QString, line);
        StopsDialogValues v = StopsDialogValues::open(config(level, r, s), level, x);
        QCOMPARE(v.ceiling, ceiling);
        QCOMPARE(v.canIncreaseStops(), canIncrease);
        QCOMPARE(v.ceilingLine(), line);
        // Asked before the loops below, because they move S away from the row's value.
        QCOMPARE(v.refusal().has_value(), refused);
        // S never goes below 0.5 nor above C.
        for (int i = 0; i < 20; ++i)
            v.decreaseStops();
        // Twenty calls are more than the widest range of the rows needs, 0.5 to 5.0, so the
        // surplus ones show that a step at the bound changes nothing.
        QCOMPARE(v.stops, 0.5);
        QVERIFY(!v.canDecreaseStops());
        for (int i = 0; i < 20; ++i)
            v.increaseStops();
        // Coming back up from the floor ends at C, not at M. In the TC row both bounds are 0.5 and
        // S cannot move at all.
        QCOMPARE(v.stops, ceiling);
    }

    void stopsPenaltyBounds()
    {
        StopsDialogValues v =
            StopsDialogValues::open(config(QStringLiteral("2AC"), 4, 3, 0.5), QStringLiteral("2AC"), 0);
        // One step is 0.25, so 0.5 lands on the lower bound and the second call below must leave
        // it there.
        v.decreasePenalty();
        QCOMPARE(v.penalty, 0.25);
        QVERIFY(!v.canDecreasePenalty());
        v.decreasePenalty();
        QCOMPARE(v.penalty, 0.25);
        // Written straight into the field to start one step under the upper bound of 5.
        v.penalty = 4.75;
        v.increasePenalty();
        QCOMPARE(v.penalty, 5.0);
        QVERIFY(!v.canIncreasePenalty());
        // The reset goes back to the level split and one point per stop, and writes nothing.
        v.stops = 0.5;
        // For 2AC the split is 4 for regularity and 3 for stops, so S returns from 0.5 to 3 and P
        // from 5 to 1.
        v.reset();
        QCOMPARE(v.stops, 3.0);
        QCOMPARE(v.penalty, 1.0);
        QCOMPARE(v.config.maxStopsScore, 3.0);
        QCOMPARE(v.savedConfig().maxStopsScore, 3.0);
        // R is not edited by this dialog, so the saved config carries the value it was opened
        // with.
        QCOMPARE(v.savedConfig().maxRegularityScore, 4.0);
        // 4 + 3 + 0 equals the 7 points of 2AC. This dialog words its badge differently from
        // enduranceStatusTexts(), which gives CONFORME(OP) for a conforming sum.
        QCOMPARE(v.status().badge, QStringLiteral("CONFORME (ÉGAL)"));
    }

    void stopsSimulation_data()
    {
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("p");
        QTest::addColumn<QList<double>>("notes");
        // The note for n stops is S - n x P, never below 0: 4, 2.5, 1, then -0.5 and -2 both read
        // as 0.
        QTest::newRow("S 4, P 1.5") << 4.0 << 1.5 << QList<double>{4.0, 2.5, 1.0, 0.0, 0.0};
        QTest::newRow("S 4, P 1") << 4.0 << 1.0 << QList<double>{4.0, 3.0, 2.0, 1.0, 0.0};
        // Here the note reaches 0 exactly, at two stops, and stays there.
        QTest::newRow("S 3, P 1.5") << 3.0 << 1.5 << QList<double>{3.0, 1.5, 0.0, 0.0, 0.0};
    }
    void stopsSimulation()
    {
        QFETCH(double, s);
        QFETCH(double, p);
        QFETCH(QList<double>, notes);
        StopsDialogValues v =
            StopsDialogValues::open(config(QStringLiteral("1AC"), 3, s, p), QStringLiteral("1AC"), 0);
        // The index is the number of stops, so the list starts with the full S for a run without a
        // stop.
        for (int n = 0; n < notes.size(); ++n)
            QCOMPARE(v.noteFor(n), notes.at(n));
    }

    void regularityCeiling()
    {
        // 1AC with S 4: CR 4.0; R 4 conforms and cannot rise.
        RegularityDialogValues v =
            RegularityDialogValues::open(config(QStringLiteral("1AC"), 4, 4), QStringLiteral("1AC"), 0);
        // The same rule as for S with the roles exchanged: 8 - 4 for the stops - 0 leaves 4 for R.
        QCOMPARE(v.ceiling, 4.0);
        QVERIFY(!v.canIncreaseRegularity());
        QCOMPARE(v.status().status, EnduranceSumStatus::Conforming);
        // One step of R is 0.5, which leaves the sum at 3.5 + 4 = 7.5, half a point short of 8.
        v.decreaseRegularity();
        QCOMPARE(v.regularity, 3.5);
        QCOMPARE(v.status().line,
                 QStringLiteral("Somme incomplète : 7.5 / 8.0 pts (Doit égaler 8.0 pts · Reste 0.5 pts)"));
        // The ceiling of R depends on M, S and X, so lowering R has not moved it.
        QCOMPARE(v.ceilingLine(), QStringLiteral("Plafond disponible : 4.0 pts (8.0 - 4.0 arrêts)"));
        // The first call brings R back to 4 and the second must do nothing at the ceiling.
        v.increaseRegularity();
        v.increaseRegularity();
        QCOMPARE(v.regularity, 4.0);
        for (int i = 0; i < 20; ++i)
            v.decreaseRegularity();
        QCOMPARE(v.regularity, 0.5);
        QVERIFY(!v.canDecreaseRegularity());
    }

    void lapsBounds()
    {
        RegularityDialogValues v =
            RegularityDialogValues::open(config(QStringLiteral("2AC"), 4, 3), QStringLiteral("2AC"), 0);
        // The flag picks the gender: false for boys, true for girls. Laps stay between 1 and 30,
        // and a step at either end is ignored.
        v.lapsBoys = 1;
        QVERIFY(!v.canDecreaseLaps(false));
        v.stepLaps(false, -1);
        QCOMPARE(v.lapsBoys, 1);
        v.lapsGirls = 30;
        QVERIFY(!v.canIncreaseLaps(true));
        v.stepLaps(true, 1);
        QCOMPARE(v.lapsGirls, 30);
        // A typed number of laps may have decimals. It is rounded with halves going up, so 4.5
        // becomes 5.
        v.setLaps(true, 4.5);
        QCOMPARE(v.lapsGirls, 5);
    }

    // Gap controls, delete buttons and the place of an added band.
    void bandEditing_data()
    {
        // An added band goes just before the last one. Its gap is 10 when the last band is the
        // open-ended 999999, and 3 more than the last gap otherwise. The list is not sorted at
        // that point, so 10 may follow 16.
        QTest::addColumn<QList<double>>("start");
        QTest::addColumn<QList<bool>>("gapControls");
        QTest::addColumn<QList<bool>>("deletable");
        QTest::addColumn<QList<double>>("afterAdd");
        QTest::newRow("four defaults")
            << QList<double>{8, 12, 16, 999999} << QList<bool>{true, true, true, false}
            << QList<bool>{true, true, true, false} << QList<double>{8, 12, 16, 10, 999999};
        // The last band keeps its gap control when it is closed, but still cannot be deleted. The
        // new gap is 16 + 3 = 19, placed before the 16.
        QTest::newRow("closed last band") << QList<double>{8, 12, 16} << QList<bool>{true, true, true}
                                          << QList<bool>{true, true, false} << QList<double>{8, 12, 19, 16};
        // With two bands neither can be deleted, not even the closed first one.
        QTest::newRow("two bands") << QList<double>{8, 999999} << QList<bool>{true, false}
                                   << QList<bool>{false, false} << QList<double>{8, 10, 999999};
        QTest::newRow("one band") << QList<double>{12} << QList<bool>{true} << QList<bool>{false}
                                  << QList<double>{15, 12};
        // With no last band to build on, the new band takes 10 and stands alone.
        QTest::newRow("none") << QList<double>{} << QList<bool>{} << QList<bool>{} << QList<double>{10};
    }
    void bandEditing()
    {
        QFETCH(QList<double>, start);
        QFETCH(QList<bool>, gapControls);
        QFETCH(QList<bool>, deletable);
        QFETCH(QList<double>, afterAdd);
        RegularityDialogValues v =
            RegularityDialogValues::open(config(QStringLiteral("1AC"), 4, 4), QStringLiteral("1AC"), 0);
        // Replaces the bands read from the config, so the row alone decides what is edited. Index
        // 0 in the calls below means the boys, 1 the girls.
        v.bandsBoys = bandsOf(start);
        for (int i = 0; i < start.size(); ++i) {
            QCOMPARE(v.hasGapControl(0, i), gapControls.at(i));
            QCOMPARE(v.canDeleteBand(0, i), deletable.at(i));
        }
        v.addBand(0);
        QCOMPARE(gaps(v.bandsBoys), afterAdd);
        // The new band is the last but one: five bands afterwards put it at index 3. Starting from
        // one band or none, it is at index 0.
        const int added = int(afterAdd.size() < 2 ? 0 : afterAdd.size() - 2);
        const RegularityBand &band = v.bandsBoys.at(start.size() < 2 ? 0 : added);
        QCOMPARE(band.score, 1.0);
        QCOMPARE(band.label, bandGapLabel(band.maxDiffSec));
        QCOMPARE(v.bandsGirls.size(), v.config.thresholdsGirls.size()); // the other gender is untouched
    }

    void bandGapSteps()
    {
        RegularityDialogValues v =
            RegularityDialogValues::open(config(QStringLiteral("1AC"), 4, 4), QStringLiteral("1AC"), 0);
        // 1 and 60 are the two ends of the gap stepper, so the first band cannot go down and the
        // second cannot go up.
        v.bandsGirls = bandsOf({1, 60, 999999});
        QVERIFY(!v.canDecreaseGap(1, 0));
        QVERIFY(!v.canIncreaseGap(1, 1));
        v.stepGap(1, 0, -1);
        QCOMPARE(v.bandsGirls.at(0).maxDiffSec, 1.0);
        v.setGap(1, 1, 90); // typed gaps may pass 60 up to 120
        QCOMPARE(v.bandsGirls.at(1).maxDiffSec, 90.0);
        // A step down from 90 gives 89, still outside the stepper's range, and is pulled back to
        // 60.
        v.stepGap(1, 1, -1);
        QCOMPARE(v.bandsGirls.at(1).maxDiffSec, 60.0);
        // The label follows each change of the gap, otherwise it would keep announcing the typed
        // 90.
        QCOMPARE(v.bandsGirls.at(1).label, QStringLiteral("Écart <= 60.0s"));
        v.deleteBand(1, 2); // the open-ended band stays
        QCOMPARE(v.bandsGirls.size(), 3);
        // Three bands remain at this point, so the first may go and two are left.
        v.deleteBand(1, 0);
        QCOMPARE(gaps(v.bandsGirls), (QList<double>{60, 999999}));
    }

    // Points above a lowered R read as R, and the steppers start from there.
    void pointsUnderLoweredR()
    {
        RegularityDialogValues v =
            RegularityDialogValues::open(config(QStringLiteral("1AC"), 4, 4), QStringLiteral("1AC"), 0);
        // Both default sets start at R itself, 4 points for the first band and for metronome, so
        // neither can rise.
        v.bandsBoys = CourseDureeConfig::defaultRegularityBands(4);
        v.profileScores = CourseDureeConfig::defaultProfileScores(4);
        QVERIFY(!v.canIncreaseBandPoints(0, 0));
        QVERIFY(!v.canIncreaseProfile(QStringLiteral("metronome")));
        v.decreaseRegularity();
        v.decreaseRegularity();
        // Lowering R leaves the stored points at 4 and 3.14. Only the shown value is cut to R.
        QCOMPARE(v.regularity, 3.0);
        QCOMPARE(v.shownBandPoints(0, 0), 3.0);
        QCOMPARE(v.shownBandPoints(0, 1), 3.0); // 3.14
        QCOMPARE(v.shownProfilePoints(QStringLiteral("metronome")), 3.0);
        QVERIFY(!v.canIncreaseBandPoints(0, 0));
        // The step starts from the shown 3.0 and gives 2.75. Starting from the stored 3.14 it
        // would give 2.89.
        v.stepBandPoints(0, 1, -1);
        QCOMPARE(v.bandsBoys.at(1).score, 2.75);
        // Again from the shown 3.0 and not from the stored 4, which would give 3.75 and stay above
        // R.
        v.stepProfile(QStringLiteral("metronome"), -1);
        QCOMPARE(v.profileScores.value(QStringLiteral("metronome")), 2.75);
        // Typed points are held to the current R, so 9 becomes 3.
        v.setBandPoints(0, 2, 9);
        QCOMPARE(v.bandsBoys.at(2).score, 3.0);
        // A profile key without a score reads as 0.
        QCOMPARE(v.shownProfilePoints(QStringLiteral("unknown")), 0.0);
    }

    void resetPerLevel()
    {
        // R is opened at 2, away from the 4 that the split of 2BAC gives, so the reset has
        // something to change.
        RegularityDialogValues v =
            RegularityDialogValues::open(config(QStringLiteral("2BAC"), 2, 3), QStringLiteral("2BAC"), 0);
        // The method, the laps and the open tab are set to recognisable values because the reset
        // must leave them alone.
        v.method = QStringLiteral("auto_profiles");
        v.lapsBoys = 7;
        v.bandTab = 1;
        v.resetToSplit();
        QCOMPARE(v.regularity, 4.0);
        QCOMPARE(gaps(v.bandsBoys), (QList<double>{8, 12, 16, 999999}));
        // Bands and profiles are computed from the new R of 4, not from the 2 the dialog was
        // opened with.
        QCOMPARE(scores(v.bandsBoys), (QList<double>{4.0, 3.14, 2.29, 1.14}));
        QCOMPARE(v.bandsGirls, v.bandsBoys);
        QCOMPARE(v.profileScores.value(QStringLiteral("metronome")), 4.0);
        QCOMPARE(v.profileScores.value(QStringLiteral("maitrise")), 3.0);
        QCOMPARE(v.profileScores.value(QStringLiteral("negative_split")), 2.0);
        QCOMPARE(v.profileScores.value(QStringLiteral("defaillance")), 1.0);
        QCOMPARE(v.profileScores.value(QStringLiteral("dents_de_scie")), 0.5);
        QCOMPARE(v.method, QStringLiteral("auto_profiles"));
        QCOMPARE(v.lapsBoys, 7);
        QCOMPARE(v.bandTab, 1);
        QCOMPARE(v.config.maxRegularityScore, 2.0); // nothing saved
    }

    void savedRegularity()
    {
        CourseDureeConfig c = config(QStringLiteral("3AC"), 4, 2);
        // No score is given for negative_split, so opening takes the one stored under
        // acceleration. The other profiles without a score get an entry too.
        c.profileScores = {{QStringLiteral("acceleration"), 1.5}, {QStringLiteral("metronome"), 4}};
        RegularityDialogValues v = RegularityDialogValues::open(c, QStringLiteral("3AC"), 0);
        QCOMPARE(v.profileScores.value(QStringLiteral("negative_split")), 1.5);
        QVERIFY(v.profileScores.contains(QStringLiteral("dents_de_scie")));
        // Out of order on purpose, and with points up to 4, to show what saving sorts and what it
        // cuts.
        v.bandsBoys = {
            {16, 4, QStringLiteral("c")}, {8, 3.5, QStringLiteral("a")}, {12, 1, QStringLiteral("b")}};
        v.setProfile(QStringLiteral("maitrise"), 1.234);
        v.decreaseRegularity();
        v.decreaseRegularity(); // R 3: the 4-point band and profile are above it
        // 3 + 2 + 0 is below the 6 points of 3AC. An incomplete sum may be saved, only an excess
        // is refused.
        QVERIFY(!v.refusal());
        const CourseDureeConfig saved = v.savedConfig();
        // Saving sorts the bands by gap, and each keeps its own points: 8 had 3.5 and is cut to 3,
        // 12 keeps 1, 16 had 4 and is cut to 3.
        QCOMPARE(gaps(saved.thresholdsBoys), (QList<double>{8, 12, 16}));
        QCOMPARE(scores(saved.thresholdsBoys), (QList<double>{3.0, 1.0, 3.0}));
        // Points are kept to two decimals, so 1.234 is saved as 1.23.
        QCOMPARE(saved.profileScores.value(QStringLiteral("maitrise")), 1.23);
        QCOMPARE(saved.profileScores.value(QStringLiteral("metronome")), 3.0);
        // The acceleration entry stays in the saved map next to negative_split, with the same
        // value.
        QCOMPARE(saved.profileScores.value(QStringLiteral("acceleration")), 1.5);
        QCOMPARE(saved.profileScores.value(QStringLiteral("negative_split")), 1.5);
        QCOMPARE(saved.maxRegularityScore, 3.0);
        QCOMPARE(saved.maxStopsScore, 2.0);

        // R + S + X above M is refused with the level's figures.
        RegularityDialogValues over =
            RegularityDialogValues::open(config(QStringLiteral("TC"), 3, 3), QStringLiteral("TC"), 1);
        // 3 + 3 + 1 gives 7 against 6. With no refusal, value_or would yield an empty text and the
        // comparison would fail cleanly.
        QCOMPARE(over.refusal().value_or(QString()),
                 QStringLiteral(
                     "Impossible d'enregistrer : La somme (7.0 pts) dépasse la note motrice officielle de "
                     "6.0 pts pour TC."));
    }

    // The read-only grid, before any widget.
    void gridModel_data()
    {
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("p");
        QTest::addColumn<QStringList>("notes");
        QTest::newRow("S 4, P 1: three stops keep a point")
            << 4.0 << 1.0 << QStringList{"4.0 pts", "3.0 pts", "2.0 pts", "1.0 pts"};
        // 3 - 2 x 1.5 is exactly 0, and the fourth row would be -1.5 but stops at 0.
        QTest::newRow("S 3, P 1.5") << 3.0 << 1.5 << QStringList{"3.0 pts", "1.5 pts", "0.0 pts", "0.0 pts"};
    }
    void gridModel()
    {
        QFETCH(double, s);
        QFETCH(double, p);
        QFETCH(QStringList, notes);
        CourseDureeConfig c = config(QStringLiteral("1AC"), 4, s, p);
        // The labels are left empty because the grid writes its row texts from the gaps. 999999
        // marks the open-ended band.
        c.thresholdsBoys = {{8, 4, {}}, {899.5, 2, {}}, {999999, 1.14, {}}};
        const EnduranceGridModel m = enduranceGridModel(c, {}, QStringLiteral("1AC"), 8);
        QStringList shown;
        for (const EnduranceGridModel::StopsRow &row : m.stopsRows)
            shown.append(row.note);
        QCOMPARE(shown, notes);
        // The fourth row stands for three stops and more, so its note is the one for three.
        QCOMPARE(m.stopsRows.at(3).entry.label, QStringLiteral(">= 3 arrêts"));
        // Gaps show one decimal and points two.
        QCOMPARE(m.boys.rows.at(0), qMakePair(QStringLiteral("<= 8.0s"), QStringLiteral("4.00 pts")));
        QCOMPARE(m.boys.rows.at(1).first, QStringLiteral("<= 899.5s"));
        QCOMPARE(m.boys.rows.at(2).first, QStringLiteral("> dernier seuil"));
        // Without criteria the weighting line drops its third term and the note explains how to
        // add one, quoting M and the level.
        QVERIFY(!m.hasSupplementary);
        QVERIFY(!m.weightingLine.contains(QStringLiteral("Supp.")));
        QCOMPARE(
            m.supplementaryNote,
            QStringLiteral(
                "Aucun critère moteur supplémentaire personnalisé n'a été ajouté. Vous pouvez en définir "
                "via \"➕ Gérer / Ajouter des Critères Supplémentaires\" (dans la limite des points "
                "disponibles sur les 8.0 pts du niveau 1AC)."));
    }

    void gridWeightingAndProfiles()
    {
        CourseDureeConfig c = config(QStringLiteral("TC"), 3, 2);
        c.regularityMethod = QStringLiteral("auto_profiles");
        c.profileScores = {{QStringLiteral("acceleration"), 1.25}};
        // This label is neither of the two built-in criteria, so its 1.03 points count as X.
        const QList<QVariantMap> individual{{{QStringLiteral("label"), QStringLiteral("Vitesse")},
                                             {QStringLiteral("type"), QStringLiteral("individual")},
                                             {QStringLiteral("max_points"), 1.03}}};
        const EnduranceGridModel m = enduranceGridModel(c, individual, QStringLiteral("TC"), 6);
        // 6.03 against 6: within the grid's own 0.05.
        QCOMPARE(m.weightingTone, GridTone::Green);
        QCOMPARE(
            m.weightingLine,
            QStringLiteral(
                "Régularité (3.0 pts) + Continuité (2.0 pts) + Critères Supp. (1.0 pts) = 6.0 / 6.0 pts"));
        // All five profiles get a card although the config holds a single score.
        QCOMPARE(m.profileCards.size(), 5);
        QCOMPARE(m.profileCards.at(2).entry.key, QStringLiteral("negative_split"));
        // The 1.25 stored under acceleration is shown on the negative_split card.
        QCOMPARE(m.profileCards.at(2).points, QStringLiteral("1.25 pts"));
        QCOMPARE(m.profileCards.at(0).points, QStringLiteral("3.00 pts")); // the default of R
        QVERIFY(m.hasSupplementary);
        // What is available is M - R - S = 6 - 3 - 2, without taking off the 1.03 already used.
        QCOMPARE(m.supplementaryAvailable, 1.0);
        QCOMPARE(m.methodBadge, QStringLiteral("Méthode 2 : Profils (Auto)"));
        // Against 5.5 the same 6.03 is an excess and turns red. Without the criterion the sum is 5
        // against 6, an incomplete total shown in orange.
        QCOMPARE(enduranceGridModel(c, individual, QStringLiteral("TC"), 5.5).weightingTone, GridTone::Red);
        QCOMPARE(enduranceGridModel(c, {}, QStringLiteral("TC"), 6).weightingTone, GridTone::Orange);
    }
};

// The class is defined in a .cpp file, so the moc output for its Q_OBJECT has to be included here,
// after the definition.
ZOZ_TEST_CLASS(TestEnduranceDialogValues)
#include "tst_EnduranceDialogValues.moc"
