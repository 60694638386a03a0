#include "live_tests/RunnerBoard.h"
#include "testkit/TestMain.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>

using namespace zoz::livetests;

// The first tile of the process, made while a screen reader listens: its interface is asked
// for as soon as it is named, and must already be the tile's (this class runs first, by name).
class TestFirstRunnerTile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstTileIsPressable()
    {
        QAccessible::setActive(true);
        ShuttleRunner runner;
        runner.student.id = 1;
        runner.student.name = QStringLiteral("Amine");
        runner.student.numero = QStringLiteral("1");
        RunnerTile tile(runner, 0, QSize(140, 140));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&tile);
        QAccessible::setActive(false);
        QVERIFY(iface && iface->actionInterface());
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("#1 Amine"));
        QSignalSpy doubled(&tile, &RunnerTile::doubleClicked);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(doubled.count(), 1);
    }
};

ZOZ_TEST_CLASS(TestFirstRunnerTile)
#include "tst_FirstRunnerTile.moc"
