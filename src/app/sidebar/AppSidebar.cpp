/*
 * Builds the navigation drawer: the professor card, the entries with the current one marked, and
 * the sign-out button. The card is drawn again whenever the notifier's state changes, while the
 * entries are made once for the route given to the constructor. A tap closes the drawer first and
 * then acts through the shell context, so what is needed afterwards is copied beforehand. Signing
 * out asks for confirmation, waits for the account service and ends on the account screen.
 */
#include "app/sidebar/AppSidebar.h"

#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/ScreenScaffold.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace zoz::app {

namespace {

// In logical pixels. The avatar label, its pixmap and the text width in renderCard() all follow
// from it.
constexpr int kAvatarSize = 56;

// text cut to at most maxLines lines of width, the last one ending with an ellipsis when cut.
QString elideLines(const QString &text, const QFont &font, int width, int maxLines)
{
    // QLabel wraps text but does not shorten it, so the lines are measured here and joined with
    // line breaks.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    int consumed = 0;
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before textLength() is read, since it decides where the line
        // breaks.
        line.setLineWidth(width);
        const int start = line.textStart();
        const int length = line.textLength();
        consumed = start + length;
        // On the last allowed line the whole remaining text is handed to the elision. With two
        // lines and 40 characters breaking at 15 and 30, line two ends at 30, below 40, so the
        // text from 15 onwards is cut to the width with an ellipsis.
        if (i == maxLines - 1 && consumed < text.size()) {
            lines.append(QFontMetrics(font).elidedText(text.mid(start), Qt::ElideRight, width));
            consumed = int(text.size());
        } else {
            // Trimming removes the space at which the line was broken.
            lines.append(text.mid(start, length).trimmed());
        }
    }
    layout.endLayout();
    return lines.join(u'\n');
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colors::lineLight.name()));
    return line;
}

// Draws in device pixels and sets the ratio at the end: at a ratio of 1.5 the pixmap is 84 pixels
// wide and is shown as 56. Radius and font size are multiplied by the ratio for the same reason.
QPixmap avatarPixmap(const ProfessorCard &card, qreal dpr)
{
    const int device = qRound(kAvatarSize * dpr);
    QPixmap out(device, device);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, device, device), 12 * dpr, 12 * dpr);
    // The clip rounds the corners of the photo as well as those of the coloured ground.
    painter.setClipPath(clip);
    painter.fillRect(out.rect(), colors::primary);
    QPixmap photo;
    // A photo that is missing or cannot be read falls through to the initials.
    if (!card.photoPath.isEmpty() && photo.load(card.photoPath)) {
        // The photo fills the square and its overflow is cut evenly. At a ratio of 1, a 1200 by
        // 600 photo becomes 112 by 56 and is drawn from x = -28.
        const QPixmap scaled =
            photo.scaled(device, device, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawPixmap((device - scaled.width()) / 2, (device - scaled.height()) / 2, scaled);
    } else {
        QFont font = appFont(TextRole::titleMedium);
        font.setPixelSize(qRound(20 * dpr));
        painter.setFont(font);
        painter.setPen(Qt::white);
        const QString initials = card.initials.isEmpty() ? QStringLiteral("EPS") : card.initials;
        painter.drawText(out.rect(), Qt::AlignCenter, initials);
    }
    // Painting ends before the ratio is set, so everything above keeps working in device pixels.
    painter.end();
    out.setDevicePixelRatio(dpr);
    return out;
}

} // namespace

SidebarNavItem::SidebarNavItem(const SidebarNavEntry &entry, bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , m_entry(entry)
    , m_selected(selected)
{
    setText(entry.label);
    setAccessibleName(entry.label);
    setCheckable(true);
    // Set before the connection below, so the initial mark does not count as a choice.
    setChecked(selected);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(48);
    // A click, or an accessibility client's toggle, asks for the entry; the check mark then
    // follows the route, not the toggle.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked == m_selected)
            return; // the mark put back below
        // A click on an unselected entry toggles it to true. Putting it back to false sends
        // toggled() once more, which the test above stops, and chosen() then goes out once with
        // the mark already right. A click on the selected entry runs the same way with the values
        // swapped.
        setChecked(m_selected);
        Q_EMIT chosen();
    });
}

void SidebarNavItem::enterEvent(QEnterEvent *event)
{
    // paintEvent() reads this flag, hence the update() after each change.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarNavItem::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Paints from back to front: ground, selection bar, focus outline, icon, badge, label. The badge
// comes before the label because it takes away from the label's room.
void SidebarNavItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect().adjusted(8, 2, -8, -2);
    QColor background = Qt::transparent;
    // Selection wins over hover and focus. Its ground is the accent colour at an alpha of 26 out
    // of 255, about a tenth.
    if (m_selected)
        background = QColor(colors::accent.red(), colors::accent.green(), colors::accent.blue(), 26);
    else if (m_hovered || hasFocus())
        background = colors::page;
    if (background.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        painter.drawRoundedRect(r, 10, 10);
    }
    if (m_selected) {
        painter.setBrush(colors::accent);
        // No pen is set here: a selected row has a visible ground, so the block above already
        // turned the pen off. In a row 48 high the rounded area is 44 and the bar 28.
        painter.drawRoundedRect(QRect(r.left(), r.top() + 8, 4, r.height() - 16), 2, 2);
    }
    if (hasFocus()) {
        painter.setPen(QPen(colors::primary, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r, 10, 10);
    }
    const QColor ink = m_selected ? colors::accent : colors::ink;
    painter.drawPixmap(r.left() + 16, r.center().y() - 11,
                       iconPixmap(m_entry.icon, ink, 22, devicePixelRatioF()));

    QFont font = appFont(m_selected ? TextRole::labelLarge : TextRole::bodyLarge);
    painter.setFont(font);
    painter.setPen(ink);
    // The right limit of the label, moved left when there is a badge. With the area starting at 8
    // and a limit of 283, a badge 40 wide starts at 243, the limit becomes 235 and the label keeps
    // 177 pixels instead of 225.
    int right = r.right() - 12;
    if (!m_entry.badge.isEmpty()) {
        QFont badgeFont = appFont(TextRole::labelSmall);
        // The 14 extra pixels leave 7 on each side of the text.
        const int w = QFontMetrics(badgeFont).horizontalAdvance(m_entry.badge) + 14;
        const QRect badge(right - w, r.center().y() - 10, w, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors::accent);
        painter.drawRoundedRect(badge, 6, 6);
        painter.setFont(badgeFont);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, m_entry.badge);
        // The badge changed font and pen, and the label below needs its own back.
        painter.setFont(font);
        painter.setPen(ink);
        right = badge.left() - 8;
    }
    // The label starts 50 pixels in: 16 before the icon, 22 for the icon and a gap of 12.
    const QRect textRect(r.left() + 50, r.top(), right - r.left() - 50, r.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(m_entry.label, Qt::ElideRight, textRect.width()));
}

AppSidebar::AppSidebar(const ShellContext &context, const QString &currentRoute,
                       SidebarNotifier::Loader loader, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_currentRoute(currentRoute)
    , m_notifier(new SidebarNotifier(std::move(loader), nullptr, this))
{
    setAccessibleName(QStringLiteral("Menu de navigation"));
    setObjectName(QStringLiteral("appSidebar"));
    // Without this attribute a QWidget subclass does not paint its style sheet background. The
    // selector by object name keeps the white ground from spreading to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#appSidebar { background: white; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(0);

    // Professor card.
    auto *card = new QWidget(this);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 20, 16, 16);
    cardLayout->setSpacing(12);
    auto *identity = new QHBoxLayout;
    identity->setSpacing(12);
    m_avatar = new QLabel(card);
    m_avatar->setFixedSize(kAvatarSize, kAvatarSize);
    identity->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(card);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(appFont(TextRole::titleMedium));
    m_subtitle = new QLabel(card);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(appFont(TextRole::bodyMedium));
    m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(colors::inkMuted.name()));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addStretch(1);
    identity->addLayout(texts, 1);
    cardLayout->addLayout(identity);

    // "&&": a single "&" would be read as a keyboard mnemonic.
    auto *profile = new QPushButton(QStringLiteral("Profil && Tableau de Service"), card);
    profile->setProperty("kind", QStringLiteral("outlined"));
    profile->setIcon(appIcon(AppIcon::person, colors::ink));
    profile->setAccessibleName(QStringLiteral("Profil & Tableau de Service"));
    profile->setCursor(Qt::PointingHandCursor);
    connect(profile, &QPushButton::clicked, this, [this] {
        // The router is copied first, so no member is read once the drawer has been closed.
        AppRouter *router = m_context.router;
        closeDrawer();
        if (router)
            router->go(QStringLiteral("/professor"));
    });
    cardLayout->addWidget(profile);
    layout->addWidget(card);
    layout->addWidget(separator(this));

    // Entries.
    auto *list = new QVBoxLayout;
    list->setContentsMargins(0, 8, 0, 8);
    list->setSpacing(2);
    // Without an account service the store counts as disabled.
    const bool store = m_context.account && m_context.account->isStoreEnabled();
    for (const SidebarNavEntry &entry : sidebarEntries(store)) {
        auto *item = new SidebarNavItem(entry, isEntrySelected(entry.route, currentRoute), this);
        // The entry is captured by value, since the list it comes from is a temporary that ends
        // with the loop.
        connect(item, &SidebarNavItem::chosen, this, [this, entry] { onEntryTap(entry); });
        list->addWidget(item);
        m_items.append(item);
    }
    layout->addLayout(list);
    layout->addStretch(1);
    layout->addWidget(separator(this));

    // Footer.
    auto *footer = new QVBoxLayout;
    footer->setContentsMargins(16, 12, 16, 0);
    footer->setSpacing(10);
    auto *version = new QLabel(sidebarVersionLine(QCoreApplication::applicationVersion()), this);
    version->setFont(appFont(TextRole::bodySmall));
    version->setStyleSheet(QStringLiteral("color: %1;").arg(colors::inkMuted.name()));
    version->setAlignment(Qt::AlignCenter);
    footer->addWidget(version);
    auto *signOutButton = new QPushButton(QStringLiteral("Déconnexion"), this);
    signOutButton->setProperty("kind", QStringLiteral("danger"));
    signOutButton->setIcon(appIcon(AppIcon::logout, Qt::white));
    signOutButton->setAccessibleName(signOutButton->text());
    signOutButton->setCursor(Qt::PointingHandCursor);
    connect(signOutButton, &QPushButton::clicked, this, &AppSidebar::signOut);
    footer->addWidget(signOutButton);
    layout->addLayout(footer);

    connect(m_notifier, &SidebarNotifier::changed, this, &AppSidebar::renderCard);
    // Shows the notifier's present state at once; later changes arrive through the connection
    // above.
    renderCard();
}

void AppSidebar::renderCard()
{
    // A copy, so the account's name and school replace the loaded ones for display only and the
    // notifier's state is untouched.
    SidebarState state = m_notifier->state();
    if (m_context.account) {
        if (const auto account = m_context.account->accountIdentity()) {
            state.accountName = account->fullName;
            state.accountSchool = account->school;
        }
    }
    const ProfessorCard card = professorCard(state);
    // Gives 204: the total of 304 less the card's two side margins, the avatar and the gap beside
    // it. It repeats the numbers of the constructor's layout and has to change with them.
    const int width = 304 - 16 - 16 - kAvatarSize - 12;
    m_title->setText(elideLines(card.title, m_title->font(), width, 2));
    // Screen readers get the full text, as the visible one may have been cut.
    m_title->setAccessibleName(card.title);
    m_subtitle->setText(elideLines(card.subtitle, m_subtitle->font(), width, 2));
    m_subtitle->setAccessibleName(card.subtitle);
    m_avatar->setPixmap(avatarPixmap(card, devicePixelRatioF()));
    m_avatar->setAccessibleName(card.initials.isEmpty() ? QStringLiteral("Photo du professeur")
                                                        : card.initials);
}

// Does nothing when the sidebar is not inside a ScreenScaffold.
void AppSidebar::closeDrawer()
{
    if (ScreenScaffold *host = ScreenScaffold::of(this))
        host->closeDrawer();
}

// Two entries are actions rather than places: "/contact" and "/guide" are handed to the guidance
// service and return before the router is used, so they work without a router and do nothing
// without that service.
void AppSidebar::onEntryTap(const SidebarNavEntry &entry)
{
    // Context and window are taken before the drawer closes, so the rest does not depend on the
    // sidebar's members.
    const ShellContext context = m_context;
    QWidget *host = window();
    closeDrawer();
    if (entry.route == u"/contact") {
        if (context.guidance)
            context.guidance->showSupportContact(host);
        return;
    }
    if (entry.route == u"/guide") {
        if (context.guidance)
            context.guidance->resetAllTipsAndTour(host);
        return;
    }
    if (!context.router)
        return;
    if (entry.route == u"/store")
        context.router->push(entry.route);
    else
        context.router->go(entry.route);
}

void AppSidebar::signOut()
{
    const ShellContext context = m_context;
    // The scaffold, not the sidebar, carries the dialog, and it is looked up before the drawer
    // closes. If there is none, the final step to "/auth" is skipped.
    QWidget *host = ScreenScaffold::of(this);
    closeDrawer();
    signOutAndLeave(context, host);
}

// Returns at once; the rest runs in continuations after the dialog and then the sign-out have
// finished. Without an account service nothing is asked.
void signOutAndLeave(const ShellContext &context, QWidget *host)
{
    if (!context.account)
        return;
    // Navigates only if the host still exists when the sign-out ends, so a screen closed meanwhile
    // does not cause a jump.
    const auto leave = [host = QPointer<QWidget>(host), router = context.router] {
        if (host && router)
            router->go(QStringLiteral("/auth"));
    };
    // The continuations are tied to the router, or to the account service when there is no router,
    // rather than to the host, which may go away during the wait.
    QObject *guard = context.router ? static_cast<QObject *>(context.router) : context.account;
    ConfirmOptions options;
    options.title = QStringLiteral("Déconnexion du compte");
    options.message =
        QStringLiteral("Une copie de sécurité chiffrée de vos données restera sur cet ordinateur (dossier "
                       "Documents/ZozidORE/backups), pour pouvoir les retrouver.");
    options.optionLabel = QStringLiteral("Supprimer cette copie de sécurité de cet ordinateur");
    options.confirmLabel = QStringLiteral("Se déconnecter");
    options.destructive = true;
    // The service may disappear while the dialog is open, so it is checked again after the answer.
    QPointer<AccountPort> account = context.account;
    platform::onContext(ConfirmDialog::choose(host, options), guard)
        .then([account, guard, leave](const ConfirmChoice &choice) {
            if (!choice.confirmed || !account)
                return;
            // The option is the dialog's tick box for deleting the backup copy. A failed sign-out
            // skips then() and reaches onFailed(), which logs the error and still goes to "/auth",
            // so the user is not left on the old screen.
            platform::onContext(account->signOut(choice.option), guard)
                .then(leave)
                .onFailed([leave](const std::exception &e) {
                    platform::Log::program(QStringLiteral("Erreur déconnexion (") +
                                           QString::fromUtf8(e.what()) + u')');
                    leave();
                });
        });
}

} // namespace zoz::app
