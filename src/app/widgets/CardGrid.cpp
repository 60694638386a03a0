/*
 * Splits a width into equal columns by the first fitting rule and puts the cards in them row by
 * row. Placement and heightForWidth() both use gridShapeFor(), so the height asked of the parent
 * layout matches the rows drawn.
 */
#include "app/widgets/CardGrid.h"

#include <cmath>

namespace zoz::app {

GridShape gridShapeFor(int width, const QList<GridRule> &rules, int spacing)
{
    if (rules.isEmpty())
        return {1, qMax(0, width), 0};
    GridRule rule = rules.last();
    for (const GridRule &r : rules) {
        if (width >= r.minWidth) {
            rule = r;
            break;
        }
    }
    const int columns = qMax(1, rule.columns);
    // 500 wide with 3 columns and a spacing of 10 gives (500 - 20) / 3 = 160; a ratio of 0.8 then
    // makes the cards 200 high.
    const int cardWidth = qMax(0, (width - spacing * (columns - 1)) / columns);
    const int cardHeight =
        rule.cardHeight > 0 ? rule.cardHeight : int(std::lround(cardWidth / qMax(0.01, rule.aspectRatio)));
    return {columns, cardWidth, cardHeight};
}

CardGrid::CardGrid(QList<GridRule> rules, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_rules(std::move(rules))
    , m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardGrid::setCards(const QList<QWidget *> &cards)
{
    // The old cards go first, so the new list must not hold any of them.
    qDeleteAll(m_cards);
    m_cards = cards;
    for (QWidget *card : m_cards) {
        card->setParent(this);
        // setParent() hides a widget, so it has to be shown again.
        card->show();
    }
    relayout();
    updateGeometry();
}

int CardGrid::heightForWidth(int width) const
{
    if (m_cards.isEmpty())
        return 0;
    const GridShape s = gridShapeFor(width, m_rules, m_spacing);
    // Rounds up: 7 cards in 3 columns make 3 rows.
    const int rows = int((m_cards.size() + s.columns - 1) / s.columns);
    return rows * s.cardHeight + (rows - 1) * m_spacing;
}

QSize CardGrid::sizeHint() const
{
    const int w = qMax(width(), 320);
    return {w, heightForWidth(w)};
}

QSize CardGrid::minimumSizeHint() const
{
    return {0, 0};
}

void CardGrid::resizeEvent(QResizeEvent *)
{
    relayout();
}

void CardGrid::relayout()
{
    const GridShape s = shape();
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / s.columns;
        const int column = i % s.columns;
        m_cards[i]->setGeometry(column * (s.cardWidth + m_spacing), row * (s.cardHeight + m_spacing),
                                s.cardWidth, s.cardHeight);
    }
    if (height() != heightForWidth(width()))
        updateGeometry();
}

} // namespace zoz::app
