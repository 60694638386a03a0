/*
 * Checks which cycle opens for a class, given an optional cycle from the route, the active school
 * year and a list of cycles. Rows name cycles by id, and the test turns the ids into the constants
 * below before it calls resolveClassCycle twice, once with a year and once without. The rows fix
 * the order of choice: a usable route cycle, then the class's own cycle of the year, then a shared
 * one. A route to another class's cycle is refused instead of falling back.
 */
#include "domain/cycles/CycleResolution.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::cycles;

namespace {

constexpr qint64 kClass = 7;
constexpr qint64 kOtherClass = 8;
constexpr qint64 kYear = 3;
constexpr qint64 kLastYear = 2;

// Cycle ids say what they are: 1x own, 2x shared, 3x another class's; x0 this year, x9 last year.
data::Cycle cycle(qint64 id, std::optional<qint64> classroom, qint64 year)
{
    data::Cycle c;
    c.id = id;
    c.classroomId = classroom;
    c.schoolYearId = year;
    return c;
}

const data::Cycle kOwn = cycle(10, kClass, kYear);
const data::Cycle kOwnLastYear = cycle(19, kClass, kLastYear);
const data::Cycle kShared = cycle(20, std::nullopt, kYear);
const data::Cycle kSharedZero = cycle(21, qint64(0), kYear); // a stored 0 is no class
const data::Cycle kSharedLastYear = cycle(29, std::nullopt, kLastYear);
const data::Cycle kOthers = cycle(30, kOtherClass, kYear);

} // namespace

class TestCycleResolution : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolution_data()
    {
        QTest::addColumn<qint64>("route");       // 0: none; -1: an id that is no cycle
        QTest::addColumn<QList<qint64>>("year"); // the active year's cycles, in order
        QTest::addColumn<qint64>("opened");      // 0: none
        QTest::addColumn<bool>("refused");
        // The own cycle stands last on purpose: taking the first usable entry would open 20
        // instead of 10.
        const QList<qint64> all{30, 20, 10};
        // The casts are needed because QTest checks the type of a streamed value against its
        // column, and a plain 10 is an int.
        QTest::newRow("route: own") << qint64(10) << all << qint64(10) << false;
        // An own cycle opens from the route even though it belongs to year 2 and the active year
        // is 3. The shared cycle 29 of the same old year does not, and 10 opens in its place.
        QTest::newRow("route: own, of its own year") << qint64(19) << all << qint64(19) << false;
        QTest::newRow("route: shared") << qint64(20) << all << qint64(20) << false;
        QTest::newRow("route: shared with a stored 0") << qint64(21) << all << qint64(21) << false;
        QTest::newRow("route: another class's") << qint64(30) << all << qint64(0) << true;
        QTest::newRow("route: shared of last year") << qint64(29) << all << qint64(10) << false;
        QTest::newRow("route: missing") << qint64(-1) << all << qint64(10) << false;
        QTest::newRow("no route, own cycle") << qint64(0) << all << qint64(10) << false;
        QTest::newRow("no route, only a shared one")
            << qint64(0) << QList<qint64>{30, 20} << qint64(20) << false;
        // Unlike a route to 30, a list that holds just another class's cycle is no error: nothing
        // opens and nothing is refused.
        QTest::newRow("no route, only another class's")
            << qint64(0) << QList<qint64>{30} << qint64(0) << false;
        QTest::newRow("no route, none") << qint64(0) << QList<qint64>{} << qint64(0) << false;
        // The year is compared again inside the resolver: 19 belongs to the class, but to year 2,
        // so it is passed over.
        QTest::newRow("no route, last year's listed")
            << qint64(0) << QList<qint64>{19, 29} << qint64(0) << false;
    }
    void resolution()
    {
        QFETCH(qint64, route);
        QFETCH(QList<qint64>, year);
        QFETCH(qint64, opened);
        QFETCH(bool, refused);
        const QList<data::Cycle> known{kOwn, kOwnLastYear, kShared, kSharedZero, kSharedLastYear, kOthers};
        // The id -1 matches nothing here, so the resolver receives the same empty optional as for
        // a row without a route.
        const auto byId = [&known](qint64 id) -> std::optional<data::Cycle> {
            for (const data::Cycle &c : known) {
                if (c.id == id)
                    return c;
            }
            return std::nullopt;
        };
        // The lookup below is dereferenced unchecked, so an id in the year column must belong to a
        // cycle in known.
        QList<data::Cycle> yearCycles;
        for (qint64 id : year)
            yearCycles.append(*byId(id));
        const CycleResolution r =
            resolveClassCycle(kClass, kYear, route == 0 ? std::nullopt : byId(route), yearCycles);
        QCOMPARE(r.cycle ? r.cycle->id : 0, opened);
        QCOMPARE(r.error.has_value(), refused);
        if (refused)
            QCOMPARE(*r.error, QStringLiteral("Ce cycle appartient à une autre classe."));
        // Without an active school year, only the route's own cycle opens.
        const CycleResolution noYear =
            resolveClassCycle(kClass, std::nullopt, route == 0 ? std::nullopt : byId(route), yearCycles);
        QCOMPARE(noYear.cycle ? noYear.cycle->id : 0, route == 10 || route == 19 ? route : 0);
    }
};

ZOZ_TEST_CLASS(TestCycleResolution)
#include "tst_CycleResolution.moc"
