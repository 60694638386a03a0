#pragma once

#include <QIcon>
#include <QString>

class QWidget;

namespace zoz::association {

// One row of a details card: the icon, "label : " in bold, and the value filling the rest of the
// row, aligned to its end. Both texts are shown as plain text.
QWidget *buildInfoLine(const QIcon &icon, const QString &label, const QString &value,
                       QWidget *parent = nullptr);

} // namespace zoz::association
