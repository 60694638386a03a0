/*
 * Lays out one team member as a clickable row: a numbered square, the name with a badge for the
 * captain, the position and two icon buttons. The widgets are built once in the constructor, from
 * a member that the row also copies, so a changed member needs a new row. The two buttons only
 * forward their clicks as editRequested and removeRequested, which carry no data; the receiver
 * asks member() whom they concern.
 */
#include "association/MemberRow.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "association/AssWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::association {

namespace {

// Since the button shows an icon only, the name serves both as its tooltip and as its accessible
// name.
QToolButton *rowButton(const QString &name, app::AppIcon icon, const QColor &color, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(app::appIcon(icon, color));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

MemberRow::MemberRow(const AssTeamMember &member, QWidget *parent)
    : app::ClickableCard(parent)
    , m_member(member)
{
    setObjectName(QStringLiteral("memberRow"));
    // The #memberRow selector limits the background and radius to the row itself; without a
    // selector they would apply to its child widgets too.
    setStyleSheet(QStringLiteral("#memberRow { background: #F8FAFC; border-radius: 10px; }"));
    const QString number = member.jerseyNumber ? QString::number(*member.jerseyNumber) : QStringLiteral("-");
    const QString position = QStringLiteral("Poste : ") + member.position.value_or(QStringLiteral("Joueur"));
    // A captain with number 7 and no position reads as the name followed by ", maillot 7,
    // capitaine, Poste : Joueur", so the square and the badge are also told in words.
    setAccessibleName(member.student.name + QStringLiteral(", maillot ") + number +
                      (member.isCaptain ? QStringLiteral(", capitaine") : QString()) + QStringLiteral(", ") +
                      position);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 6, 8);
    const QColor tone = member.isCaptain ? app::colors::accent : app::colors::primary;
    QLabel *square = plainLabel(number, this,
                                QStringLiteral("background: %1; color: white; font-weight: 800;"
                                               " border-radius: 8px;")
                                    .arg(tone.name()));
    square->setAlignment(Qt::AlignCenter);
    square->setFixedSize(40, 40);
    row->addWidget(square);
    auto *texts = new QVBoxLayout;
    auto *nameLine = new QHBoxLayout;
    QLabel *name = plainLabel(member.student.name, this, QStringLiteral("font-weight: 700;"));
    nameLine->addWidget(name, 1);
    if (member.isCaptain)
        nameLine->addWidget(
            plainLabel(QStringLiteral("CAPITAINE ⭐"), this,
                       QStringLiteral("background: #FFEDD5; color: #C2410C; border-radius: 6px;"
                                      " padding: 2px 6px; font-size: 11px; font-weight: 800;")));
    texts->addLayout(nameLine);
    texts->addWidget(plainLabel(position, this, QStringLiteral("color: #475569;")));
    row->addLayout(texts, 1);
    m_edit =
        rowButton(QStringLiteral("Modifier poste / maillot"), app::AppIcon::tune, app::colors::primary, this);
    m_remove =
        rowButton(QStringLiteral("Retirer de l'équipe"), app::AppIcon::close, app::colors::error, this);
    row->addWidget(m_edit);
    row->addWidget(m_remove);
    // A tool button takes its own mouse press, so pressing it does not count as a press on the
    // card around it.
    connect(m_edit, &QToolButton::clicked, this, &MemberRow::editRequested);
    connect(m_remove, &QToolButton::clicked, this, &MemberRow::removeRequested);
}

} // namespace zoz::association
