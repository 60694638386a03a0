#pragma once

#include <QFuture>
#include <QString>

class QWidget;

namespace zoz::classes {

// "Conflit d'horaire": asks whether to save in spite of a clash. Closing it counts as no.
QFuture<bool> confirmScheduleConflict(QWidget *parent, const QString &message);

} // namespace zoz::classes
