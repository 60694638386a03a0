/*
 * Tests the cycle screens through their widgets, as a teacher would use them. One test lays out
 * the penalty scale and checks positions and accessible roles; the other creates a cycle in the
 * dialog, clicks states in the roll call grid, saves, and opens a second screen to see that the
 * choices were stored. Screens load in the background, so each step waits for its data before it
 * touches a widget.
 */
#include "CyclesFixture.h"
#include "FakeMutations.h"
#include "app/widgets/StudentGridView.h"
#include "cycles/AttendanceScreen.h"
#include "cycles/AttendanceStateStyle.h"
#include "cycles/CyclesScreen.h"
#include "cycles/NewCycleDialog.h"
#include "cycles/PenaltyScaleScreen.h"
#include "cycles/RollCallTableModel.h"
#include "app/widgets/ChoiceGroup.h"
#include "testkit/Await.h"
#include "testkit/WaitUntil.h"
#include "testkit/TestMain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zoz;
using namespace zoz::cycles;
using testkit::await;

namespace {

// Saves a picture of the widget when ZOZ_SHOTS names a folder and returns at once otherwise, so a
// normal run neither waits nor writes. The folder must already exist, since saving a picture does
// not create it.
void shot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(100); // widgets added to a shown page appear on the next turn of the loop
    w->grab().save(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

} // namespace

class TestAttendanceScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<CyclesFixture> m_f;

private Q_SLOTS:
    void init() { m_f = std::make_unique<CyclesFixture>(); }
    void cleanup() { m_f.reset(); }

    // The present row sits in its card below the titles: its fixed "0.00 pt" covers nothing; the
    // levels are read as one choice among several.
    void penaltyScaleLaidOut()
    {
        FakeMutations mutations;
        PenaltyScaleScreen screen({}, &mutations);
        screen.resize(1000, 900);
        screen.show();
        // The scale has to be loaded before anything is measured.
        QVERIFY(testkit::await(screen.loadScale()));
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        shot(&screen, "penalty-scale");
        // The widgets have different parents, so their own positions cannot be compared; mapping
        // the top left corner to the screen puts all rectangles in one coordinate system.
        const auto rectOf = [&](QWidget *w) { return QRect(w->mapTo(&screen, QPoint(0, 0)), w->size()); };
        QLabel *title = nullptr;
        QLabel *present = nullptr;
        for (QLabel *label : screen.findChildren<QLabel *>()) {
            if (label->text().contains(QStringLiteral("Niveau Scolaire")))
                title = label;
            if (label->text() == u"0.00 pt")
                present = label;
        }
        // Both labels are found by their text. If a text changes, the test stops here and does not
        // go on to use a null pointer.
        QVERIFY(title && present);
        QVERIFY(present->isVisible());
        QVERIFY(rectOf(present).top() > rectOf(title).bottom());
        // Ancestors and children of the title are skipped because they overlap it by nature. Of
        // the rest, only the input fields and the fixed present value are tested against it.
        for (QWidget *w : screen.findChildren<QWidget *>())
            if (w->isVisible() && w != title && !w->isAncestorOf(title) && !title->isAncestorOf(w) &&
                (qobject_cast<QLineEdit *>(w) || w == present))
                QVERIFY2(!rectOf(w).intersects(rectOf(title)), qPrintable(w->accessibleName()));
        QVERIFY(screen.levelGroup()->count() == 6);
        for (int i = 0; i < screen.levelGroup()->count(); ++i) {
            // The role is what a screen reader is told: a radio button is announced as one choice
            // of a group, a plain button is not.
            QAccessibleInterface *level =
                QAccessible::queryAccessibleInterface(screen.levelGroup()->button(i));
            QVERIFY(level);
            QCOMPARE(level->role(), QAccessible::RadioButton);
        }
    }

    // Create a cycle, take the roll of session 1 of a class of 30 with A, R, ST and M, save, reopen.
    void rollCallAsATeacher()
    {
        FakeMutations mutations;
        const qint64 cls = m_f->classroom(QStringLiteral("TC1"), QStringLiteral("TC"));
        const QList<qint64> ids = m_f->students(cls, 30, QStringLiteral("Élève "));

        CyclesScreen cycles({}, {&mutations});
        cycles.resize(1100, 760);
        cycles.show();
        QVERIFY(testkit::waitUntil([&] { return !cycles.notifier()->state().isLoading; }));
        NewCycleDialog *dialog = cycles.openNewCycleDialog();
        dialog->sportBox()->setCurrentIndex(2); // Handball
        shot(dialog, "1-new-cycle");
        // Creating the cycle is not finished when click() returns, so the next line waits until
        // the new cycle is set.
        dialog->createButton()->click();
        QVERIFY(testkit::waitUntil([&] { return cycles.configuredCycle().has_value(); }));
        shot(&cycles, "2-configured");
        const qint64 cycleId = cycles.configuredCycle()->id;
        cycles.closeConfiguration();
        shot(&cycles, "3-cycles");
        // The sessions were created along with the cycle, and their ids are not at hand here;
        // session 1 is looked up by its number.
        const qint64 session1 = m_f->db()
                                    .scalar(QStringLiteral("SELECT id FROM session WHERE cycle_id = ? AND "
                                                           "session_number = 1"),
                                            {cycleId})
                                    .toLongLong();

        // Made with new so that it can be deleted in the middle of the test, before the second
        // screen opens.
        auto *screen = new AttendanceScreen({}, cls, session1, cycleId, &mutations);
        screen->resize(1100, 760);
        screen->show();
        QVERIFY(testkit::waitUntil(
            [&] { return screen->model()->rowCount() == 30 && !screen->notifier()->state().isLoading; }));
        const QStringList codes{QStringLiteral("A"), QStringLiteral("R"), QStringLiteral("ST"),
                                QStringLiteral("M")};
        for (int row = 0; row < 4; ++row) {
            // The column of a code is its place in codes(), shifted by the columns that come
            // before the first code. Reordering the codes therefore does not break the test.
            const int column =
                RollCallTableModel::kFirstCodeColumn + int(AttendanceStateStyle::codes().indexOf(codes[row]));
            const QRect cell = screen->grid()->visualRect(screen->model()->index(row, column));
            // visualRect() answers in viewport coordinates, so the click has to be sent to the
            // viewport and not to the grid itself.
            QTest::mouseClick(screen->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        }
        // Only A counts as absent; R, ST and M have counters of their own.
        QCOMPARE(screen->notifier()->state().absentCount(), 1);
        shot(screen, "4-roll-call");
        auto saved = screen->saveRollCall();
        QVERIFY(await(saved));
        QVERIFY(saved.result());
        shot(screen, "5-saved");
        // The first screen is gone before the second one loads, so nothing can be carried over on
        // it.
        delete screen;

        // This screen only reads, so it gets no mutation port.
        AttendanceScreen reopened({}, cls, session1, cycleId, nullptr);
        reopened.resize(1100, 760);
        reopened.show();
        QVERIFY(testkit::waitUntil(
            [&] { return reopened.model()->rowCount() == 30 && !reopened.notifier()->state().isLoading; }));
        // In the order of codes, as in the rows clicked: A, R, ST, M. The deductions were saved
        // with the states or follow from them; they were not entered by hand.
        const double deductions[] = {0.5, 0.25, 0.5, 0.25};
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(reopened.notifier()->state().states.value(ids[row]), codes[row]);
            QCOMPARE(reopened.notifier()->state().penalties.value(ids[row]), deductions[row]);
        }
        shot(&reopened, "6-reopened");
        // Read aloud as counts, without the chips' markup.
        QCOMPARE(reopened.countersLabel()->accessibleName(),
                 QStringLiteral("P 26, A 1, R 1, M 1, ST 1 / 30 él."));
    }
};

ZOZ_TEST_CLASS(TestAttendanceScreen)
#include "tst_AttendanceScreen.moc"
