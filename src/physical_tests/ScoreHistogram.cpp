/*
 * Shows counts per score slice as a bar chart that answers to the mouse. setCounts stores the
 * counts and asks for a repaint; barRect turns them into rectangles, scaled by countAxis to the
 * largest count. Painting and hit testing both go through barRect and plotArea, so what is drawn
 * and what can be tapped stay aligned. Mouse moves and releases pass through barAt to show a count
 * or emit barTapped.
 */
#include "physical_tests/ScoreHistogram.h"

#include "domain/physical_tests/ScoreBand.h"
#include "domain/physical_tests/ScoreDistribution.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace zoz::physicaltests {

namespace {

constexpr double kBarWidth = 14;
constexpr double kLeftAxis = 28;
constexpr double kBottomAxis = 20;

} // namespace

ScoreHistogram::ScoreHistogram(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, move events come only while a button is held, and hovering would show no
    // count.
    setMouseTracking(true);
    setFixedHeight(200);
    setAccessibleName(QStringLiteral("Histogramme des scores composites"));
    m_counts = QList<int>(kScoreSliceCount, 0);
}

void ScoreHistogram::setCounts(const QList<int> &counts)
{
    m_counts = counts;
    // Brings the list to one entry per slice: a short one is padded with zeros, a long one loses
    // its tail.
    m_counts.resize(kScoreSliceCount);
    update();
}

// What remains after the count labels on the left, the tick labels below and 8 pixels on top and
// right: 360 by 200 gives 324 by 172. The minimum of 10 keeps the sizes positive in a tiny widget.
QRectF ScoreHistogram::plotArea() const
{
    return QRectF(kLeftAxis, 8, std::max(10.0, width() - kLeftAxis - 8),
                  std::max(10.0, height() - 8 - kBottomAxis));
}

// Centres the bar in its slot: with 324 pixels and twelve slices a slot is 27 wide, so bar 0
// starts at 28 + 13.5 - 7 = 34.5. The height is the count's share of the axis maximum, which must
// not be 0 even when all the counts are.
QRectF ScoreHistogram::barRect(int bar) const
{
    const QRectF area = plotArea();
    const int largest = m_counts.isEmpty() ? 0 : *std::max_element(m_counts.begin(), m_counts.end());
    const CountAxis axis = countAxis(largest);
    const double slot = area.width() / kScoreSliceCount;
    const double h = area.height() * m_counts.value(bar) / double(axis.maximum);
    const double x = area.left() + slot * (bar + 0.5) - kBarWidth / 2;
    return QRectF(x, area.bottom() - h, kBarWidth, h);
}

// The gaps between the columns belong to no bar and give -1.
int ScoreHistogram::barAt(const QPointF &point) const
{
    const QRectF area = plotArea();
    for (int i = 0; i < kScoreSliceCount; ++i) {
        const QRectF bar = barRect(i);
        // The whole column of a bar answers, so an empty slice can be tapped too.
        if (QRectF(bar.left(), area.top(), bar.width(), area.height()).contains(point))
            return i;
    }
    return -1;
}

void ScoreHistogram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = plotArea();
    const int largest = m_counts.isEmpty() ? 0 : *std::max_element(m_counts.begin(), m_counts.end());
    const CountAxis axis = countAxis(largest);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);

    // Uses the same axis as barRect, so the lines match the bar heights. The step has to be above
    // 0 for the loop to end.
    for (int v = 0; v <= axis.maximum; v += axis.step) {
        const double y = area.bottom() - area.height() * v / double(axis.maximum);
        p.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.setPen(QColor(0x64, 0x74, 0x8B));
        p.drawText(QRectF(0, y - 7, kLeftAxis - 6, 14), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(v));
    }
    const QStringList ticks{QStringLiteral("1.0"), QStringLiteral("2.0"), QStringLiteral("3.0"),
                            QStringLiteral("4.0")};
    // Slices are 0.25 wide from 1.0, so bars 4 and 8 begin at 2.0 and 3.0. No slice begins at 4.0,
    // so that label goes under the last bar.
    const int tickBars[] = {0, 4, 8, 11};
    for (int t = 0; t < 4; ++t) {
        const QRectF bar = barRect(tickBars[t]);
        p.drawText(QRectF(bar.center().x() - 20, area.bottom() + 3, 40, kBottomAxis - 3),
                   Qt::AlignHCenter | Qt::AlignTop, ticks.at(t));
    }
    for (int i = 0; i < kScoreSliceCount; ++i) {
        const QRectF bar = barRect(i);
        if (bar.height() <= 0)
            continue;
        QPainterPath path;
        // A bar lower than 4 pixels gets a smaller corner, so the curve does not run below the
        // base line.
        const double r = std::min(4.0, bar.height());
        path.moveTo(bar.bottomLeft());
        path.lineTo(bar.left(), bar.top() + r);
        path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
        path.lineTo(bar.right() - r, bar.top());
        path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
        path.lineTo(bar.bottomRight());
        path.closeSubpath();
        // The band is looked up at the middle of the slice, for example 2.125 for bar 4.
        p.fillPath(path, QColor::fromRgb(physicalScoreBand(1.125 + 0.25 * i).colour));
    }
}

// An ignored press would go on to the parent, which would then get the release as well; accepting
// it brings the release here.
void ScoreHistogram::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ScoreHistogram::mouseReleaseEvent(QMouseEvent *event)
{
    const int bar = barAt(event->position());
    if (bar >= 0)
        Q_EMIT barTapped(bar);
}

void ScoreHistogram::mouseMoveEvent(QMouseEvent *event)
{
    const int bar = barAt(event->position());
    if (bar >= 0)
        QToolTip::showText(event->globalPosition().toPoint(), QString::number(m_counts.value(bar)), this);
    else
        QToolTip::hideText();
}

} // namespace zoz::physicaltests
