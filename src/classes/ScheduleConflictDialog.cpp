/*
 * Puts a fixed question under the caller's clash message and returns the confirm dialog's future
 * as it is, so nothing is saved here and the answer arrives asynchronously.
 */
#include "classes/ScheduleConflictDialog.h"

#include "app/widgets/ConfirmDialog.h"

namespace zoz::classes {

QFuture<bool> confirmScheduleConflict(QWidget *parent, const QString &message)
{
    return app::ConfirmDialog::ask(
        parent,
        {.title = QStringLiteral("Conflit d'horaire"),
         .message =
             message + QStringLiteral("\n\nVoulez-vous enregistrer cette modification malgré le conflit ?"),
         .confirmLabel = QStringLiteral("Confirmer quand même"),
         .cancelLabel = QStringLiteral("Annuler"),
         .warningIcon = true});
}

} // namespace zoz::classes
