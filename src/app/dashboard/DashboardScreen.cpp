/*
 * Builds the home screen's widgets once and refills them from the DashboardNotifier's state
 * whenever it signals a change. Input goes the other way: the search field, the clear buttons and
 * the filter sheet act on the notifier, and render() brings the resulting state back into the
 * widgets. The result rows and today's cards are the exception to the fixed widgets, as they are
 * made anew while rendering. Optional services and ports are tested before use, so the screen also
 * works without them. At the end, the screen is registered as the page for "/".
 */
#include "app/ports/AccountPort.h"
#include "app/dashboard/DashboardScreen.h"

#include "app/dashboard/DashboardChecks.h"
#include "app/dashboard/DashboardFilterSheet.h"
#include "app/dashboard/DashboardNotifier.h"
#include "app/dashboard/DashboardWidgets.h"
#include "app/ports/GuidancePort.h"
#include "app/router/AppRouter.h"
#include "app/sidebar/AppSidebar.h"
#include "app/theme/AppColors.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/CardDecoration.h"
#include "app/widgets/CardGrid.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/Spinner.h"
#include "domain/school/SchoolYearRules.h"
#include "platform/Clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::app::dashboard {

namespace {

constexpr int kMaxContentWidth = 1600;
constexpr int kMaxResultsHeight = 360;

QLabel *textLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Without this, QLabel guesses the format, and a name containing markup would be rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

QString todayName()
{
    // The clock is read at each call, so a render after midnight moves on to the new day.
    return weekdayName(platform::Clock::today());
}

QString dateLine()
{
    // The locale is fixed to French whatever the system uses, giving for example "lundi 3 mars".
    return QLocale(QLocale::French).toString(platform::Clock::today(), QStringLiteral("dddd d MMMM")) +
           QStringLiteral(" · Saison scolaire ") + data::currentSchoolYearLabel();
}

// The filter icon, with an orange dot while a level or gender is chosen.
QIcon filterIcon(bool active, qreal dpr)
{
    QPixmap pixmap = iconPixmap(AppIcon::tune, active ? colors::primary : colors::hint, 24, dpr);
    if (active) {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colors::accent);
        // The dot covers x 16 to 23 and y 1 to 8, the top right corner of the 24-pixel icon.
        p.drawEllipse(QRectF(16, 1, 7, 7));
    }
    return QIcon(pixmap);
}

QToolButton *toolButton(AppIcon icon, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(appIcon(icon, colors::hint));
    button->setIconSize(QSize(22, 22));
    // The button shows only an icon, so its name has to reach the user through the tooltip and the
    // accessible name.
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The notifier and the checks are children of the screen, so Qt deletes them with it. The services
// are moved into m_services first, and the checks must therefore be given the member: the
// parameter has already been emptied.
DashboardScreen::DashboardScreen(const ShellContext &context, DashboardServices services, QWidget *parent)
    : ScreenScaffold(QStringLiteral("Tableau de bord"), parent)
    , m_context(context)
    , m_services(std::move(services))
    , m_notifier(new DashboardNotifier(nullptr, nullptr, this))
    , m_checks(new DashboardChecks(this, context, m_services, m_notifier, nullptr, this))
{
    setAccessibleName(QStringLiteral("Tableau de bord"));
    // The subtitle is written once here, unlike the programme line, which render() rewrites.
    setSubtitle(dateLine());
    // The context is captured by value because the factory can run after the constructor's
    // reference has ended.
    setDrawer([context] { return new AppSidebar(context, QStringLiteral("/")); });

    auto *help = new QToolButton;
    help->setObjectName(QStringLiteral("tour_help_button"));
    help->setIcon(appIcon(AppIcon::help, Qt::white));
    help->setIconSize(QSize(24, 24));
    help->setToolTip(QStringLiteral("Visite guidée interactive"));
    help->setAccessibleName(help->toolTip());
    help->setCursor(Qt::PointingHandCursor);
    connect(help, &QToolButton::clicked, this, [this] {
        if (m_context.guidance)
            m_context.guidance->resetAllTipsAndTour(this);
    });
    addAction(help);

    addAction(timetableBarButton(m_context.router));

    // The data are read while the widgets are built: at the start they are there by the first
    // frame, which then shows them rather than the spinner.
    m_notifier->loadDashboardData();
    // The content has to be added right after the loading page, since render() selects page 0
    // while loading and page 1 afterwards.
    m_stack = loadingStackIn(this);
    setBody(m_stack);
    m_stack->addWidget(buildContent(m_stack));

    // Connected only once the widgets exist, because render() uses their pointers without checks.
    // The direct call that follows picks up a change signalled before the connection was made.
    connect(m_notifier, &DashboardNotifier::changed, this, &DashboardScreen::render);
    render();
}

void DashboardScreen::showEvent(QShowEvent *event)
{
    ScreenScaffold::showEvent(event);
    // A widget gets a show event each time it is shown again, so the flag keeps the checks to the
    // first time.
    if (!m_firstFrameDone) {
        m_firstFrameDone = true;
        // A zero delay queues the call until control is back in the event loop, after this show
        // event. With m_checks as the receiver, the call is dropped if the checks are destroyed
        // first.
        QTimer::singleShot(0, m_checks, &DashboardChecks::runAfterFirstFrame);
    }
}

// Creates the sections from top to bottom and keeps pointers to the parts that change. Those
// labels start out empty and get their text from render(), so the notifier's state is not read
// here.
QWidget *DashboardScreen::buildContent(QWidget *parent)
{
    const ScrollPage page = scrollPage(kMaxContentWidth, parent);
    QWidget *column = page.column;
    QVBoxLayout *layout = page.layout;

    // 1. Greeting.
    auto *greeting = new QFrame(column);
    greeting->setObjectName(QStringLiteral("greetingCard"));
    // The selector names the frame because QLabel is itself a QFrame: a plain QFrame rule would
    // give the labels the background and rounded corners too.
    greeting->setStyleSheet(QStringLiteral("QFrame#greetingCard { background: %1; border-radius: 16px; }"
                                           "QFrame#greetingCard QLabel { color: white; }")
                                .arg(colors::primary.name()));
    auto *greetingLayout = new QVBoxLayout(greeting);
    greetingLayout->setContentsMargins(20, 16, 20, 16);
    m_greeting = textLabel({}, QStringLiteral("font-size: 20px; font-weight: 800;"), greeting);
    m_greeting->setFont(withEmojiFamilies(m_greeting->font())); // it ends with "👋"
    m_programme = textLabel({}, QStringLiteral("font-size: 13px; font-weight: 600;"), greeting);
    greetingLayout->addWidget(m_greeting);
    greetingLayout->addWidget(m_programme);
    layout->addWidget(greeting);

    // 2. Counters.
    auto *counters = new QHBoxLayout;
    counters->setSpacing(12);
    QFrame *classes =
        statCard(colors::primary, AppIcon::group, QStringLiteral("Nombre de classes"), {}, column);
    QFrame *students =
        statCard(colors::accent, AppIcon::school, QStringLiteral("Total élèves (Classes)"), {}, column);
    // The value labels are found by object name inside each card. If statCard used another name,
    // these pointers would be null and render() would crash on them.
    m_classCount = classes->findChild<QLabel *>(QStringLiteral("statValue"));
    m_studentCount = students->findChild<QLabel *>(QStringLiteral("statValue"));
    counters->addWidget(classes, 1);
    counters->addWidget(students, 1);
    layout->addLayout(counters);

    // 3. Search field.
    auto *searchRow = new QFrame(column);
    searchRow->setObjectName(QStringLiteral("searchRow"));
    searchRow->setStyleSheet(
        QStringLiteral("QFrame#searchRow { background: white; border: 1px solid %1;"
                       " border-radius: 12px; } QFrame#searchRow QLineEdit { border: none; }")
            .arg(colors::lineLight.name()));
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(6, 2, 6, 2);
    searchLayout->setSpacing(2);
    m_search = new QLineEdit(searchRow);
    m_search->setPlaceholderText(QStringLiteral("Rechercher un élève (Nom, Prénom ou Massar)..."));
    m_search->setAccessibleName(QStringLiteral("Rechercher un élève"));
    m_search->addAction(appIcon(AppIcon::search, colors::hint), QLineEdit::LeadingPosition);
    searchLayout->addWidget(m_search, 1);
    m_clear = toolButton(AppIcon::close, QStringLiteral("Effacer la recherche"), searchRow);
    searchLayout->addWidget(m_clear);
    m_filter = toolButton(AppIcon::tune, QStringLiteral("Filtrer par niveau et genre"), searchRow);
    searchLayout->addWidget(m_filter);
    layout->addWidget(searchRow);
    // textChanged also fires when code sets the text, unlike textEdited, so code that must not
    // write back to the notifier blocks the field's signals.
    connect(m_search, &QLineEdit::textChanged, m_notifier, &DashboardNotifier::setSearchQuery);
    // Clearing the field emits textChanged, which carries the empty query to the notifier; no
    // second call is needed.
    connect(m_clear, &QToolButton::clicked, this, [this] { m_search->clear(); });
    connect(m_filter, &QToolButton::clicked, this, &DashboardScreen::showFilterSheet);

    // 4. Results.
    m_results = new QWidget(column);
    auto *resultsLayout = new QVBoxLayout(m_results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->setSpacing(8);
    auto *resultsHeader = new QHBoxLayout;
    m_resultsTitle = textLabel({}, QStringLiteral("font-size: 16px; font-weight: 800;"), m_results);
    resultsHeader->addWidget(m_resultsTitle, 1);
    auto *clearFilters = new QPushButton(QStringLiteral("Effacer filtres"), m_results);
    clearFilters->setProperty("kind", QStringLiteral("text"));
    clearFilters->setStyleSheet(QStringLiteral("color: %1;").arg(colors::error.name()));
    clearFilters->setAccessibleName(clearFilters->text());
    connect(clearFilters, &QPushButton::clicked, this, [this] {
        // With the field silenced, clearing it does not send a query change of its own, and the
        // notifier gets a single request that covers text, level and gender together.
        const QSignalBlocker block(m_search);
        m_search->clear();
        m_notifier->clearSearchAndFilters();
    });
    resultsHeader->addWidget(clearFilters);
    resultsLayout->addLayout(resultsHeader);
    m_resultsScroll = new QScrollArea(m_results);
    m_resultsScroll->setWidgetResizable(true);
    m_resultsScroll->setObjectName(QStringLiteral("resultsScroll"));
    m_resultsScroll->setStyleSheet(
        QStringLiteral("QScrollArea#resultsScroll { background: white; border: 2px solid %1;"
                       " border-radius: 12px; }")
            .arg(colors::lineStrong.name()));
    resultsLayout->addWidget(m_resultsScroll);
    m_noResults = new QFrame(m_results);
    // The member is declared as QWidget, so the frame type is restored for cardDecoration; the
    // cast holds because the object was created as a QFrame just above.
    cardDecoration(static_cast<QFrame *>(m_noResults));
    auto *noResultsLayout = new QHBoxLayout(m_noResults);
    noResultsLayout->setContentsMargins(16, 16, 16, 16);
    auto *noResultsIcon = new QLabel(m_noResults);
    noResultsIcon->setPixmap(iconPixmap(AppIcon::personSearch, colors::hint, 28, devicePixelRatioF()));
    noResultsLayout->addWidget(noResultsIcon);
    noResultsLayout->addWidget(textLabel(QStringLiteral("Aucun élève trouvé pour ces critères"),
                                         QStringLiteral("font-size: 14px; font-weight: 600;"), m_noResults),
                               1);
    resultsLayout->addWidget(m_noResults);
    layout->addWidget(m_results);

    // 5. Today's header.
    auto *todayHeader = new QHBoxLayout;
    m_todayTitle = textLabel({}, QStringLiteral("font-size: 18px; font-weight: 800;"), column);
    // Limits the title to two lines plus 8 pixels: a line spacing of 20 gives a maximum height of
    // 48.
    m_todayTitle->setMaximumHeight(m_todayTitle->fontMetrics().lineSpacing() * 2 + 8);
    todayHeader->addWidget(m_todayTitle, 1);
    m_todayPill = new QLabel(column);
    m_todayPill->setTextFormat(Qt::PlainText);
    m_todayPill->setStyleSheet(
        QStringLiteral("background: %1; color: white; font-size: 12px; font-weight: 800;"
                       " border-radius: 11px; padding: 3px 10px;")
            .arg(colors::accent.name()));
    todayHeader->addWidget(m_todayPill, 0, Qt::AlignVCenter);
    layout->addLayout(todayHeader);

    // 6. Today's classes.
    auto *empty = new QFrame(column);
    cardDecoration(empty);
    // This card and the grid below both stay in the layout; renderToday() shows one and hides the
    // other.
    m_todayEmpty = empty;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(20, 20, 20, 20);
    emptyLayout->setSpacing(6);
    auto *emptyIcon = new QLabel(empty);
    emptyIcon->setPixmap(iconPixmap(AppIcon::eventBusy, colors::hint, 40, devicePixelRatioF()));
    emptyLayout->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    m_todayEmptyTitle = textLabel({}, QStringLiteral("font-size: 15px; font-weight: 700;"), empty);
    m_todayEmptyTitle->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(m_todayEmptyTitle);
    auto *emptyText = textLabel(
        QStringLiteral("Consultez votre Tableau de Service pour voir l'emploi du temps de la semaine."),
        QStringLiteral("font-size: 13px; color: %1;").arg(colors::inkMuted.name()), empty);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText);
    layout->addWidget(empty);
    m_grid = new CardGrid(todayGridRules(), kTodayGridSpacing, column);
    layout->addWidget(m_grid);

    // 7. Closing sections.
    if (m_services.storePromoBanner) {
        // The service may also return null, in which case nothing is added to the column.
        if (QWidget *banner = m_services.storePromoBanner(QStringLiteral("dashboard"), m_context, column))
            layout->addWidget(banner);
    }
    auto *all = new QPushButton(QStringLiteral("Toutes les classes →"), column);
    // The spoken name leaves out the arrow of the visible text.
    all->setAccessibleName(QStringLiteral("Toutes les classes"));
    all->setCursor(Qt::PointingHandCursor);
    connect(all, &QPushButton::clicked, this, [this] {
        if (m_context.router)
            m_context.router->go(QStringLiteral("/classes"));
    });
    layout->addWidget(all);
    // The stretch takes up spare height, so the sections stay at the top of a tall window.
    layout->addStretch(1);

    return page.scroll;
}

void DashboardScreen::render()
{
    const DashboardState &s = m_notifier->state();
    // While loading, only the page is switched and the content is left untouched.
    m_stack->setCurrentIndex(s.isLoading ? 0 : 1);
    if (s.isLoading)
        return;
    const QString today = todayName();
    const int todayCount = int(m_notifier->todayClassrooms(today).size());
    // Without an account port, the label relies on the profile alone. At 14 h, with no name from
    // either source, the text reads "Bon après-midi, Professeur 👋".
    m_greeting->setText(greeting(platform::Clock::now().time().hour()) + QStringLiteral(", ") +
                        teacherLabel(s.professorProfile, m_context.account
                                                             ? m_context.account->accountIdentity()
                                                             : std::nullopt) +
                        QStringLiteral(" 👋"));
    // With two classes on a Monday, the line starts "2 classes au programme aujourd'hui · Lundi".
    m_programme->setText(classCountText(todayCount) + QStringLiteral(" au programme aujourd'hui · ") + today +
                         QStringLiteral(" · Saison scolaire ") + data::currentSchoolYearLabel());
    m_classCount->setText(QString::number(s.activeClassrooms.size()));
    m_studentCount->setText(QString::number(s.studentTotal));
    // The field is written only when it differs from the state, because setText moves the cursor
    // to the end and would disturb someone typing in the middle. The blocker keeps this write from
    // going back to the notifier as a new query.
    if (m_search->text() != s.filter.query) {
        const QSignalBlocker block(m_search);
        m_search->setText(s.filter.query);
    }
    m_clear->setVisible(!s.filter.query.isEmpty());
    updateFilterIcon();
    renderResults();
    renderToday();
}

void DashboardScreen::updateFilterIcon()
{
    // Only level and gender light the icon; a typed query alone does not, as it is already visible
    // in the field.
    const StudentFilter &f = m_notifier->state().filter;
    m_filter->setIcon(filterIcon(f.level || f.gender, devicePixelRatioF()));
}

void DashboardScreen::renderResults()
{
    // Without an active search the section is hidden and the previous rows stay in place unseen
    // until the next search replaces them.
    m_results->setVisible(m_notifier->isSearchActive());
    if (!m_notifier->isSearchActive())
        return;
    const QList<data::StudentRecord> found = m_notifier->searchResults();
    m_resultsTitle->setText(QStringLiteral("Résultats élèves (") + QString::number(found.size()) + u')');
    m_noResults->setVisible(found.isEmpty());
    m_resultsScroll->setVisible(!found.isEmpty());

    const QHash<qint64, data::Classroom> byId = m_notifier->classroomsById();
    // Created without a parent because setWidget() below takes ownership. The member is reassigned
    // before the old list is deleted there.
    m_resultsList = new QWidget;
    m_resultsList->setObjectName(QStringLiteral("resultsList"));
    auto *list = new QVBoxLayout(m_resultsList);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (const data::StudentRecord &student : found) {
        // Reading the id without a check needs every result to have a class, which filterStudents
        // ensures by refusing students without one.
        const data::Classroom classroom = byId.value(*student.classroomId);
        ClickableCard *row = studentResultRow(student, classroom, m_services, m_resultsList);
        // Student and classroom are captured by value, since the click comes after this loop and
        // its lists are gone.
        connect(row, &ClickableCard::clicked, this, [this, student, classroom] {
            if (m_services.showStudentProfileSheet)
                m_services.showStudentProfileSheet(this, classroom, student);
        });
        list->addWidget(row);
    }
    list->addStretch(1);
    // The list is handed over with its layout and rows in place, as QScrollArea expects the layout
    // to exist before setWidget().
    m_resultsScroll->setWidget(m_resultsList); // deletes the previous list
    const int width = m_resultsScroll->viewport()->width();
    // Rows with wrapped text need more height in a narrow window, so the height is asked for at
    // the actual viewport width when the layout supports it.
    const int height = m_resultsList->hasHeightForWidth() ? m_resultsList->heightForWidth(width)
                                                          : m_resultsList->sizeHint().height();
    // The extra 4 pixels make room for the 2-pixel border above and below. A 100-pixel list gets
    // 104, while a 500-pixel one is held at 360 and scrolls.
    m_resultsScroll->setFixedHeight(qMin(kMaxResultsHeight, height + 4));
}

void DashboardScreen::renderToday()
{
    const DashboardState &s = m_notifier->state();
    const QString today = todayName();
    // The order set by todayClassrooms, start time and then name, is the order of the cards.
    const QList<data::Classroom> classes = m_notifier->todayClassrooms(today);
    m_todayTitle->setText(QStringLiteral("Classes d'aujourd'hui (") + today + u')');
    m_todayPill->setText(classCountText(int(classes.size())));
    m_todayEmptyTitle->setText(QStringLiteral("Aucun cours programmé aujourd'hui (") + today + u')');
    m_todayEmpty->setVisible(classes.isEmpty());
    m_grid->setVisible(!classes.isEmpty());

    QList<QWidget *> cards;
    for (const data::Classroom &c : classes) {
        // The values are assigned by position, so they must follow the field order of
        // TodayClassCardData; swapping two counts would still compile. A class missing from a
        // count table shows 0.
        TodayClassCardData card{c,
                                slotTimeText(m_notifier->todaySlotOf(c.id, today)),
                                s.sportByClassroom.value(c.id),
                                s.studentCountByClassroom.value(c.id),
                                s.boyCountByClassroom.value(c.id),
                                s.girlCountByClassroom.value(c.id)};
        ClickableCard *widget = classCard(card, m_grid);
        // Only the id is copied into the handler, as c refers to an element of a local list that
        // no longer exists when the card is clicked.
        connect(widget, &ClickableCard::clicked, this, [this, id = c.id] {
            if (m_context.router)
                m_context.router->go(QStringLiteral("/classes/") + QString::number(id));
        });
        cards.append(widget);
    }
    // Also reached with no classes, so the hidden grid receives the empty list.
    m_grid->setCards(cards);
}

void DashboardScreen::showFilterSheet()
{
    // The sheet is given the notifier this screen draws from, so both work on the same filter.
    BottomSheet::open(this, new DashboardFilterSheet(m_notifier),
                      {.accessibleName = QStringLiteral("Filtres de recherche")});
}

} // namespace zoz::app::dashboard

#include "app/router/ScreenRegistry.h"

namespace zoz::app::dashboard {

// Stores a factory and builds no screen yet.
void registerDashboardScreen(ScreenRegistry &registry, DashboardServices services)
{
    // The services are captured by value because the factory runs after this function has
    // returned. Each call passes a copy on to a new screen.
    registry.add(QStringLiteral("/"),
                 [services](const RouteMatch &, const ShellContext &context, QWidget *parent) -> QWidget * {
                     return new DashboardScreen(context, services, parent);
                 });
}

} // namespace zoz::app::dashboard
