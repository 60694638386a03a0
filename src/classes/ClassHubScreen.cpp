/*
 * Shows the home page of one class and redraws it from the notifier's state. Clicks either change
 * that state or open a route; each change() signal leads to render(), which picks the loading,
 * error or content page and, for content, refreshes the header and rebuilds the reminders and the
 * current view. The header's widgets are made once in buildContent() and only get new texts, while
 * reminders and views are thrown away and made anew, so no pointer to them may be kept. Modules
 * and observations open through openRouteAndReload(), which loads the class again afterwards.
 */
#include "classes/ClassHubScreen.h"

#include "app/router/AppRouter.h"
#include "app/tour/ContextualCoachTip.h"
#include "app/sidebar/AppSidebar.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/CardDecoration.h"
#include "app/widgets/CardGrid.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ClickableCard.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "classes/ClassHubNotifier.h"
#include "domain/classes/HubRules.h"
#include "platform/async/Async.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::classes {

using namespace std::chrono_literals;

namespace {

constexpr int kMaxContentWidth = 1200;

// Plain text matters here: class names, sports and levels come from data, and markup in them must
// appear as typed instead of being rendered.
QLabel *text(const QString &value, const QString &style, QWidget *parent = nullptr)
{
    auto *label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

QLabel *heading(const QString &value)
{
    return text(value, QStringLiteral("font-size: 13px; font-weight: 900; letter-spacing: 1px; color: %1;")
                           .arg(app::colors::inkMuted.name()));
}

// Widgets of a layout go at the next turn: the one whose click rebuilt the view may still be
// running its handler.
void clear(QVBoxLayout *layout)
{
    // takeAt(0) hands over the item and shortens the layout, so the loop ends when the layout is
    // empty. The item is deleted at once, but its widget only later.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Hidden at once, because the widget lives until the event loop deletes it and would
            // otherwise stay visible among its replacements.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// Returns a card without a parent; the caller passes it on to a grid. The title doubles as the
// accessible name and the subtitle as the accessible description, since the labels inside are
// separate widgets.
app::ClickableCard *card(const QString &title, const QString &subtitle, const QColor &accent, bool highlight)
{
    auto *c = new app::ClickableCard;
    app::cardDecoration(c);
    // Appended to the decoration's own sheet, because setStyleSheet replaces what was there. A
    // QFrame rule also reaches the labels inside, as QLabel derives from QFrame; that is why the
    // bar and the texts set "border: none" themselves.
    if (highlight)
        c->setStyleSheet(c->styleSheet() +
                         QStringLiteral(" QFrame { border-color: %1; }").arg(accent.name()));
    c->setAccessibleName(title);
    c->setAccessibleDescription(subtitle);
    c->setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(c);
    layout->setContentsMargins(14, 12, 14, 12);
    auto *bar = new QFrame(c);
    bar->setFixedSize(28, 4);
    bar->setStyleSheet(
        QStringLiteral("background: %1; border: none; border-radius: 2px;").arg(accent.name()));
    layout->addWidget(bar);
    layout->addWidget(text(title,
                           QStringLiteral("font-size: 15px; font-weight: 800; border: none; color: %1;")
                               .arg(highlight ? accent.name() : app::colors::ink.name()),
                           c));
    layout->addWidget(text(
        subtitle,
        QStringLiteral("font-size: 12px; border: none; color: %1;").arg(app::colors::inkMuted.name()), c));
    // Takes up the spare height, so bar and texts stay at the top when the card is taller than its
    // content.
    layout->addStretch(1);
    return c;
}

// The keys are those of hubModules(). A key without a colour of its own gets the primary one, so a
// new module still draws without a change here.
QColor moduleAccent(const QString &key)
{
    if (key == u"appel")
        return app::colors::success;
    if (key == u"diagnostique")
        return QColor(0x8B, 0x5C, 0xF6);
    if (key == u"bilan")
        return app::colors::accent;
    if (key == u"conceptuel")
        return QColor(0x00, 0x96, 0x88);
    if (key == u"devoirs")
        return app::colors::warning;
    return app::colors::primary;
}

// Adds a tile to the row and returns only its number label, which showFigure() updates later. The
// stretch of 1 gives the tiles equal shares of the width.
QLabel *figure(QHBoxLayout *row, const QString &title, QWidget *parent)
{
    auto *tile = new QFrame(parent);
    tile->setStyleSheet(
        QStringLiteral("QFrame { background: %1; border-radius: 10px; }").arg(app::colors::page.name()));
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(12, 8, 12, 8);
    QLabel *value = text(QStringLiteral("0"), QStringLiteral("font-size: 20px; font-weight: 900;"), tile);
    // The title is stored on the number label itself, so showFigure() can rebuild the accessible
    // name without being told which figure it has.
    value->setProperty("figureTitle", title);
    value->setAccessibleName(title + QStringLiteral(" : 0"));
    layout->addWidget(value);
    layout->addWidget(
        text(title, QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::inkMuted.name()), tile));
    row->addWidget(tile, 1);
    return value;
}

// A figure is read with its title: "Total Élèves : 9".
void showFigure(QLabel *value, int figure)
{
    value->setText(QString::number(figure));
    value->setAccessibleName(value->property("figureTitle").toString() + QStringLiteral(" : ") +
                             value->text());
}

} // namespace

// The notifier takes the hub from m_services and not from the parameter, which has been moved from
// by then. It is a child of the screen and is destroyed with it.
ClassHubScreen::ClassHubScreen(const app::ShellContext &context, ClassesServices services, qint64 classroomId,
                               std::optional<qint64> initialCycleId, std::optional<int> initialView,
                               QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Classe"), parent)
    , m_context(context)
    , m_services(std::move(services))
    , m_notifier(new ClassHubNotifier(classroomId, initialCycleId, initialView, this, m_services.hub))
{
    setAccessibleName(QStringLiteral("Hub de la classe"));
    // The context is captured by value because the drawer is built later, when the constructor's
    // reference may no longer be valid.
    setDrawer([context] { return new app::AppSidebar(context, QStringLiteral("/classes")); });
    // render() relies on the order of the pages: 0 is loading, 1 is the content. The error view is
    // added after them and selected by pointer.
    m_stack = app::loadingStack(buildContent());
    m_errorView = new app::LoadErrorView;
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, [this] { m_notifier->load(); });
    m_stack->addWidget(m_errorView);
    setBody(m_stack);
    new app::ContextualCoachTip(guidance::classHubTip(), context.account, this);
    // Connected before load() is called, since load() emits changed() at once when it raises the
    // loading flag. The direct render() shows the right page even before that.
    connect(m_notifier, &ClassHubNotifier::changed, this, &ClassHubScreen::render);
    render();
    m_notifier->load();
}

QWidget *ClassHubScreen::buildContent()
{
    const app::ScrollPage page = app::scrollPage(kMaxContentWidth);
    QWidget *column = page.column;
    QVBoxLayout *layout = page.layout;

    // Created without a text: renderHeader() sets it, as it depends on the current view.
    m_back = new QPushButton(column);
    m_back->setIcon(app::appIcon(app::AppIcon::back, app::colors::primary));
    m_back->setProperty("kind", QStringLiteral("text"));
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QPushButton::clicked, this, &ClassHubScreen::goBack);
    layout->addWidget(m_back, 0, Qt::AlignLeft);

    auto *header = new QFrame(column);
    app::cardDecoration(header);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 14, 16, 14);
    auto *titleRow = new QHBoxLayout;
    // Badge, name and slots start empty and are filled by renderHeader() once a class is known.
    m_badge = text(QString(),
                   QStringLiteral("background: %1; color: white; font-weight: 900; border: none;"
                                  " border-radius: 8px; padding: 8px;")
                       .arg(app::colors::primary.name()),
                   header);
    m_badge->setAlignment(Qt::AlignCenter);
    // Undoes the wrapping that text() turns on, so a level such as "2BAC" stays on one line and
    // the badge grows in width instead.
    m_badge->setWordWrap(false);
    m_badge->setMinimumSize(56, 56);
    titleRow->addWidget(m_badge);
    auto *names = new QVBoxLayout;
    m_name = text(QString(), QStringLiteral("font-size: 22px; font-weight: 900; border: none;"), header);
    m_name->setObjectName(QStringLiteral("className"));
    m_slots =
        text(QString(),
             QStringLiteral("font-size: 13px; border: none; color: %1;").arg(app::colors::inkMuted.name()),
             header);
    m_slots->setObjectName(QStringLiteral("weeklySlots"));
    names->addWidget(m_name);
    names->addWidget(m_slots);
    titleRow->addLayout(names, 1);
    headerLayout->addLayout(titleRow);
    auto *figures = new QHBoxLayout;
    m_total = figure(figures, QStringLiteral("Total Élèves"), header);
    m_boys = figure(figures, QStringLiteral("Garçons"), header);
    m_girls = figure(figures, QStringLiteral("Filles"), header);
    headerLayout->addLayout(figures);
    layout->addWidget(header);

    // These two layouts are the parts that are emptied and refilled; the header above and the
    // stretch below stay in place.
    m_reminders = new QVBoxLayout;
    m_reminders->setSpacing(8);
    layout->addLayout(m_reminders);
    m_view = new QVBoxLayout;
    m_view->setSpacing(10);
    layout->addLayout(m_view);
    layout->addStretch(1);
    return page.scroll;
}

void ClassHubScreen::render()
{
    const ClassHubState &s = m_notifier->state();
    // Only the first load shows the loading page. During a reload the class is already known, so
    // the old content stays on screen.
    if (s.isLoading && !s.classroom) {
        m_stack->setCurrentIndex(0);
        return;
    }
    // Reached when no class is known and nothing is loading, that is after a failed first load. A
    // failed reload does not come here, as its class is kept.
    if (!s.classroom) {
        m_errorView->setMessage(
            s.loadError.value_or(QStringLiteral("Impossible de charger les données de la classe.")));
        m_stack->setCurrentWidget(m_errorView);
        return;
    }
    // From here on the class is known, which renderHeader() needs: it reads the optional without
    // testing it.
    m_stack->setCurrentIndex(1);
    renderHeader();
    renderReminders();
    renderBody();
}

void ClassHubScreen::renderHeader()
{
    const ClassHubState &s = m_notifier->state();
    setTitle(s.classroom->name);
    m_badge->setText(s.classroom->level);
    m_name->setText(s.classroom->name);
    m_slots->setText(weeklySlotsLine(s.weeklySlots));
    showFigure(m_total, s.counts.total);
    showFigure(m_boys, s.counts.boys);
    showFigure(m_girls, s.counts.girls);
    // The label names the place goBack() leads to from the same view, so the two must be changed
    // together.
    QString back = QStringLiteral("Mes Classes");
    if (s.view == int(HubView::cycles))
        back = QStringLiteral("Retour à la classe");
    else if (s.view == int(HubView::modules))
        back = QStringLiteral("Retour aux cycles");
    m_back->setText(back);
    m_back->setAccessibleName(back);
}

void ClassHubScreen::renderReminders()
{
    clear(m_reminders);
    const ClassHubState &s = m_notifier->state();
    // Holds references into the notifier's state, so it is good only while the state stays
    // unchanged. The handlers below therefore capture copies of the cycle id and the alert flag.
    struct Kind
    {
        const QList<data::ClassObservation> &list;
        const std::set<std::optional<qint64>> &dismissed;
        bool alert;
    };
    // Both kinds share one layout of box; the flag picks colour, wording and the dismissal to
    // call. Alerts come first, so they stand above homework.
    for (const Kind &kind : {Kind{s.evaluationAlerts, s.dismissedAlertCycles, true},
                             Kind{s.homeworkReminders, s.dismissedHomeworkCycles, false}}) {
        for (const ReminderGroup &group : reminderGroups(kind.list, kind.dismissed)) {
            const QColor tone = kind.alert ? app::colors::error : app::colors::warning;
            auto *box = new QFrame;
            box->setObjectName(kind.alert ? QStringLiteral("alertReminder")
                                          : QStringLiteral("homeworkReminder"));
            // The rule names this one box. A bare QFrame selector would also match its labels,
            // since QLabel is a QFrame, and draw a border around each of them.
            box->setStyleSheet(
                QStringLiteral("QFrame#%1 { background: white; border: 2px solid %2; border-radius: 12px; }")
                    .arg(box->objectName(), tone.name()));
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(12, 10, 8, 10);
            auto *texts = new QVBoxLayout;
            const QString title =
                kind.alert ? alertReminderTitle(group.count) : homeworkReminderTitle(group.count);
            texts->addWidget(text(
                title, QStringLiteral("font-size: 14px; font-weight: 800; color: %1;").arg(tone.name())));
            texts->addWidget(text(reminderCycleTag(group.cycleId, s.cycles),
                                  QStringLiteral("font-size: 12px; font-weight: 700;")));
            texts->addWidget(
                text(kind.alert ? QStringLiteral("Des élèves n'ont pas été évalués pour ce cycle.")
                                : QStringLiteral("Un devoir a été programmé pour cette classe."),
                     QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::inkMuted.name())));
            row->addLayout(texts, 1);
            auto *open = new QPushButton(QStringLiteral("Consulter"), box);
            // Several reminders can each have a "Consulter" button; adding the title tells them
            // apart when read aloud.
            open->setAccessibleName(QStringLiteral("Consulter : ") + title);
            const std::optional<qint64> cycleId = group.cycleId;
            connect(open, &QPushButton::clicked, this, [this, cycleId] {
                openRouteAndReload(hubModuleRoute(m_notifier->classroomId(),
                                                  QStringLiteral("/observations?cycleId="), cycleId));
            });
            row->addWidget(open);
            auto *close = new QToolButton(box);
            close->setIcon(app::appIcon(app::AppIcon::close, app::colors::inkMuted));
            close->setAutoRaise(true);
            const QString tip = kind.alert ? QStringLiteral("Me rappeler plus tard / Fermer l'alerte")
                                           : QStringLiteral("Me rappeler plus tard / Fermer le rappel");
            close->setToolTip(tip);
            close->setAccessibleName(tip);
            const bool alert = kind.alert;
            // Dismissing changes the state, which renders again and removes this very box while
            // its click is still being handled; clear() allows for that by deleting later.
            connect(close, &QToolButton::clicked, this, [this, alert, cycleId] {
                if (alert)
                    m_notifier->dismissAlerts(cycleId);
                else
                    m_notifier->dismissHomework(cycleId);
            });
            row->addWidget(close, 0, Qt::AlignTop);
            m_reminders->addWidget(box);
        }
    }
}

void ClassHubScreen::renderBody()
{
    clear(m_view);
    // The view is a plain int in the state. Any value other than menu or cycles shows the modules,
    // and those keep an answer for a missing cycle.
    switch (m_notifier->state().view) {
    case int(HubView::menu):
        m_view->addWidget(menuView());
        break;
    case int(HubView::cycles):
        m_view->addWidget(cyclesView());
        break;
    default:
        m_view->addWidget(modulesView());
        break;
    }
}

QWidget *ClassHubScreen::menuView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading(QStringLiteral("MENU CLASSE")));
    static const QList<app::GridRule> rules{{900, 2, 110, 1.0}, {0, 1, 100, 1.0}};
    auto *grid = new app::CardGrid(rules, 12, view);
    // Each handler takes its own copy of the route, as this local is gone by the time a card is
    // clicked.
    const QString route = m_notifier->classRoute();
    QList<QWidget *> cards;

    auto *cycles = card(QStringLiteral("Cycles d'apprentissages"),
                        QStringLiteral("Accéder aux cycles créés (%1 cycle(s) disponible(s))")
                            .arg(m_notifier->state().cycles.size()),
                        app::colors::primary, false);
    connect(cycles, &app::ClickableCard::clicked, this,
            [this] { m_notifier->setView(int(HubView::cycles)); });
    cards.append(cycles);

    auto *tests = card(QStringLiteral("Tests physiques"),
                       QStringLiteral("Anthropométrie (IMC, Taille, Poids) & Tests physiques"),
                       app::colors::accent, false);
    // The router may be null; the click then does nothing.
    connect(tests, &app::ClickableCard::clicked, this, [this, route] {
        if (m_context.router)
            m_context.router->go(route + QStringLiteral("/physical-tests"));
    });
    cards.append(tests);

    auto *manage =
        card(QStringLiteral("Gérer la classe"),
             QStringLiteral("Gestion administrative des élèves, dispenses"), app::colors::success, false);
    connect(manage, &app::ClickableCard::clicked, this, [this, route] {
        if (m_context.router)
            m_context.router->go(route + QStringLiteral("/manage"));
    });
    cards.append(manage);

    // The export card exists only when the service was supplied, so no card leads nowhere.
    if (m_services.openMassarMarksFill) {
        auto *massar = card(QStringLiteral("Exporter les notes"),
                            QStringLiteral("Remplissage automatique du fichier officiel Massar"),
                            QColor(0x8B, 0x5C, 0xF6), false);
        connect(massar, &app::ClickableCard::clicked, this, &ClassHubScreen::openMassarMarksFill);
        cards.append(massar);
    }
    grid->setCards(cards);
    layout->addWidget(grid);
    return view;
}

QWidget *ClassHubScreen::cyclesView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading(QStringLiteral("CYCLES D'ENSEIGNEMENT")));
    layout->addWidget(text(QStringLiteral("Sélectionner un cycle pour accéder aux évaluations"),
                           QStringLiteral("font-size: 13px; color: %1;").arg(app::colors::inkMuted.name())));
    const ClassHubState &s = m_notifier->state();
    // Without cycles the view offers the way to create them and returns early, before the choice
    // group is made.
    if (s.cycles.isEmpty()) {
        auto *empty = new QFrame(view);
        app::cardDecoration(empty);
        auto *box = new QVBoxLayout(empty);
        box->setContentsMargins(16, 16, 16, 16);
        box->addWidget(text(QStringLiteral("Aucun cycle créé pour cette classe"),
                            QStringLiteral("font-size: 15px; font-weight: 800; border: none;")));
        box->addWidget(
            text(QStringLiteral("Créez vos cycles d'enseignement depuis l'écran de Gestion des Cycles pour "
                                "enregistrer les présences et les évaluations."),
                 QStringLiteral("font-size: 13px; border: none;")));
        auto *go = new QPushButton(QStringLiteral("Aller à la Gestion des Cycles"), empty);
        go->setAccessibleName(go->text());
        connect(go, &QPushButton::clicked, this, [this] {
            if (m_context.router)
                m_context.router->push(QStringLiteral("/cycles"));
        });
        box->addWidget(go, 0, Qt::AlignLeft);
        layout->addWidget(empty);
        // This branch uses push for its route, while the menu cards replace the location with go.
        return view;
    }
    auto *group = new app::ChoiceGroup(view);
    // Stays -1 when no cycle is selected, and no tile is then marked.
    int current = -1;
    for (const data::Cycle &c : s.cycles) {
        const QString title = QStringLiteral("Cycle %1 — %2").arg(c.cycleNumber).arg(c.sportName);
        auto *tile = new QPushButton(
            title + u'\n' +
                QStringLiteral("Semestre %1 · 12 séances d'enseignement  ·  Modules").arg(c.semester),
            view);
        tile->setAccessibleName(title);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 12px; background: white;"
                           " color: %1; border: 2px solid %2; border-radius: 12px; font-weight: 700; }"
                           " QPushButton:checked { background: %3; color: white; border-color: %3; }")
                .arg(app::colors::ink.name(), app::colors::lineLight.name(), app::colors::primary.name()));
        const int id = group->addButton(tile);
        if (s.selectedCycle && s.selectedCycle->id == c.id)
            current = id;
        // Copied because c refers to a list inside the state, which the next setState replaces.
        const qint64 cycleId = c.id;
        // A click on the tile already chosen opens its modules too.
        connect(tile, &QPushButton::clicked, this, [this, cycleId] {
            // One click can reach both this handler and the group's chosen signal. If the other
            // ran first, the view is already modules, and this test avoids a second selection and
            // redraw.
            if (m_notifier->state().view == int(HubView::cycles))
                m_notifier->selectCycle(cycleId);
        });
        layout->addWidget(tile);
    }
    // Done before chosen is connected: otherwise marking the selected cycle could count as a
    // choice and jump straight to its modules.
    group->setCurrent(current);
    // The ids from the group index this copy, so tiles must be added in list order. The copy also
    // keeps the handler valid while a selection replaces the state.
    const QList<data::Cycle> cycles = s.cycles;
    connect(group, &app::ChoiceGroup::chosen, this, [this, cycles](int id) {
        // Turns away -1 and any id beyond the list before it is used as an index.
        if (id >= 0 && id < cycles.size())
            m_notifier->selectCycle(cycles[id].id);
    });
    return view;
}

QWidget *ClassHubScreen::modulesView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    // A reference into the state, used only while the view is being built; the handlers get
    // finished route strings instead.
    const std::optional<data::Cycle> &cycle = m_notifier->state().selectedCycle;
    auto *banner = new QFrame(view);
    banner->setStyleSheet(
        QStringLiteral("QFrame { background: %1; border-radius: 12px; }").arg(app::colors::primary.name()));
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(14, 10, 10, 10);
    // With cycle 2, "Basket" and semester 1 the banner reads "Cycle 2 — Basket (S1)".
    const QString label = cycle ? QStringLiteral("Cycle %1 — %2 (S%3)")
                                      .arg(cycle->cycleNumber)
                                      .arg(cycle->sportName)
                                      .arg(cycle->semester)
                                : QStringLiteral("Aucun cycle sélectionné");
    QLabel *bannerText =
        text(label, QStringLiteral("color: white; font-size: 15px; font-weight: 800;"), banner);
    bannerText->setObjectName(QStringLiteral("cycleBanner"));
    bannerRow->addWidget(bannerText, 1);
    auto *change =
        new QPushButton(cycle ? QStringLiteral("Changer cycle") : QStringLiteral("Choisir un cycle"), banner);
    change->setAccessibleName(change->text());
    connect(change, &QPushButton::clicked, this, [this] { m_notifier->setView(int(HubView::cycles)); });
    bannerRow->addWidget(change);
    layout->addWidget(banner);
    if (!cycle)
        return view; // the routes of the modules need a cycle
    layout->addWidget(heading(QStringLiteral("MODULES D'ÉVALUATION DU CYCLE")));
    static const QList<app::GridRule> rules{{900, 4, 145, 1.0}, {600, 3, 145, 1.0}, {0, 2, 0, 1.0}};
    auto *grid = new app::CardGrid(rules, 12, view);
    QList<QWidget *> cards;
    for (const HubModule &module : hubModules()) {
        const QColor accent = moduleAccent(module.key);
        auto *tile = card(module.label, module.description, accent, module.highlight);
        tile->setObjectName(module.key);
        // Built now with the selected cycle's id. Selecting another cycle renders the view again,
        // so a card does not keep an outdated route.
        const QString route = hubModuleRoute(m_notifier->classroomId(), module.routeTail, cycle->id);
        connect(tile, &app::ClickableCard::clicked, this, [this, route] { openRouteAndReload(route); });
        cards.append(tile);
    }
    grid->setCards(cards);
    layout->addWidget(grid);
    return view;
}

void ClassHubScreen::goBack()
{
    // Steps back one level inside the screen: modules to cycles, cycles to menu. Only from the
    // menu does it leave for the list of classes, and then only with a router.
    const int view = m_notifier->state().view;
    if (view == int(HubView::cycles)) {
        m_notifier->setView(int(HubView::menu));
    } else if (view == int(HubView::modules)) {
        m_notifier->setView(int(HubView::cycles));
    } else if (m_context.router) {
        m_context.router->go(QStringLiteral("/classes"));
    }
}

QFuture<void> ClassHubScreen::openRouteAndReload(const QString &location)
{
    // Without a router there is nothing to open and so nothing to reload; the caller gets a
    // finished future.
    if (!m_context.router)
        return platform::readyFuture();
    // The reload waits for the pushed route to answer, so changes made there show up in the hub.
    // The returned future completes after the reload and its possible error message, not when the
    // route opens.
    return platform::onContext(m_context.router->push(location), this)
        .then([this](const QVariant &) { return m_notifier->load(); })
        .then([this] {
            // A failed reload leaves the hub as it was; the teacher is told so.
            if (const std::optional<QString> &error = m_notifier->state().loadError)
                app::SnackBar::show(this, *error, {.duration = 4s, .background = app::colors::error});
        });
}

QFuture<void> ClassHubScreen::openMassarMarksFill()
{
    // The function can be called without the card, so it tests the service itself.
    if (!m_services.openMassarMarksFill)
        return platform::readyFuture();
    // The screen is passed as context, so the continuation runs in its thread and is dropped if
    // the screen is destroyed first.
    return m_notifier->massarStudents().then(
        this, [this](std::optional<QList<data::StudentRecord>> students) {
            const std::optional<data::Classroom> &classroom = m_notifier->state().classroom;
            // A failed read gives no list and opens nothing, while an empty list still opens the
            // export. The class is tested again because it is read from the state after the wait.
            if (students && classroom && m_services.openMassarMarksFill)
                m_services.openMassarMarksFill(this, *classroom, *students);
        });
}

} // namespace zoz::classes
