#pragma once

#include "export_kit/pdf/Element.h"
#include "export_kit/pdf/TextElement.h"

#include <QImage>
#include <QList>

#include <functional>

namespace zoz::exportkit::pdf {

enum class ImageFit { contain, cover, fill };

struct ImageStyle
{
    std::optional<double> width{};
    std::optional<double> height{};
    ImageFit fit = ImageFit::contain;
    Corners radius{}; // a radius of half the side makes a round portrait
};

// A picture drawn at a given size: whole inside it (contain), cropped to fill it (cover) or
// stretched (fill).
class Image : public Element
{
public:
    Image(QImage image, ImageStyle style);
    void paint(QPainter &painter, const QPointF &at) const override;

protected:
    QSizeF performLayout(const LayoutContext &ctx, const Constraints &constraints) override;

private:
    QImage m_image;
    ImageStyle m_style;
};

struct BarSegment
{
    double weight = 0; // share of the bar; 0 leaves the part out
    QColor color{};
    QString label{}; // centred in the part, cut at its edges
    TextStyle labelStyle{6.5, true, QColor(Qt::white)};
};

struct BarStyle
{
    double height = 10;
    Corners radius{};
    std::optional<QColor> background{};
    BorderSide border{};
};

// A horizontal bar made of parts side by side in proportion to their weights; it takes the
// whole width it is given.
class Bar : public Element
{
public:
    Bar(QList<BarSegment> segments, BarStyle style);
    void paint(QPainter &painter, const QPointF &at) const override;

protected:
    QSizeF performLayout(const LayoutContext &ctx, const Constraints &constraints) override;

private:
    QList<BarSegment> m_segments;
    BarStyle m_style;
    QList<QRectF> m_parts;
    QList<std::shared_ptr<Text>> m_labels;
};

using PaintFunction = std::function<void(QPainter &painter, const QRectF &rect)>;

// A drawing of its own (a body schema, a chart) in a box of fixed height; without a width it
// takes the whole width it is given.
class Canvas : public Element
{
public:
    Canvas(std::optional<double> width, double height, PaintFunction paint);
    void paint(QPainter &painter, const QPointF &at) const override;

protected:
    QSizeF performLayout(const LayoutContext &ctx, const Constraints &constraints) override;

private:
    std::optional<double> m_width;
    double m_height;
    PaintFunction m_paint;
};

} // namespace zoz::exportkit::pdf
