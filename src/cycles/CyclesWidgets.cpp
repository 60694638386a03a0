/*
 * Two ready-made pieces of interface are built here in plain Qt: a page that reports a failure and
 * offers a retry, and a small coloured badge. Texts that come from the caller are set as plain
 * text, so markup in them is shown literally.
 */
#include "cycles/CyclesWidgets.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::cycles {

// text is written without a test and must not be null. The label starts empty; the caller fills it
// through that pointer.
QWidget *retryPage(QLabel **text, std::function<void()> retry, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    auto *icon = new QLabel(page);
    icon->setPixmap(app::iconPixmap(app::AppIcon::warning, app::colors::error, 48));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto *label = new QLabel(page);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(app::colors::error.name()));
    layout->addWidget(label);
    auto *button = new QPushButton(QStringLiteral("Réessayer"), page);
    button->setAccessibleName(button->text());
    // retry is called without a test, so it must hold a function.
    QObject::connect(button, &QPushButton::clicked, page, [retry = std::move(retry)] { retry(); });
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    *text = label;
    return page;
}

QLabel *codeBadge(const QString &code, const QColor &color, QWidget *parent)
{
    auto *badge = new QLabel(code, parent);
    badge->setTextFormat(Qt::PlainText);
    badge->setAlignment(Qt::AlignCenter);
    // A minimum, not a fixed size: a longer code widens the badge.
    badge->setMinimumSize(26, 22);
    badge->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: 800; border-radius: 5px;"
                                        " padding: 0 4px;")
                             .arg(color.name()));
    return badge;
}

} // namespace zoz::cycles
