/*
 * Stacks an icon, a message and a retry button, held in the middle by a stretch above and below.
 * The view loads nothing itself: setMessage() fills the text, and a click on the button is passed
 * on as retryRequested() for the owner to act on.
 */
#include "app/widgets/LoadErrorView.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::app {

LoadErrorView::LoadErrorView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addStretch(1);

    auto *icon = new QLabel(this);
    icon->setPixmap(iconPixmap(AppIcon::warning, colors::error, 48, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("errorMessage"));
    // Plain text keeps characters such as "<" in a message from being read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setStyleSheet(
        QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(colors::error.name()));
    layout->addWidget(m_message);

    m_retry = new QPushButton(QStringLiteral("Réessayer"), this);
    m_retry->setAccessibleName(m_retry->text());
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, &LoadErrorView::retryRequested);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void LoadErrorView::setMessage(const QString &message)
{
    m_message->setText(message);
    // The name follows the message, so an accessibility client can read the sentence from the view
    // itself.
    setAccessibleName(message);
}

QString LoadErrorView::message() const
{
    return m_message->text();
}

} // namespace zoz::app
