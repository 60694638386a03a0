/*
 * Builds pieces that screens share: an app bar button, spinner pages and a scrolling column. The
 * functions keep no state and return plain pointers. What is built without a parent belongs to the
 * caller until it is put in a layout or given one.
 */
#include "app/widgets/ScreenPages.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/Spinner.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::app {

QToolButton *timetableBarButton(AppRouter *router)
{
    auto *button = new QToolButton;
    button->setText(QStringLiteral("T.S"));
    button->setToolTip(QStringLiteral("Tableau de service"));
    button->setAccessibleName(QStringLiteral("Tableau de service"));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { color: white; font-weight: 800; border: 2px solid white;"
                       " border-radius: 8px; padding: 4px 8px; }"));
    // The button may outlive the router, so the click holds a guarded pointer and does nothing
    // once the router is gone.
    QObject::connect(button, &QToolButton::clicked, button, [router = QPointer<AppRouter>(router)] {
        if (router)
            router->go(QStringLiteral("/professor?tab=1"));
    });
    return button;
}

QStackedWidget *loadingStackIn(QWidget *parent)
{
    auto *stack = new QStackedWidget(parent);
    auto *loading = new QWidget(stack);
    auto *layout = new QVBoxLayout(loading);
    layout->addWidget(new Spinner(colors::primary, 36, loading), 0, Qt::AlignCenter);
    // A stacked widget makes its first page current, and adding more pages does not change that,
    // so the spinner stays until the caller switches.
    stack->addWidget(loading);
    return stack;
}

// The stack has no parent yet, but it takes ownership of content.
QStackedWidget *loadingStack(QWidget *content)
{
    QStackedWidget *stack = loadingStackIn(nullptr);
    stack->addWidget(content);
    return stack;
}

QWidget *loadingPage(const QColor &color, QWidget *parent)
{
    auto *loading = new QWidget(parent);
    auto *layout = new QVBoxLayout(loading);
    // Equal stretches above and below keep the spinner in the middle vertically.
    layout->addStretch(1);
    auto *spinner = new Spinner(color, 36, loading);
    spinner->setAccessibleName(QStringLiteral("Chargement"));
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return loading;
}

// With maxWidth 640 and a viewport 1000 wide, the side margins leave 968; the column stops at 640
// and the other 328 is split evenly on its two sides.
ScrollPage scrollPage(int maxWidth, QWidget *parent)
{
    ScrollPage out;
    out.scroll = new QScrollArea(parent);
    // Makes the page follow the viewport's width; otherwise it would keep its own size and the
    // column could not adapt.
    out.scroll->setWidgetResizable(true);
    out.scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    page->setProperty("role", QStringLiteral("page"));
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(16, 16, 16, 24);
    out.column = new QWidget(page);
    out.column->setMaximumWidth(maxWidth);
    outer->addWidget(out.column);
    out.layout = new QVBoxLayout(out.column);
    out.layout->setContentsMargins(0, 0, 0, 0);
    out.layout->setSpacing(14);
    // Set once the page has its layout, as QScrollArea expects; the scroll area owns the page from
    // here on.
    out.scroll->setWidget(page);
    return out;
}

} // namespace zoz::app
