#pragma once

#include <QList>
#include <QWidget>

namespace zoz::app {

// How many cards a row holds from a given width, and how tall they are: a fixed height, or the
// height that the width-to-height ratio gives.
struct GridRule
{
    int minWidth = 0;
    int columns = 2;
    int cardHeight = 0;       // > 0: fixed
    double aspectRatio = 1.0; // used when cardHeight is 0
};

struct GridShape
{
    int columns = 1;
    int cardWidth = 0;
    int cardHeight = 0;
};

// The first rule whose minWidth the width reaches (rules widest first); the last rule otherwise.
GridShape gridShapeFor(int width, const QList<GridRule> &rules, int spacing);

// Cards laid out in rows from the width the grid is given; as tall as its rows, never scrolling
// by itself.
class CardGrid : public QWidget
{
    Q_OBJECT
public:
    CardGrid(QList<GridRule> rules, int spacing, QWidget *parent = nullptr);

    // Takes the cards (the previous ones are deleted).
    void setCards(const QList<QWidget *> &cards);
    const QList<QWidget *> &cards() const { return m_cards; }
    GridShape shape() const { return gridShapeFor(width(), m_rules, m_spacing); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    QList<GridRule> m_rules;
    int m_spacing;
    QList<QWidget *> m_cards;
};

} // namespace zoz::app
