/*
 * Checks the custom scale editor's conversions between typed texts and tiers. Typed rows are read
 * into numeric tiers with a greatest score or refused with a French message, a stored tier is
 * turned back into texts, and whole sets of rows are generated from a count and a performance
 * range. The rows stay texts until they are read, so the tables spell out decimal commas, colons
 * and trailing zeros exactly.
 */
#include "domain/athletics/CustomScaleTiers.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::athletics;

using Rows = QList<TierTexts>;
// Rows is used as a column type in the data tables, and QTest stores and fetches such values
// through their metatype.
Q_DECLARE_METATYPE(Rows)

class TestCustomScaleTiers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A refused reading is described by 0 tiers, an empty first tier and the message. Its 5.0 in
    // the maxScore column is a filler that the test does not compare.
    void reading_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QVariantList>("first"); // min, max, score of the first tier
        QTest::addColumn<int>("tiers");
        QTest::addColumn<double>("maxScore");
        QTest::addColumn<QString>("error");
        const QVariant open;
        QTest::newRow("only points: both bounds open")
            << Rows{{"", "", "3"}} << QVariantList{open, open, 3.0} << 1 << 3.0 << QString();
        // Unreadable points such as "x" count as 0 without an error, unlike an unreadable bound,
        // which refuses the whole reading.
        QTest::newRow("decimal comma, unreadable points count 0")
            << Rows{{"12,5", "14", "x"}, {"14", "", "2"}} << QVariantList{12.5, 14.0, 0.0} << 2 << 2.0
            << QString();
        // The blank row is dropped before counting, leaving three tiers, and the maximum 7.5 comes
        // from the middle one: it is the greatest score, not the last.
        QTest::newRow("blank rows skipped, greatest points")
            << Rows{{"", "", ""}, {"1", "2", "2"}, {"2", "3", "7.5"}, {"3", "4", "4"}}
            << QVariantList{1.0, 2.0, 2.0} << 3 << 7.5 << QString();
        // The tier keeps its 0 points; only the scale's maximum is replaced by 5.
        QTest::newRow("all points 0 give 5")
            << Rows{{"1", "2", "0"}} << QVariantList{1.0, 2.0, 0.0} << 1 << 5.0 << QString();
        // The colon becomes the decimal point: "1:05" is read as 1.05, meaning 1 min 05 s, and not
        // as 65 seconds.
        QTest::newRow("minutes and seconds bound")
            << Rows{{"1:05", "1:30", "3"}} << QVariantList{1.05, 1.30, 3.0} << 1 << 3.0 << QString();
        // One bad bound discards the good first row as well. Rows are numbered from 1 in the
        // message, and the text is quoted as typed.
        QTest::newRow("unreadable bound names its row")
            << Rows{{"1", "2", "1"}, {"2", "deux", "2"}} << QVariantList{} << 0 << 5.0
            << QStringLiteral("⚠️ Palier 2 : la borne « deux » n'est pas un nombre.");
        QTest::newRow("bad time bound refused")
            << Rows{{"1:2:3", "", "1"}} << QVariantList{} << 0 << 5.0
            << QStringLiteral("⚠️ Palier 1 : la borne « 1:2:3 » n'est pas un nombre.");
        // What QString reads as a number but no scale can hold.
        for (const char *bad : {"nan", "inf", "-inf", "1e999"})
            QTest::addRow("bound %s refused", bad)
                << Rows{{"1", QString::fromLatin1(bad), "1"}} << QVariantList{} << 0 << 5.0
                << QStringLiteral("⚠️ Palier 1 : la borne « %1 » n'est pas un nombre.")
                       .arg(QString::fromLatin1(bad));
        // These texts do read as numbers, so they are refused instead of counting as 0 like "x". A
        // decimal comma is understood here too, and the message still shows "-0,5" as typed.
        for (const char *bad : {"nan", "NaN", "inf", "-2", "-0,5"})
            QTest::addRow("points %s refused", bad)
                << Rows{{"1", "2", "1"}, {"2", "3", QString::fromLatin1(bad)}} << QVariantList{} << 0 << 5.0
                << QStringLiteral(
                       "⚠️ Palier 2 : les points « %1 » doivent être un nombre positif ou nul.")
                       .arg(QString::fromLatin1(bad));
        // A single blank row is skipped like the others, which leaves no tier at all, and that is
        // an error in itself.
        QTest::newRow("nothing typed")
            << Rows{{"", "", ""}} << QVariantList{} << 0 << 5.0
            << QStringLiteral("⚠️ Veuillez saisir au moins un intervalle avec une note.");
    }
    void reading()
    {
        QFETCH(Rows, rows);
        QFETCH(QVariantList, first);
        QFETCH(int, tiers);
        QFETCH(double, maxScore);
        QFETCH(QString, error);
        const TierReading r = readTierTexts(rows);
        QCOMPARE(r.error.value_or(QString()), error);
        QCOMPARE(r.tiers.size(), tiers);
        // Refused rows end here, since first() on an empty list is not allowed.
        if (tiers == 0)
            return;
        QCOMPARE(r.maxScore, maxScore);
        const QVariantMap &t = r.tiers.first();
        const char *keys[] = {"min_value", "max_value", "score"};
        for (int i = 0; i < 3; ++i) {
            const QVariant got = t.value(QString::fromLatin1(keys[i]));
            // Nullness is compared before the value because a null QVariant converts to 0.0, so an
            // open bound could otherwise pass for a bound of 0.
            QCOMPARE(got.isNull(), first[i].isNull());
            if (!first[i].isNull())
                QCOMPARE(got.toDouble(), first[i].toDouble());
        }
    }

    // A whole number keeps one decimal, "10.0", and a null bound becomes an empty text, which
    // readTierTexts() reads as open again.
    void storedTexts()
    {
        const TierTexts t = tierTextsOf({{QStringLiteral("min_value"), 10.0},
                                         {QStringLiteral("max_value"), QVariant()},
                                         {QStringLiteral("score"), 3.5}});
        QCOMPARE(t, (TierTexts{QStringLiteral("10.0"), QString(), QStringLiteral("3.5")}));
    }

    // Each tier spans the range divided by the count: for time (18 - 10) / 5 = 1.6, so the first
    // ends at 11.60. For time the points fall from 5 to 1, as a shorter time is better; for
    // distance they rise. An empty Rows means that nothing is generated.
    void generated_data()
    {
        QTest::addColumn<QString>("measure");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("max");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("time defaults, reversed") << "time"
                                                 << "5"
                                                 << "18.0"
                                                 << Rows{{"10.00", "11.60", "5.00"},
                                                         {"11.60", "13.20", "4.00"},
                                                         {"13.20", "14.80", "3.00"},
                                                         {"14.80", "16.40", "2.00"},
                                                         {"16.40", "18.00", "1.00"}};
        QTest::newRow("distance defaults") << "distance"
                                           << "5"
                                           << "25.0"
                                           << Rows{{"5.00", "9.00", "1.00"},
                                                   {"9.00", "13.00", "2.00"},
                                                   {"13.00", "17.00", "3.00"},
                                                   {"17.00", "21.00", "4.00"},
                                                   {"21.00", "25.00", "5.00"}};
        // An unreadable count falls back to 5, so the rows equal those of the case above.
        QTest::newRow("count not a number counts 5") << "distance"
                                                     << "cinq"
                                                     << "25.0"
                                                     << Rows{{"5.00", "9.00", "1.00"},
                                                             {"9.00", "13.00", "2.00"},
                                                             {"13.00", "17.00", "3.00"},
                                                             {"17.00", "21.00", "4.00"},
                                                             {"21.00", "25.00", "5.00"}};
        QTest::newRow("count of 1") << "distance"
                                    << "1"
                                    << "25.0" << Rows{};
        // The default minimum for distance is 5.00, so a maximum of 5.0 leaves nothing to divide.
        QTest::newRow("empty range") << "distance"
                                     << "5"
                                     << "5.0" << Rows{};
    }

    // A count past 50 is refused with a French sentence, before any row is made.
    void tierCountBound_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("rows"); // 0: none
        QTest::addColumn<QString>("refusal");
        const QString refused =
            QStringLiteral("⚠️ Le nombre de paliers doit être compris entre 2 et 50.");
        QTest::newRow("2") << "2" << 2 << QString();
        QTest::newRow("50") << "50" << 50 << QString();
        QTest::newRow("51") << "51" << 0 << refused;
        QTest::newRow("5000") << "5000" << 0 << refused;
        // A count of 1 also gives no rows, but leaves the message empty, unlike 51.
        QTest::newRow("1") << "1" << 0 << QString();
    }
    void tierCountBound()
    {
        QFETCH(QString, count);
        QFETCH(int, rows);
        QFETCH(QString, refusal);
        AutoTierFields fields = AutoTierFields::defaultsFor(QStringLiteral("distance"));
        fields.count = count;
        // Starts empty and is passed by pointer, so any text found in it afterwards was written by
        // generateTiers().
        QString why;
        const std::optional<Rows> got = generateTiers(fields, &why);
        // The cast is needed because QCOMPARE wants both sides of one type and size() does not
        // return int.
        QCOMPARE(got ? int(got->size()) : 0, rows);
        QCOMPARE(why, refusal);
    }
    // Only the count and the maximum are replaced; the minimum and the points come from the
    // defaults of the measure. The message pointer is optional and left out here.
    void generated()
    {
        QFETCH(QString, measure);
        QFETCH(QString, count);
        QFETCH(QString, max);
        QFETCH(Rows, rows);
        AutoTierFields fields = AutoTierFields::defaultsFor(measure);
        fields.count = count;
        fields.performanceMax = max;
        const std::optional<Rows> got = generateTiers(fields);
        // Nothing generated must be an unset optional, not a set one holding an empty list.
        QCOMPARE(got.has_value(), !rows.isEmpty());
        if (got)
            QCOMPARE(*got, rows);
    }
};

ZOZ_TEST_CLASS(TestCustomScaleTiers)
#include "tst_CustomScaleTiers.moc"
