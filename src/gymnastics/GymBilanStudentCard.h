#pragma once

#include <QFrame>

namespace zoz::gymnastics {

struct GymBilanRow;

// One student of the comparison: avatar, name, diagnostic profile, verdict badge and, for a
// student with a routine, the points of its parts and its total.
class GymBilanStudentCard : public QFrame
{
    Q_OBJECT
public:
    GymBilanStudentCard(const GymBilanRow &row, double motorMax, QWidget *parent = nullptr);
};

} // namespace zoz::gymnastics
