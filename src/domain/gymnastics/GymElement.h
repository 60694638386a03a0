#pragma once

#include "domain/gymnastics/GymVocabulary.h"

#include <QList>
#include <QString>

namespace zoz::gymnastics {

// One floor-gymnastics element. Stored data refers to it by id (diagnostic ratings) or by its
// short label (the performed elements of a graded routine).
struct GymElement
{
    QString id;
    QString group; // sub-group inside the family; no view shows it
    QString name;
    QString shortCode;
    GymDifficulty difficulty = GymDifficulty::A;
    GymFamily family = GymFamily::roulements;
    QString description;
    QString key;

    // An element outside the catalogue, for a bare label and a class: a roll with that label as
    // id, name, short code and key.
    static GymElement fromLabel(const QString &label, GymDifficulty difficulty);

    bool operator==(const GymElement &) const = default;
};

// The short code; for an element without one, its name when it has at most 5 characters, else the
// name's first 4 characters.
QString gymElementShortLabel(const GymElement &element);

// The 111 built-in elements in their fixed order; every unsorted list of elements follows it.
const QList<GymElement> &gymElementCatalogue();
// The element whose id is exactly id (case counts), or null.
const GymElement *findGymElementById(const QString &id);
// The first element whose short label or id equals key, ignoring case, or null.
const GymElement *findGymElementByKey(const QString &key);
// A stored reference: by id first, then by key; null when neither finds it.
const GymElement *resolveGymElement(const QString &reference);

} // namespace zoz::gymnastics
