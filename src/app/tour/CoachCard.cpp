/*
 * Builds the pieces of the coach's cards: badge, texts, header, button and frame style. Each
 * widget is created under the parent given, which owns it, and the caller places it in a layout.
 * coachHeader() assembles the badge and two texts, the texts being made by coachText().
 */
#include "app/tour/CoachCard.h"

#include "app/widgets/Labels.h"

#include "app/theme/AppColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::app {

QLabel *coachBadge(const QString &emoji, QWidget *parent)
{
    auto *badge = new QLabel(emoji, parent);
    badge->setTextFormat(Qt::PlainText);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(40, 40);
    // The radius is half the fixed side of 40, which makes the square a circle.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px; font-size: 20px;")
                             .arg(colors::accent.lighter(185).name()));
    badge->setAccessibleName(QStringLiteral("Coach ZozidORE"));
    return badge;
}

QLabel *coachLabel(const QString &text, QWidget *parent)
{
    return coachText(text,
                     QStringLiteral("font-size: 11px; font-weight: 800; letter-spacing: 1px; color: %1;")
                         .arg(colors::accent.name()),
                     parent);
}

// The layout returned has no parent yet: the caller must add it to one.
QBoxLayout *coachHeader(const QString &title, int pixelSize, QWidget *parent, int maxLines)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(coachBadge(QStringLiteral("🏃"), parent), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(coachLabel(QStringLiteral("COACH ZOZIDORE"), parent));
    QLabel *label = coachText(title,
                              QStringLiteral("font-size: %1px; font-weight: 800; color: %2;")
                                  .arg(pixelSize)
                                  .arg(colors::ink.name()),
                              parent);
    // Zero or less means no limit. The 8 is slack: two lines spaced 20 pixels apart allow 48.
    if (maxLines > 0)
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * maxLines + 8);
    titles->addWidget(label);
    header->addLayout(titles, 1);
    return header;
}

QLabel *coachText(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Keeps markup in a text from being interpreted; it shows as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

QPushButton *coachButton(const QString &text, const QString &kind, QWidget *parent)
{
    auto *button = new QPushButton(withLiteralAmpersands(text), parent);
    button->setProperty("kind", kind);
    // Given the text as received, without the treatment the visible caption gets for its
    // ampersands.
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The name in the selector keeps the outline off child labels, since QLabel is itself a QFrame.
QString coachCardStyle(const QString &objectName)
{
    return QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 16px; }")
        .arg(objectName, colors::lineLight.name());
}

} // namespace zoz::app
