/*
 * Puts a router and its view in a real window and tries to leave a screen that may hold unsaved
 * entries or have a sheet open. A factory in the registry builds the editing screen on navigation
 * and leaves a pointer to it, through which each case sets how the screen answers. The case then
 * navigates away, clicks an answer if a question is due, and compares the final location and the
 * number of saves. Registry, screen pointer and save counter are shared by the cases; router, view
 * and window are new each time.
 */
#include "app/router/AppRouter.h"
#include "app/router/LeaveQuestion.h"
#include "app/router/RouterView.h"
#include "app/router/ScreenRegistry.h"
#include "app/router/UnsavedEntries.h"
#include "app/widgets/BottomSheet.h"
#include "platform/async/Async.h"
#include "testkit/TestMain.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QTest>

using namespace zoz;
using namespace zoz::app;

namespace {

// A screen that says whether it holds entries, and saves them when asked.
class EditingScreen : public QWidget, public UnsavedEntries
{
public:
    explicit EditingScreen(int *saves)
        : m_saves(saves)
    {}

    bool unsaved = true;
    // Decides both the result of the save and whether the entries count as saved afterwards.
    bool saveWorks = true;

    bool hasUnsavedEntries() const override { return unsaved; }
    // The call is counted before its outcome is known, so a failed save still adds one. The future
    // is already finished when returned, and a failure leaves the entries unsaved.
    QFuture<bool> saveUnsavedEntries() override
    {
        ++*m_saves;
        if (saveWorks)
            unsaved = false;
        return platform::readyFuture(saveWorks);
    }

private:
    // Points to a counter in the test object, so the count can be read after the screen is
    // destroyed.
    int *m_saves;
};

// The question is opened by the navigation, not by the test, so it is searched for among the
// top-level windows. A hidden one is skipped and counts as closed even if it is not deleted yet.
LeaveQuestion *openQuestion()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *q = qobject_cast<LeaveQuestion *>(w); q && q->isVisible())
            return q;
    }
    return nullptr;
}

// Matches the accessible name exactly, so the answers in the data table must equal those names,
// not merely the visible text.
QPushButton *button(LeaveQuestion *question, const QString &name)
{
    for (QPushButton *b : question->findChildren<QPushButton *>()) {
        if (b->accessibleName() == name)
            return b;
    }
    return nullptr;
}

} // namespace

class TestLeaveGuard : public QObject
{
    Q_OBJECT

    ScreenRegistry m_registry;
    // The screen built last; becomes null by itself when that screen is destroyed.
    QPointer<EditingScreen> m_editing;
    int m_saves = 0;

private Q_SLOTS:
    void initTestCase()
    {
        m_registry.add(QStringLiteral("/classes"), [this](const RouteMatch &, const ShellContext &) {
            m_editing = new EditingScreen(&m_saves);
            return m_editing.data();
        });
        m_registry.add(QStringLiteral("/"),
                       [](const RouteMatch &, const ShellContext &) { return new QWidget; });
    }

    // Leaving a screen with unsaved entries by a route change asks first; each answer does what
    // it says, and a screen without entries is left at once.
    void asksBeforeLeaving_data()
    {
        QTest::addColumn<QString>("answer"); // empty: the screen holds nothing unsaved
        QTest::addColumn<bool>("saveWorks");
        // True: the screen is pushed and left by pop. False: it is reached and left by go.
        QTest::addColumn<bool>("pop");
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("saves");
        QTest::newRow("nothing unsaved") << "" << true << false << true << 0;
        QTest::newRow("stay") << "Rester" << true << false << false << 0;
        QTest::newRow("leave without saving") << "Quitter sans enregistrer" << true << false << true << 0;
        QTest::newRow("save, then leave") << "Enregistrer" << true << false << true << 1;
        // The save is called once and yields false, so the entries stay unsaved and the location
        // remains /classes.
        QTest::newRow("a failed save stays") << "Enregistrer" << false << false << false << 1;
        QTest::newRow("back: stay") << "Rester" << true << true << false << 0;
        QTest::newRow("back: leave without saving")
            << "Quitter sans enregistrer" << true << true << true << 0;
    }
    void asksBeforeLeaving()
    {
        QFETCH(QString, answer);
        QFETCH(bool, saveWorks);
        QFETCH(bool, pop);
        QFETCH(bool, left);
        QFETCH(int, saves);
        AppRouter router;
        ShellContext context;
        context.router = &router;
        QWidget window;
        // The window owns the view. It is declared after the router and the context, so it is
        // destroyed before them and the view does not outlive either.
        auto *view = new RouterView(m_registry, context, &window);
        window.resize(600, 400);
        window.show();
        // Gives the pop rows a page to return to.
        router.go(QStringLiteral("/"));
        if (pop)
            router.push(QStringLiteral("/classes"));
        else
            router.go(QStringLiteral("/classes"));
        QVERIFY(m_editing);
        QCOMPARE(view->currentPage(), m_editing.data());
        // Set only now because the factory builds the screen during navigation, with unsaved
        // entries by default.
        m_editing->unsaved = !answer.isEmpty();
        m_editing->saveWorks = saveWorks;
        m_saves = 0;

        if (pop)
            router.pop();
        else
            router.go(QStringLiteral("/"));
        if (!answer.isEmpty()) {
            QCOMPARE(router.currentLocation(), QStringLiteral("/classes")); // held while asking
            // Polled, since the question may appear after the navigation call has returned.
            QTRY_VERIFY_WITH_TIMEOUT(openQuestion(), 10000);
            LeaveQuestion *question = openQuestion();
            QCOMPARE(question->windowTitle(), QStringLiteral("Modifications non enregistrées"));
            // A second navigation while the question is open is not a second question.
            router.go(QStringLiteral("/"));
            QPushButton *b = button(question, answer);
            QVERIFY(b);
            b->click();
            // Needed for the rows that stay: their location is /classes already, so the comparison
            // below would pass before the answer had taken effect.
            QTRY_VERIFY_WITH_TIMEOUT(!openQuestion(), 10000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(router.currentLocation(),
                                  left ? QStringLiteral("/") : QStringLiteral("/classes"), 10000);
        QCOMPARE(m_saves, saves);
    }

    // A sheet opened from a screen belongs to it: leaving the screen, by a route change or a
    // screen pushed over it, closes the sheet, so it never stands over the next screen.
    void sheetsCloseWithTheirScreen_data()
    {
        QTest::addColumn<bool>("push");
        QTest::newRow("go") << false;
        QTest::newRow("push") << true;
    }
    void sheetsCloseWithTheirScreen()
    {
        QFETCH(bool, push);
        AppRouter router;
        ShellContext context;
        context.router = &router;
        QWidget window;
        auto *view = new RouterView(m_registry, context, &window);
        window.resize(600, 400);
        window.show();
        router.go(QStringLiteral("/classes"));
        QVERIFY(m_editing);
        m_editing->unsaved = false;
        // A child of the editing screen, which is how the sheet is tied to that screen.
        auto *anchor = new QLabel(QStringLiteral("Profil"), m_editing);
        QPointer<BottomSheet> sheet = BottomSheet::open(anchor, new QLabel(QStringLiteral("Fiche")));
        QVERIFY(sheet->isVisible());
        if (push)
            router.push(QStringLiteral("/"));
        else
            router.go(QStringLiteral("/"));
        QTRY_VERIFY_WITH_TIMEOUT(view->currentPage() != m_editing.data(), 10000);
        // Closing may delete the sheet or just hide it; both count as closed.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet || !sheet->isVisible(), 10000);
        // The sheet must not leave the next screen disabled behind it.
        QVERIFY(view->currentPage()->isEnabled());
    }
};

ZOZ_TEST_CLASS(TestLeaveGuard)
#include "tst_LeaveGuard.moc"
