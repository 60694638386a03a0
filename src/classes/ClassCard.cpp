/*
 * Builds the card that sums up one class and the tile that offers to add one. Both are laid out
 * entirely in their constructors, with text() and icon() making most of the labels. A ClassCard
 * shows the class and slots it was given at creation and does not follow later changes, so new
 * data needs a new card.
 */
#include "classes/ClassCard.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/CardDecoration.h"
#include "classes/ClassColorPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zoz::classes {

namespace {

// Plain text keeps a name that contains tags from being read as rich text. The Ignored width lets
// the card be narrower than a long name, which is then cut off instead of widening the card.
QLabel *text(const QString &value, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QLabel *icon(app::AppIcon which, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(app::iconPixmap(which, color, size, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

} // namespace

// 28 pupils with 15 boys and 13 girls give "28 élèves (15G · 13F)". The bracket goes only when
// neither count reaches 1, so 0 boys and 28 girls still show "0G". The total is studentCount as
// stored, not the sum of the two.
QString ClassCard::countsText(const data::Classroom &c)
{
    QString out = QString::number(c.studentCount) + QStringLiteral(" élèves");
    if (c.boyCount >= 1 || c.girlCount >= 1)
        out += QStringLiteral(" (") + QString::number(c.boyCount) + QStringLiteral("G · ") +
               QString::number(c.girlCount) + QStringLiteral("F)");
    return out;
}

// A missing part does not drop the line: without a day it starts with "Jour", and a missing time
// leaves its side of the dash empty, as in "Lundi 08:30-".
QString ClassCard::slotText(const data::ScheduleSlot &slot)
{
    return slot.dayOfWeek.value_or(QStringLiteral("Jour")) + u' ' + slot.startTime.value_or(QString()) +
           u'-' + slot.endTime.value_or(QString());
}

ClassCard::ClassCard(const data::Classroom &classroom, const QList<data::ScheduleSlot> &slots,
                     QWidget *parent)
    : app::ClickableCard(parent)
    , m_classroom(classroom)
{
    app::cardDecoration(this);
    // One joined name lets a screen reader announce the card as a single item, with the same
    // counts as the visible line.
    setAccessibleName(classroom.name + QStringLiteral(", ") + classroom.level + QStringLiteral(", ") +
                      countsText(classroom));
    const ClassColorPalette palette =
        ClassColorPalette::forClass(classroom.name, classroom.colorHex, classroom.id);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);

    auto *top = new QHBoxLayout;
    // Not made with text(): the badge has to keep its natural width, which the Ignored policy
    // would give up to the stretch beside it.
    auto *level = new QLabel(classroom.level, this);
    level->setTextFormat(Qt::PlainText);
    level->setStyleSheet(QStringLiteral("background: %1; border: 2px solid %2; color: %3; font-size: 12px;"
                                        " font-weight: 800; border-radius: 8px; padding: 2px 8px;")
                             .arg(palette.color.name(), palette.border.name(), palette.onColor.name()));
    top->addWidget(level);
    top->addStretch(1);
    top->addWidget(icon(app::AppIcon::chevronRight, app::colors::hint, 18, this));
    layout->addLayout(top);

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    auto *dot = new QLabel(this);
    dot->setFixedSize(10, 10);
    // A radius of half the 10 px side makes a circle. HexArgb keeps the colour's alpha, which a
    // plain name() drops.
    dot->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 5px;").arg(palette.border.name(QColor::HexArgb)));
    nameRow->addWidget(dot);
    QLabel *name = text(classroom.name, QStringLiteral("font-size: 16px; font-weight: 800;"), this);
    name->setObjectName(QStringLiteral("className"));
    nameRow->addWidget(name, 1);
    layout->addLayout(nameRow);

    const QString slotStyle = QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::inkMuted.name());
    if (slots.isEmpty()) {
        layout->addWidget(text(QStringLiteral("Aucun créneau configuré"),
                               slotStyle + QStringLiteral(" font-style: italic;"), this));
    } else {
        // Shows the first two slots at most, in the order given; a third leaves no trace on the
        // card.
        for (const data::ScheduleSlot &slot : slots.mid(0, 2)) {
            auto *row = new QHBoxLayout;
            row->setSpacing(4);
            row->addWidget(icon(app::AppIcon::clock, app::colors::inkMuted, 13, this));
            QLabel *label = text(slotText(slot), slotStyle, this);
            label->setObjectName(QStringLiteral("slotLine"));
            row->addWidget(label, 1);
            layout->addLayout(row);
        }
    }
    // Takes up the spare height, so the counts stay at the bottom whether there are one or two
    // slot lines above.
    layout->addStretch(1);

    auto *counts = new QHBoxLayout;
    counts->setSpacing(4);
    counts->addWidget(icon(app::AppIcon::group, app::colors::ink, 15, this));
    QLabel *countLabel =
        text(countsText(classroom), QStringLiteral("font-size: 12px; font-weight: 700;"), this);
    countLabel->setObjectName(QStringLiteral("counts"));
    counts->addWidget(countLabel, 1);
    layout->addLayout(counts);
}

AddClassTile::AddClassTile(QWidget *parent)
    : app::ClickableCard(parent)
{
    // The stylesheet below selects by this name, so both must change together. Without the name in
    // the selector, the labels inside, which are QFrames too, would also get the dashed border.
    setObjectName(QStringLiteral("addClassTile"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QFrame#addClassTile { background: rgba(0, 87, 255, 0.05); border: 2px dashed %1;"
                       " border-radius: 12px; }")
            .arg(app::colors::primary.name()));
    setAccessibleName(QStringLiteral("Ajouter une classe"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    // Shares the spare height with the stretch at the end, which centres the icon and the two
    // lines vertically.
    layout->addStretch(1);
    layout->addWidget(icon(app::AppIcon::add, app::colors::primary, 30, this), 0, Qt::AlignHCenter);
    auto *title = new QLabel(QStringLiteral("Ajouter une classe"), this);
    title->setStyleSheet(
        QStringLiteral("font-size: 14px; font-weight: 800; color: %1;").arg(app::colors::primary.name()));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *subtitle = new QLabel(QStringLiteral("Excel ou manuellement"), this);
    subtitle->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::inkMuted.name()));
    subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(subtitle);
    layout->addStretch(1);
}

} // namespace zoz::classes
