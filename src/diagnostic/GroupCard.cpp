/*
 * Draws one group as a framed card and turns clicks and drops on it into signals, leaving all
 * changes to the group to whoever listens. The constructor builds the header, the chip area and,
 * for a group without students, a hint label. The card works on its own copy of the group, so it
 * doesn't follow later changes and has to be replaced by a new card. The drag handlers check the
 * dragged student against that copy and call setHovered, which sets the frame, shadow and hint
 * together.
 */
#include "diagnostic/GroupCard.h"

#include "app/widgets/FlowLayout.h"
#include "diagnostic/StudentChip.h"
#include "domain/diagnostic/GroupFormation.h"

#include <QDragEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::diagnostic {

namespace {

// Formats a colour for a style sheet with a separate alpha on the 0 to 255 scale. #3366CC with
// alpha 40 gives "rgba(51, 102, 204, 40)".
QString rgba(const QColor &c, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

} // namespace

GroupCard::GroupCard(const TemporaryGroup &group, QWidget *parent)
    : QFrame(parent)
    , m_group(group)
{
    const QColor colour = QColor::fromRgba(group.color);
    setObjectName(QStringLiteral("groupCard"));
    setAcceptDrops(true);
    setAccessibleName(group.name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 10);
    layout->setSpacing(6);

    auto *header = new QHBoxLayout;
    m_dot = new QToolButton(this);
    m_dot->setText(QStringLiteral("●"));
    m_dot->setAutoRaise(true);
    m_dot->setToolTip(QStringLiteral("Couleur du groupe"));
    m_dot->setAccessibleName(QStringLiteral("Couleur de ") + group.name);
    m_dot->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; font-size: 20px; border: none; }").arg(colour.name()));
    m_name = new QToolButton(this);
    m_name->setText(group.name + QStringLiteral("  ✎"));
    m_name->setAutoRaise(true);
    m_name->setToolTip(QStringLiteral("Renommer le groupe"));
    m_name->setAccessibleName(QStringLiteral("Renommer ") + group.name);
    m_name->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; font-weight: 800; font-size: 14px; border: none; }")
            .arg(colour.name()));
    auto *badge = new QLabel(memberBadge(group), this);
    badge->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 9px; padding: 2px 8px;"
                       " font-size: 11px; font-weight: 700; }")
            .arg(rgba(colour, 40), colour.darker(130).name()));
    m_delete = new QToolButton(this);
    m_delete->setText(QStringLiteral("🗑"));
    m_delete->setAutoRaise(true);
    m_delete->setToolTip(QStringLiteral("Supprimer ce groupe"));
    m_delete->setAccessibleName(QStringLiteral("Supprimer ce groupe"));
    header->addWidget(m_dot);
    header->addWidget(m_name);
    header->addStretch(1);
    header->addWidget(badge);
    header->addWidget(m_delete);
    layout->addLayout(header);

    m_body = new QWidget(this);
    m_chips = new app::FlowLayout(m_body, 6);
    m_chips->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);
    // The label exists only for a group without students, so m_empty stays null otherwise and must
    // be tested before use. It gets its text from the setHovered call at the end.
    if (group.students.isEmpty()) {
        m_empty = new QLabel(this);
        m_empty->setStyleSheet(QStringLiteral("color: #6B7280; font-style: italic;"));
        layout->addWidget(m_empty);
    }

    // The card doesn't know its position among the groups, so it only passes the clicks on and the
    // receiver supplies the position.
    connect(m_dot, &QToolButton::clicked, this, &GroupCard::colourAsked);
    connect(m_name, &QToolButton::clicked, this, &GroupCard::renameAsked);
    connect(m_delete, &QToolButton::clicked, this, &GroupCard::deleteAsked);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 2);
    setGraphicsEffect(shadow);
    // Must come last: it colours the shadow and fills the hint label, so both have to exist
    // already.
    setHovered(false);
}

void GroupCard::addChip(StudentChip *chip)
{
    m_chips->addWidget(chip);
}

QString GroupCard::emptyText() const
{
    return m_hovered ? QStringLiteral("👉 Déposez l'élève ici")
                     : QStringLiteral("Groupe vide (Glissez des élèves ici)");
}

void GroupCard::setHovered(bool hovered)
{
    m_hovered = hovered;
    const QColor colour = QColor::fromRgba(m_group.color);
    // The three texts are replaced in one call. A hovered card gets fill alpha 46 and a 2px border
    // at alpha 255, a resting one 14, 1px and 90.
    setStyleSheet(QStringLiteral("#groupCard { background: %1; border: %2px solid %3; border-radius: 12px; }")
                      .arg(rgba(colour, hovered ? 46 : 14),
                           hovered ? QStringLiteral("2") : QStringLiteral("1"),
                           rgba(colour, hovered ? 255 : 90)));
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(graphicsEffect())) {
        shadow->setColor(QColor(colour.red(), colour.green(), colour.blue(), hovered ? 120 : 30));
        shadow->setBlurRadius(hovered ? 18 : 6);
    }
    if (m_empty)
        m_empty->setText(emptyText());
}

void GroupCard::dragEnterEvent(QDragEnterEvent *event)
{
    const std::optional<qint64> id = StudentChip::draggedStudent(event->mimeData());
    // A member of this group is refused as well, so the card doesn't light up over a student it
    // already holds.
    if (!id || !acceptsStudent(m_group, *id)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setHovered(true);
}

void GroupCard::dragLeaveEvent(QDragLeaveEvent *event)
{
    setHovered(false);
    QFrame::dragLeaveEvent(event);
}

void GroupCard::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the highlight is cleared here, before any early
    // return.
    setHovered(false);
    const std::optional<qint64> id = StudentChip::draggedStudent(event->mimeData());
    if (!id || !acceptsStudent(m_group, *id)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The card doesn't add a chip itself. The listener moves the student and then builds new
    // cards.
    Q_EMIT studentDropped(*id);
}

} // namespace zoz::diagnostic
