/*
 * Shows the classes as a grid of cards under a search field, with a badge for exempted students
 * and the way to create a class. The data sits in a ClassroomsNotifier whose changed() signal
 * leads to render(), which picks the spinner, the error view or the grid and builds the cards
 * anew. When the refresh bus reports a new revision the notifier is replaced, not reloaded, so
 * steps that may outlast it hold it in a QPointer. A creation goes from the dialog to
 * onClassCreated, which settles the school year, has the notifier write, and shows the result.
 */
#include "classes/ClassesScreen.h"

#include "app/bus/AppRefreshBus.h"
#include "app/ports/LocalMutationPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/AppRouter.h"
#include "app/sidebar/AppSidebar.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/CardGrid.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "classes/ClassCard.h"
#include "classes/ClassQueries.h"
#include "classes/ClassroomsNotifier.h"
#include "classes/CreateClassDialog.h"
#include "domain/classes/NewClassroom.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::classes {

using namespace std::chrono_literals;

namespace {

constexpr int kMaxContentWidth = 1600;

} // namespace

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const QList<app::GridRule> &ClassesScreen::gridRules()
{
    static const QList<app::GridRule> rules{{900, 4, 155, 1.0}, {600, 3, 155, 1.0}, {0, 2, 0, 1.1}};
    return rules;
}

// The order matters: render() writes to the badge and the stack, and onDataRestored() reads the
// search field, so all of them must exist before the last two calls.
ClassesScreen::ClassesScreen(const app::ShellContext &context, ClassesServices services, QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Mes classes"), parent)
    , m_context(context)
    , m_services(std::move(services))
{
    setAccessibleName(QStringLiteral("Mes classes"));
    setDrawer([context] { return new app::AppSidebar(context, QStringLiteral("/classes")); });

    m_badge = new QToolButton;
    m_badge->setIcon(app::appIcon(app::AppIcon::medical, Qt::white));
    m_badge->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_badge->setCursor(Qt::PointingHandCursor);
    m_badge->setToolTip(QStringLiteral("Élèves dispensés"));
    m_badge->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; font-weight: 800;"
                                          " border-radius: 8px; padding: 4px 10px; }")
                               .arg(app::colors::error.name()));
    connect(m_badge, &QToolButton::clicked, this, &ClassesScreen::openExemptedList);
    addAction(m_badge);

    addAction(app::timetableBarButton(m_context.router));

    // render() relies on the page order: index 0 is the loading page and index 1 the content. The
    // error view is added after them and reached by pointer.
    m_stack = app::loadingStack(buildContent());
    m_errorView = new app::LoadErrorView;
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, [this] { loadData(); });
    m_stack->addWidget(m_errorView);
    setBody(m_stack);

    // The whole database changed: a new notifier starts from an empty state and reads it.
    app::AppRefreshBus *bus = m_services.bus ? m_services.bus : &app::AppRefreshBus::instance();
    connect(bus, &app::AppRefreshBus::revisionChanged, this, &ClassesScreen::onDataRestored);
    // There is no notifier yet, so this shows the loading page and a first badge count. The next
    // call then creates the notifier, the same way as after a restore.
    render();
    onDataRestored();
}

QWidget *ClassesScreen::buildContent()
{
    const app::ScrollPage page = app::scrollPage(kMaxContentWidth);
    QWidget *column = page.column;
    QVBoxLayout *layout = page.layout;

    m_search = new QLineEdit(column);
    m_search->setPlaceholderText(QStringLiteral("Rechercher par nom ou niveau..."));
    m_search->setAccessibleName(QStringLiteral("Rechercher une classe"));
    m_search->addAction(app::appIcon(app::AppIcon::search, app::colors::hint), QLineEdit::LeadingPosition);
    // Goes through the member at each keystroke, so the text reaches the current notifier even
    // after a replacement. The test covers the time before the first one exists.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_notifier)
            m_notifier->setSearchQuery(text);
    });
    layout->addWidget(m_search);

    auto *row = new QHBoxLayout;
    m_count = new QLabel(column);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 800;"));
    row->addWidget(m_count, 1);
    // The button exists only when the services supply a way to pick the workbook.
    if (m_services.pickMultiClassMassarWorkbook) {
        auto *import = new QPushButton(QStringLiteral("Import Multi-Classes (Établissement)"), column);
        import->setProperty("kind", QStringLiteral("outlined"));
        import->setAccessibleName(import->text());
        connect(import, &QPushButton::clicked, this, [this] {
            // The picker may report back after the screen is gone, hence the guarded pointer.
            m_services.pickMultiClassMassarWorkbook(this, [self = QPointer(this)] {
                if (self)
                    self->loadData();
            });
        });
        row->addWidget(import);
    }
    auto *add = new QPushButton(QStringLiteral("Ajouter une classe"), column);
    add->setIcon(app::appIcon(app::AppIcon::add, Qt::white));
    add->setAccessibleName(add->text());
    connect(add, &QPushButton::clicked, this, &ClassesScreen::openCreateClassDialog);
    row->addWidget(add);
    layout->addLayout(row);

    if (m_services.storePromoBanner) {
        // Optional twice over: the service may be unset, and it may return no banner for this
        // place.
        if (QWidget *banner = m_services.storePromoBanner(QStringLiteral("classes"), m_context, column))
            layout->addWidget(banner);
    }

    m_grid = new app::CardGrid(gridRules(), 12, column);
    layout->addWidget(m_grid);
    layout->addStretch(1);
    return page.scroll;
}

// A widget gets a show event each time it appears again; the flag keeps the tour's dialog to the
// first one.
void ClassesScreen::showEvent(QShowEvent *event)
{
    app::ScreenScaffold::showEvent(event);
    if (m_firstFrameDone)
        return;
    m_firstFrameDone = true;
    // Waits for the event loop, so the dialog does not open in the middle of the show event. With
    // the screen as context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (tourAtCreateClass())
            openCreateClassDialog();
    });
}

// True implies that guidance is not null; onClassCreated counts on this when it uses the pointer
// after the test.
bool ClassesScreen::tourAtCreateClass() const
{
    return m_context.guidance && m_context.guidance->step() == guidance::CoachOnboardingStep::createClass;
}

void ClassesScreen::onDataRestored()
{
    if (m_notifier)
        m_notifier->deleteLater(); // a load still running ends on it, unseen
    m_notifier = new ClassroomsNotifier(this, m_services.hub);
    // The new notifier takes over the text still in the field, so the grid stays filtered as the
    // user sees it. Set before the signal is connected, it causes no extra render.
    m_notifier->setSearchQuery(m_search->text());
    connect(m_notifier, &ClassroomsNotifier::changed, this, &ClassesScreen::render);
    // Sent before the load starts, so a listener can attach to the new notifier in time to see it.
    Q_EMIT notifierReplaced();
    loadData();
}

// Reads the classes, then the exempted count, then renders again, because the count is kept in the
// screen and not in the notifier's state.
QFuture<void> ClassesScreen::loadData()
{
    QPointer<ClassroomsNotifier> notifier = m_notifier;
    if (!notifier)
        return platform::readyFuture();
    return platform::onContext(notifier->loadActiveClassrooms(), this)
        .then([this, notifier](qint64 year) {
            // A year that is not positive leaves the one already known in place.
            if (year > 0)
                m_schoolYearId = year;
            // If the notifier was deleted meanwhile, the current count is passed on: a badge
            // showing 3 stays at 3 instead of dropping to 0.
            return notifier ? notifier->exemptedStudentCount() : platform::readyFuture(m_exemptedCount);
        })
        .then([this](qint64 count) {
            m_exemptedCount = count;
            render();
        })
        .onFailed([](const std::exception &e) {
            // Only logged here: the message on the error view comes from the notifier's loadError.
            platform::Log::line(QStringLiteral("Error loading classes: ") + QString::fromUtf8(e.what()));
        });
}

// Can be called at any time and starts from the current state. The badge comes first, so its count
// is right even when the loading or error page ends the method early.
void ClassesScreen::render()
{
    m_badge->setText(QString::number(m_exemptedCount));
    m_badge->setAccessibleName(QStringLiteral("Élèves dispensés : ") + QString::number(m_exemptedCount));
    // Loading wins over an earlier error, so a retry shows the spinner and not the old message.
    if (!m_notifier || m_notifier->state().isLoading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (const std::optional<QString> &error = m_notifier->state().loadError) {
        m_errorView->setMessage(*error);
        m_stack->setCurrentWidget(m_errorView);
        return;
    }
    m_stack->setCurrentIndex(1);
    const QList<data::Classroom> shown = m_notifier->filteredClassrooms();
    // French takes the plural from two: "0 classe", "1 classe", "2 classes".
    m_count->setText(QString::number(shown.size()) + QStringLiteral(" classe") +
                     (shown.size() >= 2 ? QStringLiteral("s") : QString()));
    QList<QWidget *> cards;
    for (const data::Classroom &c : shown) {
        auto *card = new ClassCard(c, m_notifier->state().slotsByClassroom.value(c.id));
        // The class is captured by copy, since the filtered list it comes from is gone by the time
        // of the click. It is selected before the router opens its page.
        connect(card, &ClassCard::clicked, this, [this, c] {
            if (m_notifier)
                m_notifier->selectClassroom(c);
            if (m_context.router)
                m_context.router->go(QStringLiteral("/classes/") + QString::number(c.id));
        });
        cards.append(card);
    }
    // Added after the classes whatever their number, so an empty list or a search without a match
    // still offers a way to create one.
    auto *add = new AddClassTile;
    connect(add, &AddClassTile::clicked, this, &ClassesScreen::openCreateClassDialog);
    cards.append(add);
    m_grid->setCards(cards);
}

void ClassesScreen::openExemptedList()
{
    if (!m_context.router)
        return;
    // Exemptions may have changed by the time the pushed page gives its result, so the classes and
    // the badge count are read again.
    platform::onContext(m_context.router->push(QStringLiteral("/classes/exempted")), this)
        .then([this](const QVariant &) { loadData(); });
}

// The dialog only sends the request; the screen does the writing. During the tour it also gets a
// banner, whose callback tracks the guidance object because the dialog may outlast it.
CreateClassDialog *ClassesScreen::openCreateClassDialog()
{
    auto *dialog = new CreateClassDialog(m_services.hub);
    connect(dialog, &CreateClassDialog::createRequested, this,
            [this](const NewClassroom &request) { onClassCreated(request); });
    if (tourAtCreateClass()) {
        QPointer<app::GuidancePort> guidance(m_context.guidance);
        dialog->showTourBanner([guidance] {
            if (guidance)
                guidance->finishTour();
        });
    }
    dialog->fitTo(window());
    app::BottomSheet::open(
        this, dialog, {.fullHeight = true, .accessibleName = QStringLiteral("Créer une nouvelle classe")});
    return dialog;
}

// Gives the created class, or nothing when the notifier is gone or the creation fails. A known
// year, say 7, goes straight on; with 0 the notifier is asked first.
QFuture<std::optional<data::Classroom>> ClassesScreen::onClassCreated(const NewClassroom &request)
{
    QPointer<ClassroomsNotifier> notifier = m_notifier;
    if (!notifier)
        return platform::readyFuture(std::optional<data::Classroom>());
    // The school year the list shows; read it first when the list has not loaded yet.
    QFuture<qint64> year =
        m_schoolYearId > 0 ? platform::readyFuture(m_schoolYearId) : notifier->activeSchoolYearId();
    return platform::onContext(year, this)
        .then([notifier, request](qint64 schoolYearId) mutable {
            // The notifier may have been deleted while the year was being read. Nothing is written
            // then, and the next step reports the failure.
            if (!notifier)
                return platform::readyFuture(std::optional<data::Classroom>());
            // A capture made from a const reference stays const even in a mutable lambda, so the
            // year has to be set on a copy.
            NewClassroom withYear = request;
            withYear.schoolYearId = schoolYearId;
            return notifier->createClassroomWithStudents(withYear);
        })
        .then([this, notifier](std::optional<data::Classroom> created) {
            if (created) {
                if (m_services.mutations)
                    m_services.mutations->notifyLocalMutation();
                // The answer can arrive after the user has left the screen; the congratulations
                // are for someone still looking at it.
                if (tourAtCreateClass() && isVisible())
                    m_context.guidance->showCoachCongratsClassDialog(this, QString::number(created->id));
            } else {
                // The general text covers both a notifier that is gone and one that left no
                // message.
                const QString error = notifier && notifier->state().error
                                          ? *notifier->state().error
                                          : QStringLiteral("Erreur lors de l'enregistrement");
                app::SnackBar::show(this, QStringLiteral("❌ ") + error,
                                    {.duration = 4s, .background = app::colors::error});
            }
            return created;
        });
}

} // namespace zoz::classes
