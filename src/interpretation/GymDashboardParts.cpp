/*
 * Makes the small widgets, colours and labels from which the dashboard is assembled. Each factory
 * creates a widget under the given parent, styles it and returns it without placing it, so the
 * caller still has to add it to a layout. Frames get an object name that their style sheet selects
 * on, which keeps the border and background off the widgets inside them. Some object names also
 * serve to find a widget again, so renaming one means changing its style sheet and its lookups
 * too.
 */
#include "interpretation/GymDashboardParts.h"

#include "app/widgets/Labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::interpretation::gymdash {

// N3 leaves the switch and shares the final return, so a value outside the listed levels would
// also get the N3 colour.
QColor levelColor(MasteryLevel level)
{
    switch (level) {
    case MasteryLevel::N1:
        return kN1;
    case MasteryLevel::N2:
        return kN2;
    case MasteryLevel::N3:
        break;
    }
    return kN3;
}

// Gives each difficulty its own fixed colour; E takes the final return, as does a value outside
// the enumeration.
QColor difficultyColor(GymDifficulty difficulty)
{
    switch (difficulty) {
    case GymDifficulty::A:
        return {0x2E, 0x7D, 0x32};
    case GymDifficulty::B:
        return {0x02, 0x77, 0xBD};
    case GymDifficulty::C:
        return {0xE6, 0x51, 0x00};
    case GymDifficulty::D:
        return {0xC2, 0x18, 0x5B};
    case GymDifficulty::E:
        break;
    }
    return {0x7B, 0x1F, 0xA2};
}

// Style sheets need the alpha written out, since QColor::name() gives only #RRGGBB by default.
// Alpha runs from 0 to 255: kN1 with 20 gives rgba(211, 47, 47, 20), a faint red tint.
QString rgba(const QColor &c, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// One family has a longer wording on this dashboard; the others keep the label of the gymnastics
// vocabulary.
QString familyLabel(GymFamily family)
{
    return family == GymFamily::autresGiratoires ? QStringLiteral("Autres / Chorégraphie & Giratoires")
                                                 : gymnastics::gymFamilyLabel(family);
}

// The button shows only an icon, so the tip is also its accessible name; without it a screen
// reader would have no text to announce.
QToolButton *barButton(const QIcon &icon, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

// The heading becomes only the accessible name here; the visible text comes from headingRow, which
// the caller adds. Callers cast the frame's layout to QVBoxLayout, so its type is part of the
// contract.
QFrame *cardFrame(const QString &heading, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("gymDashCard"));
    frame->setAccessibleName(heading);
    frame->setStyleSheet(QStringLiteral(
        "#gymDashCard { background: white; border: 1px solid #E0E0E0; border-radius: 14px; }"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    return frame;
}

// The heading takes all spare width and so pushes the right-hand widget to the edge. The row has
// no parent until the caller adds it to a layout, which then owns it.
QHBoxLayout *headingRow(const QString &heading, QWidget *right, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->addWidget(app::plainLabel(heading, kCardHeading, parent), 1);
    if (right)
        row->addWidget(right, 0, Qt::AlignVCenter);
    return row;
}

// Wrapping is turned off so that the pill stays on one line.
QLabel *badge(const QString &text, const QColor &ink, const QColor &fill, QWidget *parent)
{
    QLabel *label =
        app::plainLabel(text,
                        QStringLiteral("color: %1; background: %2; font-weight: 700; font-size: 11px; "
                                       "border-radius: 9px; padding: 2px 8px;")
                            .arg(ink.name(), fill.name()),
                        parent);
    label->setWordWrap(false);
    return label;
}

// Puts a tinted 38-pixel icon square beside a title and subtitle, both aligned from the top.
QWidget *sectionHeader(const QColor &color, const QPixmap &icon, const QString &title,
                       const QString &subtitle, QLabel **subtitleLabel, QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setAccessibleName(title);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(2, 8, 2, 2);
    row->setSpacing(10);
    auto *iconLabel = new QLabel(header);
    iconLabel->setPixmap(icon);
    iconLabel->setAlignment(Qt::AlignCenter);
    iconLabel->setFixedSize(38, 38);
    iconLabel->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(rgba(color, 30)));
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(
        app::plainLabel(title, QStringLiteral("font-weight: 800; font-size: 14px; color: #263238;"), header));
    QLabel *sub = app::plainLabel(subtitle, QStringLiteral("color: #757575; font-size: 12px;"), header);
    texts->addWidget(sub);
    // Hands the subtitle label back to callers that will change its text later; the others pass
    // null.
    if (subtitleLabel)
        *subtitleLabel = sub;
    row->addLayout(texts, 1);
    return header;
}

// Stacks an icon and heading, a large value and a caption, all derived from one colour: alpha 20
// for the background, 70 for the border and the full colour for the text. Callers may append more
// lines through the QVBoxLayout.
QFrame *tile(const QString &heading, const QString &value, const QString &caption, const QColor &color,
             const QPixmap &icon, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("gymDashTile"));
    frame->setAccessibleName(heading);
    frame->setStyleSheet(
        QStringLiteral("#gymDashTile { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(rgba(color, 20), rgba(color, 70)));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    // A null pixmap adds no label, so the heading starts at the left edge without an empty gap.
    if (!icon.isNull()) {
        auto *i = new QLabel(frame);
        i->setPixmap(icon);
        top->addWidget(i);
    }
    top->addWidget(
        app::plainLabel(heading,
                        QStringLiteral("color: %1; font-size: 12px; font-weight: 700;").arg(color.name()),
                        frame),
        1);
    layout->addLayout(top);
    QLabel *v = app::plainLabel(
        value, QStringLiteral("color: %1; font-size: 22px; font-weight: 800;").arg(color.name()), frame);
    v->setObjectName(QStringLiteral("value"));
    layout->addWidget(v);
    // An empty caption adds no label, which keeps the tile shorter.
    if (!caption.isEmpty()) {
        QLabel *c = app::plainLabel(caption, QStringLiteral("color: #607D8B; font-size: 11px;"), frame);
        c->setObjectName(QStringLiteral("caption"));
        layout->addWidget(c);
    }
    return frame;
}

// A checkable segment of an option row.
QPushButton *segment(const QString &text, const QIcon &icon, const QString &tip, QWidget *parent)
{
    // The :checked rules below show once the button is checkable and checked, which is left to the
    // code that owns it.
    auto *button = new QPushButton(icon, text, parent);
    button->setAccessibleName(text);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; color: #37474F; border: 1.5px solid #CFD8DC; border-radius: 10px; "
        "font-weight: 600; padding: 6px 10px; }"
        "QPushButton:checked { background: #E8EAF6; color: #303F9F; border-color: #303F9F; font-weight: 800; "
        "}"));
    return button;
}

// Half the size serves both as corner radius, which turns the square into a circle, and as font
// size: 20 gives 10 for each, 40 gives 20.
QLabel *genderDot(bool girl, int size, QWidget *parent)
{
    QLabel *dot =
        app::plainLabel(girl ? QStringLiteral("F") : QStringLiteral("G"),
                        QStringLiteral("color: white; background: %1; border-radius: %2px; font-weight: 800; "
                                       "font-size: %3px;")
                            .arg((girl ? kPink : kBoy).name())
                            .arg(size / 2)
                            .arg(size / 2),
                        parent);
    dot->setAlignment(Qt::AlignCenter);
    dot->setFixedSize(size, size);
    dot->setWordWrap(false);
    return dot;
}

// Words a level for the student's profile line; as in levelColor, N3 is what remains after the
// switch.
QString profileWord(MasteryLevel level)
{
    switch (level) {
    case MasteryLevel::N1:
        return QStringLiteral("Faible (N1)");
    case MasteryLevel::N2:
        return QStringLiteral("Moyen (N2)");
    case MasteryLevel::N3:
        break;
    }
    return QStringLiteral("Bien (N3)");
}

} // namespace zoz::interpretation::gymdash
