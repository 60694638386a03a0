#include "app/router/AppRouter.h"
#include "app/router/RouterView.h"
#include "app/router/ScreenRegistry.h"
#include "testkit/TestMain.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

using namespace zoz;
using namespace zoz::app;

namespace {

// Counts the style changes a widget goes through once it is built.
class StyleChanges : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        return false;
    }
};

// A screen with a label of its own style sheet, as most screens have.
QWidget *styledScreen(QWidget *parent, StyleChanges *changes, QPointer<QWidget> *builtParent)
{
    auto *screen = new QWidget(parent);
    auto *label = new QLabel(QStringLiteral("Bonjour"), screen);
    label->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
    (new QVBoxLayout(screen))->addWidget(label);
    label->installEventFilter(changes);
    *builtParent = screen->parentWidget();
    return screen;
}

} // namespace

class TestRouterView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A screen whose factory takes its parent is built under the page stack, so the style sheets
    // of its widgets are not worked out again when the stack takes it; one built apart is.
    void screenBuiltUnderTheStack_data()
    {
        QTest::addColumn<bool>("takesParent");
        QTest::newRow("built under the stack") << true;
        QTest::newRow("built apart, then moved") << false;
    }
    void screenBuiltUnderTheStack()
    {
        QFETCH(bool, takesParent);
        // The program's theme is an application style sheet.
        qApp->setStyleSheet(QStringLiteral("QLabel { color: #1E1E1E; }"));
        const auto noSheet = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        StyleChanges changes;
        QPointer<QWidget> builtParent;
        ScreenRegistry registry;
        if (takesParent) {
            QVERIFY(registry.add(QStringLiteral("/"),
                                 [&](const RouteMatch &, const ShellContext &, QWidget *parent) {
                                     return styledScreen(parent, &changes, &builtParent);
                                 }));
        } else {
            QVERIFY(registry.add(QStringLiteral("/"), [&](const RouteMatch &, const ShellContext &) {
                return styledScreen(nullptr, &changes, &builtParent);
            }));
        }
        AppRouter router;
        ShellContext context;
        context.router = &router;
        router.go(QStringLiteral("/"));
        QWidget window;
        auto *view = new RouterView(registry, context, &window);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QVERIFY(view->currentPage());
        QCOMPARE(view->currentPage()->parentWidget(), view);
        QCOMPARE(builtParent.data(), takesParent ? view : nullptr);
        if (takesParent)
            QCOMPARE(changes.count, 0);
        else
            QVERIFY(changes.count > 0);
    }
};

ZOZ_TEST_CLASS(TestRouterView)
#include "tst_RouterView.moc"
