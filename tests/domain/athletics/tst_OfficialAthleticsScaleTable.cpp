/*
 * Rebuilds each list of the scale from a short description and compares it with the stored rows.
 * The data slot gives one description per level, gender and event, either as a worst row with
 * steps or as a full list. expectedRows() turns that into twenty integers in hundredths, which are
 * checked against the described ends before the stored rows are touched. The stored rows are then
 * ranked by points and compared one by one. A separate test makes sure that the table holds each
 * combination exactly once.
 */
#include "domain/athletics/OfficialAthleticsScale.h"
#include "testkit/TestMain.h"

#include <QSet>
#include <QTest>

#include <algorithm>

using zoz::athletics::OfficialAthleticsScale;

// Checks every typed list of the scale against its description: the worst row, the steps from
// row to row and the best row, so that one mistyped number fails. Values are compared in
// hundredths of the list's unit (of a second for the runs) and then as the exact decimal.
class TestOfficialScaleTable : public QObject
{
    Q_OBJECT

    static qint64 h(double value) { return qRound64(value * 100); }

    // minutes.seconds (in hundredths, 529 for 5.29) to seconds and back.
    static qint64 toSeconds(qint64 minSec) { return minSec / 100 * 60 + minSec % 100; }
    // 177 s gives 2 * 100 + 57 = 257, the same integer that h() makes of 2.57.
    static qint64 toMinSec(qint64 seconds) { return seconds / 60 * 100 + seconds % 60; }

    // "12x+3.5, 7x+5" as the 19 signed steps, in hundredths.
    static QList<qint64> parseSteps(const QString &steps)
    {
        // "12x3.5, 7x5" becomes twelve times 350 and then seven times 500. A part without a
        // readable count adds no step, so the list comes out short and the check for 20 rows
        // catches it.
        QList<qint64> out;
        for (const QString &part : steps.split(u',')) {
            const QStringList countAndStep = part.trimmed().split(u'x');
            const int count = countAndStep.value(0).toInt();
            const qint64 step = h(countAndStep.value(1).toDouble());
            for (int i = 0; i < count; ++i)
                out.append(step);
        }
        return out;
    }

    // Describes a list by its worst row and its steps. The empty listedRows column tells
    // expectedRows() to use the steps. offSteps names rows that must appear in the result, as a
    // cross-check on rounding and uneven steps; it does not change what is computed.
    static void stepped(const char *level, const char *gender, const char *event, double worst, double best,
                        const char *steps, const QList<double> &offSteps = {})
    {
        QTest::addRow("%s %s %s", level, gender, event)
            << QString::fromLatin1(level) << QString::fromLatin1(gender) << QString::fromLatin1(event)
            << worst << best << QString::fromLatin1(steps) << QList<double>() << offSteps;
    }

    // For lists whose gaps are uneven, such as 16.9, 16.6, 16.2. The rows must be given worst
    // first and must not be empty, because the first and last become the worst and best columns.
    static void listed(const char *level, const char *gender, const QList<double> &rows)
    {
        QTest::addRow("%s %s Vitesse", level, gender)
            << QString::fromLatin1(level) << QString::fromLatin1(gender) << QStringLiteral("Vitesse")
            << rows.first() << rows.last() << QString() << rows << QList<double>();
    }

    static void runs(const char *level, const char *gender, double worst, double best)
    {
        // Nineteen steps of 8 s, faster each time. For TC boys 5.29 is 329 s, and 329 - 152 = 177
        // s, which is the best row 2.57.
        stepped(level, gender, *gender == 'M' ? "1000m" : "600m", worst, best, "19x-8");
    }

    // The expected performances, worst first, in hundredths of the unit.
    static QList<qint64> expectedRows(const QString &event, double worst, const QString &steps,
                                      const QList<double> &listedRows)
    {
        QList<qint64> rows;
        // A full list wins over steps and is taken as it stands, whatever the event.
        if (!listedRows.isEmpty()) {
            for (double v : listedRows)
                rows.append(h(v));
            return rows;
        }
        const QList<qint64> deltas = parseSteps(steps);
        if (event == u"1000m" || event == u"600m") {
            // Runs are stepped in seconds, because minutes.seconds is not a decimal scale: 3.05
            // less 8 s is 185 - 8 = 177 s, or 2.57, while 305 - 8 = 297 would be no valid time.
            qint64 seconds = toSeconds(h(worst));
            rows.append(toMinSec(seconds));
            for (qint64 d : deltas) {
                // parseSteps() scales each step by 100, so -8 arrives as -800 and is brought back
                // to whole seconds here.
                seconds += d / 100;
                rows.append(toMinSec(seconds));
            }
        } else if (event == u"Saut en hauteur") {
            // Thirteen rows of one step from the worst, whole centimetres (halves up) from 100;
            // then each row adds its step to the row before it as stored.
            for (int k = 0; k < 13; ++k) {
                // Each row is measured from the worst one, so rounding does not add up. From 68,
                // row 12 is 106.5 and is stored as 107, and row 13 is 68 + 42 = 110. Stepping on
                // from the rounded 107 would give 110.5 and end at 111.
                qint64 v = h(worst) + k * deltas.first();
                // Adding 50 before the integer division rounds halves up: 10650 becomes 10700, and
                // 10140 becomes 10100. Rows under 100 keep their decimals, such as 97.9.
                if (v >= 10000)
                    v = (v + 50) / 100 * 100;
                rows.append(v);
            }
            // The first twelve steps were used up by the thirteen rows above, so this starts at
            // index 12 and adds the last seven.
            for (int k = 12; k < deltas.size(); ++k)
                rows.append(rows.last() + deltas[k]);
        } else {
            rows.append(h(worst));
            for (qint64 d : deltas)
                rows.append(rows.last() + d);
        }
        return rows;
    }

private Q_SLOTS:
    void holdsSeventyTwoListsOfTwentyRows()
    {
        const QSet<QString> levels = {QStringLiteral("TC"),  QStringLiteral("1BAC"), QStringLiteral("2BAC"),
                                      QStringLiteral("1AC"), QStringLiteral("2AC"),  QStringLiteral("3AC")};
        const QSet<QString> shared = {QStringLiteral("Vitesse"), QStringLiteral("Saut en longueur"),
                                      QStringLiteral("Saut en hauteur"), QStringLiteral("Triple saut"),
                                      QStringLiteral("Lancer de poids")};
        // Collects level, gender and event as one key, so that a duplicate is reported by name
        // instead of vanishing in the set.
        QSet<QString> seen;
        for (const OfficialAthleticsScale::List &list : OfficialAthleticsScale::table()) {
            const QString level = QString::fromLatin1(list.level);
            const QString gender = QString::fromLatin1(list.gender);
            const QString event = QString::fromLatin1(list.event);
            QVERIFY2(levels.contains(level), qPrintable(level));
            // The long run is the one event that depends on gender: 1000m for boys, 600m for
            // girls.
            QVERIFY2(shared.contains(event) || event == (gender == u"M" ? u"1000m" : u"600m"),
                     qPrintable(gender + u' ' + event));
            QVERIFY2(gender == u"M" || gender == u"F", qPrintable(gender));
            const QString key = level + u'/' + gender + u'/' + event;
            QVERIFY2(!seen.contains(key), qPrintable(key));
            seen.insert(key);
        }
        // 6 levels * 2 genders * 6 events = 72. As the keys are valid and unique by now, this
        // count also proves that no combination is missing.
        QCOMPARE(seen.size(), 72);
    }

    void listMatchesItsDescription_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("event");
        QTest::addColumn<double>("worst");
        QTest::addColumn<double>("best");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<double>>("listedRows");
        QTest::addColumn<QList<double>>("offSteps");

        // Shared by 1AC and 2AC. 3AC boys have their own list.
        const QList<double> lowerSecondaryBoysSprint = {18.5, 18.1, 17.7, 17.3, 16.8, 16.4, 16.0,
                                                        15.6, 15.2, 14.8, 14.3, 13.9, 13.5, 13.1,
                                                        12.7, 12.2, 11.8, 11.4, 11.0, 10.6};

        runs("TC", "M", 5.29, 2.57);
        listed("TC", "M", {16.9, 16.6, 16.2, 15.9, 15.5, 15.1, 14.8, 14.4, 14.1, 13.7,
                           13.4, 13.0, 12.7, 12.3, 12.0, 11.6, 11.2, 10.9, 10.5, 10.2});
        stepped("TC", "M", "Saut en longueur", 2.33, 5.18, "19x0.15");
        // 68 + 11 * 3.5 = 106.5, which has to be stored as 107.
        stepped("TC", "M", "Saut en hauteur", 68, 145, "12x3.5, 7x5", {107});
        stepped("TC", "M", "Triple saut", 507, 1052, "12x25, 7x35");
        stepped("TC", "M", "Lancer de poids", 426, 1111, "9x20, 3x40, 7x55");
        runs("TC", "F", 4.36, 2.04);
        stepped("TC", "F", "Vitesse", 15.1, 9.4, "19x-0.3");
        stepped("TC", "F", "Saut en longueur", 1.09, 3.75, "19x0.14");
        stepped("TC", "F", "Saut en hauteur", 54, 125, "12x3, 7x5");
        stepped("TC", "F", "Triple saut", 268, 813, "12x25, 7x35");
        stepped("TC", "F", "Lancer de poids", 212, 787, "9x25, 10x35");

        runs("1BAC", "M", 5.21, 2.49);
        // The last two rows fall below 10 s and carry hundredths, so comparing in tenths would
        // lose 9.97 and 9.66.
        listed("1BAC", "M", {15.5, 15.2, 14.9, 14.6, 14.3, 14.0, 13.6, 13.3, 13.0, 12.7,
                             12.4, 12.1, 11.8, 11.5, 11.2, 10.9, 10.6, 10.3, 9.97, 9.66});
        stepped("1BAC", "M", "Saut en longueur", 2.42, 5.27, "19x0.15");
        // From 101 on, the rows are rounded: 101.4, 104.9, 108.4, 111.9 and 115.4 become 101, 105,
        // 108, 112 and 115. The steps of 5 then start from the stored 115, not from 115.4, and end
        // on 150.
        stepped("1BAC", "M", "Saut en hauteur", 73.4, 150, "12x3.5, 7x5",
                {101, 105, 108, 112, 115, 120, 125, 130, 135, 140, 145, 150});
        stepped("1BAC", "M", "Triple saut", 540, 1085, "12x25, 7x35");
        // The last step is shorter: 469 + 9 * 20 + 3 * 40 + 6 * 55 = 1099, and 51 more reach 1150.
        // The two named rows pin the stretch just before it.
        stepped("1BAC", "M", "Lancer de poids", 469, 1150, "9x20, 3x40, 6x55, 1x51", {1044, 1099});
        runs("1BAC", "F", 4.33, 2.01);
        stepped("1BAC", "F", "Vitesse", 14.9, 9.2, "19x-0.3");
        stepped("1BAC", "F", "Saut en longueur", 1.08, 3.74, "19x0.14");
        stepped("1BAC", "F", "Saut en hauteur", 57, 128, "12x3, 7x5");
        stepped("1BAC", "F", "Triple saut", 310, 855, "12x25, 7x35");
        // One step of 28 breaks the pattern between 550 and 578, after which the steps are 40. The
        // named rows pin both sides of it.
        stepped("1BAC", "F", "Lancer de poids", 220, 818, "9x25, 3x35, 1x28, 6x40",
                {480, 515, 550, 578, 618});

        runs("2BAC", "M", 5.17, 2.45);
        listed("2BAC", "M", {15.4, 15.0, 14.7, 14.4, 14.1, 13.8, 13.5, 13.2, 12.9, 12.6,
                             12.3, 12.0, 11.7, 11.4, 11.1, 10.8, 10.5, 10.1, 9.84, 9.53});
        stepped("2BAC", "M", "Saut en longueur", 2.58, 5.43, "19x0.15");
        // The named rows are the halves that round up: 102.5, 109.5 and 116.5 become 103, 110 and
        // 117.
        stepped("2BAC", "M", "Saut en hauteur", 78, 155, "12x3.5, 7x5", {103, 110, 117});
        stepped("2BAC", "M", "Triple saut", 600, 1145, "12x25, 7x35");
        stepped("2BAC", "M", "Lancer de poids", 537, 1222, "9x20, 3x40, 7x55");
        // 4.31 is 271 s, and 271 - 152 = 119 s, so the best row drops under two minutes and reads
        // 1.59.
        runs("2BAC", "F", 4.31, 1.59);
        stepped("2BAC", "F", "Vitesse", 14.8, 9.1, "19x-0.3");
        stepped("2BAC", "F", "Saut en longueur", 1.10, 3.76, "19x0.14");
        stepped("2BAC", "F", "Saut en hauteur", 59, 130, "12x3, 7x5");
        stepped("2BAC", "F", "Triple saut", 315, 860, "12x25, 7x35");
        stepped("2BAC", "F", "Lancer de poids", 242, 887, "9x25, 3x35, 7x45");

        runs("1AC", "M", 6.12, 3.40);
        listed("1AC", "M", lowerSecondaryBoysSprint);
        stepped("1AC", "M", "Saut en longueur", 1.05, 3.90, "19x0.15");
        // The first thirteen rows end at 90, so no rounding takes place and halves such as 51.5
        // are stored as they are.
        stepped("1AC", "M", "Saut en hauteur", 48, 125, "12x3.5, 7x5");
        stepped("1AC", "M", "Triple saut", 415, 960, "12x25, 7x35");
        stepped("1AC", "M", "Lancer de poids", 194, 809, "9x20, 3x40, 7x45");
        runs("1AC", "F", 4.49, 2.17);
        stepped("1AC", "F", "Vitesse", 14.6, 8.9, "19x-0.3");
        stepped("1AC", "F", "Saut en longueur", 0.78, 3.44, "19x0.14");
        stepped("1AC", "F", "Saut en hauteur", 34, 105, "12x3, 7x5");
        stepped("1AC", "F", "Triple saut", 230, 775, "12x25, 7x35");
        stepped("1AC", "F", "Lancer de poids", 114, 724, "9x25, 3x35, 7x40");

        runs("2AC", "M", 6.10, 3.38);
        listed("2AC", "M", lowerSecondaryBoysSprint);
        stepped("2AC", "M", "Saut en longueur", 1.32, 4.17, "19x0.15");
        stepped("2AC", "M", "Saut en hauteur", 53, 130, "12x3.5, 7x5");
        stepped("2AC", "M", "Triple saut", 420, 965, "12x25, 7x35");
        stepped("2AC", "M", "Lancer de poids", 221, 871, "9x20, 3x40, 7x50");
        runs("2AC", "F", 4.47, 2.15);
        stepped("2AC", "F", "Vitesse", 14.5, 8.8, "19x-0.3");
        stepped("2AC", "F", "Saut en longueur", 0.68, 3.34, "19x0.14");
        stepped("2AC", "F", "Saut en hauteur", 39, 110, "12x3, 7x5");
        stepped("2AC", "F", "Triple saut", 241, 786, "12x25, 7x35");
        stepped("2AC", "F", "Lancer de poids", 139, 749, "9x25, 3x35, 7x40");

        runs("3AC", "M", 5.55, 3.23);
        listed("3AC", "M", {18.1, 17.7, 17.3, 16.9, 16.4, 16.0, 15.6, 15.2, 14.8, 14.4,
                            13.9, 13.5, 13.1, 12.7, 12.3, 11.8, 11.4, 11.0, 10.6, 10.1});
        stepped("3AC", "M", "Saut en longueur", 1.49, 4.34, "19x0.15");
        stepped("3AC", "M", "Saut en hauteur", 58, 135, "12x3.5, 7x5");
        stepped("3AC", "M", "Triple saut", 427, 972, "12x25, 7x35");
        stepped("3AC", "M", "Lancer de poids", 308, 958, "9x20, 3x40, 7x50");
        runs("3AC", "F", 4.46, 2.14);
        stepped("3AC", "F", "Vitesse", 14.5, 8.8, "19x-0.3");
        stepped("3AC", "F", "Saut en longueur", 0.77, 3.43, "19x0.14");
        stepped("3AC", "F", "Saut en hauteur", 44, 115, "12x3, 7x5");
        stepped("3AC", "F", "Triple saut", 260, 805, "12x25, 7x35");
        stepped("3AC", "F", "Lancer de poids", 180, 755, "9x25, 10x35");
    }

    void listMatchesItsDescription()
    {
        QFETCH(QString, level);
        QFETCH(QString, gender);
        QFETCH(QString, event);
        QFETCH(double, worst);
        QFETCH(double, best);
        QFETCH(QString, steps);
        QFETCH(QList<double>, listedRows);
        QFETCH(QList<double>, offSteps);

        // The description is checked against itself first: steps that do not add up to the stated
        // best row fail here, before the stored table can be blamed.
        const QList<qint64> expected = expectedRows(event, worst, steps, listedRows);
        QCOMPARE(expected.size(), 20);
        QCOMPARE(expected.first(), h(worst));
        QCOMPARE(expected.last(), h(best));
        for (double v : offSteps)
            QVERIFY2(expected.contains(h(v)), qPrintable(QString::number(v)));

        const std::span<const OfficialAthleticsScale::Row> stored =
            OfficialAthleticsScale::rows(level, gender, event);
        // The loop below indexes 20 rows, so it depends on this check having stopped the test for
        // any other size.
        QCOMPARE(stored.size(), 20u);
        // Stored order carries no meaning; the points give each row its rank from the worst.
        QList<OfficialAthleticsScale::Row> rows(stored.begin(), stored.end());
        // The span is read-only, so a copy is sorted.
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.points < b.points; });

        const bool upperSecondaryFinal = level == u"1BAC" || level == u"2BAC";
        // In hundredths of a point: twenty steps of 0.35 make 7.0, twenty of 0.30 make 6.0.
        const int ladderStep = upperSecondaryFinal ? 35 : 30;
        const bool smallerIsBetter = event == u"1000m" || event == u"600m" || event == u"Vitesse";
        for (int k = 0; k < 20; ++k) {
            const QString where = QStringLiteral("row %1 from the worst").arg(k + 1);
            // The decimal values themselves: 0.9 and 1.05, not 3 × 0.3 or 3 × 0.35.
            QVERIFY2(rows[k].points == (k + 1) * ladderStep / 100.0,
                     qPrintable(where + QStringLiteral(": points %1").arg(rows[k].points)));
            // An exact comparison is right here. Dividing a whole number by 100.0 gives the double
            // nearest to the decimal, the same one the literal gives: 257 / 100.0 equals 2.57.
            QVERIFY2(
                rows[k].performance == expected[k] / 100.0,
                qPrintable(
                    where +
                    QStringLiteral(": %1 instead of %2").arg(rows[k].performance).arg(expected[k] / 100.0)));
            if (k > 0) {
                // Equal neighbours fail too, because each extra step of points must demand a
                // better performance. Comparing minutes.seconds as plain numbers keeps the order
                // of time, as the seconds part stays below 60.
                const bool better = smallerIsBetter ? rows[k].performance < rows[k - 1].performance
                                                    : rows[k].performance > rows[k - 1].performance;
                QVERIFY2(better, qPrintable(where));
            }
        }
    }
};

ZOZ_TEST_CLASS(TestOfficialScaleTable)
#include "tst_OfficialAthleticsScaleTable.moc"
