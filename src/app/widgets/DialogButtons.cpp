/*
 * Builds a right-aligned row from a new cancel button and the caller's primary one; connecting the
 * primary button and adding the returned row to a layout are left to the caller.
 */
#include "app/widgets/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace zoz::app {

QHBoxLayout *dialogButtons(QDialog *dialog, QPushButton *primary)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    cancel->setProperty("kind", QStringLiteral("outlined"));
    cancel->setAccessibleName(cancel->text());
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(cancel);
    row->addWidget(primary);
    return row;
}

} // namespace zoz::app
