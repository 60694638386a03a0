/*
 * Builds one row of a details card from an icon, a label and a value, and gives the whole row a
 * single accessible name such as "Sport : Football".
 */
#include "association/InfoLine.h"

#include "association/AssWidgets.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zoz::association {

QWidget *buildInfoLine(const QIcon &icon, const QString &label, const QString &value, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    auto *picture = new QLabel(line);
    picture->setPixmap(icon.pixmap(18, 18));
    // The fixed size keeps the labels of stacked rows aligned even when an icon yields a smaller
    // pixmap or none.
    picture->setFixedSize(18, 18);
    row->addWidget(picture);
    row->addWidget(plainLabel(label + QStringLiteral(" : "), line,
                              QStringLiteral("font-size: 13pt; font-weight: 700;")));
    QLabel *shown = plainLabel(value, line, QStringLiteral("font-size: 13pt; font-weight: 800;"));
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(shown, 1);
    line->setAccessibleName(label + QStringLiteral(" : ") + value);
    return line;
}

} // namespace zoz::association
