/*
 * Paints table headers in two forms chosen by orientation: a side section with a pixmap ahead of
 * its text, and a top section with a shared band over neighbours of the same group. The model's
 * headerData supplies groups, avatars and names, and nothing is cached here, so each paint and
 * each size request asks it again. Painting and sizing rest on the same figures: the room
 * sectionSizeFromContents adds is the room paintSection uses, so a change to one must be made in
 * the other.
 */
#include "marks/MarksHeaderView.h"

#include <QPainter>
#include <QPixmap>
#include <QTableView>

namespace zoz::marks {

MarksHeaderView::MarksHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{}

void MarksHeaderView::install(QTableView *view)
{
    // Whatever is kept from an old header has to be copied before its replacement is set, since
    // the pointer dangles afterwards.
    QHeaderView *oldTop = view->horizontalHeader();
    auto *top = new MarksHeaderView(Qt::Horizontal, view);
    top->setDefaultSectionSize(oldTop->defaultSectionSize());
    top->setSectionResizeMode(QHeaderView::Interactive);
    view->setHorizontalHeader(top);
    QHeaderView *oldSide = view->verticalHeader();
    auto *side = new MarksHeaderView(Qt::Vertical, view);
    side->setDefaultSectionSize(oldSide->defaultSectionSize());
    side->setDefaultAlignment(oldSide->defaultAlignment());
    side->setSectionResizeMode(QHeaderView::Fixed);
    view->setVerticalHeader(side); // the view deletes the headers it replaces
}

QString MarksHeaderView::groupOf(int logicalIndex) const
{
    if (!model() || orientation() != Qt::Horizontal)
        return {};
    return model()->headerData(logicalIndex, Qt::Horizontal, kGroupRole).toString();
}

QPixmap MarksHeaderView::avatarOf(int logicalIndex) const
{
    if (!model() || orientation() != Qt::Vertical)
        return {};
    return qvariant_cast<QPixmap>(model()->headerData(logicalIndex, Qt::Vertical, Qt::DecorationRole));
}

int MarksHeaderView::groupHeight() const
{
    return fontMetrics().height() + 10;
}

std::pair<int, int> MarksHeaderView::groupSpan(int logicalIndex) const
{
    const QString group = groupOf(logicalIndex);
    if (group.isEmpty())
        return {-1, -1};
    // Widens outwards from the column while the neighbour has the same text. With groups A, B, B,
    // B, A, column 2 gives {1, 3}; the two A columns stay separate groups because they do not
    // touch.
    int first = logicalIndex;
    int last = logicalIndex;
    while (first > 0 && groupOf(first - 1) == group)
        --first;
    while (last + 1 < count() && groupOf(last + 1) == group)
        ++last;
    return {first, last};
}

void MarksHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (const QPixmap avatar = avatarOf(logicalIndex); !avatar.isNull()) {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        const QSize side = avatar.deviceIndependentSize().toSize();
        const QRect box(rect.left() + 6, rect.center().y() - side.height() / 2, side.width(), side.height());
        painter->drawPixmap(box, avatar);
        // The text starts past the picture and a gap of 6 on each side of it: a picture 32 wide
        // puts it 44 from the left edge.
        const QRect text = rect.adjusted(side.width() + 12, 2, -4, -2);
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          model()->headerData(logicalIndex, Qt::Vertical).toString());
        return;
    }
    const std::pair<int, int> span = groupSpan(logicalIndex);
    if (span.first < 0) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const int top = groupHeight();
    QHeaderView::paintSection(painter, rect.adjusted(0, top, 0, 0), logicalIndex);
    // Every section of the group draws the whole grouped label, clipped to its own width.
    const int left = sectionViewportPosition(span.first);
    // The band runs over the whole group in viewport coordinates, so it follows scrolling. Three
    // columns of 50 starting at x = 100 give a band from 100 to 250, and the label is centred on
    // 175 whichever of them is painted.
    const int right = sectionViewportPosition(span.second) + sectionSize(span.second);
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = QRect(left, rect.top(), right - left, top);
    option.section = logicalIndex;
    option.text = groupOf(logicalIndex);
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::OnlyOneSection;
    painter->save();
    // Without the clip each section would paint over its neighbours' part of the band; the
    // surrounding save and restore keep the clip away from later sections.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), top));
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
}

QSize MarksHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (const QPixmap avatar = avatarOf(logicalIndex); !avatar.isNull()) {
        const QSize side = avatar.deviceIndependentSize().toSize();
        size.setWidth(size.width() + side.width() + 12);
        size.setHeight(qMax(size.height(), side.height() + 8));
    } else if (!groupOf(logicalIndex).isEmpty()) {
        size.setHeight(size.height() + groupHeight());
    }
    return size;
}

} // namespace zoz::marks
