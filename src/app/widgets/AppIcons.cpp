/*
 * Turns an icon and a colour into a picture. The SVG shapes of the icon are wrapped in a document
 * that sets the stroke, and iconPixmap() renders that document at device resolution. appIcon()
 * instead returns a QIcon whose engine calls iconPixmap() when a size is first asked for and keeps
 * the result by side, scale and mode. The engine reckons in logical pixels; its version branches
 * convert the sizes that Qt passes in device pixels.
 */
#include "app/widgets/AppIcons.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace zoz::app {

namespace {

// 24 × 24 line drawings; "C" stands for the colour.
const char *body(AppIcon icon)
{
    // There is no default case, so a compiler with switch warnings can point out an enumerator
    // that has no drawing.
    switch (icon) {
    case AppIcon::home:
        return R"(<path d="M3 11l9-8 9 8"/><path d="M5 9.5V20h5v-6h4v6h5V9.5"/>)";
    case AppIcon::group:
        return R"(<circle cx="9" cy="8" r="3.5"/><path d="M2.5 20c0-3.6 2.9-6 6.5-6s6.5 2.4 6.5 6"/>)"
               R"(<circle cx="17" cy="9" r="2.5"/><path d="M17.5 14c2.5.2 4 2.2 4 5"/>)";
    case AppIcon::calendar:
        return R"(<rect x="3" y="5" width="18" height="16" rx="2"/><path d="M3 10h18M8 3v4M16 3v4"/>)"
               R"(<path d="M7 14h2M11 14h2M15 14h2M7 17.5h2M11 17.5h2"/>)";
    case AppIcon::gavel:
        return R"(<path d="M13.5 3.5l7 7M10 7l7 7M12 5.5l-3.5 3.5 6.5 6.5 3.5-3.5"/>)"
               R"(<path d="M10.5 11.5L3.5 18.5a1.4 1.4 0 0 0 2 2l7-7"/><path d="M14 21h7"/>)";
    case AppIcon::trophy:
        return R"(<path d="M7 4h10v5a5 5 0 0 1-10 0z"/><path d="M7 6H4a3 3 0 0 0 3.5 4M17 6h3a3 3 0 0 1-3.5 4"/>)"
               R"(<path d="M12 14v4M8 21h8M9 18h6"/>)";
    // The second path runs across two literals; the compiler joins them, so the curve goes on
    // without a separator.
    case AppIcon::store:
        return R"(<path d="M4.5 10v10h15V10"/><path d="M3 10l2-6h14l2 6c0 1.4-1.1 2.2-2.5 2.2S16 11.4 16 10)"
               R"(c0 1.4-1.6 2.2-4 2.2S8 11.4 8 10c0 1.4-1.1 2.2-2.5 2.2S3 11.4 3 10z"/><path d="M10 20v-5h4v5"/>)";
    // The last path is a line only 0.1 long: with round caps and a stroke of 2 it shows as a dot.
    case AppIcon::help:
        return R"(<circle cx="12" cy="12" r="9"/><path d="M9.5 9.2a2.6 2.6 0 1 1 3.6 2.4c-.7.3-1.1.9-1.1 1.6v.8"/>)"
               R"(<path d="M12 17.2v.1"/>)";
    case AppIcon::gear:
        return R"(<circle cx="12" cy="12" r="3"/><circle cx="12" cy="12" r="6.5"/>)"
               R"(<path d="M12 2v3.5M12 18.5V22M2 12h3.5M18.5 12H22M4.9 4.9l2.5 2.5M16.6 16.6l2.5 2.5)"
               R"(M4.9 19.1l2.5-2.5M16.6 7.4l2.5-2.5"/>)";
    case AppIcon::envelope:
        return R"(<rect x="3" y="5" width="18" height="14" rx="2"/><path d="M3.5 7l8.5 6 8.5-6"/>)";
    case AppIcon::logout:
        return R"(<path d="M10 4H5v16h5"/><path d="M15 8l4 4-4 4"/><path d="M19 12H9"/>)";
    case AppIcon::person:
        return R"(<circle cx="12" cy="8" r="4"/><path d="M4 21c0-4.4 3.6-7 8-7s8 2.6 8 7"/>)";
    case AppIcon::menu:
        return R"(<path d="M4 6h16M4 12h16M4 18h16"/>)";
    case AppIcon::timer:
        return R"(<circle cx="12" cy="13.5" r="7.5"/><path d="M12 13.5V9.5M9.5 2.5h5M18.5 6.5l1.5-1.5"/>)";
    case AppIcon::pdf:
        return R"(<path d="M6 2.5h8l5 5V21.5H6z"/><path d="M14 2.5v5h5"/><path d="M9 12.5h7M9 15.5h7M9 18.5h4"/>)";
    case AppIcon::cloudSync:
        return R"(<path d="M6.5 18.5a4.5 4.5 0 0 1-.4-9A6.5 6.5 0 0 1 18.4 9a4.8 4.8 0 0 1-.9 9.5"/>)"
               R"(<path d="M8.8 15a3.3 3.3 0 0 1 5.9-1.6M15.2 15a3.3 3.3 0 0 1-5.9 1.6"/>)"
               R"(<path d="M15 11.4v2.2h-2.2M9 18.6v-2.2h2.2"/>)";
    case AppIcon::rocket:
        return R"(<path d="M12 2.5c3 2 5 5.5 5 9.5v4H7v-4c0-4 2-7.5 5-9.5z"/><circle cx="12" cy="10" r="1.8"/>)"
               R"(<path d="M7 13l-3 3v3l3-2M17 13l3 3v3l-3-2M10 19.5l2 2.5 2-2.5"/>)";
    case AppIcon::arrowForward:
        return R"(<path d="M4 12h15M13 6l6 6-6 6"/>)";
    case AppIcon::back:
        return R"(<path d="M20 12H5M11 6l-6 6 6 6"/>)";
    case AppIcon::close:
        return R"(<path d="M6 6l12 12M18 6L6 18"/>)";
    case AppIcon::warning:
        return R"(<path d="M12 3.5l9.5 17h-19z"/><path d="M12 10v5M12 17.8v.1"/>)";
    case AppIcon::search:
        return R"(<circle cx="10.5" cy="10.5" r="6.5"/><path d="M15.5 15.5L21 21"/>)";
    case AppIcon::tune:
        return R"(<path d="M4 6h9M17 6h3M4 12h3M11 12h9M4 18h11M19 18h1"/>)"
               R"(<circle cx="15" cy="6" r="2"/><circle cx="9" cy="12" r="2"/><circle cx="17" cy="18" r="2"/>)";
    case AppIcon::clock:
        return R"(<circle cx="12" cy="12" r="9"/><path d="M12 7v5l3.5 2"/>)";
    case AppIcon::add:
        return R"(<path d="M12 5v14M5 12h14"/>)";
    case AppIcon::chevronRight:
        return R"(<path d="M9 5l7 7-7 7"/>)";
    case AppIcon::school:
        return R"(<path d="M3 21h18M5 21V10l7-5 7 5v11"/><path d="M10 21v-5h4v5M12 5V2.5h3"/>)"
               R"(<circle cx="12" cy="11" r="1.6"/>)";
    case AppIcon::medical:
        return R"(<rect x="3" y="6" width="18" height="14" rx="2"/><path d="M9 6V4h6v2M12 10v6M9 13h6"/>)";
    case AppIcon::eventBusy:
        return R"(<rect x="3" y="5" width="18" height="16" rx="2"/><path d="M3 10h18M8 3v4M16 3v4"/>)"
               R"(<path d="M9.5 13.5l5 5M14.5 13.5l-5 5"/>)";
    case AppIcon::upload:
        return R"(<path d="M12 16V4M7 9l5-5 5 5"/><path d="M4 15v4a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-4"/>)";
    case AppIcon::checkCircle:
        return R"(<circle cx="12" cy="12" r="9"/><path d="M8 12.5l2.8 2.8L16.5 9.5"/>)";
    case AppIcon::trash:
        return R"(<path d="M4 7h16M9 7V4h6v3M6 7l1 14h10l1-14M10 11v6M14 11v6"/>)";
    case AppIcon::personSearch:
        return R"(<circle cx="9" cy="8" r="4"/><path d="M2 21c0-4 3-6.5 7-6.5 1.2 0 2.3.2 3.2.6"/>)"
               R"(<circle cx="17" cy="16" r="3"/><path d="M19.2 18.2L22 21"/>)";
    case AppIcon::replay:
        return R"(<circle cx="12" cy="12" r="9"/><path d="M8.3 13.5a4 4 0 1 0 .9-4.3"/><path d="M8.6 6.4v3.2h3.2"/>)";
    case AppIcon::accessibility:
        return R"(<circle cx="12" cy="4.5" r="1.8"/><path d="M4 8.5c2.7.8 5.3 1.2 8 1.2s5.3-.4 8-1.2"/>)"
               R"(<path d="M12 9.7V15M8.5 21l3.5-6 3.5 6"/>)";
    case AppIcon::sync:
        return R"(<path d="M4.5 12a7.5 7.5 0 0 1 13-5.1L19.5 9"/><path d="M19.5 4.5V9H15"/>)"
               R"(<path d="M19.5 12a7.5 7.5 0 0 1-13 5.1L4.5 15"/><path d="M4.5 19.5V15H9"/>)";
    case AppIcon::naturePeople:
        return R"(<circle cx="16" cy="8" r="4.5"/><path d="M16 12.5V21M2.5 21h19"/>)"
               R"(<circle cx="6" cy="8.5" r="1.7"/><path d="M6 11v5.5M3.5 13.5h5M4.5 21l1.5-4.5 1.5 4.5"/>)";
    case AppIcon::selfImprovement:
        return R"(<circle cx="12" cy="4.5" r="2"/><path d="M12 7.5v6"/><path d="M6.5 10.5c2 1.6 3.8 2.3 5.5 2.3s3.5-.7 5.5-2.3"/>)"
               R"(<path d="M4 19.5c2.6-2.3 5.2-3.3 8-3.3s5.4 1 8 3.3M7 20.5h10"/>)";
    case AppIcon::gymnastics:
        return R"(<circle cx="12" cy="4" r="1.8"/><path d="M4.5 7.5L12 10l7.5-2.5M12 10v4.5"/>)"
               R"(<path d="M12 14.5L6.5 20.5M12 14.5l5 2.5 1.5 3.5"/>)";
    case AppIcon::legroom:
        return R"(<path d="M5 3.5V15h7l5 5h3.5"/><path d="M9 10h4.5l3 5"/><path d="M5 19v1.5"/>)";
    case AppIcon::fitnessCenter:
        return R"(<path d="M7 6.5v11M4 9v6M17 6.5v11M20 9v6M7 12h10"/>)";
    // These shapes set their own fill and stroke, which win over those of the svg element, so the
    // colour asked for does not show in this icon.
    case AppIcon::logo:
        return R"(<rect x="1" y="1" width="22" height="22" rx="6" fill="#0057FF" stroke="none"/>)"
               R"(<path d="M7.5 7.5h9l-9 9h9" stroke="#FFFFFF" stroke-width="2.6"/>)"
               R"(<circle cx="18" cy="6" r="2" fill="#FF5A00" stroke="none"/>)";
    }
    return "";
}

// The stroke settings sit on the svg element and the shapes inherit them, so the drawings need not
// name a colour. HexRgb leaves out alpha: black at half opacity becomes #000000 and is drawn
// opaque.
QByteArray svgFor(AppIcon icon, const QColor &color)
{
    return QByteArrayLiteral(
               R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke=")") +
           color.name(QColor::HexRgb).toLatin1() +
           QByteArrayLiteral(R"(" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)") +
           QByteArray(body(icon)) + QByteArrayLiteral("</svg>");
}

} // namespace

// The size is in logical pixels. For 24 at a ratio of 1.5 the pixmap has 36 × 36 device pixels,
// and the ratio set at the end makes it take up 24 × 24 again when painted.
QPixmap iconPixmap(AppIcon icon, const QColor &color, int size, qreal devicePixelRatio)
{
    // At least one pixel, since a pixmap of size 0 is null and a painter cannot open on it.
    const int device = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pixmap(device, device);
    // A new pixmap has undefined content, and the drawing leaves most of it untouched.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svgFor(icon, color));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The target is in device pixels because the pixmap still has a ratio of 1 here. With the
    // ratio set earlier, the painter would scale the drawing a second time and its right and lower
    // parts would be cut off.
    renderer.render(&painter, QRectF(0, 0, device, device));
    // The painter has to let go of the pixmap before the pixmap is changed and returned.
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

namespace {

// Draws the icon only at the sizes it is shown at, each once: most icons are shown at one size.
class AppIconEngine : public QIconEngine
{
public:
    AppIconEngine(AppIcon icon, const QColor &color)
        : m_icon(icon)
        , m_color(color)
    {}

    // QIcon clones its engine when a shared icon is about to be changed. The copy starts with no
    // drawn pixmaps and draws them again when asked.
    QIconEngine *clone() const override { return new AppIconEngine(m_icon, m_color); }
    QString key() const override { return QStringLiteral("zoz-app-icon"); }

    // The drawings are square, so the shorter side decides: 40 × 24 gives 24 × 24.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }

    // Sizes for callers that choose from a list; scaledPixmap() draws other sizes just as well.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    }

    // At a scale of 1 device and logical pixels are the same, so the size needs no conversion in
    // either Qt version.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Brings the request down to a logical side, then returns the stored pixmap for it or draws
    // and stores one. The on/off state plays no part, as both states look the same.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // The scale is a divisor below and a factor in the pixmap's size, so it has to be
        // positive.
        if (scale <= 0)
            scale = 1.0;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        // Before Qt 6.8 the size asked for here is in device pixels.
        const int side = qRound(qMin(size.width(), size.height()) / scale);
#else
        // Here the size is already logical. A request for side 24 at scale 2 arrives as 24 here
        // and as 48 in the older versions, where the division also gives 24.
        const int side = qMin(size.width(), size.height());
#endif
        // An empty request gets a null pixmap and leaves no entry behind.
        if (side <= 0)
            return {};
        // The active look is the normal one, so both share one entry.
        if (mode == QIcon::Active)
            mode = QIcon::Normal;
        // The scale is kept as a whole number so that keys compare exactly: 1.25 becomes 125, and
        // scales that round to the same hundredth share a pixmap.
        const Key key{side, qRound(scale * 100), mode};
        if (const auto found = m_drawn.constFind(key); found != m_drawn.cend())
            return *found;
        QPixmap out = iconPixmap(m_icon, m_color, side, scale);
        // Disabled and selected looks come from the style, as for an icon made of pixmaps.
        if (mode != QIcon::Normal && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            // Only a QApplication has a widget style. Under a plain QGuiApplication the normal
            // drawing serves for the other modes too.
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, out, &option);
            // A style that makes no picture of its own leaves the normal drawing in place.
            if (!generated.isNull())
                out = generated;
        }
        // Stored after the style's work, so a disabled or selected icon goes through the style
        // once for each size and scale.
        m_drawn.insert(key, out);
        return out;
    }

    // Draws the largest square that fits, in the middle of the rectangle, with as many pixels as
    // the target device has for it.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The ratio comes from the device painted on, which keeps the lines sharp on a dense
        // screen; a painter without a device counts as 1.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QSize size = actualSize(rect.size(), mode, state);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        // Multiplied here because scaledPixmap() divides by the scale again: 24 at 1.5 goes in as
        // 36 and comes out as side 24.
        const QPixmap drawn = scaledPixmap(size * scale, mode, state, scale);
#else
        const QPixmap drawn = scaledPixmap(size, mode, state, scale);
#endif
        // A 40 × 24 rectangle gives a square of 24, moved 8 to the right and 0 down.
        const QRect target(rect.x() + (rect.width() - size.width()) / 2,
                           rect.y() + (rect.height() - size.height()) / 2, size.width(), size.height());
        painter->drawPixmap(target, drawn);
    }

private:
    // What tells two drawn pixmaps of one engine apart. Icon and colour are missing because they
    // stay the same for the engine's whole life.
    struct Key
    {
        int side;
        int scale; // in hundredths
        QIcon::Mode mode;
        bool operator==(const Key &) const = default;
    };
    // QHash finds this through the type of its argument. It must use no field that the comparison
    // leaves out, or equal keys could get different hashes and a stored pixmap would not be found.
    friend size_t qHash(const Key &k, size_t seed) noexcept
    {
        return qHashMulti(seed, k.side, k.scale, int(k.mode));
    }

    AppIcon m_icon;
    QColor m_color;
    // Filled by scaledPixmap() alone; entries stay until the engine goes, so the map grows with
    // the number of different sides, scales and modes asked for.
    QHash<Key, QPixmap> m_drawn;
};

} // namespace

// The QIcon owns the engine and deletes it. Nothing is drawn yet, so making an icon that is never
// shown costs little.
QIcon appIcon(AppIcon icon, const QColor &color)
{
    return QIcon(new AppIconEngine(icon, color));
}

} // namespace zoz::app
