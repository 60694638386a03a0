/*
 * Fits a text to a box by trying pixel sizes from the font's own down to the minimum and keeping
 * the first that fits. A size passes when no word is wider than the box and the lines respect both
 * maxLines and the height. When none passes, the text is laid out at the minimum size and elided.
 */
#include "app/widgets/HeaderText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace zoz::app {

namespace {

// The lines of text wrapped at word boundaries in width; wide tells whether a word overflows.
QStringList wordLines(const QString &text, const QFont &font, int width, bool *wide)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    *wide = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Text widths are fractional; up to half a pixel over is not counted as an overflow.
        if (line.naturalTextWidth() > width + 0.5)
            *wide = true;
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int pixelSizeOf(const QFont &font)
{
    // A font sized in points has a pixelSize() of -1, so QFontInfo gives the size really used.
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

} // namespace

FittedText fitHeaderText(const QString &text, const QFont &font, QSize box, int maxLines, int minPixelSize)
{
    const QString whole = QString(text).replace(u'\n', u' ').simplified();
    FittedText out{whole, font};
    if (whole.isEmpty() || box.width() <= 0)
        return out;
    QFont f = font;
    for (int size = std::max(pixelSizeOf(font), minPixelSize); size >= minPixelSize; --size) {
        f.setPixelSize(size);
        bool wide = false;
        const QStringList lines = wordLines(whole, f, box.width(), &wide);
        const QFontMetrics metrics(f);
        if (!wide && lines.size() <= maxLines &&
            (box.height() <= 0 || lines.size() * metrics.lineSpacing() <= box.height() + 1)) {
            out.text = lines.join(u'\n');
            out.font = f;
            return out;
        }
    }
    // Even the smallest size leaves words over: the first lines, the last one elided.
    f.setPixelSize(minPixelSize);
    const QFontMetrics metrics(f);
    // A box 40 high with 15 per line and maxLines 3 takes min(3, 2) = 2 lines; a lower box still
    // gets one.
    const int fitting =
        box.height() > 0 ? std::max(1, std::min(maxLines, box.height() / std::max(1, metrics.lineSpacing())))
                         : maxLines;
    bool wide = false;
    QStringList lines = wordLines(whole, f, box.width(), &wide);
    if (lines.size() > fitting) {
        const QString rest = lines.mid(fitting - 1).join(u' ');
        lines = lines.mid(0, fitting - 1);
        lines << rest;
    }
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, box.width());
    out.text = lines.join(u'\n');
    out.font = f;
    return out;
}

} // namespace zoz::app
