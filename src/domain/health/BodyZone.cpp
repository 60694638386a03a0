/*
 * Holds the tap zones of the body map and the kinds of injury, and edits injury lists by zone.
 * Zones come from two fixed tables, and injuries refer to them by id. The lookup and the replacing
 * functions share onZone, so what is shown on a zone is also what a save there replaces. The
 * editing functions leave their input alone and return a new list. Labels and colours first pass
 * the stored type through kindOf, which reduces it to one of the ids in injuryKinds.
 */
#include "domain/health/BodyZone.h"

namespace zoz::health {

namespace {

// Takes edges, but QRectF wants a size: the head, 0.38 to 0.62 across and 0.02 to 0.14 down,
// becomes 0.24 wide and 0.12 high.
BodyZone zone(const char *id, const char *label, const char *side, double l, double t, double r, double b)
{
    return {QString::fromUtf8(id), QString::fromUtf8(label), QString::fromUtf8(side),
            QRectF(l, t, r - l, b - t)};
}

QString baseId(const QString &zoneId)
{
    // Works on a copy because remove changes the string in place. "head_back" becomes "head",
    // while "back_upper" stays whole, having no underscore before "back".
    QString base = zoneId;
    return base.remove(QStringLiteral("_back"));
}

// Works in one direction only: an injury stored on "head" also counts for "head_back", but one
// stored on "head_back" does not count for "head".
bool onZone(const BodyInjury &injury, const QString &zoneId)
{
    return injury.zoneId == zoneId || injury.zoneId == baseId(zoneId);
}

// Ignores case but not spaces, so " fracture" ends up as "autre".
QString kindOf(const QString &injuryType)
{
    const QString kind = injuryType.toLower();
    if (kind == u"chirurgie")
        return QStringLiteral("operation");
    for (const InjuryKind &k : injuryKinds()) {
        if (k.id == kind)
            return kind;
    }
    return QStringLiteral("autre");
}

} // namespace

const QList<BodyZone> &zonesForSide(const QString &side)
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Right and left zones mirror each other around x = 0.5: 0.18 to 0.36 for one shoulder, 0.64
    // to 0.82 for the other. No two rectangles overlap, so a point inside one lies inside no
    // other; moving an edge must preserve that.
    static const QList<BodyZone> front{
        zone("head", "Tête / Crâne", "front", 0.38, 0.02, 0.62, 0.14),
        zone("neck", "Cou / Cervicales", "front", 0.42, 0.145, 0.58, 0.195),
        zone("shoulder_r", "Épaule D", "front", 0.18, 0.19, 0.36, 0.27),
        zone("shoulder_l", "Épaule G", "front", 0.64, 0.19, 0.82, 0.27),
        zone("thorax", "Thorax / Poitrine", "front", 0.36, 0.20, 0.64, 0.32),
        zone("arm_r", "Bras / Coude D", "front", 0.12, 0.28, 0.28, 0.42),
        zone("arm_l", "Bras / Coude G", "front", 0.72, 0.28, 0.88, 0.42),
        zone("abdomen", "Abdomen / Ventre", "front", 0.37, 0.33, 0.63, 0.45),
        zone("wrist_r", "Poignet / Main D", "front", 0.06, 0.43, 0.22, 0.55),
        zone("wrist_l", "Poignet / Main G", "front", 0.78, 0.43, 0.94, 0.55),
        zone("hip", "Bassin / Hanches", "front", 0.34, 0.46, 0.66, 0.56),
        zone("thigh_r", "Cuisse D", "front", 0.26, 0.57, 0.46, 0.73),
        zone("thigh_l", "Cuisse G", "front", 0.54, 0.57, 0.74, 0.73),
        zone("knee_r", "Genou D", "front", 0.27, 0.74, 0.45, 0.82),
        zone("knee_l", "Genou G", "front", 0.55, 0.74, 0.73, 0.82),
        zone("ankle_r", "Cheville / Pied D", "front", 0.24, 0.83, 0.44, 0.98),
        zone("ankle_l", "Cheville / Pied G", "front", 0.56, 0.83, 0.76, 0.98),
    };
    // The "_back" suffix matters to baseId: "head_back" and "neck_back" lead to front zones,
    // whereas "pelvis_back" gives "pelvis", which is no front id.
    static const QList<BodyZone> back{
        zone("head_back", "Crâne / Occiput", "back", 0.38, 0.02, 0.62, 0.14),
        zone("neck_back", "Cervicales hautes", "back", 0.42, 0.145, 0.58, 0.195),
        zone("back_upper", "Haut du dos / Trapèzes", "back", 0.30, 0.20, 0.70, 0.33),
        zone("back_lower", "Lombaires / Colonne", "back", 0.35, 0.34, 0.65, 0.46),
        zone("pelvis_back", "Fessiers / Sacrum", "back", 0.32, 0.47, 0.68, 0.58),
        zone("hamstring_r", "Ischio-jambiers D", "back", 0.26, 0.59, 0.46, 0.74),
        zone("hamstring_l", "Ischio-jambiers G", "back", 0.54, 0.59, 0.74, 0.74),
        zone("calf_r", "Mollet / Tendon Achille D", "back", 0.25, 0.75, 0.45, 0.97),
        zone("calf_l", "Mollet / Tendon Achille G", "back", 0.55, 0.75, 0.75, 0.97),
    };
    return side == u"front" ? front : back;
}

std::optional<BodyZone> zoneById(const QString &id)
{
    // No id occurs in both tables, so the order of the sides does not affect the result.
    for (const QString &side : {QStringLiteral("front"), QStringLiteral("back")}) {
        for (const BodyZone &z : zonesForSide(side)) {
            if (z.id == id)
                return z;
        }
    }
    return std::nullopt;
}

std::optional<BodyInjury> injuryAt(const QList<BodyInjury> &injuries, const QString &zoneId)
{
    for (const BodyInjury &injury : injuries) {
        if (onZone(injury, zoneId))
            return injury;
    }
    return std::nullopt;
}

QList<BodyInjury> withoutZone(const QList<BodyInjury> &injuries, const QString &zoneId)
{
    QList<BodyInjury> out;
    for (const BodyInjury &injury : injuries) {
        if (!onZone(injury, zoneId))
            out.append(injury);
    }
    return out;
}

QList<BodyInjury> withInjury(const QList<BodyInjury> &injuries, const BodyInjury &injury)
{
    // Saving on "head_back" therefore also drops an injury stored on "head".
    QList<BodyInjury> out = withoutZone(injuries, injury.zoneId);
    out.append(injury);
    return out;
}

QList<BodyInjury> withoutZoneId(const QList<BodyInjury> &injuries, const QString &zoneId)
{
    QList<BodyInjury> out;
    for (const BodyInjury &injury : injuries) {
        // Unlike onZone, this compares the ids as they are: removing "head_back" leaves an injury
        // on "head" in place.
        if (injury.zoneId != zoneId)
            out.append(injury);
    }
    return out;
}

const QList<InjuryKind> &injuryKinds()
{
    // kindOf accepts exactly these ids. A new one also needs a branch in injuryKindLabel and
    // injuryKindColor, or it is shown with the text and colour of "autre".
    static const QList<InjuryKind> kinds{
        {QStringLiteral("fracture"), QStringLiteral("Fracture"), QStringLiteral("🦴")},
        {QStringLiteral("entorse"), QStringLiteral("Entorse"), QStringLiteral("🩹")},
        {QStringLiteral("luxation"), QStringLiteral("Luxation / Déboîtement"), QStringLiteral("⚠️")},
        {QStringLiteral("operation"), QStringLiteral("Chirurgie / Opération"), QStringLiteral("🩺")},
        {QStringLiteral("douleur"), QStringLiteral("Douleur chronique / Gêne"), QStringLiteral("⚡")},
        {QStringLiteral("autre"), QStringLiteral("Autre lésion"), QStringLiteral("📝")},
    };
    return kinds;
}

QString injuryKindLabel(const QString &injuryType)
{
    // "CHIRURGIE" becomes "operation" here and so gives "Chirurgie". These texts are shorter than
    // some labels in injuryKinds, so the two sets are kept separately.
    const QString kind = kindOf(injuryType);
    if (kind == u"fracture")
        return QStringLiteral("Fracture");
    if (kind == u"entorse")
        return QStringLiteral("Entorse");
    if (kind == u"luxation")
        return QStringLiteral("Luxation");
    if (kind == u"operation")
        return QStringLiteral("Chirurgie");
    if (kind == u"douleur")
        return QStringLiteral("Douleur / Gêne");
    return QStringLiteral("Autre");
}

QString injuryKindColor(const QString &injuryType)
{
    const QString kind = kindOf(injuryType);
    if (kind == u"fracture")
        return QStringLiteral("#DC2626");
    if (kind == u"entorse")
        return QStringLiteral("#EA580C");
    if (kind == u"luxation")
        return QStringLiteral("#E11D48");
    if (kind == u"operation")
        return QStringLiteral("#9333EA");
    if (kind == u"douleur")
        return QStringLiteral("#D97706");
    return QStringLiteral("#2563EB");
}

} // namespace zoz::health
