#pragma once

#include "export_kit/pdf/PdfTheme.h"

#include <QPointF>
#include <QSizeF>

#include <limits>
#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;

namespace zoz::exportkit::pdf {

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

struct Constraints
{
    double minWidth = 0, maxWidth = kUnbounded;
    double minHeight = 0, maxHeight = kUnbounded;

    static Constraints loose(double maxWidth) { return {0, maxWidth, 0, kUnbounded}; }
    static Constraints tight(double width) { return {width, width, 0, kUnbounded}; }
    bool tightWidth() const { return minWidth >= maxWidth; }
    bool operator==(const Constraints &) const = default;
};

class TextLayoutCache;

// What every layout step needs: the fonts and the device whose resolution measures them; a
// document's texts also share the lines of equal texts laid out alike.
struct LayoutContext
{
    const PdfTheme *theme = nullptr;
    const QPaintDevice *device = nullptr;
    TextLayoutCache *textCache = nullptr;
};

class Element;
using ElementPtr = std::shared_ptr<Element>;

// An element split at a page end: head fits where it was asked to, tail goes on the next page.
// A null head means nothing of the element fits there.
struct SplitParts
{
    ElementPtr head;
    ElementPtr tail;
};

// One node of a page: laid out under constraints, then painted where its parent placed it.
// Layout is deterministic, so an element laid out again with the same constraints paints the
// same; an element has one parent.
class Element
{
public:
    virtual ~Element() = default;

    QSizeF layout(const LayoutContext &ctx, const Constraints &constraints);
    QSizeF size() const { return m_size; }
    virtual void paint(QPainter &painter, const QPointF &at) const = 0;

    // Splits the element so its first part is at most `available` high at this width. Called
    // only when the whole does not fit. At the top of a page a splittable element must give a
    // non-empty head. The default cannot split.
    virtual std::optional<SplitParts> split(const LayoutContext &ctx, double width, double available,
                                            bool atPageTop);
    virtual bool isPageBreak() const { return false; }

    // Share of the free space along a row or a column; 0 for a child of its own size.
    double flex() const { return m_flex; }
    void setFlex(double flex) { m_flex = flex; }

protected:
    virtual QSizeF performLayout(const LayoutContext &ctx, const Constraints &constraints) = 0;
    // Forgets the last layout, for a change that alters it.
    void invalidateLayout() { m_laidOut.reset(); }

private:
    QSizeF m_size;
    double m_flex = 0;
    // Pages are laid out more than once (counting pages, then painting): the same constraints
    // give the same layout, so it is kept.
    std::optional<Constraints> m_laidOut;
    const PdfTheme *m_laidOutTheme = nullptr;
    const QPaintDevice *m_laidOutDevice = nullptr;
};

} // namespace zoz::exportkit::pdf
