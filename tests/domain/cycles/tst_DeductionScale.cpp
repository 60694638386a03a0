/*
 * Checks how many points an attendance code costs at a given level. The deduction is looked up in
 * a saved row first, then in the cache, then in the built-in table, and the tests fill or empty
 * these sources to show which one answers. The official scale is checked with the first two empty,
 * the order of lookup with one row per case, and the cache's own updates through the deductions
 * they lead to.
 */
#include "domain/cycles/DeductionScale.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::cycles;

using OptionalDeductions = std::optional<LevelDeductions>;
// QTest keeps column values as metatypes, so this lets rows carry an optional set of deductions,
// including the empty case.
Q_DECLARE_METATYPE(OptionalDeductions)

class TestDeductionScale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The official scale, written out as the teacher's rules give it.
    void official_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("deduction");
        // Within a level the values follow from the one for A: ST costs the same, M, R and SD half
        // of it, and AV twice as much. For 2AC that is 0.4, then 0.2 and 0.8.
        const struct
        {
            const char *level;
            double values[7];
        } rows[] = {
            {"1AC", {0.0, 0.3, 0.15, 0.15, 0.3, 0.15, 0.6}}, {"2AC", {0.0, 0.4, 0.2, 0.2, 0.4, 0.2, 0.8}},
            {"3AC", {0.0, 0.5, 0.25, 0.25, 0.5, 0.25, 1.0}}, {"TC", {0.0, 0.5, 0.25, 0.25, 0.5, 0.25, 1.0}},
            {"1BAC", {0.0, 0.4, 0.2, 0.2, 0.4, 0.2, 0.8}},   {"2BAC", {0.0, 0.3, 0.15, 0.15, 0.3, 0.15, 0.6}},
        };
        // The order must match the columns of values above, because both arrays are read with the
        // same index.
        const char *codes[] = {"P", "A", "M", "R", "ST", "SD", "AV"};
        for (const auto &row : rows) {
            for (int i = 0; i < 7; ++i)
                QTest::addRow("%s %s", row.level, codes[i]) << row.level << codes[i] << row.values[i];
            // D and U are not in the value columns and cost nothing at all six levels.
            QTest::addRow("%s D", row.level) << row.level << "D" << 0.0;
            QTest::addRow("%s U", row.level) << row.level << "U" << 0.0;
        }
    }
    void official()
    {
        QFETCH(QString, level);
        QFETCH(QString, code);
        QFETCH(double, deduction);
        PenaltyScaleCache empty;
        // QCOMPARE allows doubles a relative tolerance, so 0.15 need not match to the last bit,
        // but an expected 0.0 is met by an exact zero alone.
        QCOMPARE(attendancePenaltyFor(code, level, std::nullopt, empty), deduction);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("level");
        QTest::addColumn<OptionalDeductions>("saved");
        QTest::addColumn<OptionalDeductions>("cached");
        QTest::addColumn<double>("deduction");
        const OptionalDeductions none;
        QTest::newRow("p lower case") << "p"
                                      << "1AC" << none << none << 0.0;
        QTest::newRow("a lower case") << "a"
                                      << "1AC" << none << none << 0.3;
        // Both sources hold AV with different values, and the saved 1.5 is taken over the cached
        // 0.9.
        QTest::newRow("saved row wins")
            << "AV"
            << "2BAC" << OptionalDeductions({{"AV", 1.5}}) << OptionalDeductions({{"AV", 0.9}}) << 1.5;
        // A saved row need not be complete: it has no AV, so the table's 0.6 for 2BAC applies, not
        // zero.
        QTest::newRow("saved row without the code")
            << "AV"
            << "2BAC" << OptionalDeductions({{"A", 0.5}}) << none << 0.6;
        QTest::newRow("cache wins over the table")
            << "A"
            << "2BAC" << none << OptionalDeductions({{"A", 0.7}}) << 0.7;
        QTest::newRow("cache without the code") << "R"
                                                << "2BAC" << none << OptionalDeductions({{"A", 0.7}}) << 0.15;
        // P is free whatever a row says, so the saved 0.4 is ignored.
        QTest::newRow("p even when saved") << "P"
                                           << "TC" << OptionalDeductions({{"P", 0.4}}) << none << 0.0;
        // Codes ignore case but levels do not: "1ac" misses the 0.3 of 1AC and gets 0.5, as the
        // suffixed and the empty level do.
        QTest::newRow("lower-case level") << "A"
                                          << "1ac" << none << none << 0.5;
        QTest::newRow("level with a suffix") << "A"
                                             << "TC SF" << none << none << 0.5;
        QTest::newRow("empty level") << "A"
                                     << "" << none << none << 0.5;
        QTest::newRow("D cached") << "D"
                                  << "TC" << none << OptionalDeductions({{"D", 0.1}}) << 0.1;
        QTest::newRow("unknown code") << "X"
                                      << "3AC" << none << none << 0.0;
    }
    void lookup()
    {
        QFETCH(QString, code);
        QFETCH(QString, level);
        QFETCH(OptionalDeductions, saved);
        QFETCH(OptionalDeductions, cached);
        QFETCH(double, deduction);
        PenaltyScaleCache cache;
        // The cache is filled under the very level that is looked up, so a row cannot miss it
        // through a different spelling.
        if (cached)
            cache.setLevel(level, *cached);
        QCOMPARE(attendancePenaltyFor(code, level, saved, cache), deduction);
    }

    void replaceAllDropsMissingLevels()
    {
        PenaltyScaleCache cache;
        cache.setLevel(QStringLiteral("1AC"), {{QStringLiteral("A"), 2.0}});
        // The new set replaces the old one instead of merging into it. 1AC loses its 2.0 and falls
        // back to the table's 0.3, and once TC is removed too, its 1.0 gives way to 0.5.
        cache.replaceAll({{QStringLiteral("TC"), {{QStringLiteral("A"), 1.0}}}});
        QVERIFY(!cache.level(QStringLiteral("1AC")));
        QCOMPARE(attendancePenaltyFor(QStringLiteral("A"), QStringLiteral("1AC"), std::nullopt, cache), 0.3);
        cache.removeLevel(QStringLiteral("TC"));
        QCOMPARE(attendancePenaltyFor(QStringLiteral("A"), QStringLiteral("TC"), std::nullopt, cache), 0.5);
    }
};

ZOZ_TEST_CLASS(TestDeductionScale)
#include "tst_DeductionScale.moc"
