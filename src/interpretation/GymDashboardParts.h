/*
 * Declares the palette, the proportional bar and the widget factories that the dashboard's source
 * files draw on. The level colours are used directly by the figures and through levelColor by the
 * workshops, so one change here reaches both. The aliases and chrono literals sit in the namespace
 * on purpose of use: a file with a using-directive for gymdash can write GymFamily or 2s without
 * further declarations.
 */
#pragma once

#include "domain/gymnastics/GymStudentProfile.h"
#include "domain/gymnastics/GymVocabulary.h"
#include "gymnastics/GymBilanIcons.h"
#include "platform/text/DecimalFormat.h"

#include <QColor>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <chrono>
#include <utility>

// The declarations below need these types only by pointer or reference; a source file that calls
// into them includes the Qt header itself.
class QFrame;
class QHBoxLayout;
class QIcon;
class QLabel;
class QPixmap;
class QPushButton;
class QToolButton;

namespace zoz::interpretation::gymdash {

// The gym dashboard's colours and pieces, shared by its figures, workshops and outputs.

using gymnastics::GymBilanGlyph;
using gymnastics::GymDifficulty;
using gymnastics::GymFamily;
using gymnastics::GymStudentProfile;
using gymnastics::MasteryLevel;
using platform::formatFixed;
using namespace std::chrono_literals;

// Being inline, each constant is one object shared by all files that include the header.
inline const QColor kBlue(0x15, 0x65, 0xC0);
inline const QColor kIndigo(0x30, 0x3F, 0x9F);
inline const QColor kTeal(0x00, 0x79, 0x6B);
inline const QColor kN1(0xD3, 0x2F, 0x2F);
inline const QColor kN2(0xF5, 0x7C, 0x00);
inline const QColor kN3(0x38, 0x8E, 0x3C);
inline const QColor kPink(0xD8, 0x1B, 0x60);
inline const QColor kBoy(0x1E, 0x88, 0xE5);

// The style headingRow gives to its text.
inline const QString kCardHeading = QStringLiteral("font-weight: 700; font-size: 14px; color: #263238;");

QColor levelColor(gymnastics::MasteryLevel level);
QColor difficultyColor(gymnastics::GymDifficulty difficulty);
// "rgba(r, g, b, alpha)".
QString rgba(const QColor &c, int alpha);
QString familyLabel(gymnastics::GymFamily family);

// Segments side by side in proportion to integer weights, on a light grey track with round ends.
class SegmentBar final : public QWidget
{
public:
    // The height is fixed at 10 pixels and only the width stretches, so the bar fills the row it
    // is placed in.
    SegmentBar(QList<std::pair<int, QColor>> segments, QWidget *parent)
        : QWidget(parent)
        , m_segments(std::move(segments))
    {
        setFixedHeight(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    // Widths follow each weight's share of the sum, whatever that sum is: weights 250, 250 and 500
    // on a 400-pixel bar give 100, 100 and 200 pixels.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath track;
        track.addRoundedRect(rect(), height() / 2.0, height() / 2.0);
        p.fillPath(track, QColor(0xEE, 0xEE, 0xEE));
        // Segments are plain rectangles; the clip gives the outer ones the round ends of the
        // track, so it must be set before they are drawn.
        p.setClipPath(track);
        int total = 0;
        for (const auto &[weight, color] : m_segments)
            total += weight;
        // With no segments, or weights adding up to zero, the grey track stays alone and the
        // division below is never reached.
        if (total <= 0)
            return;
        // The position is kept as a floating-point number, so rounding errors don't pile up into
        // gaps between segments.
        double x = 0;
        for (const auto &[weight, color] : m_segments) {
            const double w = width() * double(weight) / total;
            p.fillRect(QRectF(x, 0, w, height()), color);
            x += w;
        }
    }

private:
    // Set once by the constructor and drawn from left to right in list order.
    QList<std::pair<int, QColor>> m_segments;
};

// The bar's white icon button.
QToolButton *barButton(const QIcon &icon, const QString &tip, QWidget *parent);
// A white card with its heading.
QFrame *cardFrame(const QString &heading, QWidget *parent);
// The right-hand widget may be null.
QHBoxLayout *headingRow(const QString &heading, QWidget *right, QWidget *parent);
QLabel *badge(const QString &text, const QColor &ink, const QColor &fill, QWidget *parent);
// When subtitleLabel isn't null it receives the subtitle's label.
QWidget *sectionHeader(const QColor &color, const QPixmap &icon, const QString &title,
                       const QString &subtitle, QLabel **subtitleLabel, QWidget *parent);
// A null icon or an empty caption is left out.
QFrame *tile(const QString &heading, const QString &value, const QString &caption, const QColor &color,
             const QPixmap &icon, QWidget *parent);
// A checkable segment of an option row.
QPushButton *segment(const QString &text, const QIcon &icon, const QString &tip, QWidget *parent);
QLabel *genderDot(bool girl, int size, QWidget *parent);
QString profileWord(gymnastics::MasteryLevel level);

} // namespace zoz::interpretation::gymdash
