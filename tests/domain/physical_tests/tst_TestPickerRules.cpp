/*
 * Checks how a search text, a quality filter and an ordered selection of test codes work together
 * in TestPickerRules. The rules object is built from a small fixed catalogue and the codes already
 * chosen; the two filters decide which tests are visible, and the bulk check works on what is
 * visible. The selection keeps the order in which codes were added, while the battery lists the
 * chosen tests in catalogue order.
 */
#include "domain/physical_tests/TestPickerRules.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::physicaltests;
using zoz::data::PhysicalTest;

namespace {

PhysicalTest test(const char *code, const char *name, const char *quality)
{
    PhysicalTest t;
    t.testCode = QString::fromUtf8(code);
    t.testName = QString::fromUtf8(name);
    t.quality = QString::fromUtf8(quality);
    return t;
}

// Catalogue order: quality, then name.
const QList<PhysicalTest> kCatalogue = {
    test("END_SHUTTLE_20M", "Course navette 20 m", "Endurance"),
    test("END_RUN_1500", "Endurance 1500 m", "Endurance"),
    test("STR_PUSHUPS_1MIN", "Pompes 1 min", "Force"),
    test("STR_PLANK", "Gainage", "Force"),
    test("SPD_SPRINT_20", "Sprint 20 m", "Vitesse"),
    test("SPD_SPRINT_30", "Sprint 30 m", "Vitesse"),
    test("PWR_SLJ", "Saut en longueur 20 cm", "Puissance"),
    test("OTH_X", "Autre", "Relaxation"),
};

// Keeps the order received, so comparing the result checks order as well as content.
QStringList codes(const QList<PhysicalTest> &tests)
{
    QStringList out;
    for (const auto &t : tests)
        out.append(t.testCode);
    return out;
}

} // namespace

class TestTestPickerRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void visible_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QStringList>("visible");
        // The search ignores case: the lower-case text finds "Pompes 1 min".
        QTest::newRow("name") << "pompes"
                              << "TOUS" << QStringList{"STR_PUSHUPS_1MIN"};
        QTest::newRow("code") << "str_"
                              << "TOUS" << QStringList{"STR_PUSHUPS_1MIN", "STR_PLANK"};
        // The shuttle run matches through its quality alone, as neither its code nor its name
        // contains the word.
        QTest::newRow("quality or name") << "endurance"
                                         << "TOUS" << QStringList{"END_SHUTTLE_20M", "END_RUN_1500"};
        // "20" also occurs in the shuttle run and the long jump; a test must pass both filters,
        // which leaves one sprint.
        QTest::newRow("chip with search") << "20"
                                          << "Vitesse" << QStringList{"SPD_SPRINT_20"};
        QTest::newRow("unlisted quality only under TOUS") << "autre"
                                                          << "Force" << QStringList{};
    }
    void visible()
    {
        QFETCH(QString, search);
        QFETCH(QString, quality);
        QFETCH(QStringList, visible);
        // Nothing is chosen at the start, so after the bulk check the selection must equal the
        // visible codes, order included.
        TestPickerRules rules(kCatalogue, {});
        rules.setSearch(search);
        rules.setQuality(quality);
        QCOMPARE(codes(rules.visibleTests()), visible);
        rules.checkAllVisible();
        QCOMPARE(rules.selection(), visible);
    }

    void countsAndOrder()
    {
        TestPickerRules rules(kCatalogue, {"SPD_SPRINT_20", "END_SHUTTLE_20M"});
        // The title sets the chosen codes against the whole catalogue, here 2 of 8.
        QCOMPARE(rules.title(), QStringLiteral("Choisir les tests physiques (2/8)"));
        QCOMPARE(rules.applyLabel(), QStringLiteral("Appliquer (2 tests)"));
        QCOMPARE(rules.visibleLine(), QStringLiteral("8 tests affichés"));
        // Unchecked and checked again: stored last, shown in catalogue order.
        rules.setChecked(QStringLiteral("SPD_SPRINT_20"), false);
        rules.setChecked(QStringLiteral("PWR_SLJ"), true);
        rules.setChecked(QStringLiteral("SPD_SPRINT_20"), true);
        QCOMPARE(rules.selection(), (QStringList{"END_SHUTTLE_20M", "PWR_SLJ", "SPD_SPRINT_20"}));
        QCOMPARE(codes(rules.battery()), (QStringList{"END_SHUTTLE_20M", "SPD_SPRINT_20", "PWR_SLJ"}));
        // "Tout cocher" keeps the places of the codes already chosen.
        rules.setQuality(QStringLiteral("Endurance"));
        // Only END_RUN_1500 is new: the shuttle run is visible too but stays first, and the two
        // codes hidden by the filter are kept.
        rules.checkAllVisible();
        QCOMPARE(rules.selection(),
                 (QStringList{"END_SHUTTLE_20M", "PWR_SLJ", "SPD_SPRINT_20", "END_RUN_1500"}));
        // The filter is widened first so that the visible tests include all four chosen codes,
        // which the bulk uncheck then removes.
        rules.setQuality(QStringLiteral("TOUS"));
        rules.uncheckAllVisible();
        QVERIFY(rules.selection().isEmpty());
        QVERIFY(rules.battery().isEmpty());
    }
};

ZOZ_TEST_CLASS(TestTestPickerRules)
#include "tst_TestPickerRules.moc"
