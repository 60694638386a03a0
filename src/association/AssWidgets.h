#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace zoz::association {

// A plain-text label (names and texts read from the database are never rich text).
QLabel *plainLabel(const QString &text, QWidget *parent, const QString &style = {});
// The red line under a field, hidden while empty.
QLabel *fieldError(QWidget *parent);
void showFieldError(QLabel *label, const QString &text);

} // namespace zoz::association
