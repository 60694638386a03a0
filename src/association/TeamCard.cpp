/*
 * Lays out one team as a clickable card and turns its two icon buttons into signals. The texts are
 * set once from the copied team, so a changed name or member count needs a new card. The card acts
 * on nothing itself: whoever owns it decides what adding or deleting does.
 */
#include "association/TeamCard.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "association/AssWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::association {

namespace {

// The button shows only an icon, so the name serves both as its tooltip and as the text for screen
// readers.
QToolButton *iconButton(const QString &name, app::AppIcon icon, const QColor &color, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(app::appIcon(icon, color));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

TeamCard::TeamCard(const AssTeam &team, QWidget *parent)
    : app::ClickableCard(parent)
    , m_team(team)
{
    // The style below selects by this name, which keeps the border and background on the card and
    // off its child labels. Both strings must change together.
    setObjectName(QStringLiteral("teamCard"));
    setStyleSheet(
        QStringLiteral("#teamCard { background: white; border-radius: 12px; border: 1px solid #E2E8F0; }"));
    const QString count = QString::number(team.memberCount) + QStringLiteral(" membres");
    // Joins the three visible texts so the card is announced as a whole, for example "Seniors A,
    // Football, 12 membres".
    setAccessibleName(team.name + QStringLiteral(", ") + team.sport + QStringLiteral(", ") + count);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 10, 12);
    auto *texts = new QVBoxLayout;
    texts->addWidget(plainLabel(team.name, this, QStringLiteral("font-size: 15px; font-weight: 800;")));
    texts->addWidget(plainLabel(team.sport, this, QStringLiteral("color: #475569;")));
    row->addLayout(texts, 1);
    row->addWidget(plainLabel(count, this,
                              QStringLiteral("background: #DBEAFE; color: #1D4ED8; border-radius: 8px;"
                                             " padding: 3px 8px; font-weight: 700;")));
    m_add = iconButton(QStringLiteral("Ajouter un joueur"), app::AppIcon::add, app::colors::primary, this);
    m_delete =
        iconButton(QStringLiteral("Supprimer l'équipe"), app::AppIcon::trash, app::colors::error, this);
    row->addWidget(m_add);
    row->addWidget(m_delete);
    connect(m_add, &QToolButton::clicked, this, &TeamCard::addPlayerRequested);
    connect(m_delete, &QToolButton::clicked, this, &TeamCard::deleteRequested);
}

} // namespace zoz::association
