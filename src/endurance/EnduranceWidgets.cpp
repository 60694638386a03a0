/*
 * Builds styled Qt widgets that show and step endurance values: a tinted status box, a
 * minus/value/plus stepper, a button and a title label. The functions keep no state and connect no
 * signals, so callers wire the clicks themselves. One colour from statusColor runs through the
 * border, icon, line and badge of the status box, and makeStepper gets its value button from
 * textButton so that its text is escaped.
 */
#include "endurance/EnduranceWidgets.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/Labels.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::endurance {

QColor statusColor(EnduranceSumStatus status)
{
    // Incomplete leaves the switch instead of returning, so it shares the final amber with a value
    // outside the three cases and the function returns a colour on every path.
    switch (status) {
    case EnduranceSumStatus::Conforming:
        return tone::green;
    case EnduranceSumStatus::Exceeding:
        return tone::red;
    case EnduranceSumStatus::Incomplete:
        break;
    }
    return tone::amber;
}

QWidget *enduranceStatusBox(const EnduranceStatusTexts &texts, QWidget *parent, QWidget *footer)
{
    const QColor color = statusColor(texts.status);
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("enduranceStatus"));
    box->setAccessibleName(texts.line);
    // The id selector must match the object name set above; it keeps this background and border
    // off the child labels. An alpha of 26 out of 255 tints the box at about 10 %.
    box->setStyleSheet(
        QStringLiteral("#enduranceStatus { background: rgba(%1, %2, %3, 26); border: 1.5px solid %4;"
                       " border-radius: 10px; }")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.name()));
    auto *layout = new QVBoxLayout(box);
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(box);
    const app::AppIcon glyph = texts.status == EnduranceSumStatus::Conforming  ? app::AppIcon::checkCircle
                               : texts.status == EnduranceSumStatus::Exceeding ? app::AppIcon::close
                                                                               : app::AppIcon::warning;
    icon->setPixmap(app::iconPixmap(glyph, color, 22, box->devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *line = app::plainLabel(
        texts.line, QStringLiteral("color: %1; font-weight: 700; border: none;").arg(color.name()), box);
    line->setObjectName(QStringLiteral("statusLine"));
    row->addWidget(line, 1);
    auto *badge =
        app::plainLabel(texts.badge,
                        QStringLiteral("background: %1; color: white; font-weight: 800; padding: 2px 8px;"
                                       " border-radius: 6px;")
                            .arg(color.name()),
                        box);
    badge->setObjectName(QStringLiteral("statusBadge"));
    badge->setWordWrap(false);
    row->addWidget(badge, 0, Qt::AlignTop);
    layout->addLayout(row);
    // Adding the footer to the layout reparents it to the box, which from then on deletes it.
    if (footer)
        layout->addWidget(footer);
    return box;
}

// The buttons belong to parent, but the returned layout has no parent yet: the caller must insert
// it into a layout of its own, or the buttons are never placed.
Stepper makeStepper(const QString &name, const QString &valueText, const QColor &valueColor, bool canDecrease,
                    bool canIncrease, QWidget *parent)
{
    Stepper s;
    s.layout = new QHBoxLayout;
    s.minus = new QToolButton(parent);
    s.minus->setText(QStringLiteral("−"));
    s.minus->setAccessibleName(QStringLiteral("Diminuer ") + name);
    s.minus->setEnabled(canDecrease);
    s.minus->setFixedSize(32, 32);
    s.value = textButton(valueText, parent);
    // Replaces the accessible name that textButton set, so that the value is announced together
    // with what it measures.
    s.value->setAccessibleName(name + QStringLiteral(" : ") + valueText);
    s.value->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 800; font-size: 14px;"
                                          " background: white; border: 1px solid #CBD5E1; border-radius: 8px;"
                                          " padding: 4px 10px; }")
                               .arg(valueColor.name()));
    s.plus = new QToolButton(parent);
    s.plus->setText(QStringLiteral("+"));
    s.plus->setAccessibleName(QStringLiteral("Augmenter ") + name);
    s.plus->setEnabled(canIncrease);
    s.plus->setFixedSize(32, 32);
    s.layout->addWidget(s.minus);
    s.layout->addWidget(s.value);
    s.layout->addWidget(s.plus);
    return s;
}

QPushButton *textButton(const QString &text, QWidget *parent)
{
    // Qt takes a single "&" in button text as a shortcut marker and does not draw it, so "R & S"
    // is passed as "R && S". The accessible name keeps the plain text.
    auto *button = new QPushButton(QString(text).replace(u'&', QStringLiteral("&&")), parent);
    button->setAccessibleName(text);
    return button;
}

QWidget *sectionTitle(const QString &text, QWidget *parent)
{
    return app::plainLabel(text, QStringLiteral("font-size: 14px; font-weight: 800;"), parent);
}

} // namespace zoz::endurance
