/*
 * Feeds a sports event, a gender, a level and a performance to the scale and checks the points
 * that come back. One data-driven test covers row edges, units, event names and unusable numbers.
 * Another repeats a set of lookups in several orders to show that no lookup affects the next. The
 * remaining tests pin the two functions that turn free text into gender and level keys, and show
 * that direct row access wants those exact keys. Qt Test runs each private slot and takes its
 * cases from the slot of the same name ending in _data.
 */
#include "domain/athletics/OfficialAthleticsScale.h"
#include "testkit/TestMain.h"

#include <QTest>

#include <set>
#include <vector>

#include <limits>

using zoz::athletics::OfficialAthleticsScale;

class TestOfficialScaleLookup : public QObject
{
    Q_OBJECT

    static void row(const char *name, const QString &event, const QString &gender, const QString &level,
                    double performance, double points)
    {
        // Values must be streamed in the order the columns were added, with matching types. The
        // double parameters matter here: callers pass integers such as 180, and streaming an int
        // into a double column would make Qt Test abort.
        QTest::newRow(name) << event << gender << level << performance << points;
    }

private Q_SLOTS:
    // Expected points follow from the row's rank: the worst row is worth one step and the
    // twentieth is worth twenty. A step is 0.30 for most levels and 0.35 for 1BAC and 2BAC, so the
    // best rows give 6.0 and 7.0. A performance between two rows earns the better one.
    void scoreFor_data()
    {
        // QFETCH in scoreFor() looks these columns up by name, so a rename has to be made in both
        // places.
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("performance");
        QTest::addColumn<double>("points");

        const QString run = QStringLiteral("1000m");
        const QString high = QStringLiteral("Saut en hauteur");
        const QString m = QStringLiteral("M");
        const QString f = QStringLiteral("F");
        const QString tc = QStringLiteral("TC");

        // Rows of "TC" boys' 1000m: 3.13 for 5.4, 3.05 for 5.7, 2.57 for 6.0, worst 5.29.
        row("run worst row", run, m, tc, 5.29, 0.3);
        // The worst row is a floor: any valid performance beyond it still earns one step, not 0.
        row("run slower than the worst row", run, m, tc, 9.00, 0.3);
        row("run exactly on a row", run, m, tc, 3.05, 5.7);
        // 3.06 is 186 s, between the rows at 193 s (5.4) and 185 s (5.7), and takes the better
        // one.
        row("run one second slower than a row", run, m, tc, 3.06, 5.7);
        // 3.04 is 184 s, already past the 185 s row, so it earns the next row at 177 s.
        row("run one second faster than a row", run, m, tc, 3.04, 6.0);
        row("run best row", run, m, tc, 2.57, 6.0);
        row("run faster than the best row", run, m, tc, 1.30, 6.0);
        // For the runs a value of 60 or more is plain seconds. 180 s is 3.00, between 3.05 and
        // 2.57, hence 6.0.
        row("run in seconds", run, m, tc, 180, 6.0);
        // 5.29 is 329 s and rows are 8 s apart, so 225 s lies (329 - 225) / 8 = 13 steps up, on
        // the 14th row: 14 * 0.30 = 4.2.
        row("run 225 s as 3.45", run, m, tc, 225, 4.2);
        row("run 3.45", run, m, tc, 3.45, 4.2);
        // Fractions are not rounded away in the runner's disfavour: 225.5 s has missed the 225 s
        // row but still lies between it and 233 s, so it earns 4.2.
        row("run half a second over a row", run, m, tc, 225.5, 4.2);
        // Half a second under 225 s heads for the 217 s row, which is the 15th: 4.5.
        row("run half a second under a row", run, m, tc, 224.5, 4.5);
        row("girls' run worst row", QStringLiteral("600m"), f, QStringLiteral("2BAC"), 4.31, 0.35);
        row("girls' run best row", QStringLiteral("600m"), f, QStringLiteral("2BAC"), 1.59, 7.0);

        // Minutes and seconds land exactly on the stored rows; 2 + 47 / 100 computed in floating
        // point falls just under 2.47 and must not earn the next row.
        row("167 s on the 2.47 row", QStringLiteral("600m"), f, QStringLiteral("2BAC"), 167, 4.9);
        row("2.47 computed on the 2.47 row", QStringLiteral("600m"), f, QStringLiteral("2BAC"),
            2 + 47 / 100.0, 4.9);
        // One second under the row is enough for the next step, 4.9 + 0.35 = 5.25.
        row("166 s past the 2.47 row", QStringLiteral("600m"), f, QStringLiteral("2BAC"), 166, 5.25);
        // The same 167 s ranks differently by level: here the worst row is 287 s, so it is 15
        // steps up, on the 16th row, and 16 * 0.30 = 4.8.
        row("2AC girls 167 s", QStringLiteral("600m"), f, QStringLiteral("2AC"), 167, 4.8);
        row("3AC boys 227 s", run, m, QStringLiteral("3AC"), 227, 5.1);
        row("3AC boys 3.47 computed", run, m, QStringLiteral("3AC"), 3 + 47 / 100.0, 5.1);

        // "TC" girls' high jump: 87 for 3.6, 90 for 3.9, 95 for 4.2.
        row("jump between rows", high, f, tc, 88, 3.9);
        row("jump on a row", high, f, tc, 90, 3.9);
        // The step grows from 3 to 5 after 90, so 91 is measured against 95.
        row("jump just over a row", high, f, tc, 91, 4.2);
        row("jump on the row after the step change", high, f, tc, 95, 4.2);
        row("jump below the worst row", high, f, tc, 40, 0.3);
        row("jump above the best row", high, f, tc, 130, 6.0);
        // Below 100 the tenths are kept: 73.4 + 7 * 3.5 = 97.9, the 8th row, and 8 * 0.35 = 2.8.
        row("jump on a rounded row", high, m, QStringLiteral("1BAC"), 97.9, 2.8);
        // 73.4 + 8 * 3.5 is 101.4, stored as 101. Reaching 101 must therefore earn the 9th row, 9
        // * 0.35 = 3.15.
        row("jump on the first whole row", high, m, QStringLiteral("1BAC"), 101, 3.15);
        row("triple jump", QStringLiteral("Triple saut"), f, tc, 778, 5.7);
        row("triple jump best row", QStringLiteral("Triple saut"), f, tc, 813, 6.0);
        // Long jump rows are in metres, while the high jump, triple jump and shot put rows are in
        // centimetres.
        row("long jump below the worst row", QStringLiteral("Saut en longueur"), m, tc, 1.00, 0.3);
        row("long jump above the best row", QStringLiteral("Saut en longueur"), m, tc, 6.00, 6.0);
        row("sprint", QStringLiteral("Vitesse"), m, QStringLiteral("1AC"), 11.0, 5.7);
        row("sprint best row", QStringLiteral("Vitesse"), m, QStringLiteral("1AC"), 10.6, 6.0);
        // The 60-and-over rule belongs to the 1000m and 600m lists. Turning 65 into 1.05 here
        // would make it look faster than the best sprint row and earn 6.0.
        row("sprint of 65 s stays seconds", QStringLiteral("Vitesse"), m, tc, 65, 0.3);
        row("shot put tenth row", QStringLiteral("Lancer de poids"), f, QStringLiteral("3AC"), 405, 3.0);
        // 405 is the 10th row, and from there the step is 35 instead of 25, so 440 is the 11th:
        // 3.3.
        row("shot put after the step change", QStringLiteral("Lancer de poids"), f, QStringLiteral("3AC"),
            440, 3.3);

        // Genders and levels.
        row("Fille reads as a girl", run, QStringLiteral("Fille"), tc, 4.36, 0.3);
        // The gender picks the distance whatever the name says. 4.36 is the worst row of the
        // girls' 600m list, hence 0.3.
        row("1000m for a girl is her 600m", run, f, tc, 4.36, 0.3);
        // For a boy 4.36 is 276 s, between the 7th row at 281 s and the 8th at 273 s, so 8 * 0.30
        // = 2.4.
        row("1000m for a boy at the same time", run, m, tc, 4.36, 2.4);
        row("1BAC boy", run, m, QStringLiteral("1BAC"), 2.50, 7.0);
        row("lower-case level is its level", run, m, QStringLiteral("1bac"), 2.50, 7.0);
        // 2.50 beats the TC best of 2.57 and gives 6.0. The same time at 1BAC gives 7.0, so the
        // two results tell the levels apart.
        row("unknown level reads as TC", run, m, QStringLiteral("CE6"), 2.50, 6.0);
        row("empty level reads as TC", run, m, QString(), 2.50, 6.0);
        row("1AC girls", QStringLiteral("600m"), f, QStringLiteral("1AC"), 2.17, 6.0);

        // Names and the list they reach.
        row("endurance cycle name", QStringLiteral("Course en durée (1000m G / 600m F)"), m, tc, 3.05, 5.7);
        row("middle distance", QStringLiteral("Demi-fond (800m / 1500m)"), f, tc, 2.04, 6.0);
        // The distance in the name does not override the gender either: a boy is still scored on
        // his 1000m list.
        row("endurance 600m", QStringLiteral("Endurance 600m"), m, tc, 3.05, 5.7);
        row("upper-case accented name", QStringLiteral("COURSE DE DURÉE"), m, tc, 3.05, 5.7);
        // The 60m in this name must not be mistaken for the 600m run.
        row("relay reaches the sprint list", QStringLiteral("Relais 4x60m"), m, tc, 10.2, 6.0);
        row("sprint name", QStringLiteral("Sprint"), m, tc, 16.9, 0.3);
        row("javelin reaches the shot put list", QStringLiteral("Lancer de javelot"), m, tc, 1111, 6.0);
        // An event without a list gives 0, which stays distinct from the 0.3 floor of a listed
        // event.
        row("hurdles have no list", QStringLiteral("Course de haies"), m, tc, 12, 0);
        row("endurance alone has no list", QStringLiteral("Endurance"), m, tc, 3.05, 0);
        row("empty name", QString(), m, tc, 3.05, 0);

        // Performances not above 0, or not a number.
        row("zero", run, m, tc, 0, 0);
        row("negative", high, f, tc, -90, 0);
        row("not a number", high, f, tc, std::numeric_limits<double>::quiet_NaN(), 0);
        // Infinity passes the above-0 check and is ranked like any other extreme value: best for a
        // jump, worst for a run in the next row.
        row("infinite jump", high, f, tc, std::numeric_limits<double>::infinity(), 6.0);
        row("infinite run", run, m, tc, std::numeric_limits<double>::infinity(), 0.3);
    }

    void scoreFor()
    {
        // Comparing 17-digit text is stricter than QCOMPARE on doubles, which allows a small
        // relative difference. 3 * 0.3 prints as 0.89999999999999991 and would fail against 0.9.
        QFETCH(QString, event);
        QFETCH(QString, gender);
        QFETCH(QString, level);
        QFETCH(double, performance);
        QFETCH(double, points);
        // The points are the stored decimal values themselves.
        QCOMPARE(
            QString::number(OfficialAthleticsScale::scoreFor(event, gender, level, performance), 'g', 17),
            QString::number(points, 'g', 17));
    }

    // A class's save scores boys and girls, and another class another level or event, one after
    // the other: each lookup gives what it gives alone, whatever came before it.
    void scoresIgnoreTheOrderOfLookups()
    {
        struct Lookup
        {
            const char *event;
            const char *gender;
            const char *level;
            double performance;
        };
        // Neighbouring entries differ in gender, level or event, so a result carried over from the
        // lookup before would show. The last entry has no list and must keep giving 0.
        const std::vector<Lookup> lookups{{"1000m", "M", "TC", 3.05},
                                          {"Course en durée", "F", "TC", 3.05},
                                          {"1000m", "F", "1AC", 3.05},
                                          {"Saut en hauteur", "M", "TC", 1.2},
                                          {"Saut en hauteur", "F", "TC", 1.2},
                                          {"Saut en longueur", "Garçon", "2BAC", 4.1},
                                          {"Saut en longueur", "Fille", "2BAC", 4.1},
                                          {"Lancer de poids", "M", "", 8.0},
                                          {"Vitesse 60m", "F", "TC", 9.1},
                                          {"Endurance", "M", "TC", 3.05}};
        // The names hold accented letters, so they are decoded as UTF-8 rather than Latin-1.
        const auto score = [](const Lookup &l) {
            return OfficialAthleticsScale::scoreFor(QString::fromUtf8(l.event), QString::fromUtf8(l.gender),
                                                    QString::fromUtf8(l.level), l.performance);
        };
        std::vector<double> alone;
        for (const Lookup &l : lookups) {
            // A lookup of something else first, then this one twice.
            score({"Triple saut", "M", "3AC", 10.0});
            // This baseline follows an unrelated lookup. The repeat right after it shows that
            // asking twice changes nothing.
            alone.push_back(score(l));
            QCOMPARE(score(l), alone.back());
        }
        for (int round = 0; round < 3; ++round) {
            for (size_t i = 0; i < lookups.size(); ++i) {
                // Odd rounds walk backwards. Even rounds jump by 7, which shares no factor with
                // the 10 entries, so each entry is still visited once: 0, 7, 4, 1 and so on in
                // round 0. Changing the number of entries to a multiple of 7 would lose that.
                const size_t at = round % 2 ? lookups.size() - 1 - i : (i * 7 + round) % lookups.size();
                QCOMPARE(score(lookups[at]), alone[at]);
            }
        }
        // The answers are not all alike, or the test would show nothing.
        QVERIFY(std::set<double>(alone.begin(), alone.end()).size() > 4);
    }

    void genderKey_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("key");
        QTest::newRow("F") << QStringLiteral("F") << QStringLiteral("F");
        QTest::newRow("f") << QStringLiteral("f") << QStringLiteral("F");
        QTest::newRow("Fille") << QStringLiteral("Fille") << QStringLiteral("F");
        QTest::newRow("female") << QStringLiteral("female") << QStringLiteral("F");
        QTest::newRow("Féminin") << QStringLiteral("Féminin") << QStringLiteral("F");
        QTest::newRow("feminin") << QStringLiteral("feminin") << QStringLiteral("F");
        QTest::newRow("Femme") << QStringLiteral("Femme") << QStringLiteral("F");
        QTest::newRow("Arabic female, hamza") << QStringLiteral("أنثى") << QStringLiteral("F");
        QTest::newRow("Arabic female, bare alif") << QStringLiteral("انثى") << QStringLiteral("F");
        QTest::newRow("Arabic girl") << QStringLiteral("بنت") << QStringLiteral("F");
        QTest::newRow("M") << QStringLiteral("M") << QStringLiteral("M");
        QTest::newRow("Garçon") << QStringLiteral("Garçon") << QStringLiteral("M");
        QTest::newRow("Arabic male") << QStringLiteral("ذكر") << QStringLiteral("M");
        // Whole words are recognised, not the first letter. Text that is not recognised falls back
        // to M, as the empty string does.
        QTest::newRow("word that only begins with F") << QStringLiteral("Foot") << QStringLiteral("M");
        QTest::newRow("empty") << QString() << QStringLiteral("M");
        QTest::newRow("blank then F") << QStringLiteral(" F") << QStringLiteral("F");
    }

    void genderKey()
    {
        QFETCH(QString, gender);
        QFETCH(QString, key);
        QCOMPARE(OfficialAthleticsScale::genderKey(gender), key);
    }

    void levelKey_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("key");
        // The six stored keys must map to themselves, since table entries are matched by these
        // exact strings.
        for (const char *level : {"TC", "1BAC", "2BAC", "1AC", "2AC", "3AC"})
            QTest::newRow(level) << QString::fromLatin1(level) << QString::fromLatin1(level);
        QTest::newRow("lower case") << QStringLiteral("1bac") << QStringLiteral("1BAC");
        QTest::newRow("with a blank") << QStringLiteral("2BAC ") << QStringLiteral("2BAC");
        QTest::newRow("stream suffix") << QStringLiteral("TCS") << QStringLiteral("TC");
        QTest::newRow("empty") << QString() << QStringLiteral("TC");
    }

    void levelKey()
    {
        QFETCH(QString, level);
        QFETCH(QString, key);
        QCOMPARE(OfficialAthleticsScale::levelKey(level), key);
    }

    void rowsOfAMissingList()
    {
        // Boys have no 600m list: a direct request comes back empty instead of being redirected to
        // 1000m as scoreFor does.
        QVERIFY(
            OfficialAthleticsScale::rows(QStringLiteral("TC"), QStringLiteral("M"), QStringLiteral("600m"))
                .empty());
        // rows() does not normalise its arguments. Callers holding free text have to pass it
        // through levelKey() and genderKey() first.
        QVERIFY(
            OfficialAthleticsScale::rows(QStringLiteral("tc"), QStringLiteral("M"), QStringLiteral("1000m"))
                .empty());
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the generated .moc has to be included after the
// class definition.
ZOZ_TEST_CLASS(TestOfficialScaleLookup)
#include "tst_OfficialAthleticsScale.moc"
