/*
 * Draws an interpretation table's column header, frozen names column and cells. The two headers
 * get their content through callbacks held as members, so they need no knowledge of the model,
 * while the delegate reads a background and a list of parts from the roles of the index. The three
 * paint overrides save the painter before they draw and restore it at the end, so a pen or font
 * set for one cell doesn't reach the next. paintPart() and paintColumnTitle() leave the painter
 * changed and count on that.
 */
#include "interpretation/InterpretationTableParts.h"

#include "app/widgets/HeaderText.h"
#include "domain/school/SchoolLevel.h"
#include "domain/school/StudentRecord.h"
#include "interpretation/InterpretationTableModel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zoz::interpretation {

namespace {

// A fill other than 0 makes the part a rounded badge, and a fill of 0 makes it plain text over the
// whole area. The frame follows the same rule, but only on a badge.
void paintPart(QPainter *p, const QRect &area, const InterpretationCellPart &part)
{
    QFont font = p->font();
    font.setPixelSize(12);
    font.setBold(part.bold);
    p->setFont(font);
    const bool twoLines = part.text.contains(u'\n');
    if (part.fill) {
        const QFontMetrics fm(font);
        int w = 0;
        for (const QString &line : part.text.split(u'\n'))
            w = std::max(w, fm.horizontalAdvance(line));
        const int h = twoLines ? 34 : 22;
        // The badge is the widest line plus 12 px, held to the area less 4 px: a text 40 px wide
        // gives 52 in an area of 100, but 46 in an area of 50, where the text is then elided.
        const QRect badge(area.center().x() - std::min(area.width() - 4, w + 12) / 2,
                          area.center().y() - h / 2, std::min(area.width() - 4, w + 12), h);
        QPainterPath path;
        path.addRoundedRect(badge, 6, 6);
        // fromRgba() keeps the alpha byte, so a colour given without one would be painted fully
        // transparent.
        p->fillPath(path, QColor::fromRgba(part.fill));
        if (part.frame) {
            p->setPen(QPen(QColor::fromRgba(part.frame), 1));
            p->drawPath(path);
        }
        p->setPen(QColor::fromRgba(part.ink));
        p->drawText(badge, Qt::AlignCenter, fm.elidedText(part.text, Qt::ElideRight, badge.width() - 2));
        return;
    }
    p->setPen(QColor::fromRgba(part.ink));
    p->drawText(area, Qt::AlignCenter, part.text);
}

} // namespace

// The callback must hold a function: calling an empty std::function throws, and that would happen
// during painting.
InterpretationColumnHeader::InterpretationColumnHeader(SectionPainter paint, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_paint(std::move(paint))
{
    setHighlightSections(false);
}

void InterpretationColumnHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    // QHeaderView's own painting is not called, so the callback draws the whole section,
    // background included.
    m_paint(painter, rect, logicalIndex);
    painter->restore();
}

void paintColumnTitle(QPainter *painter, const QRect &box, const QString &title, const QColor &ink)
{
    QFont font = painter->font();
    font.setPixelSize(11);
    font.setBold(true);
    painter->setPen(ink);
    // Whole words on up to three lines, the whole header in the tooltip.
    const app::FittedText fitted = app::fitHeaderText(title, font, box.size());
    // Takes the font that came back with the fitted text, as the line breaks belong to that font.
    painter->setFont(fitted.font);
    painter->drawText(box, Qt::AlignCenter, fitted.text);
}

InterpretationNameColumn::Look InterpretationNameColumn::diagnosticLook()
{
    // Designated initialisers have to keep the order in which Look declares its fields.
    return {.badgeSize = 22,
            .badgeFont = 10,
            .boy = QColor(0x22, 0x8B, 0xE6),
            .chipWidth = 70,
            .chipFill = QColor(0xE6, 0xF4, 0xF5),
            .chipIcon = app::AppIcon::personSearch,
            .chipInk = QColor(0x0E, 0x7C, 0x86),
            .chipText = QStringLiteral("Profil"),
            .chipTextInset = 26,
            .nameInk = QColor(0x21, 0x25, 0x29),
            .groupInk = QColor(0x0E, 0x7C, 0x86),
            .line = QColor(0xEE, 0xEE, 0xEE),
            .rightLine = QColor(0x34, 0x3A, 0x40),
            .rightLineWidth = 2};
}

InterpretationNameColumn::InterpretationNameColumn(Look look, StudentAt student, QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
    , m_look(std::move(look))
    , m_student(std::move(student))
{
    // A QHeaderView reports clicks on its sections only once they are clickable.
    setSectionsClickable(true);
    setHighlightSections(false);
    setCursor(Qt::PointingHandCursor);
}

void InterpretationNameColumn::setNarrow(bool narrow)
{
    m_narrow = narrow;
    // The sections are drawn on the viewport, so that is the widget to repaint.
    viewport()->update();
}

void InterpretationNameColumn::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // Negative indexes stop here because the callback of nameColumnOf() checks the upper bound
    // only. A null student leaves the section unpainted.
    const data::StudentRecord *student = logicalIndex < 0 ? nullptr : m_student(logicalIndex);
    if (!student)
        return;
    const data::StudentRecord &s = *student;
    const Look &k = m_look;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(rect, logicalIndex % 2 == 1 ? QColor(0xF8, 0xF9, 0xFA) : QColor(Qt::white));
    const bool girl = data::isGirl(s.gender.value_or(QString()));
    const QRect badge(rect.left() + 8, rect.center().y() - k.badgeSize / 2, k.badgeSize, k.badgeSize);
    painter->setBrush(girl ? QColor(0xEC, 0x48, 0x99) : k.boy);
    painter->setPen(Qt::NoPen);
    painter->drawEllipse(badge);
    QFont font = painter->font();
    font.setPixelSize(k.badgeFont);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::white);
    const QString numero = s.numero.value_or(QString()).trimmed();
    // A number made of spaces alone is trimmed to nothing and counts as missing.
    painter->drawText(badge, Qt::AlignCenter, numero.isEmpty() ? QString::number(logicalIndex + 1) : numero);

    const int chipWidth = m_narrow ? 28 : k.chipWidth;
    const QRect chip(rect.right() - chipWidth - 6, rect.center().y() - 12, chipWidth, 24);
    QPainterPath path;
    path.addRoundedRect(chip, 12, 12);
    painter->fillPath(path, k.chipFill);
    const QPixmap icon = app::iconPixmap(k.chipIcon, k.chipInk, 14, devicePixelRatioF());
    // The icon is 14 px, so 7 is the half that centres it.
    painter->drawPixmap(m_narrow ? chip.center().x() - 7 : chip.left() + 8, chip.center().y() - 7, icon);
    if (!m_narrow) {
        painter->setPen(k.chipInk);
        painter->drawText(chip.adjusted(k.chipTextInset, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          k.chipText);
    }

    // The text starts 8 px after the badge and stops 6 px before the chip. With the default look
    // in a section 200 wide from 0, the badge ends at 33 and the chip starts at 129, so the text
    // starts at 41 and is 82 wide.
    const QRect text(badge.right() + 8, rect.top() + 4, chip.left() - badge.right() - 14, rect.height() - 8);
    const QString group = s.groupe.value_or(QString()).trimmed();
    font.setPixelSize(13);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(k.nameInk);
    // With a group the name keeps the upper half and the group gets the lower one; alone, the name
    // is centred on the full height.
    const QRect nameRect = group.isEmpty() ? text : text.adjusted(0, 0, 0, -text.height() / 2);
    painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(font).elidedText(s.name, Qt::ElideRight, text.width()));
    if (!group.isEmpty()) {
        font.setPixelSize(11);
        font.setBold(false);
        painter->setFont(font);
        painter->setPen(k.groupInk);
        painter->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(font).elidedText(group, Qt::ElideRight, text.width()));
    }
    painter->setPen(k.line);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(QPen(k.rightLine, k.rightLineWidth));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->restore();
}

void InterpretationCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QVariant background = index.data(Qt::BackgroundRole);
    // Anything that can't become a brush, an unset role included, falls back to white.
    painter->fillRect(option.rect,
                      background.canConvert<QBrush>() ? background.value<QBrush>() : QBrush(Qt::white));
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(QColor(0x19, 0x71, 0xC2), 2));
        // The 2 px pen straddles the outline, so the inset keeps it inside the cell: in a cell 100
        // wide the outline runs from 1 to 98 and the ink from 0 to 99.
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    }
    const QList<InterpretationCellPart> parts =
        index.data(InterpretationTableModel::PartsRole).value<QList<InterpretationCellPart>>();
    const int n = std::max(1, int(parts.size()));
    for (int i = 0; i < parts.size(); ++i) {
        // Multiplying before dividing keeps rounding from adding up: three parts in 100 px start
        // at 0, 33 and 66.
        const QRect area(option.rect.left() + option.rect.width() * i / n, option.rect.top(),
                         option.rect.width() / n, option.rect.height());
        paintPart(painter, area, parts[i]);
    }
    // Drawn after the parts so that no badge covers the line between rows.
    painter->setPen(QColor(0xE2, 0xE8, 0xF0));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

} // namespace zoz::interpretation
