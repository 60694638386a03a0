/*
 * Checks how an event's name decides its classification and how a performance is turned into
 * points by a list of intervals. The first table runs four classifiers on the same French event
 * names, covering accents, capitals and blank text. The second feeds interval maps, shaped like
 * stored scale rows, to the scoring function and covers open bounds, shared bounds, missing scores
 * and rounding. Both are plain input and output checks without shared state.
 */
#include "domain/athletics/AthleticsEventRules.h"
#include "domain/athletics/ScaleIntervals.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::athletics;

class TestAthleticsEventRules : public QObject
{
    Q_OBJECT

    static QVariantMap tier(const QVariant &min, const QVariant &max, const QVariant &score)
    {
        // An invalid QVariant leaves its key out of the map, whereas QVariant::fromValue(nullptr)
        // is valid and stores a null under the key. The cases use both, because a missing bound
        // and a null bound must each count as open.
        QVariantMap map;
        if (min.isValid())
            map.insert(QStringLiteral("min_value"), min);
        if (max.isValid())
            map.insert(QStringLiteral("max_value"), max);
        if (score.isValid())
            map.insert(QStringLiteral("score"), score);
        return map;
    }

private Q_SLOTS:
    // The four answers are independent of one another: "600m" and "1000m" share the unit min.sec,
    // yet one measures distance and the other time. A change to one classifier's word matching
    // should therefore be checked against the whole table, not just the event it was meant for.
    void classifiers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("athletics");
        QTest::addColumn<bool>("official");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("measure");

        auto row = [](const char *tag, const QString &name, bool athletics, bool official, const char *unit,
                      const char *measure) {
            QTest::newRow(tag) << name << athletics << official << QString::fromLatin1(unit)
                               << QString::fromLatin1(measure);
        };
        row("endurance cycle", QStringLiteral("Course en durée (1000m G / 600m F)"), true, true, "min.sec",
            "time");
        row("Course en Durée", QStringLiteral("Course en Durée"), true, true, "min.sec", "time");
        // With "de" in place of "en" the unit stays min.sec, but the measure turns from time to
        // distance.
        row("Course de durée", QStringLiteral("Course de durée"), true, true, "min.sec", "distance");
        row("middle distance", QStringLiteral("Demi-fond (800m / 1500m)"), true, true, "min.sec", "distance");
        row("600m", QStringLiteral("600m"), true, true, "min.sec", "distance");
        row("1000m", QStringLiteral("1000m"), true, true, "min.sec", "time");
        row("sprint 600m", QStringLiteral("Sprint 600m"), true, true, "min.sec", "distance");
        row("Course de vitesse", QStringLiteral("Course de vitesse"), true, true, "s", "time");
        // One digit fewer than "Sprint 600m" changes three answers: no longer athletics, no
        // official scale, and seconds instead of min.sec.
        row("sprint 60m", QStringLiteral("Sprint 60m"), false, false, "s", "distance");
        row("relay", QStringLiteral("Relais 4x60m"), true, false, "s", "distance");
        // Compare with "Relais 4x60m": both are relays without an official scale, but the unit and
        // the measure depend on the wording of the name.
        row("Course de relais", QStringLiteral("Course de relais"), true, false, "m", "time");
        row("hurdles", QStringLiteral("Course de haies"), true, false, "m", "distance");
        row("long jump", QStringLiteral("Saut en longueur"), true, true, "m", "distance");
        row("high jump", QStringLiteral("Saut en hauteur"), true, true, "cm", "height");
        row("triple jump", QStringLiteral("Triple saut"), true, true, "cm", "distance");
        row("shot put", QStringLiteral("Lancer de poids"), true, true, "cm", "distance");
        row("javelin", QStringLiteral("Lancer de javelot"), true, false, "cm", "distance");
        row("discus", QStringLiteral("Lancer du disque"), true, false, "cm", "distance");
        // Capitals, É included, must not keep a name from being recognised.
        row("upper-case accents", QStringLiteral("ATHLÉTISME"), true, false, "m", "distance");
        row("football", QStringLiteral("Football"), false, false, "m", "distance");
        // Blank and empty names get the same fallback as an unrelated sport: not athletics, no
        // scale, "m" and "distance".
        row("blank", QStringLiteral("   "), false, false, "m", "distance");
        row("empty", QString(), false, false, "m", "distance");
    }

    // QCOMPARE leaves the slot at the first mismatch, so a failing row reports one classifier and
    // says nothing about those after it.
    void classifiers()
    {
        QFETCH(QString, name);
        QFETCH(bool, athletics);
        QFETCH(bool, official);
        QFETCH(QString, unit);
        QFETCH(QString, measure);
        QCOMPARE(isAthleticsActivity(name), athletics);
        QCOMPARE(hasOfficialAthleticsScale(name), official);
        QCOMPARE(performanceUnitFor(name), unit);
        QCOMPARE(measureTypeForEvent(name), measure);
    }

    // The first interval in stored order that holds the performance gives the points; when none
    // does, the result is 0.
    void scoreFromIntervals_data()
    {
        QTest::addColumn<QList<QVariantMap>>("intervals");
        QTest::addColumn<double>("performance");
        QTest::addColumn<double>("score");

        const QVariant none;
        // Both tiers include 10, so a performance of 10 shows which one wins: the first, with 2
        // points rather than 4.
        const QList<QVariantMap> two = {tier(0, 10, 2), tier(10, 20, 4)};
        QTest::newRow("shared bound goes to the first") << two << 10.0 << 2.0;
        QTest::newRow("inside the second") << two << 15.0 << 4.0;
        QTest::newRow("upper bound inclusive") << two << 20.0 << 4.0;
        QTest::newRow("above every interval") << two << 25.0 << 0.0;
        // The first tier starts at 0 and bounds are inclusive, yet a performance of 0 earns 0 and
        // not 2: zero counts as no performance.
        QTest::newRow("zero") << two << 0.0 << 0.0;
        QTest::newRow("negative") << two << -5.0 << 0.0;
        QTest::newRow("no intervals") << QList<QVariantMap>() << 5.0 << 0.0;

        const QList<QVariantMap> open = {tier(none, none, 3.5)};
        QTest::newRow("no bounds holds any performance") << open << 1234.5 << 3.5;
        QTest::newRow("open below") << QList<QVariantMap>{tier(none, 12.5, 1)} << 0.01 << 1.0;
        QTest::newRow("open above") << QList<QVariantMap>{tier(12.5, none, 1)} << 99.0 << 1.0;
        QTest::newRow("null bound is open")
            << QList<QVariantMap>{tier(QVariant::fromValue(nullptr), 5, 2)} << 1.0 << 2.0;
        // The search stops at the tier that holds 5 even though it has no score; it does not move
        // on to the second one, worth 5.
        QTest::newRow("missing score counts 0")
            << QList<QVariantMap>{tier(0, 10, none), tier(0, 10, 5)} << 5.0 << 0.0;
        QTest::newRow("stored order, not score order")
            << QList<QVariantMap>{tier(0, 10, 5), tier(0, 10, 1)} << 5.0 << 5.0;
        // Bounds and scores may arrive as text and still have to be compared as numbers.
        QTest::newRow("numbers as text")
            << QList<QVariantMap>{tier(QStringLiteral("2.5"), QStringLiteral("4"), QStringLiteral("3"))}
            << 3.0 << 3.0;
        // Bounds meet a performance to the hundredth: 2 + 47 / 100 is just under 2.47 in binary.
        QTest::newRow("bound met to the hundredth")
            << QList<QVariantMap>{tier(2.47, 2.55, 4), tier(2.3, 2.46, 5)} << 2 + 47 / 100.0 << 4.0;
    }

    // In the last row a raw comparison would give 0: the sum lies just under 2.47 and above 2.46,
    // so it would fall between the two tiers. Met to the hundredth, it belongs to the first and
    // earns 4.
    void scoreFromIntervals()
    {
        QFETCH(QList<QVariantMap>, intervals);
        QFETCH(double, performance);
        QFETCH(double, score);
        // The namespace is spelled out because this slot has the same name and would hide the free
        // function inside the class.
        QCOMPARE(zoz::athletics::scoreFromIntervals(intervals, performance), score);
    }
};

ZOZ_TEST_CLASS(TestAthleticsEventRules)
#include "tst_AthleticsEventRules.moc"
