#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::classes {

// The 21 times the timetable offers, "08:00" to "18:30" ("13:30" is not one).
const QStringList &slotTimeChoices();
// The hex texts of the ten preset class colours, in palette order.
const QStringList &classColorChoices();
// The six levels, "1AC" to "2BAC".
const QStringList &levelChoices();

// A drop-down over items showing value; a value that is not an item shows fallbackIndex while
// the caller keeps the value until the user picks another.
QComboBox *choiceCombo(const QStringList &items, const QString &value, int fallbackIndex,
                       const QString &accessibleName, QWidget *parent);

// Ten colour swatches in a row; the one of hex (case ignored) is chosen.
QWidget *colorSwatchRow(const QString &hex, app::ChoiceGroup **group, QWidget *parent);

} // namespace zoz::classes
