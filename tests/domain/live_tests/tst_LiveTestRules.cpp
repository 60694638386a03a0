/*
 * Pins the rules behind the live shuttle and sprint tests: levels from results, clock text, the
 * geometry of the runner board and the choice of students for a wave. Most calculations are
 * checked through data tables, where a slot ending in _data fills the rows that the slot of the
 * same base name fetches. The composer, selection and count checks share one constant class of
 * seven students and one set of tested ids, so changing a student there shifts the expected lists
 * of several slots.
 */
#include "domain/live_tests/LiveTestLevels.h"
#include "domain/live_tests/RunnerBoard.h"
#include "domain/live_tests/WaveComposerRules.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::livetests;
using zoz::data::StudentRecord;

namespace {

// A null numero leaves the field unset, which is a different case from "x", a text that is present
// but is not a number. kClass holds both.
StudentRecord student(qint64 id, const char *numero, const char *gender, bool exempted = false)
{
    StudentRecord s;
    s.id = id;
    s.name = QStringLiteral("Élève %1").arg(id);
    if (numero)
        s.numero = QString::fromUtf8(numero);
    s.gender = QString::fromUtf8(gender);
    s.isExempted = exempted;
    return s;
}

// Keeps the list order, since that is what the callers compare. The id is dereferenced, so a
// student without one must not be passed in.
QList<qint64> ids(const QList<StudentRecord> &list)
{
    QList<qint64> out;
    for (const StudentRecord &s : list)
        out.append(*s.id);
    return out;
}

// A QSet has no defined iteration order, so the ids are sorted before being compared with a list.
QList<qint64> sorted(const QSet<qint64> &set)
{
    QList<qint64> out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
}

// 1: boy no 10, 2: girl no 3, 3: boy without number, 4: girl tested no 1, 5: boy exempted no 2,
// 6: gender unknown no 4, 7: "Fille" written out, no "x".
const QList<StudentRecord> kClass = {
    student(1, "10", "M"),      student(2, "3", "F"), student(3, nullptr, "M"), student(4, "1", "F"),
    student(5, "2", "M", true), student(6, "4", "?"), student(7, "x", "Fille"),
};
// Student 4 holds number 1, the lowest of the class, so finding her last in an order shows that
// being tested outweighs the number.
const QSet<qint64> kTested{4};

} // namespace

class TestLiveTestRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shuttleLevels_data()
    {
        QTest::addColumn<double>("stages");
        QTest::addColumn<int>("level");
        for (auto [stages, level] :
             QList<std::pair<double, int>>{{0, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}, {20, 4}})
            QTest::addRow("%g stages", stages) << stages << level;
    }
    void shuttleLevels()
    {
        QFETCH(double, stages);
        QFETCH(int, level);
        QCOMPARE(shuttleLevelForStages(stages), level);
    }

    void sprintLevels_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<std::optional<double>>("th1");
        QTest::addColumn<std::optional<double>>("th2");
        QTest::addColumn<std::optional<double>>("th3");
        QTest::addColumn<int>("level");
        // Empty thresholds fall back to 3.00, 3.50 and 4.00 s. A time equal to a limit gets the
        // slower level: 2.99 gives 4, but 3.00 gives 3.
        const std::optional<double> none;
        for (auto [t, level] :
             QList<std::pair<double, int>>{{2.99, 4}, {3.00, 3}, {3.49, 3}, {3.50, 2}, {3.99, 2}, {4.00, 1}})
            QTest::addRow("default %.2f", t) << t << none << none << none << level;
        // A catalogue test's own thresholds (a 30 m sprint: 5.6, 5.0, 4.6).
        QTest::newRow("catalogue fast")
            << 4.59 << std::optional(5.6) << std::optional(5.0) << std::optional(4.6) << 4;
        // The limits run from the slowest, th1, to the fastest, th3, and a time must be strictly
        // under th3 to reach level 4.
        QTest::newRow("catalogue equal")
            << 4.6 << std::optional(5.6) << std::optional(5.0) << std::optional(4.6) << 3;
        QTest::newRow("catalogue slow")
            << 5.6 << std::optional(5.6) << std::optional(5.0) << std::optional(4.6) << 1;
    }
    void sprintLevels()
    {
        QFETCH(double, time);
        QFETCH(std::optional<double>, th1);
        QFETCH(std::optional<double>, th2);
        QFETCH(std::optional<double>, th3);
        QFETCH(int, level);
        QCOMPARE(sprintLevel(time, sprintThresholds(th1, th2, th3)), level);
    }

    void sprintClock_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("time");
        QTest::newRow("zero") << qint64(0) << "00:00.00" << 0.0;
        QTest::newRow("61.234") << qint64(61234) << "01:01.23" << 61.23;
        // The displayed text cuts the milliseconds while the recorded time rounds them: 59999 ms
        // shows 00:59.99 but counts as 60.0 s.
        QTest::newRow("59.999") << qint64(59999) << "00:59.99" << 60.0;
        QTest::newRow("100 minutes") << qint64(6000000) << "100:00.00" << 6000.0;
        QTest::newRow("half up") << qint64(4625) << "00:04.62" << 4.63;
    }
    void sprintClock()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QFETCH(double, time);
        QCOMPARE(sprintClockText(ms), text);
        QCOMPARE(sprintTime(ms), time);
    }

    void board_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("runners");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        // Rows are the runners divided by the columns, rounded up: 9 on 5 gives 2, 21 on 8 gives
        // 3. No runner still gives one row, which keeps the division for the cell height valid.
        QTest::newRow("700 wide") << 700.0 << 600.0 << 9 << 5 << 2;
        QTest::newRow("300 wide") << 300.0 << 600.0 << 1 << 3 << 1;
        QTest::newRow("1400 wide") << 1400.0 << 600.0 << 21 << 8 << 3;
        QTest::newRow("no runner") << 700.0 << 600.0 << 0 << 5 << 1;
        QTest::newRow("21 on 3") << 420.0 << 600.0 << 21 << 3 << 7;
    }
    void board()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, runners);
        const BoardLayout layout = boardLayout(width, height, runners);
        QTEST(layout.columns, "columns");
        QTEST(layout.rows, "rows");
        QCOMPARE(layout.cellWidth, (width - 6 * layout.columns) / layout.columns);
        QCOMPARE(layout.cellHeight, (height - 6 * layout.rows) / layout.rows);
        // The ratio is clamped, not plain width over height. At 700 by 600 with 9 runners the cell
        // is 134 by 294, about 0.46; at 420 wide with 21 runners it is 134 by 79.7, about 1.68.
        QVERIFY(layout.aspectRatio >= 0.8 && layout.aspectRatio <= 1.45);
    }

    // On 5 columns, 21 runners need 5 rows, whose gaps take 30 of a height of 10: (10 - 30) / 5 =
    // -4. Such a height must give the upper limit instead of a negative ratio.
    void smallBoardKeepsARatio()
    {
        const BoardLayout layout = boardLayout(700, 10, 21);
        QVERIFY(layout.cellHeight <= 0);
        QCOMPARE(layout.aspectRatio, 1.45);
    }

    void runnerMove_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("first onto fourth") << 0 << 3 << QList<int>{2, 3, 4, 1, 5};
        QTest::newRow("last onto first") << 4 << 0 << QList<int>{5, 1, 2, 3, 4};
        QTest::newRow("onto itself") << 2 << 2 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("out of range") << 5 << 0 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("negative") << -1 << 0 << QList<int>{1, 2, 3, 4, 5};
    }
    void runnerMove()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QList<int> board{1, 2, 3, 4, 5};
        // QList::move needs both positions in range, so isRunnerMove has to be asked first. The
        // runner is taken out and put back at index to: 0 onto 3 brings runners 2, 3 and 4 one
        // place forward.
        if (isRunnerMove(from, to, board.size()))
            board.move(from, to);
        QTEST(board, "order");
    }

    void composerOrder_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QList<qint64>>("order");
        // Untested first by number (absent or unreadable as 999), the exempted one never.
        QTest::newRow("all") << int(GenderFilter::all) << QList<qint64>{2, 6, 1, 3, 7, 4};
        // Student 6 has gender "?" and passes neither filter, though the full list has him.
        // "Fille" written out counts as a girl.
        QTest::newRow("boys") << int(GenderFilter::boys) << QList<qint64>{1, 3};
        QTest::newRow("girls") << int(GenderFilter::girls) << QList<qint64>{2, 7, 4};
    }
    void composerOrder()
    {
        QFETCH(int, filter);
        QTEST(ids(composerList(kClass, kTested, GenderFilter(filter))), "order");
    }

    void quickSelections_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<qint64>>("picked");
        QTest::newRow("untested") << int(QuickSelection::untested) << QList<qint64>{1, 2, 3, 6, 7};
        // Student 6 is untested but belongs to neither gender pick; 4 is tested and 5 exempted, so
        // both are absent from these lists.
        QTest::newRow("untested boys") << int(QuickSelection::untestedBoys) << QList<qint64>{1, 3};
        QTest::newRow("untested girls") << int(QuickSelection::untestedGirls) << QList<qint64>{2, 7};
        QTest::newRow("none") << int(QuickSelection::none) << QList<qint64>{};
    }
    void quickSelections()
    {
        QFETCH(int, kind);
        QTEST(sorted(quickSelection(kClass, kTested, QuickSelection(kind))), "picked");
    }

    void counts()
    {
        QCOMPARE(untestedCount(kClass, kTested), 5); // the exempted one is not waiting for a run
        QCOMPARE(untestedCount(kClass, {1, 2, 3, 4, 6, 7}), 0);
        // French keeps the singular for 0 as well as for 1.
        QCOMPARE(selectedRunnersText(0), QStringLiteral("0 coureur sélectionné"));
        QCOMPARE(selectedRunnersText(1), QStringLiteral("1 coureur sélectionné"));
        QCOMPARE(selectedRunnersText(2), QStringLiteral("2 coureurs sélectionnés"));
        // The second argument stands in for a missing number: student 3 gets N° 5, while student 1
        // keeps his own 10.
        QCOMPARE(composerRowTitle(kClass[2], 5), QStringLiteral("N° 5 · Élève 3"));
        QCOMPARE(composerRowTitle(kClass[0], 1), QStringLiteral("N° 10 · Élève 1"));
        QCOMPARE(genderLabel(kClass[6]), QStringLiteral("Fille"));
        QCOMPARE(genderLabel(kClass[0]), QStringLiteral("Garçon"));
    }

    void waveOrders()
    {
        const QSet<qint64> picked{1, 2, 3};
        QCOMPARE(ids(selectionInNumberOrder(kClass, picked)), (QList<qint64>{2, 1, 3}));
        QCOMPARE(ids(selectionInClassOrder(kClass, picked)), (QList<qint64>{1, 2, 3}));
        // Students 1, 2, 3, 6 and 7 are still untested, but the preselection holds four of them
        // and leaves 7 out.
        QCOMPARE(sorted(sprintPreselection(kClass, kTested)), (QList<qint64>{1, 2, 3, 6}));
        QVERIFY(sprintPreselection(kClass, {1, 2, 3, 4, 6, 7}).isEmpty());
    }

    void codes()
    {
        QCOMPARE(sprintTestCode(QStringLiteral("30")), QStringLiteral("SPD_SPRINT_30"));
        QCOMPARE(sprintDistances().size(), 6);
    }
};

ZOZ_TEST_CLASS(TestLiveTestRules)
#include "tst_LiveTestRules.moc"
