#pragma once

#include "domain/endurance/EnduranceMotorScale.h"

#include <QColor>

#include <functional>

class QHBoxLayout;
class QPushButton;
class QToolButton;
class QWidget;

namespace zoz::endurance {

// Colours of the endurance section and its dialogs.
namespace tone {
inline const QColor green{0x15, 0x8A, 0x3D};
inline const QColor red{0xD6, 0x29, 0x1B};
inline const QColor amber{0xD9, 0x77, 0x06};
inline const QColor blue{0x00, 0x57, 0xFF};
inline const QColor orange{0xE6, 0x51, 0x00};
inline const QColor purple{0x9C, 0x27, 0xB0};
inline const QColor grey{0x64, 0x74, 0x8B};
} // namespace tone

QColor statusColor(EnduranceSumStatus status);

// The status box of R + S + X against M: its line and badge on the status colour; below them
// the widget given as footer, when there is one.
QWidget *enduranceStatusBox(const EnduranceStatusTexts &texts, QWidget *parent, QWidget *footer = nullptr);

// A minus button, a value that opens its entry when pressed, a plus button.
struct Stepper
{
    QToolButton *minus = nullptr;
    QPushButton *value = nullptr;
    QToolButton *plus = nullptr;
    QHBoxLayout *layout = nullptr;
};
Stepper makeStepper(const QString &name, const QString &valueText, const QColor &valueColor, bool canDecrease,
                    bool canIncrease, QWidget *parent);

// A button whose text may hold "&".
QPushButton *textButton(const QString &text, QWidget *parent);

// The label in the style of a section title.
QWidget *sectionTitle(const QString &text, QWidget *parent);

} // namespace zoz::endurance
