#pragma once

#include "domain/health/BodyInjury.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace zoz::health {

// A tap zone of the body map. rect holds left, top, right and bottom as fractions of the drawing
// area, y downward; the body's right side lies on the left of the picture.
struct BodyZone
{
    QString id;
    QString label;
    QString side; // "front" or "back"
    QRectF rect;  // QRectF(left, top, width, height) in fractions

    bool operator==(const BodyZone &) const = default;
};

// The 17 front zones for "front", else the 9 back zones, in table order.
const QList<BodyZone> &zonesForSide(const QString &side);
// The zone of either side with that id, or none.
std::optional<BodyZone> zoneById(const QString &id);
// The first injury whose zone is the id, or the id with every "_back" removed.
std::optional<BodyInjury> injuryAt(const QList<BodyInjury> &injuries, const QString &zoneId);
// Drops the injuries that injuryAt would show on the zone.
QList<BodyInjury> withoutZone(const QList<BodyInjury> &injuries, const QString &zoneId);
// The list after the injury is saved on its zone: the zone's injuries replaced, the new one last.
QList<BodyInjury> withInjury(const QList<BodyInjury> &injuries, const BodyInjury &injury);
// The list without every injury of exactly that zone id (a chip's remove cross).
QList<BodyInjury> withoutZoneId(const QList<BodyInjury> &injuries, const QString &zoneId);

// One of the injury kinds the editor offers.
struct InjuryKind
{
    QString id;
    QString label; // the dialog's chip text
    QString icon;
};

// fracture, entorse, luxation, operation, douleur, autre.
const QList<InjuryKind> &injuryKinds();
// Compared lower-cased; "chirurgie" reads as "operation", any other text as "autre".
QString injuryKindLabel(const QString &injuryType);
// "#RRGGBB".
QString injuryKindColor(const QString &injuryType);

} // namespace zoz::health
