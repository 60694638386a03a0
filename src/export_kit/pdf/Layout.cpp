/*
 * Gives page builders short functions that create elements and return them as shared pointers,
 * ready to be nested as children of other calls. Some only forward to a constructor, while lines,
 * fixed widths, chips and dots are boxes with particular styles. Nothing is measured or drawn
 * here.
 */
#include "export_kit/pdf/Layout.h"

namespace zoz::exportkit::pdf {

ElementPtr text(const QString &text, const TextStyle &style, const TextOptions &options)
{
    return std::make_shared<Text>(QList<TextSpan>{{text, style}}, options);
}

ElementPtr richText(QList<TextSpan> spans, const TextOptions &options)
{
    return std::make_shared<Text>(std::move(spans), options);
}

ElementPtr box(const BoxStyle &style, ElementPtr child)
{
    return std::make_shared<Box>(style, std::move(child));
}

ElementPtr row(QList<ElementPtr> children, const FlexStyle &style)
{
    return std::make_shared<Flex>(Flex::Axis::horizontal, style, std::move(children));
}

ElementPtr column(QList<ElementPtr> children, const FlexStyle &style)
{
    return std::make_shared<Flex>(Flex::Axis::vertical, style, std::move(children));
}

ElementPtr wrap(QList<ElementPtr> children, double spacing, double runSpacing)
{
    return std::make_shared<WrapFlow>(spacing, runSpacing, std::move(children));
}

ElementPtr gap(double height)
{
    // The width of 0 keeps the gap from widening a column that is sized by its content.
    return std::make_shared<Gap>(0, height);
}

ElementPtr hgap(double width)
{
    return std::make_shared<Gap>(width, 0);
}

ElementPtr expanded(ElementPtr child, double flex)
{
    // Null passes through, so an optional child can be wrapped here and dropped later by the row
    // or column. The flex is set on the child itself, so it counts only in the row or column that
    // holds it directly.
    if (child)
        child->setFlex(flex);
    return child;
}

ElementPtr fixedWidth(double width, ElementPtr child)
{
    return box({.width = width}, std::move(child));
}

ElementPtr rule(double thickness, const QColor &color)
{
    // There is no child; the filled box is the line.
    return box({.height = thickness, .fill = color, .expandWidth = true});
}

ElementPtr pageBreak()
{
    return std::make_shared<PageBreak>();
}

ElementPtr image(const QImage &picture, const ImageStyle &style)
{
    return std::make_shared<Image>(picture, style);
}

ElementPtr bar(QList<BarSegment> segments, const BarStyle &style)
{
    return std::make_shared<Bar>(std::move(segments), style);
}

ElementPtr canvas(std::optional<double> width, double height, PaintFunction paint)
{
    return std::make_shared<Canvas>(width, height, std::move(paint));
}

std::shared_ptr<Table> table(const TextTableContent &textTable)
{
    return Table::fromTexts(textTable);
}

ElementPtr chip(const QString &label, const TextStyle &style, const ChipStyle &chipStyle)
{
    Border border;
    if (chipStyle.border.visible())
        border = Border::all(chipStyle.border.width, chipStyle.border.color);
    // expandWidth stays false, so several chips can stand side by side in a wrap.
    return box(
        {.padding = chipStyle.padding, .fill = chipStyle.fill, .border = border, .radius = chipStyle.radius},
        text(label, style, {.maxLines = 1}));
}

ElementPtr dot(double diameter, const QColor &color)
{
    // A radius of half the side turns the square into a circle: a diameter of 8 gives corners of
    // 4.
    return box({.width = diameter, .height = diameter, .fill = color, .radius = diameter / 2});
}

} // namespace zoz::exportkit::pdf
