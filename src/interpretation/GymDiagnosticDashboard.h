#pragma once

#include "domain/gymnastics/GymStudentProfile.h"
#include "interpretation/InterpretationScreens.h"

#include <QList>
#include <QString>

class QWidget;

namespace zoz::interpretation {

struct InterpretationServices;

// What the diagnostic interpretation screen hands to the gym dashboard.
struct GymDashboardInput
{
    qint64 classroomId = 0;
    qint64 cycleId = 0;
    QString className;
    QString level;      // the class's level text
    QString cycleLabel; // cycles::formatCycleLabel
    int boyCount = 0;
    int girlCount = 0;
    QList<gymnastics::GymStudentProfile> profiles;
};

// Opens the gym diagnostic dashboard over parent.
void openGymDiagnosticDashboard(QWidget *parent, GymDashboardInput input,
                                const InterpretationServices &services);

} // namespace zoz::interpretation
