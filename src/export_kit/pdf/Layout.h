#pragma once

// The vocabulary the page builders write pages with. Every function returns a new element.

#include "export_kit/pdf/BoxElement.h"
#include "export_kit/pdf/FlexElement.h"
#include "export_kit/pdf/GraphicElements.h"
#include "export_kit/pdf/TableElement.h"
#include "export_kit/pdf/TextElement.h"

namespace zoz::exportkit::pdf {

ElementPtr text(const QString &text, const TextStyle &style = {}, const TextOptions &options = {});
ElementPtr richText(QList<TextSpan> spans, const TextOptions &options = {});
ElementPtr box(const BoxStyle &style, ElementPtr child = nullptr);
ElementPtr row(QList<ElementPtr> children, const FlexStyle &style = {});
ElementPtr column(QList<ElementPtr> children, const FlexStyle &style = {});
ElementPtr wrap(QList<ElementPtr> children, double spacing = 0, double runSpacing = 0);
// Vertical space in a column, horizontal space in a row.
ElementPtr gap(double height);
ElementPtr hgap(double width);
// The child takes a share of the free space of its row or column.
ElementPtr expanded(ElementPtr child, double flex = 1);
ElementPtr fixedWidth(double width, ElementPtr child);
// A full-width line.
ElementPtr rule(double thickness, const QColor &color);
ElementPtr pageBreak();
ElementPtr image(const QImage &picture, const ImageStyle &style = {});
ElementPtr bar(QList<BarSegment> segments, const BarStyle &style = {});
ElementPtr canvas(std::optional<double> width, double height, PaintFunction paint);
std::shared_ptr<Table> table(const TextTableContent &textTable);

struct ChipStyle
{
    std::optional<QColor> fill{};
    BorderSide border{};
    Corners radius = 10;
    Edges padding = Edges::symmetric(6, 2);
};
// A small rounded box around a one-line text, as narrow as its text.
ElementPtr chip(const QString &text, const TextStyle &style, const ChipStyle &chipStyle = {});
// A filled circle.
ElementPtr dot(double diameter, const QColor &color);

} // namespace zoz::exportkit::pdf
