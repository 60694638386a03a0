/*
 * Builds the small labels that the association forms share; showFieldError() later fills or clears
 * the label that fieldError() made.
 */
#include "association/AssWidgets.h"

#include "app/theme/AppColors.h"

#include <QLabel>

namespace zoz::association {

QLabel *plainLabel(const QString &text, QWidget *parent, const QString &style)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

QLabel *fieldError(QWidget *parent)
{
    QLabel *label =
        plainLabel({}, parent, QStringLiteral("color: %1; font-size: 12px;").arg(app::colors::error.name()));
    label->setWordWrap(true);
    // Hidden from the start, so an empty error takes no room in the layout until showFieldError()
    // gives it a text.
    label->hide();
    return label;
}

void showFieldError(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace zoz::association
