#pragma once

#include <QDialog>

namespace zoz::gymnastics {

// The official marking grid of a level as a read-only sheet of texts: the components of the motor
// mark, the compensation rules for required elements, and the rest of the 20 points.
class GymGradingRulesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GymGradingRulesDialog(const QString &schoolLevel, QWidget *parent = nullptr);
};

} // namespace zoz::gymnastics
