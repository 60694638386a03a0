/*
 * Lays out the tour as one column (header, pager, dots, primary button) and keeps it in step with
 * a notifier that holds the current page and whether the tour is finishing. Button clicks and the
 * pager's own page changes go to the notifier; its signals come back as a page animation, a redraw
 * by render() or a change of route. Only the first slide is built in the constructor. The others
 * stand as empty pages until the primary button gets its first paint event or a page is requested,
 * whichever comes first; buildPendingSlides() then fills them in together.
 */
#include "app/tour/ProductTourScreen.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/theme/AppTheme.h"
#include "app/tour/PageDots.h"
#include "app/tour/ProductTourNotifier.h"
#include "app/tour/ProductTourSlides.h"
#include "app/tour/SlidePager.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/Spinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace zoz::app {

namespace {

// In logical pixels. A wider window leaves the column at this width, centred by the outer layout.
constexpr int kColumnWidth = 640;

// The slide's icon in a large circle of its light colour.
QPixmap iconDisc(const ProductTourSlide &slide, qreal dpr)
{
    const int size = 168;
    // The pixmap is allocated in device pixels: at a ratio of 1.5 it is 252 wide. Once the ratio
    // is set on it, the painter works in logical units, so the drawing below keeps using 168.
    QPixmap out(qRound(size * dpr), qRound(size * dpr));
    out.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content; without the fill the corners outside the circle could
    // show garbage.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(slide.lightColor);
    painter.drawEllipse(QRectF(0, 0, size, size));
    const int icon = 76;
    // The offset is (168 - 76) / 2 = 46 on both axes, which centres the icon in the disc.
    painter.drawPixmap((size - icon) / 2, (size - icon) / 2, iconPixmap(slide.icon, slide.color, icon, dpr));
    return out;
}

QLabel *centredLabel(const QString &text, TextRole role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // QLabel guesses the format by default; plain text shows any markup characters as they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(appFont(role));
    label->setAccessibleName(text);
    return label;
}

} // namespace

// Members are initialised in the order of their declaration, so m_primary exists by the time it
// becomes the spinner's parent.
ProductTourScreen::ProductTourScreen(const ShellContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_notifier(new ProductTourNotifier(*context.guidance, context.signedIn, this))
    , m_pager(new SlidePager(this))
    , m_dots(new PageDots(int(productTourSlides().size()), this))
    , m_skip(new QPushButton(QStringLiteral("Passer"), this))
    , m_primary(new QPushButton(this))
    , m_spinner(new Spinner(Qt::white, 22, m_primary))
{
    setAccessibleName(QStringLiteral("Présentation de ZozidORE"));
    setObjectName(QStringLiteral("productTour"));
    // A QWidget subclass paints its style sheet background only with this attribute. The selector
    // by object name keeps the white from cascading to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#productTour { background: white; }"));

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 24);
    auto *column = new QWidget(this);
    column->setMaximumWidth(kColumnWidth);
    outer->addWidget(column);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // Header: logo and name, "Passer" on the right (its place kept on the last slide).
    auto *header = new QHBoxLayout;
    auto *logo = new QLabel(column);
    logo->setPixmap(iconPixmap(AppIcon::logo, colors::primary, 36, devicePixelRatioF()));
    logo->setAccessibleName(QStringLiteral("Logo ZozidORE"));
    auto *name = new QLabel(QStringLiteral("ZozidORE"), column);
    name->setFont(appFont(TextRole::titleLarge));
    header->addWidget(logo);
    header->addSpacing(8);
    header->addWidget(name);
    header->addStretch(1);
    m_skip->setProperty("kind", QStringLiteral("text"));
    m_skip->setAccessibleName(m_skip->text());
    m_skip->setCursor(Qt::PointingHandCursor);
    QSizePolicy keep = m_skip->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_skip->setSizePolicy(keep);
    header->addWidget(m_skip);
    layout->addLayout(header);

    // The visible slide first; the others once the first frame is painted (see eventFilter), so
    // that frame does not wait for them.
    const int first = 0;
    // The pager gets a page for each slide at once, so its count, its limits and the dots agree
    // from the start. An empty page carries its slide's title as accessible name until the real
    // one replaces it.
    for (int i = 0; i < productTourSlides().size(); ++i) {
        QWidget *page = i == first ? buildSlide(i) : new QWidget;
        if (i != first)
            page->setAccessibleName(productTourSlides().at(i).title);
        m_pager->addPage(page);
    }
    // Works as a flag more than a counter: it goes from 3, with four slides, straight to 0.
    m_pendingSlides = int(productTourSlides().size()) - 1;
    m_primary->installEventFilter(this); // painted in the first frame, whatever the slide
    m_pager->setAccessibleName(QStringLiteral("Diapositives de présentation"));
    layout->addWidget(m_pager, 1);

    layout->addWidget(m_dots, 0, Qt::AlignHCenter);
    m_primary->setMinimumHeight(52);
    m_primary->setCursor(Qt::PointingHandCursor);
    m_primary->setLayoutDirection(Qt::RightToLeft); // icon after the label
    layout->addWidget(m_primary);
    m_spinner->hide();

    connect(m_skip, &QPushButton::clicked, m_notifier, &ProductTourNotifier::finish);
    connect(m_primary, &QPushButton::clicked, m_notifier, &ProductTourNotifier::next);
    connect(m_pager, &SlidePager::pageChanged, m_notifier, &ProductTourNotifier::setPage);
    // Slots run in the order they were connected. Building comes before animateTo, so the strip
    // never slides towards an empty page.
    connect(m_notifier, &ProductTourNotifier::pageRequested, this, &ProductTourScreen::buildPendingSlides);
    connect(m_notifier, &ProductTourNotifier::pageRequested, m_pager, &SlidePager::animateTo);
    connect(m_notifier, &ProductTourNotifier::changed, this, &ProductTourScreen::render);
    connect(m_notifier, &ProductTourNotifier::leave, this, [this](const QString &location) {
        if (m_context.router)
            m_context.router->go(location);
    });
    // The primary button was created without text, icon or colour; this first call supplies them
    // from the notifier's state.
    render();
    m_primary->setFocus();
}

bool ProductTourScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_pendingSlides > 0 && watched == m_primary) {
        watched->removeEventFilter(this);
        // The filter sees the paint event before the button does. The zero timer puts the building
        // off until control is back in the event loop, and the paint itself goes on because the
        // event is not consumed.
        QTimer::singleShot(0, this, &ProductTourScreen::buildPendingSlides);
    }
    return QWidget::eventFilter(watched, event);
}

// Can be reached from the timer and from each page request; after the first run the check makes
// further calls do nothing. Index 0 is left out because the constructor built that slide in full.
void ProductTourScreen::buildPendingSlides()
{
    if (m_pendingSlides <= 0)
        return;
    for (int i = 1; i < m_pager->count(); ++i)
        m_pager->replacePage(i, buildSlide(i));
    m_pendingSlides = 0;
}

// Returns a slide without a parent: the caller must hand it to the pager, which adopts it. The
// index must be a valid one in productTourSlides().
QWidget *ProductTourScreen::buildSlide(int index)
{
    const ProductTourSlide &slide = productTourSlides().at(index);
    auto *scroll = new QScrollArea;
    // The content follows the width of the view, so long texts wrap, and a low window scrolls
    // vertically. The stretches at the top and bottom of the layout centre the slide when there is
    // room to spare.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAccessibleName(slide.title);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("slide"));
    content->setStyleSheet(QStringLiteral("QWidget#slide { background: white; }"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(18);
    layout->addStretch(1);

    auto *badge = new QLabel(slide.badge, content);
    badge->setTextFormat(Qt::PlainText);
    badge->setFont(appFont(TextRole::labelSmall));
    badge->setAccessibleName(slide.badge);
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 11px; padding: 4px 12px;"
                                        " letter-spacing: 1px;")
                             .arg(slide.lightColor.name(), slide.color.name()));
    layout->addWidget(badge, 0, Qt::AlignHCenter);

    auto *icon = new QLabel(content);
    icon->setPixmap(iconDisc(slide, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    icon->setAccessibleName(slide.title);
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    layout->addWidget(centredLabel(slide.title, TextRole::displayMedium, content));
    auto *text = centredLabel(slide.text, TextRole::bodyLarge, content);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(colors::inkMuted.name()));
    layout->addWidget(text);
    layout->addStretch(1);
    // The scroll area takes ownership of the content. The layout has to be in place before this
    // call for the content to be sized by it.
    scroll->setWidget(content);
    return scroll;
}

// Redraws everything that depends on the state, so it can run at any time and as often as needed.
// The current page must be a valid slide index, since at() does not accept any other.
void ProductTourScreen::render()
{
    const ProductTourState &state = m_notifier->state();
    const ProductTourSlide &slide = productTourSlides().at(state.currentPage);
    const bool last = m_notifier->isLastPage();

    m_skip->setVisible(!last);
    m_dots->setCurrent(state.currentPage, slide.color);
    // After a drag or an arrow key the pager is already on the page, and no second animation
    // starts. The pager stores its page before it emits pageChanged, so a render() caused by that
    // signal does not loop back here.
    if (m_pager->currentPage() != state.currentPage)
        m_pager->animateTo(state.currentPage);

    const QString label = last ? QStringLiteral("Démarrer") : QStringLiteral("Suivant");
    // Set apart from the visible text, which is emptied while finishing, so that the button still
    // has a name for assistive tools.
    m_primary->setAccessibleName(label);
    m_primary->setEnabled(!state.finishing);
    // The disabled colour equals the normal one, so the button keeps the slide's colour behind the
    // white spinner. darker(110) divides the brightness by 1.1, for example 255 to about 232.
    m_primary->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-size: 16px; }"
                                            "QPushButton:hover { background: %2; }"
                                            "QPushButton:disabled { background: %1; }")
                                 .arg(slide.color.name(), slide.color.darker(110).name()));
    if (state.finishing) {
        m_primary->setText(QString());
        m_primary->setIcon(QIcon());
        // The spinner is a child of the button and in no layout, so it is centred by hand: a 22
        // wide spinner in a 640 wide button goes to x = 309.
        m_spinner->move((m_primary->width() - m_spinner->width()) / 2,
                        (m_primary->height() - m_spinner->height()) / 2);
        m_spinner->show();
    } else {
        m_primary->setText(label);
        m_primary->setIcon(appIcon(last ? AppIcon::rocket : AppIcon::arrowForward, Qt::white));
        m_primary->setIconSize(QSize(20, 20));
        m_spinner->hide();
    }
}

} // namespace zoz::app
