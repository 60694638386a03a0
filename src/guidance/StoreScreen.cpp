/*
 * Draws the store page and passes the user's actions to StoreNotifier and its StoreService. Data
 * comes back through two signals: the notifier's changed() runs render(), which rebuilds the cards
 * from the state, and the service's changed() runs renderCart(), which touches just the badge and
 * the bottom bar. Card placement is kept apart in layoutGrid(), run after a rebuild and on a
 * resize. An order goes from the cart sheet to sendOrder(), which closes the sheet and reports the
 * result in a snack bar.
 */
#include "guidance/StoreScreen.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/Labels.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "guidance/RemotePicture.h"
#include "guidance/StoreCartSheet.h"
#include "platform/async/Async.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::guidance {

using namespace std::chrono_literals;

namespace {

// Pixels around the grid and between cards. layoutGrid() subtracts the same two values when it
// works out a card's width, so the layout and that sum must keep sharing them.
constexpr int kGridMargin = 14;
constexpr int kGridSpacing = 12;

// A style sheet's polish gives a button the sheet's minimum width, which lets the chips' row
// squeeze the chip under its text; the chip keeps its text's width and the row scrolls instead.
class ChipWidthKeeper : public QObject
{
public:
    // The chip is the parent, so the filter is deleted with the chip it watches.
    explicit ChipWidthKeeper(QWidget *chip)
        : QObject(chip)
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // These are the events after which the style sheet or the font may have changed the chip's
        // size hint, so the minimum width is taken again at each of them.
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Show:
            if (auto *chip = qobject_cast<QWidget *>(watched))
                chip->setMinimumWidth(chip->sizeHint().width());
            break;
        default:
            break;
        }
        // The event is only observed: returning true would stop the chip from handling its own
        // polish, font change or show.
        return false;
    }
};

// Both colours appear more than once in the sheet; arg() replaces every %1 and every %2, so two
// arguments are enough.
QString chipStyle()
{
    return QStringLiteral(
               "QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: 15px; "
               "padding: 5px 14px; }"
               "QPushButton:checked { background: %2; color: white; border-color: %2; font-weight: 700; }")
        .arg(app::colors::lineStrong.name(), app::colors::primary.name());
}

} // namespace

// The lower bound of each step belongs to the wider layout: 649 gives 2 columns, 650 gives 3, 999
// still 3 and 1000 gives 4. layoutGrid() resets the stretch of 4 columns, so a larger count here
// needs that loop changed too.
int storeGridColumns(int width)
{
    if (width >= 1000)
        return 4;
    return width >= 650 ? 3 : 2;
}

// The ratio is width divided by height, so a smaller value makes a taller card. A card 160 wide is
// 296 high at 0.54 but 258 at 0.62; narrow cards need that height for their wrapped texts.
double storeCardRatio(int width)
{
    if (width >= 650)
        return 0.62;
    return width >= 400 ? 0.58 : 0.54;
}

QString storePlaceholderIcon(const QString &category)
{
    // The order matters, as the first word found in the category wins: one holding both "Course"
    // and "Chrono" gets the runner. The search is case-sensitive, and a category that matches no
    // word, or is empty, gets the ball.
    const std::pair<const char *, const char *> rules[] = {
        {"Raquette", "🏸"}, {"Santé", "🧰"},   {"Tenues", "👕"}, {"Gym", "🏋"},
        {"Course", "🏃"},      {"Athlétisme", "🏃"}, {"Chrono", "⏱"}};
    for (const auto &[word, icon] : rules)
        if (category.contains(QString::fromUtf8(word)))
            return QString::fromUtf8(icon);
    return QStringLiteral("⚽");
}

// Builds the widgets first, then connects the notifier and the service, and asks for data last,
// because render() and renderCart() use nearly all the members set here.
StoreScreen::StoreScreen(const app::ShellContext &context, const StoreScreenServices &services,
                         QWidget *parent)
    : ScreenScaffold(QStringLiteral("ZozidORE Store"), parent)
    , m_context(context)
    , m_services(services)
    , m_notifier(new StoreNotifier(services.service, services.hub, services.identity, this))
{
    setSubtitle(QStringLiteral("Matériel & Équipement Pédagogique EPS"));
    // The router is held through a QPointer, so a back press after it is gone does nothing. With
    // no page to return to, for example when "/store" was opened directly, the way back is the
    // home route.
    setBackAction([router = QPointer<app::AppRouter>(context.router)] {
        if (!router)
            return;
        if (router->canPop())
            router->pop();
        else
            router->go(QStringLiteral("/"));
    });

    m_cartButton = new QToolButton(this);
    m_cartButton->setIcon(app::appIcon(app::AppIcon::store, Qt::white));
    m_cartButton->setIconSize({24, 24});
    m_cartButton->setAutoRaise(true);
    m_cartButton->setToolTip(QStringLiteral("Voir le panier"));
    m_cartButton->setAccessibleName(QStringLiteral("Voir le panier"));
    connect(m_cartButton, &QToolButton::clicked, this, &StoreScreen::openCart);
    m_badge = new QLabel(m_cartButton);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 8px; font-size: 10px; "
                       "font-weight: 800;")
            .arg(app::colors::error.name()));
    // A 16 by 16 square with an 8 pixel corner radius comes out as a disc. The badge is a child
    // placed by hand, outside any layout, at the right of the 24 pixel icon's area.
    m_badge->setGeometry(16, 0, 16, 16);
    m_badge->hide();
    addAction(m_cartButton);

    auto *body = new QWidget(this);
    body->setProperty("role", QStringLiteral("page"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(8);

    m_search = new QLineEdit(body);
    m_search->setPlaceholderText(QStringLiteral("Rechercher un ballon, chrono, tapis, témoin..."));
    m_search->setAccessibleName(QStringLiteral("Rechercher un ballon, chrono, tapis, témoin..."));
    m_search->addAction(app::appIcon(app::AppIcon::search, app::colors::inkMuted),
                        QLineEdit::LeadingPosition);
    QAction *clear = m_search->addAction(app::appIcon(app::AppIcon::close, app::colors::inkMuted),
                                         QLineEdit::TrailingPosition);
    clear->setToolTip(QStringLiteral("Effacer"));
    clear->setText(QStringLiteral("Effacer")); // the name a screen reader gives the cross
    clear->setVisible(false);
    // Any edit searches, typed or set through the accessibility interface; the screen's own clears
    // reload at once instead.
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString &text) {
        // The cross follows the text through this signal alone, so code that blocks the signal
        // must hide the cross itself.
        clear->setVisible(!text.isEmpty());
        m_notifier->setSearch(text);
    });
    connect(clear, &QAction::triggered, this, [this, clear] {
        // With the signals blocked, clear() does not reach setSearch(), and clearSearch() is the
        // one request made. The blocker lasts to the end of the lambda, and the cross has to be
        // hidden by hand because textChanged stays silent.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
        clear->setVisible(false);
        m_notifier->clearSearch();
    });
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(kGridMargin, 0, kGridMargin, 0);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);

    auto *chipsScroll = new QScrollArea(body);
    chipsScroll->setFrameShape(QFrame::NoFrame);
    // The row fills the viewport when there is room and, once the chips' minimum widths exceed it,
    // keeps its own width and scrolls sideways.
    chipsScroll->setWidgetResizable(true);
    chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll->setFixedHeight(48);
    auto *chipsRow = new QWidget(chipsScroll);
    auto *chipsLayout = new QHBoxLayout(chipsRow);
    chipsLayout->setContentsMargins(kGridMargin, 4, kGridMargin, 4);
    chipsLayout->setSpacing(8);
    m_chips = new app::ChoiceGroup(this);
    // One copy of the list serves both the buttons and the chosen handler below, which uses a
    // chip's id as a position in it. Chips must therefore be added in list order.
    const QStringList categories = storeCategories();
    for (const QString &category : categories) {
        // "&" is shown as written, not taken as a shortcut mark.
        auto *chip = new QPushButton(QString(category).replace(u'&', QStringLiteral("&&")), chipsRow);
        chip->setStyleSheet(chipStyle());
        chip->installEventFilter(new ChipWidthKeeper(chip));
        // The accessible name is the plain category, without the doubled "&" that the button's
        // text needs.
        chip->setAccessibleName(category);
        m_chips->addButton(chip);
        chipsLayout->addWidget(chip);
    }
    chipsLayout->addStretch(1);
    chipsScroll->setWidget(chipsRow);
    connect(m_chips, &app::ChoiceGroup::chosen, this, [this, categories](int id) {
        // An id outside the list, such as -1 for no choice, is ignored; at() requires a valid
        // index.
        if (id >= 0 && id < categories.size())
            m_notifier->selectCategory(categories.at(id));
    });
    column->addWidget(chipsScroll);

    // The pages are known by their position: 0 loading, 1 empty, 2 grid. render() selects them by
    // these numbers, so the order of the addWidget() calls must not change. The first page added
    // becomes the current one, so the spinner shows until the first render().
    m_content = new QStackedLayout;
    auto *loading = new QWidget(body);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new app::Spinner(app::colors::primary, 32, loading), 0, Qt::AlignCenter);
    m_content->addWidget(loading);

    auto *empty = new QWidget(body);
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(app::plainLabel(QStringLiteral("📦"), QStringLiteral("font-size: 44px;"), empty), 0,
                           Qt::AlignHCenter);
    m_emptyText = app::plainLabel(
        QStringLiteral("Aucun article trouvé pour cette sélection."),
        QStringLiteral("font-size: 15px; color: %1;").arg(app::colors::inkMuted.name()), empty);
    // Full width, so the wrapped sentence gets the height it needs.
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(m_emptyText);
    m_reset = new QPushButton(QStringLiteral("Réinitialiser les filtres"), empty);
    m_reset->setFlat(true);
    m_reset->setAccessibleName(QStringLiteral("Réinitialiser les filtres"));
    // Works like the cross in the search field, with the signals blocked, but calls resetFilters()
    // in place of clearSearch(). The chip is not touched here: render() sets it from the category
    // in the state.
    connect(m_reset, &QPushButton::clicked, this, [this, clear] {
        const QSignalBlocker quiet(m_search);
        m_search->clear();
        clear->setVisible(false);
        m_notifier->resetFilters();
    });
    emptyLayout->addWidget(m_reset, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(2);
    m_content->addWidget(empty);

    auto *gridScroll = new QScrollArea(body);
    gridScroll->setFrameShape(QFrame::NoFrame);
    gridScroll->setWidgetResizable(true);
    m_gridPage = new QWidget(gridScroll);
    m_grid = new QGridLayout(m_gridPage);
    m_grid->setContentsMargins(kGridMargin, kGridMargin, kGridMargin, kGridMargin);
    m_grid->setSpacing(kGridSpacing);
    // Keeps a few cards at the top; without it the rows would be spread over the whole height of
    // the page.
    m_grid->setAlignment(Qt::AlignTop);
    gridScroll->setWidget(m_gridPage);
    m_content->addWidget(gridScroll);
    column->addLayout(m_content, 1);

    m_bottomBar = new QFrame(body);
    m_bottomBar->setObjectName(QStringLiteral("storeBottomBar"));
    // The selector names this frame, so the border and background are not inherited by the label
    // and the button inside it.
    m_bottomBar->setStyleSheet(
        QStringLiteral("QFrame#storeBottomBar { background: white; border-top: 1px solid %1; }")
            .arg(app::colors::lineLight.name()));
    auto *barRow = new QHBoxLayout(m_bottomBar);
    barRow->setContentsMargins(16, 10, 16, 10);
    m_summary = app::plainLabel(QString(), QStringLiteral("font-weight: 700;"), m_bottomBar);
    barRow->addWidget(m_summary, 1);
    auto *showCart = new QPushButton(QStringLiteral("🛍  Voir le Panier"), m_bottomBar);
    showCart->setAccessibleName(QStringLiteral("Voir le Panier"));
    showCart->setStyleSheet(QStringLiteral("background: %1; color: white; border: none; border-radius: 10px; "
                                           "padding: 8px 16px; font-weight: 800;")
                                .arg(app::colors::success.name()));
    connect(showCart, &QPushButton::clicked, this, &StoreScreen::openCart);
    barRow->addWidget(showCart);
    column->addWidget(m_bottomBar);
    setBody(body);

    m_chips->setCurrent(0);
    // Connected before loadItems(), so a change signalled during that call is not missed.
    connect(m_notifier, &StoreNotifier::changed, this, &StoreScreen::render);
    // The service is taken from the notifier, since the pointer in m_services may be null when the
    // program's store is meant.
    connect(m_notifier->service(), &StoreService::changed, this, &StoreScreen::renderCart);
    m_notifier->prefillCustomer();
    m_notifier->loadItems();
    // The signal tells only of later changes, while the service may already hold a cart when the
    // screen opens. This call shows that cart, or hides the badge and the bar when it is empty.
    renderCart();
}

// Throws away all cards and builds new ones from the state, then shows the page that fits. The
// cards are removed before the loading and empty checks, so no card of an earlier selection
// survives either of those returns.
void StoreScreen::render()
{
    const StoreNotifier::State &state = m_notifier->state();
    const QStringList categories = storeCategories();
    m_chips->setCurrent(int(categories.indexOf(state.category)));
    for (QWidget *card : std::as_const(m_cards)) {
        m_grid->removeWidget(card);
        // deleteLater() leaves the card alive until control is back in the event loop, so it is
        // hidden now to keep it from showing in the meantime.
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    // The buttons are children of the cards and go with them, so this list must be emptied
    // together with m_cards or addButtons() would return dead pointers.
    m_addButtons.clear();
    // Zero matches no real column count, which makes the next layoutGrid() place the new cards
    // even when the width has not changed.
    m_columns = 0;
    // Loading is tested ahead of the list, so the empty message does not appear while an answer is
    // still awaited.
    if (state.loading) {
        m_content->setCurrentIndex(0);
        return;
    }
    if (state.items.isEmpty()) {
        m_content->setCurrentIndex(1);
        return;
    }
    for (const StoreItem &item : state.items)
        m_cards.append(itemCard(item, m_gridPage));
    m_content->setCurrentIndex(2);
    layoutGrid();
}

// Rewrites the badge and the bar from the service's totals. Both are hidden at a count of zero, so
// the bar takes no room while the cart is empty.
void StoreScreen::renderCart()
{
    StoreService *service = m_notifier->service();
    const int count = service->itemCount();
    m_badge->setVisible(count > 0);
    m_badge->setText(QString::number(count));
    m_bottomBar->setVisible(count > 0);
    m_summary->setText(QString::number(count) + QStringLiteral(" article(s) sélectionné(s)   ") +
                       formatAmount(service->totalDh(), 2) + QStringLiteral(" DH"));
}

void StoreScreen::resizeEvent(QResizeEvent *event)
{
    ScreenScaffold::resizeEvent(event);
    layoutGrid();
}

// Sizes the cards at every call but moves them only when the column count changes, since a resize
// often alters the height alone. For 800 pixels there are 3 columns, a card is (800 - 28 - 24) / 3
// = 249 wide, and at ratio 0.62 it is 401 high.
void StoreScreen::layoutGrid()
{
    // Also covers a resize that comes before the first cards exist.
    if (m_cards.isEmpty())
        return;
    // Inside the scroll area the parent is the viewport, whose width is the room really visible;
    // the page's own width could be larger when its content does not fit.
    const int available = m_gridPage->parentWidget() ? m_gridPage->parentWidget()->width() : width();
    const int columns = storeGridColumns(available);
    // The floor of 120 keeps the height below usable on a very narrow or not yet laid out
    // viewport, where the sum could be close to zero or negative.
    const int cardWidth = qMax(120, (available - 2 * kGridMargin - (columns - 1) * kGridSpacing) / columns);
    const int cardHeight = int(cardWidth / storeCardRatio(available));
    for (QWidget *card : std::as_const(m_cards))
        card->setFixedHeight(cardHeight);
    // The heights are set before this return because the card width can change within one column
    // count, for example between 700 and 900 pixels.
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (int i = 0; i < m_cards.size(); ++i) {
        m_grid->removeWidget(m_cards.at(i));
        // Fills row by row: with 3 columns, card 4 lands in row 1, column 1.
        m_grid->addWidget(m_cards.at(i), i / columns, i % columns);
    }
    // Runs over the largest column count, not the current one, so columns left over from a wider
    // window lose their stretch and stop taking space.
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
}

// Builds one card and appends its button to m_addButtons, so calling it in item order keeps that
// list in grid order. The card belongs to parent, and render() is what removes it.
QWidget *StoreScreen::itemCard(const StoreItem &item, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("storeCard"));
    card->setStyleSheet(QStringLiteral("QFrame#storeCard { background: white; border: 1px solid %1; "
                                       "border-radius: 12px; }")
                            .arg(app::colors::lineLight.name()));
    card->setAccessibleName(item.title);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(4);

    auto *picture = new QWidget(card);
    auto *pictureStack = new QStackedLayout(picture);
    // All layers are visible at once and share the same rectangle, where the default mode would
    // show a single one.
    pictureStack->setStackingMode(QStackedLayout::StackAll);
    const QString url = item.imageUrl.value_or(QString()).trimmed();
    {
        // The category's placeholder lies under the picture, in sight when there is none or it fails.
        auto *placeholder = new QWidget(picture);
        placeholder->setObjectName(QStringLiteral("storePlaceholder"));
        placeholder->setStyleSheet(
            QStringLiteral("QWidget#storePlaceholder { background: %1; border-top-left-radius: 12px; "
                           "border-top-right-radius: 12px; }")
                .arg(app::colors::page.name()));
        auto *placeholderLayout = new QVBoxLayout(placeholder);
        placeholderLayout->addStretch(1);
        auto *icon = app::plainLabel(storePlaceholderIcon(item.category), QStringLiteral("font-size: 40px;"),
                                     placeholder);
        icon->setObjectName(QStringLiteral("placeholderIcon"));
        icon->setAlignment(Qt::AlignCenter);
        placeholderLayout->addWidget(icon);
        auto *brand = app::plainLabel(
            QStringLiteral("ZozidORE"),
            QStringLiteral("font-size: 11px; font-weight: 800; color: %1;").arg(app::colors::hint.name()),
            placeholder);
        brand->setAlignment(Qt::AlignCenter);
        placeholderLayout->addWidget(brand);
        placeholderLayout->addStretch(1);
        pictureStack->addWidget(placeholder);
    }
    // A picture is requested only for an http or https address that passes the host check, and
    // only when a fetch function was given, since calling an empty std::function throws. Otherwise
    // the placeholder stands alone.
    if (url.startsWith(u"http") && isTrustedImageUrl(url, m_services.trusted) && m_services.fetchPicture) {
        auto *remote = new RemotePicture(QUrl(url), m_services.fetchPicture, QSize(0, 0), picture);
        pictureStack->addWidget(remote);
        connect(remote, &RemotePicture::settled, remote, [remote] {
            if (remote->state() == RemotePicture::State::failed)
                remote->hide();
        });
        // A picture may have failed already in its constructor, before the connection above
        // existed, so its state is read once here as well.
        if (remote->state() == RemotePicture::State::failed)
            remote->hide();
    }
    auto *tagHolder = new QWidget(picture);
    auto *tagLayout = new QVBoxLayout(tagHolder);
    tagLayout->setContentsMargins(8, 8, 8, 8);
    auto *tag = app::plainLabel(item.category,
                                QStringLiteral("background: white; border-radius: 6px; padding: 2px 6px; "
                                               "font-size: 10px; font-weight: 700;"),
                                tagHolder);
    tag->setWordWrap(false);
    tagLayout->addWidget(tag, 0, Qt::AlignLeft | Qt::AlignTop);
    tagLayout->addStretch(1);
    // The holder covers the whole picture, not just the tag, and would otherwise take the mouse
    // events meant for what lies beneath.
    tagHolder->setAttribute(Qt::WA_TransparentForMouseEvents);
    pictureStack->addWidget(tagHolder);
    // Adding a widget to the stack does not put it in front, so the tag is raised explicitly,
    // after the other layers are in.
    tagHolder->raise();
    layout->addWidget(picture, 5);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(10, 4, 10, 0);
    texts->setSpacing(3);
    // Limits a text to about two lines: with a line spacing of 16 the label is at most 34 pixels
    // high. The tooltip carries the full text.
    const auto elided = [](const QString &text, const QString &style, QWidget *owner) {
        QLabel *label = app::plainLabel(text, style, owner);
        label->setToolTip(text);
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
        return label;
    };
    texts->addWidget(elided(item.title, QStringLiteral("font-weight: 800; font-size: 13px;"), card));
    texts->addWidget(elided(item.description,
                            QStringLiteral("font-size: 11px; color: %1;").arg(app::colors::inkMuted.name()),
                            card));
    auto *prices = new QHBoxLayout;
    auto *price = app::plainLabel(
        formatAmount(item.priceDh, 2) + QStringLiteral(" DH"),
        QStringLiteral("font-weight: 800; color: %1;").arg(app::colors::primary.name()), card);
    price->setObjectName(QStringLiteral("storePrice"));
    price->setWordWrap(false);
    prices->addWidget(price);
    // The struck-through price exists only for items that carry an old one.
    if (item.oldPriceDh) {
        auto *old =
            app::plainLabel(formatAmount(*item.oldPriceDh, 0) + QStringLiteral(" DH"),
                            QStringLiteral("font-size: 11px; color: %1; text-decoration: line-through;")
                                .arg(app::colors::hint.name()),
                            card);
        old->setObjectName(QStringLiteral("storeOldPrice"));
        old->setWordWrap(false);
        prices->addWidget(old);
    }
    prices->addStretch(1);
    texts->addLayout(prices);
    texts->addStretch(1);
    auto *add = new QPushButton(app::appIcon(app::AppIcon::add, Qt::white), QStringLiteral("Ajouter"), card);
    add->setAccessibleName(QStringLiteral("Ajouter ") + item.title);
    add->setStyleSheet(
        QStringLiteral("background: %1; color: white; border: none; border-radius: 8px; padding: 6px; "
                       "font-weight: 700;")
            .arg(app::colors::primary.name()));
    // The item is captured by value, so the button still adds the right article if the state's
    // list is replaced while the card is alive. The badge is not updated here: addToCart() signals
    // the change and renderCart() follows.
    connect(add, &QPushButton::clicked, this, [this, item] {
        m_notifier->service()->addToCart(item);
        app::SnackBar::show(this, QStringLiteral("✅ ") + item.title + QStringLiteral(" ajouté au panier"),
                            {.duration = 1s});
    });
    texts->addWidget(add);
    layout->addLayout(texts, 6);
    m_addButtons.append(add);
    return card;
}

void StoreScreen::openCart()
{
    // m_cartSheet is a QPointer that turns null when the sheet is destroyed, so a second click
    // opens nothing while one exists and the cart can be opened again afterwards.
    if (m_cartSheet)
        return;
    auto *sheet = new StoreCartSheet(m_notifier->service(), m_notifier->prefill());
    m_cartSheet = sheet;
    connect(sheet, &StoreCartSheet::orderRequested, this, &StoreScreen::sendOrder);
    app::BottomSheet::open(
        this, sheet, {.accessibleName = QStringLiteral("Mon Panier de Commande"), .maxHeightPercent = 88});
}

// Checks first, and only an accepted order closes the sheet and is submitted. A refusal leaves the
// sheet open with what the customer typed.
void StoreScreen::sendOrder(const StoreCustomer &customer)
{
    // An empty string means accepted; any other text is the reason, shown as it is.
    const QString refusal = m_notifier->acceptOrder(customer);
    if (!refusal.isEmpty()) {
        app::SnackBar::show(this, refusal, {.duration = 4s});
        return;
    }
    if (m_cartSheet)
        if (app::BottomSheet *sheet = app::BottomSheet::of(m_cartSheet))
            sheet->close();
    // The result has two ways back: an outcome, which may itself say that the order was not sent
    // and is then shown in the error colour, and an exception from the future.
    platform::whenDone(
        m_notifier->submitOrder(customer), this,
        [this](const StoreOrderOutcome &outcome) {
            const auto [text, ok] = StoreNotifier::outcomeText(outcome);
            app::SnackBar::show(
                this, text, {.duration = 4s, .background = ok ? app::colors::success : app::colors::error});
        },
        [this](const std::exception_ptr &e) {
            app::SnackBar::show(this, QStringLiteral("Erreur commande : ") + platform::errorText(e),
                                {.duration = 4s, .background = app::colors::error});
        });
}

} // namespace zoz::guidance
