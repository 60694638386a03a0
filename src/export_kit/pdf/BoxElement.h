#pragma once

#include "export_kit/pdf/Element.h"

namespace zoz::exportkit::pdf {

struct BoxStyle
{
    std::optional<double> width{};  // fixed outer width (margin excluded)
    std::optional<double> height{}; // fixed outer height (margin excluded)
    Edges padding{};
    Edges margin{};
    std::optional<QColor> fill{};
    Border border{};
    Corners radius{};
    bool expandWidth = false;                               // takes the whole width it is given
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop; // of the child in a larger box
    bool clip = false;                                      // the child is cut at the (rounded) inner edge
};

// A rectangle with padding, fill, border and rounded corners around one optional child.
class Box : public Element
{
public:
    Box(BoxStyle style, ElementPtr child);

    const BoxStyle &style() const { return m_style; }
    void paint(QPainter &painter, const QPointF &at) const override;

protected:
    QSizeF performLayout(const LayoutContext &ctx, const Constraints &constraints) override;

private:
    Edges insets() const; // padding plus border
    BoxStyle m_style;
    ElementPtr m_child;
    QPointF m_childAt;
};

// Empty space of a fixed size.
class Gap : public Element
{
public:
    Gap(double width, double height)
        : m_width(width)
        , m_height(height)
    {}
    void paint(QPainter &, const QPointF &) const override {}

protected:
    QSizeF performLayout(const LayoutContext &, const Constraints &) override { return {m_width, m_height}; }

private:
    double m_width, m_height;
};

// Ends the page in a flow: what follows starts on a new page.
class PageBreak : public Element
{
public:
    bool isPageBreak() const override { return true; }
    void paint(QPainter &, const QPointF &) const override {}

protected:
    QSizeF performLayout(const LayoutContext &, const Constraints &) override { return {0, 0}; }
};

} // namespace zoz::exportkit::pdf
