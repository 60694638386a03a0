#include "interpretation/BilanTableParts.h"

#include "app/widgets/AppIcons.h"
#include "domain/school/SchoolLevel.h"
#include "interpretation/BilanTableModel.h"
#include "app/widgets/HeaderText.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zoz::interpretation {

namespace {

constexpr int kTopRow = 30;

void paintPart(QPainter *p, const QRect &area, const BilanCellPart &part)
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
        const QRect badge(area.center().x() - std::min(area.width() - 4, w + 12) / 2,
                          area.center().y() - h / 2, std::min(area.width() - 4, w + 12), h);
        QPainterPath path;
        path.addRoundedRect(badge, 6, 6);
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

BilanColumnHeader::BilanColumnHeader(BilanTableModel *model, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_model(model)
{
    setHighlightSections(false);
}

void BilanColumnHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!m_model || logicalIndex < 0 || logicalIndex >= m_model->gridColumns().size())
        return;
    const BilanColumn &c = m_model->gridColumns().at(logicalIndex);
    painter->save();
    painter->fillRect(rect, QColor(0xF1, 0xF5, 0xF9));
    const QRect top(rect.left(), rect.top(), rect.width(), kTopRow);
    const QRect bottom(rect.left(), rect.top() + kTopRow, rect.width(), rect.height() - kTopRow);
    QFont font = painter->font();
    font.setPixelSize(11);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(QColor(0x1E, 0x29, 0x3B));
    // Whole words on up to three lines, the whole header in the tooltip.
    const QRect headerBox = top.adjusted(3, 0, -3, 0);
    const app::FittedText fitted = app::fitHeaderText(c.header, font, headerBox.size());
    painter->setFont(fitted.font);
    painter->drawText(headerBox, Qt::AlignCenter, fitted.text);
    if (c.subFill)
        painter->fillRect(bottom, QColor::fromRgba(c.subFill));
    font.setPixelSize(10);
    painter->setFont(font);
    painter->setPen(QColor(0x47, 0x55, 0x69));
    const int n = std::max(1, int(c.subLabels.size()));
    for (int i = 0; i < c.subLabels.size(); ++i) {
        const QRect part(bottom.left() + bottom.width() * i / n, bottom.top(), bottom.width() / n,
                         bottom.height());
        painter->drawText(part, Qt::AlignCenter, c.subLabels[i]);
    }
    painter->setPen(QColor(0xCB, 0xD5, 0xE1));
    painter->drawLine(top.bottomLeft(), top.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

BilanNameHeader::BilanNameHeader(BilanTableModel *model, QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
    , m_model(model)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setCursor(Qt::PointingHandCursor);
}

void BilanNameHeader::setNarrow(bool narrow)
{
    m_narrow = narrow;
    viewport()->update();
}

void BilanNameHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!m_model || logicalIndex < 0 || logicalIndex >= m_model->rows().size())
        return;
    const data::StudentRecord &s = m_model->rows().at(logicalIndex).student;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(rect, logicalIndex % 2 == 1 ? QColor(0xF8, 0xF9, 0xFA) : QColor(Qt::white));
    const bool girl = data::isGirl(s.gender.value_or(QString()));
    const QRect badge(rect.left() + 8, rect.center().y() - 13, 26, 26);
    painter->setBrush(girl ? QColor(0xEC, 0x48, 0x99) : QColor(0x00, 0x57, 0xFF));
    painter->setPen(Qt::NoPen);
    painter->drawEllipse(badge);
    QFont font = painter->font();
    font.setPixelSize(11);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::white);
    const QString numero = s.numero.value_or(QString()).trimmed();
    painter->drawText(badge, Qt::AlignCenter, numero.isEmpty() ? QString::number(logicalIndex + 1) : numero);

    const int chipWidth = m_narrow ? 28 : 64;
    const QRect chip(rect.right() - chipWidth - 6, rect.center().y() - 12, chipWidth, 24);
    QPainterPath path;
    path.addRoundedRect(chip, 12, 12);
    painter->fillPath(path, QColor(0xE7, 0xF5, 0xFF));
    const QPixmap icon =
        app::iconPixmap(app::AppIcon::trophy, QColor(0x19, 0x71, 0xC2), 14, devicePixelRatioF());
    const int iconX = m_narrow ? chip.center().x() - 7 : chip.left() + 8;
    painter->drawPixmap(iconX, chip.center().y() - 7, icon);
    if (!m_narrow) {
        painter->setPen(QColor(0x19, 0x71, 0xC2));
        painter->drawText(chip.adjusted(24, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          QStringLiteral("Bilan"));
    }

    const QRect text(badge.right() + 8, rect.top() + 4, chip.left() - badge.right() - 14, rect.height() - 8);
    const QString group = s.groupe.value_or(QString()).trimmed();
    font.setPixelSize(13);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(QColor(0x1E, 0x29, 0x3B));
    const QFontMetrics fm(font);
    const QRect nameRect = group.isEmpty() ? text : text.adjusted(0, 0, 0, -text.height() / 2);
    painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                      fm.elidedText(s.name, Qt::ElideRight, text.width()));
    if (!group.isEmpty()) {
        font.setPixelSize(11);
        font.setBold(false);
        painter->setFont(font);
        painter->setPen(QColor(0x0F, 0x76, 0x6E));
        painter->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(font).elidedText(group, Qt::ElideRight, text.width()));
    }
    painter->setPen(QColor(0xE2, 0xE8, 0xF0));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->restore();
}

void BilanCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QVariant background = index.data(Qt::BackgroundRole);
    painter->fillRect(option.rect,
                      background.canConvert<QBrush>() ? background.value<QBrush>() : QBrush(Qt::white));
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(QColor(0x19, 0x71, 0xC2), 2));
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    }
    const QList<BilanCellPart> parts = index.data(BilanTableModel::PartsRole).value<QList<BilanCellPart>>();
    const int n = std::max(1, int(parts.size()));
    for (int i = 0; i < parts.size(); ++i) {
        const QRect area(option.rect.left() + option.rect.width() * i / n, option.rect.top(),
                         option.rect.width() / n, option.rect.height());
        paintPart(painter, area, parts[i]);
    }
    painter->setPen(QColor(0xE2, 0xE8, 0xF0));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

} // namespace zoz::interpretation
