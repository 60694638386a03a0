#pragma once

#include "app/widgets/Labels.h"

#include <QColor>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace zoz::classes {

// Small pieces shared by the class management screen, its student panel and its sheets.

using app::plainLabel;
// A rounded badge in the colour on a light tint of it.
QLabel *tintBadge(const QString &text, const QColor &color, QWidget *parent = nullptr);
// A section's title row: a blue dot and the title, size 13, weight 800.
QWidget *sectionTitle(const QString &title, QWidget *parent = nullptr);

// Blue for a boy ("M", or no gender), pink for everyone else.
QColor genderColor(const std::optional<QString> &gender);

} // namespace zoz::classes
