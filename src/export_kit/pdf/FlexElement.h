#pragma once

#include "export_kit/pdf/Element.h"

#include <QList>

namespace zoz::exportkit::pdf {

struct FlexStyle
{
    double spacing = 0; // between consecutive children
    MainAxis main = MainAxis::start;
    CrossAxis cross = CrossAxis::start;
    // A row takes the whole width it is given unless it shrinks to its content.
    bool shrinkToContent = false;
};

// Children side by side (a row) or one under the other (a column). Children with a flex share
// the space left by the others; a column splits between its children at a page end.
class Flex : public Element
{
public:
    enum class Axis { horizontal, vertical };
    Flex(Axis axis, FlexStyle style, QList<ElementPtr> children);

    const QList<ElementPtr> &children() const { return m_children; }
    void paint(QPainter &painter, const QPointF &at) const override;
    std::optional<SplitParts> split(const LayoutContext &ctx, double width, double available,
                                    bool atPageTop) override;

protected:
    QSizeF performLayout(const LayoutContext &ctx, const Constraints &constraints) override;

private:
    QSizeF layoutRow(const LayoutContext &ctx, const Constraints &c);
    QSizeF layoutColumn(const LayoutContext &ctx, const Constraints &c);
    // Offsets of the children along the main axis for the free space left.
    void distribute(double free, const QList<double> &lengths);

    Axis m_axis;
    FlexStyle m_style;
    QList<ElementPtr> m_children;
    QList<QPointF> m_positions;
};

// Children placed left to right, starting a new line when the width is used up (chips).
class WrapFlow : public Element
{
public:
    WrapFlow(double spacing, double runSpacing, QList<ElementPtr> children);
    void paint(QPainter &painter, const QPointF &at) const override;

protected:
    QSizeF performLayout(const LayoutContext &ctx, const Constraints &constraints) override;

private:
    double m_spacing, m_runSpacing;
    QList<ElementPtr> m_children;
    QList<QPointF> m_positions;
};

} // namespace zoz::exportkit::pdf
