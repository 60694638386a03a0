/*
 * Opens a titled window-modal dialog over parent and returns at once; closing the dialog deletes
 * it, so the caller has nothing to keep or free.
 */
#include "interpretation/GymDiagnosticDashboard.h"

#include <QDialog>

namespace zoz::interpretation {

void openGymDiagnosticDashboard(QWidget *parent, GymDashboardInput input,
                                const InterpretationServices &services)
{
    Q_UNUSED(input);
    Q_UNUSED(services);
    auto *dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Tableau de Bord Diagnostique Gym"));
    dialog->open();
}

} // namespace zoz::interpretation
