/*
 * Lists the sessions of a class's cycle as cards showing the roll-call result, and opens a roll
 * call from a card. Data flows one way: loadData asks the notifier to load, the notifier emits
 * changed, and render rebuilds the page from its state. Returning from a roll call runs loadData
 * again, so the counts on the cards are read anew. The widgets keep no session data of their own
 * apart from the copy held by each card's button.
 */
#include "cycles/CycleSessionsScreen.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/Labels.h"
#include "cycles/CyclesWidgets.h"
#include "domain/cycles/CycleRules.h"
#include "platform/async/Async.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zoz::cycles {

using app::clearLayout;
using app::plainLabel;

namespace {

// Indexes into m_stack. They hold because the constructor adds the loading, error and content
// pages in this same order; a page inserted between them shifts the numbers.
enum Page { kLoadingPage = 0, kErrorPage = 1, kContentPage = 2 };

} // namespace

// The screen is the notifier's Qt parent, so both go together. The null hub is passed on as it is.
CycleSessionsScreen::CycleSessionsScreen(const app::ShellContext &context, qint64 classroomId,
                                         std::optional<qint64> routeCycleId, QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Séances · Appel & Présence"), parent)
    , m_context(context)
    , m_classroomId(classroomId)
    , m_routeCycleId(routeCycleId)
    , m_notifier(new CycleSessionsNotifier(nullptr, this))
{
    setAccessibleName(QStringLiteral("Séances · Appel & Présence"));
    setBackAction([this] { goBack(); });
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(app::loadingStack(new QWidget));
    // retryPage fills in m_errorText, which render writes to before it shows this page. The retry
    // runs the same load with the same class and route cycle.
    m_stack->addWidget(retryPage(&m_errorText, [this] { loadData(); }));
    const app::ScrollPage page = app::scrollPage(800);
    m_list = page.column;
    m_listLayout = new QVBoxLayout;
    page.layout->addLayout(m_listLayout);
    page.layout->addStretch(1);
    m_stack->addWidget(page.scroll);
    setBody(m_stack);
    // Connected before the first load, so that no state change of that load is missed.
    connect(m_notifier, &CycleSessionsNotifier::changed, this, &CycleSessionsScreen::render);
    loadData();
}

// The ids are those the screen was made with, so a reload resolves the cycle again from the
// route's cycle and not from the one now shown.
QFuture<void> CycleSessionsScreen::loadData()
{
    return m_notifier->load(m_classroomId, m_routeCycleId);
}

// Runs on each state change and picks one page: loading first, then error, then content. The first
// two return early and leave the old cards in place behind the shown page; they are cleared when
// content is drawn again.
void CycleSessionsScreen::render()
{
    const CycleSessionsState &s = m_notifier->state();
    if (s.isLoading) {
        m_stack->setCurrentIndex(kLoadingPage);
        return;
    }
    if (s.error) {
        m_errorText->setText(*s.error);
        m_stack->setCurrentIndex(kErrorPage);
        return;
    }
    setTitle((s.classroom ? s.classroom->name : QStringLiteral("Classe")) + QStringLiteral(" · Séances"));
    clearLayout(m_listLayout);
    m_stack->setCurrentIndex(kContentPage);
    // A load that succeeds without finding a cycle is not an error: the content page then explains
    // how to create one, and no session is drawn.
    if (!s.cycle) {
        m_listLayout->addSpacing(60);
        auto *icon = new QLabel(m_list);
        icon->setPixmap(app::iconPixmap(app::AppIcon::calendar, app::colors::hint, 56));
        m_listLayout->addWidget(icon, 0, Qt::AlignHCenter);
        m_listLayout->addWidget(plainLabel(QStringLiteral("Aucun cycle actif pour cette classe."),
                                           QStringLiteral("font-size: 16px; font-weight: 800;"), m_list),
                                0, Qt::AlignHCenter);
        m_listLayout->addWidget(
            plainLabel(QStringLiteral("Créez un cycle depuis le menu Gestion des Cycles."),
                       QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), m_list),
            0, Qt::AlignHCenter);
        return;
    }
    auto *band =
        plainLabel(formatCycleLabel(*s.cycle),
                   QStringLiteral("background: %1; color: white; font-weight: 800; padding: 10px 14px;"
                                  " border-radius: 10px;")
                       .arg(app::colors::primary.name()),
                   m_list);
    band->setWordWrap(false);
    m_listLayout->addWidget(band);
    for (const data::Session &session : s.sessions) {
        // Taken means a "total" above 0. A session without counts reads as 0, so its card stays
        // neutral and its button offers the first roll call; with a total of 25 it turns green and
        // offers a change.
        const bool taken = s.isTaken(session.id);
        auto *card = new QFrame(m_list);
        // The object name limits the style sheet to the frame itself, so the labels and the button
        // inside do not inherit its border.
        card->setObjectName(QStringLiteral("sessionCard"));
        card->setStyleSheet(QStringLiteral("QFrame#sessionCard { background: white; border: 1px solid %1;"
                                           " border-radius: 12px; }")
                                .arg(app::colors::lineLight.name()));
        auto *row = new QHBoxLayout(card);
        auto *number = new QLabel(QString::number(session.sessionNumber), card);
        number->setAlignment(Qt::AlignCenter);
        number->setFixedSize(40, 40);
        number->setStyleSheet(
            QStringLiteral("background: %1; color: %2; font-weight: 800; border-radius: 8px;")
                .arg(taken ? app::colors::success.name() : app::colors::page.name(),
                     taken ? QStringLiteral("white") : app::colors::ink.name()));
        row->addWidget(number);
        auto *texts = new QVBoxLayout;
        const QString title = QStringLiteral("Séance ") + QString::number(session.sessionNumber);
        texts->addWidget(plainLabel(title, QStringLiteral("font-weight: 800;"), card));
        // The text is chosen in order: the roll-call result if there is one, else the planned
        // date, else a note that nothing is planned. A session with a result therefore does not
        // show its date here, and an empty date counts as no date.
        QString line;
        if (const auto result = sessionResultLine(s.counts.value(session.id)))
            line = *result;
        else if (session.date && !session.date->isEmpty())
            line = QStringLiteral("Planifiée pour le ") + formatSessionDateLabel(*session.date);
        else
            line = QStringLiteral("Non planifiée · Appel à faire");
        texts->addWidget(
            plainLabel(line,
                       QStringLiteral("color: %1;")
                           .arg(taken ? app::colors::success.name() : app::colors::inkMuted.name()),
                       card));
        row->addLayout(texts, 1);
        auto *open =
            new QPushButton(taken ? QStringLiteral("Modifier") : QStringLiteral("Faire l'appel"), card);
        open->setAccessibleName(title + QStringLiteral(" : ") + open->text());
        open->setStyleSheet(QStringLiteral("background: %1;")
                                .arg(taken ? app::colors::primary.name() : app::colors::accent.name()));
        // The lambda holds its own copy of the session, because the list in the state is replaced
        // by later loads.
        connect(open, &QPushButton::clicked, this, [this, session] { openRollCall(session); });
        row->addWidget(open);
        m_listLayout->addWidget(card);
    }
}

// Without a router or a cycle nothing happens, as the address needs both. For class 7, session 41
// and cycle 3 it is "/classes/7/sessions/41/attendance?cycleId=3".
void CycleSessionsScreen::openRollCall(const data::Session &session)
{
    const auto &cycle = m_notifier->state().cycle;
    if (!m_context.router || !cycle)
        return;
    platform::onContext(m_context.router->push(QStringLiteral("/classes/") + QString::number(m_classroomId) +
                                               QStringLiteral("/sessions/") + QString::number(session.id) +
                                               QStringLiteral("/attendance?cycleId=") +
                                               QString::number(cycle->id)),
                        this)
        .then([this](const QVariant &) { loadData(); }); // the counts of the roll call just taken
}

// Pops when there is a page to return to. Otherwise, for instance when the screen was the first
// one opened, it builds the address of the class page itself.
void CycleSessionsScreen::goBack()
{
    if (!m_context.router)
        return;
    if (m_context.router->canPop()) {
        m_context.router->pop();
        return;
    }
    const auto &cycle = m_notifier->state().cycle;
    // The loaded cycle wins over the route's, which serves while nothing is loaded or no cycle was
    // found. Class 7 with cycle 3 gives "/classes/7?cycleId=3&view=3"; with neither cycle the
    // address is just "/classes/7".
    const std::optional<qint64> id = cycle ? std::optional(cycle->id) : m_routeCycleId;
    QString location = QStringLiteral("/classes/") + QString::number(m_classroomId);
    if (id)
        location += QStringLiteral("?cycleId=") + QString::number(*id) + QStringLiteral("&view=3");
    m_context.router->go(location);
}

} // namespace zoz::cycles
