/*
 * Builds the dashboard's counters, class cards and search-result rows. Counters and result rows
 * are assembled from child labels and layouts, while a class card paints its own text and shapes
 * from the data it copied at construction. The painted card and its accessible description draw on
 * the same helpers for the sport and the counts, so what is seen and what is read out stay in
 * step. Colours come from the shared palette, with pink for the girls.
 */
#include "app/dashboard/DashboardWidgets.h"

#include "app/dashboard/DashboardRules.h"
#include "app/theme/AppColors.h"
#include "app/widgets/CardDecoration.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zoz::app::dashboard {

namespace {

// Plain text is forced because QLabel otherwise guesses the format: a name containing markup would
// be rendered instead of shown as typed.
QLabel *plainLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

QLabel *iconLabel(AppIcon icon, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Rendered at the parent's pixel ratio so the icon stays sharp on a scaled screen; without a
    // parent the ratio is 1.0.
    label->setPixmap(iconPixmap(icon, color, size, parent ? parent->devicePixelRatioF() : 1.0));
    label->setFixedSize(size, size);
    return label;
}

// Gives a colour with opacity as style sheet text: kGirlPink at 0.12 becomes "rgba(236, 72, 153,
// 0.12)".
QString rgba(const QColor &c, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

} // namespace

QFrame *statCard(const QColor &color, AppIcon icon, const QString &label, const QString &value,
                 QWidget *parent)
{
    auto *card = new QFrame(parent);
    cardDecoration(card);
    // The frame has no text of its own, so label and value are joined into one name, such as
    // "Classes : 4".
    card->setAccessibleName(label + QStringLiteral(" : ") + value);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(14);

    auto *box = new QLabel(card);
    box->setFixedSize(48, 48);
    box->setAlignment(Qt::AlignCenter);
    box->setPixmap(iconPixmap(icon, color, 26, card->devicePixelRatioF()));
    box->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(rgba(color, 0.12)));
    layout->addWidget(box);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *valueLabel = plainLabel(value, QStringLiteral("font-size: 26px; font-weight: 800;"), card);
    valueLabel->setObjectName(QStringLiteral("statValue"));
    texts->addWidget(valueLabel);
    texts->addWidget(plainLabel(
        label, QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(colors::inkMuted.name()),
        card));
    // The stretch gives the texts the spare width; the icon box keeps its fixed 48 pixels.
    layout->addLayout(texts, 1);
    return card;
}

namespace {

// Derives a font from the widget's own, keeping its family. The size is in pixels, like the fixed
// margins and chip paddings it has to fit.
QFont cardFont(const QFont &base, int pixels, QFont::Weight weight)
{
    QFont f = base;
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

// Runs of one line drawn one after the other from x, on the line's baseline.
struct Run
{
    QString text;
    QColor color;
};

// Draws the runs left to right, each starting where the previous text ended. A run is elided to
// the room left before right, and drawing stops once no room remains, so nothing passes that edge.
void drawRuns(QPainter &p, const QFont &font, int x, int baseline, int right, const QList<Run> &runs)
{
    const QFontMetrics fm(font);
    p.setFont(font);
    for (const Run &run : runs) {
        if (x >= right)
            return;
        const QString text = fm.elidedText(run.text, Qt::ElideRight, right - x);
        p.setPen(run.color);
        p.drawText(x, baseline, text);
        // Advances by the text actually drawn, which may be the elided one, not by the full run.
        x += fm.horizontalAdvance(text);
    }
}

// The counts line, in its colours: the students, then the boys and the girls.
QList<Run> countRuns(const TodayClassCardData &data)
{
    // 30 students, 16 boys and 14 girls read "30 él. · 16G 14F". The separators are part of the
    // runs, so joining the texts gives the same line as painting them.
    return {{QStringLiteral("%1 él. · ").arg(data.students), colors::ink},
            {QStringLiteral("%1G").arg(data.boys), colors::primary},
            {QStringLiteral(" "), colors::ink},
            {QStringLiteral("%1F").arg(data.girls), kGirlPink}};
}

} // namespace

TodayClassCard::TodayClassCard(const TodayClassCardData &card, QWidget *parent)
    : ClickableCard(parent)
    , m_data(card)
    , m_clock(appIcon(AppIcon::clock, colors::accent))
{
    // sportText() and countsText() read m_data, which the initialiser list has already filled.
    // Both accessible texts are set here once; painting does not update them.
    setAccessibleName(card.classroom.name + QStringLiteral(", ") + card.timeText);
    setAccessibleDescription(card.classroom.level + QStringLiteral(" · ") + sportText() +
                             QStringLiteral(" · ") + countsText());
}

QString TodayClassCard::sportText() const
{
    return m_data.sport.isEmpty() ? QStringLiteral("EPS Général") : m_data.sport;
}

// Joins the painted runs without their colours, so a change in countRuns() reaches the accessible
// description too.
QString TodayClassCard::countsText() const
{
    QString text;
    for (const Run &run : countRuns(m_data))
        text += run.text;
    return text;
}

void TodayClassCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The box: white, corners of 12, a border of 2 (the accent one while the card has the focus).
    p.setPen(QPen(hasFocus() ? colors::accent : colors::lineStrong, 2));
    p.setBrush(Qt::white);
    // The pen is centred on the outline, so the rectangle is pulled in by 1 to keep the 2-pixel
    // border inside the widget. Radius 11 plus the outer half of the pen gives the corner of 12.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);

    constexpr int kInset = 14; // border and margin
    const int left = kInset;
    const int right = width() - kInset;
    const QFont small = cardFont(font(), 12, QFont::ExtraBold);
    const QFontMetrics smallMetrics(small);
    const int chipHeight = smallMetrics.height() + 10;
    int top = kInset;

    // The level, in white on the primary colour.
    const QString level =
        smallMetrics.elidedText(m_data.classroom.level, Qt::ElideRight, (right - left) / 2 - 16);
    const QRect levelBox(left, top, smallMetrics.horizontalAdvance(level) + 16, chipHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(colors::primary);
    p.drawRoundedRect(levelBox, 8, 8);
    p.setPen(Qt::white);
    p.setFont(small);
    p.drawText(levelBox, Qt::AlignCenter, level);

    // The time, after a clock, in a tinted chip at the right.
    const QFont timeFont = cardFont(font(), 12, QFont::Bold);
    const QFontMetrics timeMetrics(timeFont);
    constexpr int kClock = 14;
    // Room for the time text once the level chip, a gap of 8 and the time chip's fixed parts (6 +
    // 14 + 4 + 8 = 32) are taken off. The level is measured first because this depends on its real
    // width; the result can be negative on a narrow card, hence the qMax below.
    const int timeRoom = right - levelBox.right() - 8 - (6 + kClock + 4 + 8);
    const QString time = timeMetrics.elidedText(m_data.timeText, Qt::ElideRight, qMax(0, timeRoom));
    const int chipWidth = 6 + kClock + 4 + timeMetrics.horizontalAdvance(time) + 8;
    // Placed from the right edge, so a shorter time moves the chip's left side and not its right
    // one.
    const QRect chip(right - chipWidth, top, chipWidth, chipHeight);
    QColor tint = colors::accent;
    tint.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(chip, 10, 10);
    m_clock.paint(&p, QRect(chip.left() + 6, chip.top() + (chip.height() - kClock) / 2, kClock, kClock));
    p.setPen(colors::accent);
    p.setFont(timeFont);
    const int timeLeft = chip.left() + 6 + kClock + 4;
    // QRect::right() is the last pixel inside the rectangle, so the 1 is added back to reach the
    // chip's full width.
    p.drawText(QRect(timeLeft, chip.top(), chip.right() + 1 - timeLeft, chip.height()),
               Qt::AlignLeft | Qt::AlignVCenter, time);
    top += chipHeight;

    // From the bottom: the counts, the sport, the class name; the room left goes between them.
    const QFont nameFont = cardFont(font(), 16, QFont::ExtraBold);
    const QFont sportFont = cardFont(font(), 12, QFont::Normal);
    const QFont countsFont = cardFont(font(), 12, QFont::DemiBold);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics sportMetrics(sportFont);
    const QFontMetrics countsMetrics(countsFont);
    const int bottom = height() - 12;
    const int lines = nameMetrics.height() + sportMetrics.height() + countsMetrics.height();
    // A quarter of the spare height, kept between 2 and 8: 20 spare pixels give a gap of 5, 60
    // give 8, and a card too short for its lines still gets 2. The remaining height stays between
    // the chips and the class name.
    const int gap = qBound(2, (bottom - top - lines) / 4, 8);
    const int countsTop = bottom - countsMetrics.height();
    const int sportTop = countsTop - gap - sportMetrics.height();
    const int nameTop = sportTop - gap - nameMetrics.height();

    // A class name in Arabic is laid out right to left, from the right edge.
    const bool arabic = isArabicText(m_data.classroom.name);
    const QString name = nameMetrics.elidedText(m_data.classroom.name, Qt::ElideRight, right - left);
    p.setPen(colors::ink);
    p.setFont(nameFont);
    p.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    // AlignAbsolute is needed because the painter mirrors left and right alignment when its
    // direction is right to left; without it, AlignRight would put an Arabic name on the left.
    p.drawText(QRect(left, nameTop, right - left, nameMetrics.height()),
               Qt::AlignAbsolute | (arabic ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter |
                   Qt::TextSingleLine,
               name);
    // Set back before the sport and counts, which are laid out from the left whatever the class
    // name's script.
    p.setLayoutDirection(Qt::LeftToRight);

    // drawRuns() takes a baseline, so the font's ascent is added to the line's top.
    drawRuns(p, sportFont, left, sportTop + sportMetrics.ascent(), right, {{sportText(), colors::inkMuted}});
    drawRuns(p, countsFont, left, countsTop + countsMetrics.ascent(), right, countRuns(m_data));
}

TodayClassCard *classCard(const TodayClassCardData &data, QWidget *parent)
{
    return new TodayClassCard(data, parent);
}

ClickableCard *studentResultRow(const data::StudentRecord &student, const data::Classroom &classroom,
                                const DashboardServices &services, QWidget *parent)
{
    auto *row = new ClickableCard(parent);
    row->setObjectName(QStringLiteral("studentRow"));
    // The selectors use the object name set above, so the border and background apply to the row
    // and not to the labels inside it. The two must be changed together.
    row->setStyleSheet(QStringLiteral("QFrame#studentRow { background: white; border-bottom: 1px solid %1; }"
                                      "QFrame#studentRow:focus { background: %2; }")
                           .arg(colors::lineLight.name(), colors::page.name()));
    // A blank name gets a generic accessible name, so the row is still announced; the visible
    // label keeps the student's text as it is.
    row->setAccessibleName(student.name.trimmed().isEmpty() ? QStringLiteral("Élève") : student.name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(12);

    // The avatar builder is optional: when it is not set, the row starts directly with the texts.
    if (services.studentAvatar) {
        const QColor color = isBoyGender(student.gender) ? colors::primary : kGirlPink;
        layout->addWidget(services.studentAvatar(student, color, 40, row));
    }

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = plainLabel(student.name, QStringLiteral("font-size: 15px; font-weight: 700;"), row);
    name->setObjectName(QStringLiteral("studentName"));
    const bool arabic = isArabicText(student.name);
    name->setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter); // the right edge for a right-to-left name
    name->setMinimumWidth(40);
    // Ignored drops the name's own width from the layout's reckoning, so a long name cannot widen
    // the row; it takes the width available, with 40 as the least.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(name);

    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    QString details;
    // With code "A1", class "3A" and level "3" the line reads "Massar: A1 · 3A (3)"; with a
    // missing or empty code it starts at "· 3A (3)".
    const QString code = student.massarCode.value_or(QString());
    if (!code.isEmpty())
        details = QStringLiteral("Massar: ") + code + u' ';
    details += QStringLiteral("· ") + classroom.name + QStringLiteral(" (") + classroom.level + u')';
    auto *detailLabel =
        plainLabel(details, QStringLiteral("font-size: 12px; color: %1;").arg(colors::inkMuted.name()), row);
    detailLabel->setWordWrap(true);
    // The details take the stretch and wrap, which leaves the exemption badge its natural width at
    // the end of the line.
    line->addWidget(detailLabel, 1);
    if (student.isExempted) {
        line->addWidget(
            plainLabel(QStringLiteral("DISPENSÉ"),
                       QStringLiteral("background: %1; color: white; font-size: 10px; font-weight: 800;"
                                      " border-radius: 6px; padding: 1px 6px;")
                           .arg(colors::error.name()),
                       row));
    }
    texts->addLayout(line);
    layout->addLayout(texts, 1);
    layout->addWidget(iconLabel(AppIcon::chevronRight, colors::hint, 20, row));
    return row;
}

} // namespace zoz::app::dashboard
