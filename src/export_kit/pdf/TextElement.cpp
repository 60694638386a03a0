/*
 * Lays out styled text with QTextLayout and paints it, either text by text or gathered into larger
 * glyph runs. A layout first looks in the context's cache, when there is one, for an equal text
 * under the same constraints, and stores its result there otherwise. Equal texts therefore share
 * one layout object and one list of glyph runs, and a change to either shows in all of them.
 * Painting relies on the state left by the last layout. A batch collects the texts it can merge,
 * and the caller paints those it refuses.
 */
#include "export_kit/pdf/TextElement.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace zoz::exportkit::pdf {

Text::Text(QList<TextSpan> spans, TextOptions options)
    : m_spans(std::move(spans))
    , m_options(options)
{
    // Layout takes its base font and colour from the first span, so there must be one.
    if (m_spans.isEmpty())
        m_spans.append(TextSpan{});
    // QTextLayout breaks lines only at the Unicode line separator.
    for (TextSpan &span : m_spans) {
        span.text.replace(u'\n', QChar::LineSeparator);
        const TextStyle &style = span.style;
        // Chained from span to span, so their order counts. It is computed once, after the line
        // breaks were replaced, and the cache key relies on it: the spans must not change later.
        m_spansHash =
            qHashMulti(m_spansHash, span.text, style.size, style.color.rgba(), style.bold, style.italic);
    }
}

Text::~Text() = default;

QString Text::plainText() const
{
    QString all;
    for (const TextSpan &span : m_spans)
        all += span.text;
    return all;
}

// Breaks the text at the given width, stacks the lines and returns their total height. It can run
// again on the same layout object, since beginLayout starts the lines afresh and the counters are
// reset here.
double Text::layoutLines(double lineWidth)
{
    m_layout->beginLayout();
    double y = 0;
    m_lineCount = 0;
    m_truncated = false;
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        // One line more than allowed is created just to learn that text is left: with maxLines 2
        // and text for three lines, the third is emptied, m_lineCount stays 2 and m_truncated is
        // set.
        if (m_options.maxLines > 0 && m_lineCount == m_options.maxLines) {
            // The rest of the text is not shown: drop this line.
            line.setNumColumns(0);
            m_truncated = true;
            break;
        }
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++m_lineCount;
    }
    m_layout->endLayout();
    return y;
}

namespace {

bool sameSpans(const QList<TextSpan> &a, const QList<TextSpan> &b)
{
    // Copies of a QList share their data until one changes, so equal pointers settle the usual
    // case without comparing texts.
    if (a.constData() == b.constData())
        return true;
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const TextStyle &x = a[i].style, &y = b[i].style;
        if (x.size != y.size || x.color.rgba() != y.color.rgba() || x.bold != y.bold ||
            x.italic != y.italic || a[i].text != b[i].text)
            return false;
    }
    return true;
}

} // namespace

bool TextLayoutCache::Key::operator==(const Key &other) const
{
    // The cheap fields go first; the spans themselves are compared last, to tell apart different
    // texts with the same hash.
    return spansHash == other.spansHash && align == other.align && direction == other.direction &&
           maxLines == other.maxLines && softWrap == other.softWrap && ellipsis == other.ellipsis &&
           defaultAlign == other.defaultAlign && constraints == other.constraints &&
           sameSpans(spans, other.spans);
}

// Uses the stored hash of the spans instead of hashing the texts again. What is hashed here is
// also compared in operator==, so equal keys get equal hashes.
size_t qHash(const TextLayoutCache::Key &key, size_t seed)
{
    const Constraints &c = key.constraints;
    return qHashMulti(seed, key.spansHash, key.align, key.direction, key.maxLines, key.softWrap, key.ellipsis,
                      key.defaultAlign, c.minWidth, c.maxWidth, c.minHeight, c.maxHeight);
}

// Bold is bit 0 and italic bit 1, so bold italic is 3. Neither the theme nor the device is part of
// the key: one cache must serve one theme and one device.
QFont TextLayoutCache::font(const PdfTheme &theme, const TextStyle &style, const QPaintDevice *device)
{
    const std::pair<double, int> key{style.size, int(style.bold) | int(style.italic) << 1};
    auto it = m_fonts.constFind(key);
    if (it == m_fonts.cend())
        it = m_fonts.insert(key, device ? QFont(theme.font(style), device) : theme.font(style));
    return *it;
}

// An unset alignment is written as -1, which no set one equals. The default alignment belongs in
// the key because a table sets it before layout and it moves the lines.
TextLayoutCache::Key Text::cacheKey(const Constraints &c) const
{
    return {m_spans,
            m_spansHash,
            m_options.align ? int(*m_options.align) : -1,
            int(m_options.direction),
            m_options.maxLines,
            m_options.softWrap,
            m_options.ellipsis,
            m_defaultAlign ? int(*m_defaultAlign) : -1,
            c};
}

// On a hit, all that painting and batching read is taken from the entry, as if the text had been
// laid out here.
QSizeF Text::performLayout(const LayoutContext &ctx, const Constraints &c)
{
    if (!ctx.textCache)
        return layoutWithoutCache(ctx, c);
    const TextLayoutCache::Key key = cacheKey(c);
    if (const TextLayoutCache::Entry *entry = ctx.textCache->find(key)) {
        m_layout = entry->layout;
        m_runs = entry->runs;
        m_color = entry->color;
        m_shown = entry->shown;
        m_lineCount = entry->lineCount;
        m_truncated = entry->truncated;
        m_overflow = entry->overflow;
        return entry->size;
    }
    const QSizeF size = layoutWithoutCache(ctx, c);
    ctx.textCache->insert(key,
                          {m_layout, m_runs, m_color, m_shown, size, m_lineCount, m_truncated, m_overflow});
    return size;
}

QSizeF Text::layoutWithoutCache(const LayoutContext &ctx, const Constraints &c)
{
    const TextStyle &base = m_spans.first().style;
    // The first span's font stands for the whole text when it is shortened or when an empty line
    // is measured.
    const QFont baseFont =
        ctx.textCache ? ctx.textCache->font(*ctx.theme, base, ctx.device) : ctx.theme->font(base);
    m_color = base.color;
    m_shown = plainText();

    const bool single = m_options.maxLines == 1 || !m_options.softWrap;
    // Shortening needs one line and a bounded width; otherwise the ellipsis option has no effect
    // here.
    if (m_options.ellipsis && single && std::isfinite(c.maxWidth)) {
        const QFontMetricsF fm(baseFont, ctx.device);
        m_shown = fm.elidedText(m_shown, Qt::ElideRight, c.maxWidth);
    }

    if (m_shown.isEmpty()) {
        // Empty cells are many in a sheet: an empty line's height is measured once per font.
        static thread_local QHash<QString, std::pair<double, int>> emptyLines;
        // The height depends on the device's resolution as well as the font, so both are in the
        // key.
        const QString key = baseFont.key() + u'|' + QString::number(ctx.device->logicalDpiY());
        auto it = emptyLines.constFind(key);
        if (it == emptyLines.cend()) {
            m_layout = std::make_shared<QTextLayout>(m_shown, baseFont, ctx.device);
            QTextOption option;
            option.setUseDesignMetrics(true);
            m_layout->setTextOption(option);
            double height = layoutLines(1e6);
            if (m_layout->lineCount() == 0 || height <= 0)
                height = QFontMetricsF(baseFont, ctx.device).height();
            it = emptyLines.insert(key, {height, m_lineCount});
        }
        // Without a layout, paint and the batch skip this text; its size still holds the height of
        // an empty line.
        m_layout.reset();
        m_runs.reset();
        m_lineCount = it->second;
        m_truncated = false;
        m_overflow = false;
        const double available = std::isfinite(c.maxWidth) ? c.maxWidth : 1e6;
        return {std::max(c.minWidth, std::min(0.01, available)), it->first};
    }
    // A new object for each layout: the one held before may be shared with the cache and other
    // texts.
    m_layout = std::make_shared<QTextLayout>(m_shown, baseFont, ctx.device);
    m_runs = std::make_shared<std::optional<QList<QGlyphRun>>>();
    // A shortened text no longer matches the spans' offsets, so it is drawn wholly in the first
    // span's style. Otherwise the ranges follow one another: spans of 5 and 3 characters start at
    // 0 and 5.
    if (m_spans.size() > 1 && m_shown == plainText()) {
        QList<QTextLayout::FormatRange> formats;
        int start = 0;
        for (const TextSpan &span : m_spans) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = int(span.text.size());
            range.format.setFont(ctx.theme->font(span.style));
            range.format.setForeground(span.style.color);
            formats.append(range);
            start += range.length;
        }
        m_layout->setFormats(formats);
    }

    QTextOption option;
    option.setUseDesignMetrics(true);
    // A text limited to one line is not wrapped, so its natural width can pass the room it has,
    // which is how m_overflow finds out.
    option.setWrapMode(m_options.softWrap && m_options.maxLines != 1
                           ? QTextOption::WrapAtWordBoundaryOrAnywhere
                           : QTextOption::NoWrap);
    switch (m_options.direction) {
    case TextDirection::automatic:
        option.setTextDirection(Qt::LayoutDirectionAuto);
        break;
    case TextDirection::leftToRight:
        option.setTextDirection(Qt::LeftToRight);
        break;
    case TextDirection::rightToLeft:
        option.setTextDirection(Qt::RightToLeft);
        break;
    }
    const std::optional<Qt::Alignment> align = m_options.align ? m_options.align : m_defaultAlign;
    // An explicit side means that side whatever the direction; without one, the text starts at
    // the start of its own direction.
    option.setAlignment(align ? (*align | Qt::AlignAbsolute) : Qt::Alignment(Qt::AlignLeading));
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);

    const double available = std::isfinite(c.maxWidth) ? c.maxWidth : 1e6;
    double height = layoutLines(available);
    double natural = 0;
    for (int i = 0; i < m_layout->lineCount(); ++i)
        natural = std::max(natural, m_layout->lineAt(i).naturalTextWidth());
    m_overflow = natural > available + 0.01;
    // The width is rounded up to a hundredth plus 0.01, so that the text does not wrap again at
    // its own width: 50.123 becomes 50.14. The minimum width still applies.
    double width = std::max(c.minWidth, std::min(std::ceil(natural * 100) / 100 + 0.01, available));
    // Without this, a text 50 wide centred in 200 of room would start at 75, outside its own box.
    if (!std::isfinite(c.maxWidth) || width < available) {
        // Lines are placed again inside the final width, so alignment applies within it.
        height = layoutLines(width);
    }
    if (m_layout->lineCount() == 0 || height <= 0) {
        const QFontMetricsF fm(baseFont, ctx.device);
        height = fm.height();
    }
    return {width, height};
}

void Text::paint(QPainter &painter, const QPointF &at) const
{
    if (!m_layout || m_shown.isEmpty())
        return;
    // Only text that passes its box or lost lines needs a clip, and with it the cost of saving the
    // painter's state.
    if (m_overflow || m_truncated) {
        painter.save();
        painter.setClipRect(QRectF(at, size()), Qt::IntersectClip);
        painter.setPen(m_color);
        m_layout->draw(&painter, at);
        painter.restore();
        return;
    }
    // No save and restore: on a PDF page each one writes the painter's whole state again.
    const QPen pen = painter.pen();
    painter.setPen(m_color);
    m_layout->draw(&painter, at);
    painter.setPen(pen);
}

// Returns true when the text needs no painting by the caller, which includes an empty one. The
// refusals all come before the first glyph is added, so after false the batch holds nothing of
// this text and the caller can paint it whole.
bool GlyphBatch::add(const Text &text, const QPointF &at)
{
    if (!text.m_layout || text.m_shown.isEmpty())
        return true;
    // Text that needs clipping cannot go in, because the batch draws without clips.
    if (text.m_overflow || text.m_truncated || !text.m_runs ||
        text.m_options.direction == TextDirection::rightToLeft)
        return false;
    // Glyphs are grouped under the text's one colour, so a span in another colour rules the whole
    // text out.
    for (const TextSpan &span : text.m_spans) {
        if (span.style.color != text.m_color)
            return false;
    }
    // One right-to-left character or Arabic digit is enough to refuse the text, even when its
    // direction is automatic.
    for (QChar c : text.m_shown) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return false;
        default:
            break;
        }
    }
    // A reference into the shared storage: the runs are read from the layout once, and equal texts
    // from the cache find them ready.
    std::optional<QList<QGlyphRun>> &runs = *text.m_runs;
    if (!runs)
        runs = text.m_layout->glyphRuns();
    // Under-, over- and strike-out lines would be lost, since just glyphs and positions are
    // gathered.
    for (const QGlyphRun &glyphs : std::as_const(*runs)) {
        if (glyphs.overline() || glyphs.underline() || glyphs.strikeOut())
            return false;
    }
    for (const QGlyphRun &glyphs : std::as_const(*runs)) {
        const QRawFont font = glyphs.rawFont();
        auto run = std::find_if(m_runs.begin(), m_runs.end(),
                                [&](const Run &r) { return r.color == text.m_color && r.font == font; });
        if (run == m_runs.end()) {
            m_runs.append({font, text.m_color, {}, {}});
            run = m_runs.end() - 1;
        }
        // Glyph indexes and positions are added in step, so both lists keep the same order.
        // Positions become absolute: a glyph at (2, 8) of a text at (100, 50) is stored at (102,
        // 58).
        run->glyphs.append(glyphs.glyphIndexes());
        for (const QPointF &p : glyphs.positions())
            run->positions.append(p + at);
    }
    return true;
}

// Draws one glyph run per font and colour, from the origin because the positions already hold each
// text's place. The painter must have the same coordinates as when the texts were added. The runs
// are kept, so a second call draws them again.
void GlyphBatch::paint(QPainter &painter) const
{
    if (m_runs.isEmpty())
        return;
    const QPen pen = painter.pen();
    for (const Run &run : m_runs) {
        QGlyphRun glyphs;
        glyphs.setRawFont(run.font);
        glyphs.setGlyphIndexes(run.glyphs);
        glyphs.setPositions(run.positions);
        painter.setPen(run.color);
        painter.drawGlyphRun(QPointF(), glyphs);
    }
    painter.setPen(pen);
}

} // namespace zoz::exportkit::pdf
