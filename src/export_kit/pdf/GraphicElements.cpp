/*
 * Sizes and draws pictures, segmented bars and drawings supplied as callbacks. Layout settles the
 * size and, for a bar, also the rectangles and label texts of its parts; paint moves these to the
 * given position, so layout must run first. Clips and render hints are set between save and
 * restore, so they do not reach elements painted later.
 */
#include "export_kit/pdf/GraphicElements.h"

#include "export_kit/pdf/PaintHelpers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zoz::exportkit::pdf {

Image::Image(QImage image, ImageStyle style)
    : m_image(std::move(image))
    , m_style(style)
{}

QSizeF Image::performLayout(const LayoutContext &, const Constraints &c)
{
    // Height per unit of width; an empty image counts as square, which avoids dividing by zero.
    const double ratio =
        m_image.isNull() || m_image.width() == 0 ? 1.0 : double(m_image.height()) / m_image.width();
    double w = m_style.width.value_or(0), h = m_style.height.value_or(0);
    if (!m_style.width && !m_style.height) {
        w = std::isfinite(c.maxWidth) ? c.maxWidth : m_image.width() * 0.75;
        h = w * ratio;
    } else if (!m_style.width) {
        // A 400 by 200 picture has ratio 0.5, so a height of 50 gives a width of 100.
        w = ratio > 0 ? h / ratio : h;
    } else if (!m_style.height) {
        h = w * ratio;
    }
    // Both sides shrink by the same factor, even when both were given: 200 by 100 under a maximum
    // of 150 becomes 150 by 75.
    if (std::isfinite(c.maxWidth) && w > c.maxWidth) {
        h *= c.maxWidth / w;
        w = c.maxWidth;
    }
    return {w, h};
}

void Image::paint(QPainter &painter, const QPointF &at) const
{
    if (m_image.isNull())
        return;
    const QRectF box(at, size());
    QRectF target = box;
    QRectF source(0, 0, m_image.width(), m_image.height());
    const double boxRatio = box.height() / std::max(0.001, box.width());
    const double imageRatio = source.height() / std::max(1.0, source.width());
    if (m_style.fit == ImageFit::contain) {
        // A larger ratio means the picture is taller in shape than the box, so the height limits
        // it. A square picture in a 100 by 50 box is drawn 50 wide, starting 25 in.
        if (imageRatio > boxRatio) {
            const double w = box.height() / imageRatio;
            target = QRectF(box.x() + (box.width() - w) / 2, box.y(), w, box.height());
        } else {
            const double h = box.width() * imageRatio;
            target = QRectF(box.x(), box.y() + (box.height() - h) / 2, box.width(), h);
        }
    } else if (m_style.fit == ImageFit::cover) {
        // Cover keeps the target and crops the source instead: for a 100 by 50 box, a 200 by 200
        // picture gives up 50 rows at the top and 50 at the bottom.
        if (imageRatio > boxRatio) {
            const double h = source.width() * boxRatio;
            source = QRectF(0, (source.height() - h) / 2, source.width(), h);
        } else {
            const double w = source.height() / boxRatio;
            source = QRectF((source.width() - w) / 2, 0, w, source.height());
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The rounding follows the box, not the target, so a contained picture that leaves margins may
    // not reach the rounded corners.
    if (m_style.radius.any())
        painter.setClipPath(roundedRectPath(box, m_style.radius), Qt::IntersectClip);
    painter.drawImage(target, m_image, source);
    painter.restore();
}

Bar::Bar(QList<BarSegment> segments, BarStyle style)
    : m_segments(std::move(segments))
    , m_style(style)
{}

QSizeF Bar::performLayout(const LayoutContext &ctx, const Constraints &c)
{
    const double width = std::isfinite(c.maxWidth) ? c.maxWidth : 100;
    double total = 0;
    // Negative weights count as 0, matching the loop below that leaves those parts out.
    for (const BarSegment &s : m_segments)
        total += std::max(0.0, s.weight);
    // Layout can run again under other constraints, so the previous parts must go first.
    m_parts.clear();
    m_labels.clear();
    double x = 0;
    for (const BarSegment &s : m_segments) {
        if (s.weight <= 0 || total <= 0) {
            // Placeholders keep segments, parts and labels aligned by index, which paint relies
            // on. Weights 1, 0 and 3 over a width of 200 give 50, an empty part and 150.
            m_parts.append(QRectF());
            m_labels.append(nullptr);
            continue;
        }
        const double w = width * s.weight / total;
        m_parts.append(QRectF(x, 0, w, m_style.height));
        x += w;
        if (s.label.isEmpty()) {
            m_labels.append(nullptr);
            continue;
        }
        auto label =
            std::make_shared<Text>(QList<TextSpan>{{s.label, s.labelStyle}},
                                   TextOptions{Qt::AlignHCenter, TextDirection::automatic, 1, false, false});
        // The label gets exactly the part's width, so centring it in its own box centres it on the
        // part.
        label->layout(ctx, Constraints::tight(w));
        m_labels.append(label);
    }
    return {width, m_style.height};
}

void Bar::paint(QPainter &painter, const QPointF &at) const
{
    const QRectF box(at, size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = roundedRectPath(box, m_style.radius);
    painter.setClipPath(outline, Qt::IntersectClip);
    if (m_style.background)
        painter.fillRect(box, *m_style.background);
    for (qsizetype i = 0; i < m_segments.size() && i < m_parts.size(); ++i) {
        if (m_parts[i].isNull())
            continue;
        const QRectF part = m_parts[i].translated(at);
        // A hair wider so neighbouring parts leave no seam.
        painter.fillRect(part.adjusted(0, 0, 0.3, 0), m_segments[i].color);
    }
    // Labels come after all the fills, since each fill reaches slightly into the next part. Each
    // label is clipped to its own part so that it cannot run into a neighbour.
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        if (!m_labels[i])
            continue;
        const QRectF part = m_parts[i].translated(at);
        painter.save();
        painter.setClipRect(part, Qt::IntersectClip);
        const double y = part.y() + (part.height() - m_labels[i]->size().height()) / 2;
        m_labels[i]->paint(painter, QPointF(part.x(), y));
        painter.restore();
    }
    painter.restore();
    // Drawn after the restore, so the clip to the outline does not cut the border.
    if (m_style.border.visible())
        paintBoxFrame(painter, box, std::nullopt, Border::all(m_style.border.width, m_style.border.color),
                      m_style.radius);
}

Canvas::Canvas(std::optional<double> width, double height, PaintFunction paint)
    : m_width(width)
    , m_height(height)
    , m_paint(std::move(paint))
{}

QSizeF Canvas::performLayout(const LayoutContext &, const Constraints &c)
{
    const double w = m_width ? *m_width : (std::isfinite(c.maxWidth) ? c.maxWidth : 100);
    return {w, m_height};
}

void Canvas::paint(QPainter &painter, const QPointF &at) const
{
    if (!m_paint)
        return;
    painter.save();
    const QRectF rect(at, size());
    // The clip keeps the callback's drawing inside its box, and the save and restore undo any
    // painter state it changes. The painter is not translated, so the callback has to draw
    // relative to rect.
    painter.setClipRect(rect, Qt::IntersectClip);
    m_paint(painter, rect);
    painter.restore();
}

} // namespace zoz::exportkit::pdf
