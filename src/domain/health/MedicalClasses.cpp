/*
 * Derives what the medical record and its report show: age, BMI, classes with their colours, fixed
 * texts, the mark of an injury on the body schema, and the PDF's file name. Each function depends
 * only on its arguments. The classes are chains of tests in which the first match wins and the
 * last return takes whatever is left. The injury mark comes from a rule table, searched by zone id
 * and then by label.
 */
#include "domain/health/MedicalClasses.h"

#include <array>

namespace zoz::health {

std::optional<int> computeAge(const QString &birthDate, const QDate &today)
{
    const QString text = birthDate.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The first ten characters are the date, so "2012-05-14T08:30:00" is read as 2012-05-14.
    QDate born = QDate::fromString(text.left(10), Qt::ISODate);
    if (!born.isValid())
        return std::nullopt;
    int age = today.year() - born.year();
    // Takes a year off until the birthday is reached. Someone born on 2012-02-29 is 12 on
    // 2025-02-28 and 13 on 2025-03-01.
    if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day()))
        --age;
    return age;
}

std::optional<double> computeBmi(std::optional<double> weightKg, std::optional<double> heightCm)
{
    // Both values must be present before they are dereferenced, and a height above 0 keeps the
    // division defined.
    if (!weightKg || !heightCm || *weightKg <= 0 || *heightCm <= 0)
        return std::nullopt;
    // In cm² first: 64 kg at 160 cm is 25 exactly, not 24.999…
    return *weightKg * 10000.0 / (*heightCm * *heightCm);
}

// The band is compared letter for letter, and any text other than the first three names falls
// through to "Obésité". A new band needs its own branch above the last return.
MeasureClass recordBmiClass(const std::optional<QString> &band)
{
    if (!band)
        return {QStringLiteral("Indéfini"), QStringLiteral("#9E9E9E")};
    if (*band == u"Sous-poids")
        return {QStringLiteral("Sous-poids"), QStringLiteral("#FFA000")};
    if (*band == u"Poids normal")
        return {QStringLiteral("Normal"), QStringLiteral("#43A047")};
    if (*band == u"Surpoids")
        return {QStringLiteral("Surpoids"), QStringLiteral("#EF6C00")};
    return {QStringLiteral("Obésité"), QStringLiteral("#D32F2F")};
}

// Follows the same branches as recordBmiClass, with the same fall-through, so a change of band
// names must be made in both.
MeasureClass reportBmiClass(const std::optional<QString> &band)
{
    if (!band)
        return {QStringLiteral("Non renseigné"), QStringLiteral("#616161")};
    if (*band == u"Sous-poids")
        return {QStringLiteral("Sous-poids (نقص الوزن)"), QStringLiteral("#FF8F00")};
    if (*band == u"Poids normal")
        return {QStringLiteral("Poids normal (وزن طبيعي)"), QStringLiteral("#2E7D32")};
    if (*band == u"Surpoids")
        return {QStringLiteral("Surpoids (زيادة في الوزن)"), QStringLiteral("#EF6C00")};
    return {QStringLiteral("Obésité (سمنة)"), QStringLiteral("#C62828")};
}

MeasureClass irdClass(double ird)
{
    // Each test relies on the ones before it having failed. The limits 3, 6 and 8 belong to the
    // class above them, but 10 still belongs to "Adaptation faible": 8.0 and 10.0 share a class,
    // 10.1 gets the last one.
    if (ird < 3)
        return {QStringLiteral("Très bonne adaptation"), QStringLiteral("#15803D")};
    if (ird < 6)
        return {QStringLiteral("Bonne adaptation"), QStringLiteral("#16A34A")};
    if (ird < 8)
        return {QStringLiteral("Adaptation moyenne"), QStringLiteral("#D97706")};
    if (ird <= 10)
        return {QStringLiteral("Adaptation faible"), QStringLiteral("#EA580C")};
    return {QStringLiteral("Mauvaise adaptation"), QStringLiteral("#DC2626")};
}

QString reportIrdClass(std::optional<double> ird)
{
    return ird ? irdClass(*ird).label : QStringLiteral("Non renseigné");
}

const QStringList &suggestedConditions()
{
    static const QStringList list{
        QStringLiteral("Asthme d'effort"),
        QStringLiteral("Allergie respiratoire / alimentaire"),
        QStringLiteral("Diabète de type 1"),
        QStringLiteral("Épilepsie"),
        QStringLiteral("Souffle au cœur / Tachycardie"),
        QStringLiteral("Scoliose / Rachis"),
        QStringLiteral("Maladie d'Osgood-Schlatter"),
        QStringLiteral("Maladie de Scheuermann"),
        QStringLiteral("Troubles de la vision"),
        QStringLiteral("Vertiges / Spasmophilie"),
    };
    return list;
}

QString reportGenderLabel(bool girl)
{
    return girl ? QStringLiteral("Féminin (أنثى)") : QStringLiteral("Masculin (ذكر)");
}

namespace {

// Which side letter a label must contain for its rule to apply.
enum class SideTest { none, right, left };

struct PointRule
{
    // Lower-case fragments, any one of which is enough. Slots left unfilled are null pointers.
    std::array<const char *, 4> ids;
    std::array<const char *, 2> labelWords;
    SideTest side;
    // Fractions of the box, with y counted from the bottom: the head is at 0.9, the ankles at
    // 0.07. The rectangles of BodyZone count downward instead.
    double x;
    double y;
};

// Tried in order on the zone id, then on the label.
constexpr std::array<PointRule, 17> kRules{{
    {{"head", "crane"}, {"tête", "crâne"}, SideTest::none, 0.5, 0.9},
    {{"neck"}, {"cou", "cervical"}, SideTest::none, 0.5, 0.83},
    {{"shoulder_r", "epaule_d"}, {"épaule"}, SideTest::right, 0.28, 0.8},
    {{"shoulder_l", "epaule_g"}, {"épaule"}, SideTest::left, 0.72, 0.8},
    {{"wrist_r", "poignet_d", "main_d"}, {"poignet"}, SideTest::right, 0.12, 0.5},
    {{"wrist_l", "poignet_g", "main_g"}, {"poignet"}, SideTest::left, 0.88, 0.5},
    {{"arm_r", "coude_d", "bras_d"}, {"coude"}, SideTest::right, 0.18, 0.65},
    {{"arm_l", "coude_g", "bras_g"}, {"coude"}, SideTest::left, 0.82, 0.65},
    {{"thorax", "poitrine", "back_upper"}, {"thorax", "poitrine"}, SideTest::none, 0.5, 0.72},
    {{"abdomen", "ventre", "back_lower", "colonne"}, {"colonne", "dos"}, SideTest::none, 0.5, 0.6},
    {{"hip", "pelvis", "bassin", "hanche"}, {"bassin", "hanche"}, SideTest::none, 0.5, 0.48},
    {{"thigh_r", "cuisse_d", "hamstring_r"}, {"cuisse"}, SideTest::right, 0.38, 0.37},
    {{"thigh_l", "cuisse_g", "hamstring_l"}, {"cuisse"}, SideTest::left, 0.62, 0.37},
    {{"knee_r", "genou_d"}, {"genou"}, SideTest::right, 0.35, 0.26},
    {{"knee_l", "genou_g"}, {"genou"}, SideTest::left, 0.65, 0.26},
    {{"ankle_r", "cheville_d", "pied_d"}, {"cheville"}, SideTest::right, 0.33, 0.07},
    {{"ankle_l", "cheville_g", "pied_g"}, {"cheville"}, SideTest::left, 0.67, 0.07},
}};

bool containsAny(const QString &text, const auto &words)
{
    for (const char *w : words) {
        // The null test is essential: an unfilled slot would become an empty string, which every
        // text contains, and its rule would match everything.
        if (w && text.contains(QString::fromUtf8(w)))
            return true;
    }
    return false;
}

// Needs one of the words and, for a sided rule, the side letter. "épaule g" fails the right
// shoulder rule for want of a "d" and matches the left one.
bool labelMatches(const PointRule &rule, const QString &label)
{
    if (!containsAny(label, rule.labelWords))
        return false;
    // "d" and "g" alone already cover "droite" and "gauche".
    switch (rule.side) {
    case SideTest::right:
        return label.contains(u'd');
    case SideTest::left:
        return label.contains(u'g');
    case SideTest::none:
        break;
    }
    return true;
}

} // namespace

QPointF injuryPoint(const BodyInjury &injury, double w, double h)
{
    const QString id = injury.zoneId.toLower();
    const QString label = injury.label.toLower();
    // The whole table is tried on the id before any label is read, so an id match far down beats a
    // label match near the top. Zone "knee_l" in a 200 by 400 box gives (130, 104), whatever its
    // label says.
    for (const PointRule &rule : kRules) {
        if (containsAny(id, rule.ids))
            return {rule.x * w, rule.y * h};
    }
    for (const PointRule &rule : kRules) {
        if (labelMatches(rule, label))
            return {rule.x * w, rule.y * h};
    }
    // An injury that no rule recognises still gets a mark, so callers have no failure to handle.
    return {0.5 * w, 0.5 * h};
}

QString savedReportFileName(const QString &studentName)
{
    QString out;
    out.reserve(studentName.size());
    // Goes by UTF-16 unit, one out for each one in, so a character stored as two units gives two
    // underscores. "Léa B" becomes "L_a_B", and an empty name leaves "Rapport_Medical_.pdf".
    for (const QChar c : studentName) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                          u == u'_' || (u >= 0x0600 && u <= 0x06FF);
        out.append(kept ? c : QChar(u'_'));
    }
    return QStringLiteral("Rapport_Medical_") + out + QStringLiteral(".pdf");
}

} // namespace zoz::health
