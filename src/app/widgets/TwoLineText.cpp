/*
 * Measures a text in the given font and, when it is too wide, lays out its first line alone to
 * find the cut, then elides the rest.
 */
#include "app/widgets/TwoLineText.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace zoz::app {

QString twoLineText(const QString &text, const QFont &font, int width)
{
    const QString whole = text.trimmed();
    const QFontMetrics metrics(font);
    // Without a usable width there is nothing to wrap to: the trimmed text comes back whole.
    if (width <= 0 || metrics.horizontalAdvance(whole) <= width)
        return whole;
    QTextLayout layout(whole, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    layout.endLayout();
    const int cut = line.isValid() ? line.textStart() + line.textLength() : whole.size();
    // Both sides are trimmed so the space at the break shows on neither line.
    const QString first = whole.left(cut).trimmed();
    const QString rest = whole.mid(cut).trimmed();
    if (rest.isEmpty())
        return first;
    return first + u'\n' + metrics.elidedText(rest, Qt::ElideRight, width);
}

} // namespace zoz::app
