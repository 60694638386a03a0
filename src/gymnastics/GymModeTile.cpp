/*
 * Paints one checkable tile by hand and works out its own height. The height calculation and the
 * painting share textRect(), titleFont(), textFont() and the same paddings, so a layout that asks
 * for the height at a given width gets the room paintEvent() then fills. Change a gap or a font
 * size on both sides, or the wrapped text will be cut.
 */
#include "gymnastics/GymModeTile.h"

#include <QPainter>
#include <QPainterPath>

namespace zoz::gymnastics {

namespace {

const QColor kPurple(0x7C, 0x3A, 0xED);
const QColor kInk(0x0F, 0x17, 0x2A);
const QColor kMuted(0x47, 0x55, 0x69);
constexpr int kPad = 12;
constexpr int kMark = 20;

QFont titleFont(const QFont &base)
{
    QFont font = base;
    font.setBold(true);
    font.setPixelSize(14);
    return font;
}

QFont textFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(12);
    return font;
}

} // namespace

GymModeTile::GymModeTile(const QString &title, const QString &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_text(text)
{
    setCheckable(true);
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QRect GymModeTile::textRect(int width, int top, int height) const
{
    // The text column starts right of the radio mark: 12 + 20 + 10 = 42. At width 420 it is 420 -
    // 42 - 12 = 366 wide, and it never gets narrower than 40.
    const int left = kPad + kMark + 10;
    return {left, top, std::max(40, width - left - kPad), height};
}

int GymModeTile::heightForWidth(int width) const
{
    // The height of 10000 is only spare room, so that the width alone decides how the text wraps.
    const QRect area = textRect(width, 0, 10000);
    const int title = QFontMetrics(titleFont(font())).boundingRect(area, Qt::TextWordWrap, m_title).height();
    const int text = QFontMetrics(textFont(font())).boundingRect(area, Qt::TextWordWrap, m_text).height();
    return kPad + title + 4 + text + kPad;
}

QSize GymModeTile::sizeHint() const
{
    return {420, heightForWidth(420)};
}

QSize GymModeTile::minimumSizeHint() const
{
    // Uses the present width once it exceeds 200, so a wide tile does not demand the taller height
    // of a narrow one.
    return {200, heightForWidth(std::max(width(), 200))};
}

void GymModeTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    const qreal border = on ? 1.8 : 1.0;
    // A pen is centred on its path, so the frame moves in by half the border (0.9 when checked) to
    // keep the line inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QColor fill = kPurple;
    fill.setAlphaF(0.08f);
    painter.setPen(QPen(on ? kPurple : QColor(0xE2, 0xE8, 0xF0), border));
    painter.setBrush(on ? fill : QColor(0xF9, 0xFA, 0xFB));
    painter.drawRoundedRect(frame, 10, 10);
    if (hasFocus()) {
        painter.setPen(QPen(kPurple, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(3, 3, -3, -3), 8, 8);
    }

    // The radio mark: a ring, filled in the middle when checked.
    const QRectF mark(kPad, kPad, kMark, kMark);
    painter.setPen(QPen(on ? kPurple : QColor(0x94, 0xA3, 0xB8), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPurple);
        painter.drawEllipse(mark.adjusted(5, 5, -5, -5));
    }

    const QRect area = textRect(width(), kPad, height() - 2 * kPad);
    painter.setFont(titleFont(font()));
    painter.setPen(on ? kPurple : kInk);
    const QRect title = painter.boundingRect(area, Qt::TextWordWrap, m_title);
    painter.drawText(area, Qt::TextWordWrap, m_title);
    painter.setFont(textFont(font()));
    painter.setPen(kMuted);
    painter.drawText(area.adjusted(0, title.height() + 4, 0, 0), Qt::TextWordWrap, m_text);
}

} // namespace zoz::gymnastics
