/*
 * Wraps a text at word boundaries, or inside a word too long for the line, and keeps at most
 * m_maxLines lines. Painting, visibleLines() and heightForWidth() all take their lines from
 * linesFor(), so the height given to a layout agrees with what is drawn at that width. Nothing is
 * cached: a call lays the text out again with the current font.
 */
#include "export_kit/ui/ElidedLabel.h"

#include <QPainter>
#include <QTextLayout>

namespace zoz::exportkit {

ElidedLabel::ElidedLabel(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_maxLines(std::max(1, maxLines))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(text);
    setToolTip(text);
}

QStringList ElidedLabel::linesFor(int width) const
{
    QStringList lines;
    if (width <= 0)
        return lines;
    const QFontMetrics fm(font());
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With m_maxLines 2, the first pass keeps the wrapped line and the second, with
        // lines.size() at 1, puts all the remaining text on one elided line. The constructor's
        // minimum of 1 matters here: with 0 this test would never match and the lines would be
        // unlimited.
        if (lines.size() == m_maxLines - 1) {
            // The last allowed line takes the rest of the text, cut with an ellipsis.
            lines.append(fm.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(m_text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

QStringList ElidedLabel::visibleLines() const
{
    return linesFor(width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    return {std::min(fm.horizontalAdvance(m_text), 480), fm.lineSpacing()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.averageCharWidth() * 8, fm.lineSpacing()};
}

int ElidedLabel::heightForWidth(int width) const
{
    const QFontMetrics fm(font());
    // A width of zero gives no lines but still one line of height.
    return std::max<qsizetype>(1, linesFor(width).size()) * fm.lineSpacing();
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QFontMetrics fm(font());
    // drawText() takes the baseline, so the first line sits one ascent below the top.
    int y = fm.ascent();
    for (const QString &line : linesFor(width())) {
        p.drawText(0, y, line);
        y += fm.lineSpacing();
    }
}

} // namespace zoz::exportkit
