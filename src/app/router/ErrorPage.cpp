/*
 * Shows why a location could not be opened, in a centred card with the reason, the address and a
 * way home. It sits in the usual scaffold, so the drawer remains available, and back and home both
 * act through the context's router. What is offered is decided once, at construction, from the
 * failed route and the stack at that moment.
 */
#include "app/router/ErrorPage.h"

#include "app/router/AppRouter.h"
#include "app/sidebar/AppSidebar.h"
#include "app/theme/AppColors.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/AppIcons.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::app {

ErrorPage::ErrorPage(const RouteMatch &match, const QString &reason, const ShellContext &context,
                     QWidget *parent)
    : ScreenScaffold(QStringLiteral("ZozidORE"), parent)
{
    setAccessibleName(QStringLiteral("Page d'erreur"));
    const QString route = match.path;
    // The sidebar is created when the drawer asks for it, so the lambda holds its own copies of
    // the context and route instead of references to the constructor's arguments.
    setDrawer([context, route] { return new AppSidebar(context, route); });
    // The back action is set only when a page lies underneath; the router checks again when it is
    // used.
    if (context.router && context.router->canPop())
        setBackAction([router = context.router] { router->pop(); });

    auto *body = new QWidget;
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);

    auto *card = new QFrame(body);
    card->setProperty("role", QStringLiteral("card"));
    // The margins of 28 on each side leave 464 pixels, the width at which the reason and address
    // wrap.
    card->setFixedWidth(520);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(12);

    auto *icon = new QLabel(card);
    icon->setPixmap(iconPixmap(AppIcon::warning, colors::accent, 48, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto *title = new QLabel(reason, card);
    // The reason and the address can contain the requested location, so both are shown as plain
    // text and markup in them is not interpreted.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(appFont(TextRole::titleMedium));
    layout->addWidget(title);

    auto *address = new QLabel(QStringLiteral("Adresse : ") + match.location, card);
    address->setTextFormat(Qt::PlainText);
    address->setWordWrap(true);
    address->setAlignment(Qt::AlignCenter);
    address->setFont(appFont(TextRole::bodyMedium));
    address->setStyleSheet(QStringLiteral("color: %1;").arg(colors::inkMuted.name()));
    layout->addWidget(address);

    // Left out on the home path itself, where the button would lead back to the same route.
    if (route != u"/") {
        auto *home = new QPushButton(QStringLiteral("Retour à l'accueil"), card);
        home->setAccessibleName(home->text());
        home->setIcon(appIcon(AppIcon::home, Qt::white));
        home->setCursor(Qt::PointingHandCursor);
        connect(home, &QPushButton::clicked, this, [router = context.router] {
            // Without a router the button is still shown, and a click does nothing.
            if (router)
                router->go(QStringLiteral("/"));
        });
        layout->addSpacing(8);
        layout->addWidget(home);
    }

    outer->addWidget(card, 0, Qt::AlignHCenter);
    // Stretches of 1 above and 2 below put the card above the middle: of 300 spare pixels, 100 go
    // above it and 200 below.
    outer->addStretch(2);
    setBody(body);
}

} // namespace zoz::app
