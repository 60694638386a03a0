/*
 * Wraps every element's own measuring in a one-entry cache and a clamp. The last size is reused
 * while constraints, theme and device stay the same; otherwise performLayout runs again.
 */
#include "export_kit/pdf/Element.h"

#include <algorithm>
#include <cmath>

namespace zoz::exportkit::pdf {

QSizeF Element::layout(const LayoutContext &ctx, const Constraints &constraints)
{
    if (m_laidOut && *m_laidOut == constraints && m_laidOutTheme == ctx.theme &&
        m_laidOutDevice == ctx.device)
        return m_size;
    QSizeF s = performLayout(ctx, constraints);
    double w = s.width();
    if (std::isfinite(constraints.maxWidth))
        w = std::min(w, constraints.maxWidth);
    // The minimum is applied last, so it wins over a smaller maximum. Height has no upper clamp:
    // an element may come out taller than maxHeight.
    w = std::max(w, constraints.minWidth);
    const double h = std::max(s.height(), constraints.minHeight);
    m_size = QSizeF(std::max(0.0, w), std::max(0.0, h));
    m_laidOut = constraints;
    m_laidOutTheme = ctx.theme;
    m_laidOutDevice = ctx.device;
    return m_size;
}

std::optional<SplitParts> Element::split(const LayoutContext &, double, double, bool)
{
    return std::nullopt;
}

} // namespace zoz::exportkit::pdf
