#pragma once

#include <QColor>
#include <QString>

namespace zoz::diagnostic {

// The grid's label of a profile: "Débutant", "Intermédiaire", "Avancé / Confirmé", and
// "Non Évalué" for "unassessed" or anything else.
QString profileLabel(const QString &profile);
// "Niveau N" by the interpretation colours (1 red, 2 orange, 3 blue, 4 green, other grey); the
// three profile labels red, orange and blue; anything else grey.
QColor levelLabelColor(const QString &label);
// The stops part of an endurance level: 4 without a stop, 2 for one, 1 for two or more.
int stopsLevel(qint64 stops);

} // namespace zoz::diagnostic
