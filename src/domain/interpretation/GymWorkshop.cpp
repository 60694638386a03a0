/*
 * Splits gymnastics profiles into teaching workshops, by overall mastery or by the first weak
 * family, and supplies the French texts shown with them. generate handles the gender split and
 * passes each group to generateForGroup, which picks one of two builders. Both builders sort the
 * evaluated profiles into lists, then turn each list into a GymWorkshop by joining it to a
 * constant row in makeWorkshop. Nothing is kept between calls, and moveStudent alone changes its
 * caller's list. Its search depends on the ids that makeWorkshop composes from group code and row
 * suffix.
 */
#include "domain/interpretation/GymWorkshop.h"

#include "domain/school/SchoolLevel.h"

namespace zoz::interpretation {

using gymnastics::GymFamily;
using gymnastics::GymStudentProfile;
using gymnastics::MasteryLevel;

namespace {

// The constant part of a workshop; makeWorkshop adds the group and its students. The pointers
// refer to string literals, which live as long as the program, so a row owns nothing.
struct WorkshopRow
{
    // Must stay distinct among the rows of one strategy, because moveStudent finds its target by
    // id alone and stops at the first match.
    const char16_t *suffix;
    // Starts with the closing bracket, since makeWorkshop writes the opening one and the group
    // label in front of it.
    const char16_t *titleTail;
    const char16_t *objective;
    const char16_t *focus;
    quint32 color;
};

// Opaque ARGB values. Red marks the first workshop of either strategy and green the last, so both
// scales read the same way.
constexpr quint32 kRed = 0xFFDC2626;
constexpr quint32 kOrange = 0xFFEA580C;
constexpr quint32 kGreen = 0xFF16A34A;
constexpr quint32 kBlue = 0xFF2563EB;

const WorkshopRow kAcquisition{
    u"_acq", u"] Groupe Acquisition (Profil N1)",
    u"Stabiliser les formes de corps fondamentales (fermeture, gainage), sécuriser les réceptions et "
    u"valider les éléments de difficulté A.",
    u"Stabilisation Éléments A & Postures de sécurité", kRed};
const WorkshopRow kConsolidation{
    u"_cons", u"] Groupe Consolidation (Profil N2)",
    u"Consolider la tenue posturale, diversifier les familles gymniques et franchir le palier vers les "
    u"éléments de difficulté B.",
    u"Passage Difficulté A -> B & Tenue corporelle", kOrange};
// The longer suffix keeps this id apart from that of kFamilyPerfection: group M gives
// "M_perf_homo" here and "M_perf" there.
const WorkshopRow kLevelPerfection{
    u"_perf_homo", u"] Groupe Perfectionnement (Profil N3)",
    u"Enchaîner des éléments B, C et supérieurs avec amplitude, rythme dynamique et tenue de pointes "
    u"irréprochable.",
    u"Difficultés B/C/D & Complexité d'enchaînement", kGreen};
const WorkshopRow kInversions{
    u"_renv", u"] Atelier Renversements & Appuis Renversés",
    u"Aligner les segments, verrouiller les ceintures scapulaire et pelvienne, supprimer la flexion des "
    u"bras et maîtriser la parade.",
    u"Remédiation Renversements (ATR, Roue, Saut de mains)", kRed};
const WorkshopRow kRolls{
    u"_roul", u"] Atelier Roulements & Dissociation Axe",
    u"Favoriser l'enroulement cervico-dorsal, placer le menton sur la poitrine et conserver le "
    u"groupement sans choc au sol.",
    u"Remédiation Roulements (Avant, Arrière, Plongé)", kOrange};
const WorkshopRow kAttitudes{
    u"_att", u"] Atelier Attitudes & Équilibres 2\"",
    u"Gainer l'axe rachidien, fixer le regard sur un repère stable et maintenir l'immobilité posturale "
    u"pendant 2 secondes pleines.",
    u"Remédiation Attitudes (Planche, Équerre, Chandelle)", kBlue};
const WorkshopRow kFamilyPerfection{
    u"_perf", u"] Atelier Perfectionnement & Liaisons Dynamiques",
    u"Intégrer les éléments B et C, fluidifier les transitions sans rupture de rythme et soigner la "
    u"finition gestuelle (pointes, bras).",
    u"Perfectionnement B/C & Enchaînements fluides", kGreen};

// students is taken by value so that the builders can move their lists in without copying
// profiles. Code "G", label "Garçons" and kRolls give the id "G_roul" and the title "[Garçons]
// Atelier Roulements & Dissociation Axe".
GymWorkshop makeWorkshop(const WorkshopRow &row, const QString &groupLabel, const QString &groupCode,
                         QList<GymStudentProfile> students)
{
    GymWorkshop w;
    w.id = groupCode + QString::fromUtf16(row.suffix);
    w.title = QStringLiteral("[") + groupLabel + QString::fromUtf16(row.titleTail);
    w.groupLabel = groupLabel;
    w.objective = QString::fromUtf16(row.objective);
    w.focus = QString::fromUtf16(row.focus);
    w.students = std::move(students);
    w.color = row.color;
    return w;
}

// An empty optional is unequal to N1, so a family without a level does not count as a deficit.
bool isN1(const std::optional<MasteryLevel> &level)
{
    return level == MasteryLevel::N1;
}

// The single test shared by both builders and notEvaluated, so a profile skipped by the builders
// is exactly one that notEvaluated returns.
bool isEvaluated(const GymStudentProfile &p)
{
    return !p.masteries().isEmpty();
}

} // namespace

QString gymGenderModeName(GymGenderMode mode)
{
    return mode == GymGenderMode::separated ? QStringLiteral("GymGenderMode.separated")
                                            : QStringLiteral("GymGenderMode.mixed");
}

QString gymGroupingStrategyName(GymGroupingStrategy strategy)
{
    return strategy == GymGroupingStrategy::homogeneousMastery
               ? QStringLiteral("GymGroupingStrategy.homogeneousMastery")
               : QStringLiteral("GymGroupingStrategy.deficitsByFamily");
}

// Filled by position, so the values must follow the field order of GymOptionLabels; the two empty
// entries are the sub-label and the orientation hint.
GymOptionLabels gymOptionLabels(GymGenderMode mode)
{
    if (mode == GymGenderMode::separated)
        return {QStringLiteral("Ateliers Non-Mixtes (G / F)"),
                {},
                {},
                QStringLiteral("Ateliers Séparés (G/F)"),
                QStringLiteral("Ateliers Séparés (G/F)")};
    return {QStringLiteral("Ateliers Mixtes"),
            {},
            {},
            QStringLiteral("Ateliers Mixtes"),
            QStringLiteral("Ateliers Mixtes")};
}

GymOptionLabels gymOptionLabels(GymGroupingStrategy strategy)
{
    if (strategy == GymGroupingStrategy::homogeneousMastery)
        return {QStringLiteral("Niveau Homogène"), QStringLiteral("Différenciation par paliers N1, N2, N3"),
                QStringLiteral("Orientation OP : Adapter la charge technique par palier de difficulté "
                               "(Acquisition A, Consolidation B, Perfectionnement C/D)."),
                QStringLiteral("Différenciation par niveaux de maîtrise"),
                QStringLiteral("Par Niveau Homogène")};
    return {
        QStringLiteral("Familles Déficitaires"), QStringLiteral("Regroupement ciblé par lacunes motrices"),
        QStringLiteral("Orientation OP : Traiter les lacunes sécuritaires et biomécaniques (renversements, "
                       "roulements, attitudes)."),
        QStringLiteral("Remédiation par familles déficitaires"), QStringLiteral("Par Familles Déficitaires")};
}

QList<GymWorkshop> GymWorkshopGenerator::generate(GymGenderMode genderMode, GymGroupingStrategy strategy,
                                                  const QList<GymStudentProfile> &profiles)
{
    if (profiles.isEmpty())
        return {};
    // The whole class is one group here, so the small group limit applies to boys and girls
    // together.
    if (genderMode != GymGenderMode::separated)
        return generateForGroup(QStringLiteral("Mixte"), QStringLiteral("M"), strategy, profiles);
    // Each gender is built apart and judged by its own size: with 4 evaluated boys and 8 evaluated
    // girls, the boys also get empty workshops while the girls get only filled ones.
    QList<GymStudentProfile> boys;
    QList<GymStudentProfile> girls;
    // The conditional yields a reference to one of the two lists, so append changes the list
    // itself; input order is kept in both.
    for (const GymStudentProfile &p : profiles)
        (data::isGirl(p.gender()) ? girls : boys).append(p);
    QList<GymWorkshop> out;
    // An absent gender must be skipped here, because the builders treat zero evaluated students as
    // a small group and would return empty workshops for it.
    if (!boys.isEmpty())
        out += generateForGroup(QStringLiteral("Garçons"), QStringLiteral("G"), strategy, boys);
    if (!girls.isEmpty())
        out += generateForGroup(QStringLiteral("Filles"), QStringLiteral("F"), strategy, girls);
    return out;
}

// A list in which nobody is evaluated still gives three empty workshops with either strategy.
QList<GymWorkshop> GymWorkshopGenerator::generateForGroup(const QString &groupLabel, const QString &groupCode,
                                                          GymGroupingStrategy strategy,
                                                          const QList<GymStudentProfile> &profiles)
{
    if (strategy == GymGroupingStrategy::deficitsByFamily)
        return deficientFamilyWorkshops(groupLabel, groupCode, profiles);
    return masteryLevelWorkshops(groupLabel, groupCode, profiles);
}

QList<GymWorkshop> GymWorkshopGenerator::masteryLevelWorkshops(const QString &groupLabel,
                                                               const QString &groupCode,
                                                               const QList<GymStudentProfile> &profiles)
{
    QList<GymStudentProfile> n1, n2, n3;
    // Counts rated students rather than the list size: 9 profiles of which 4 are unrated give 5,
    // which is a small group.
    qsizetype evaluated = 0;
    for (const GymStudentProfile &p : profiles) {
        if (!isEvaluated(p))
            continue;
        ++evaluated;
        switch (p.overallLevel()) {
        case MasteryLevel::N1:
            n1.append(p);
            break;
        case MasteryLevel::N2:
            n2.append(p);
            break;
        case MasteryLevel::N3:
            n3.append(p);
            break;
        }
    }
    // With 5 evaluated students all at N2, the empty acquisition and perfection workshops are
    // added too and can receive students through moveStudent. With 6, consolidation stands alone.
    const bool small = evaluated < kSmallGroupLimit;
    QList<GymWorkshop> out;
    const auto add = [&](const WorkshopRow &row, QList<GymStudentProfile> &members) {
        // Emptiness is tested before the list is moved out, so each list may go through add only
        // once.
        if (!members.isEmpty() || small)
            out.append(makeWorkshop(row, groupLabel, groupCode, std::move(members)));
    };
    add(kAcquisition, n1);
    add(kConsolidation, n2);
    add(kLevelPerfection, n3);
    return out;
}

QList<GymWorkshop> GymWorkshopGenerator::deficientFamilyWorkshops(const QString &groupLabel,
                                                                  const QString &groupCode,
                                                                  const QList<GymStudentProfile> &profiles)
{
    QList<GymStudentProfile> inversions, rolls, attitudes, perfection;
    qsizetype evaluated = 0;
    for (const GymStudentProfile &p : profiles) {
        if (!isEvaluated(p))
            continue;
        ++evaluated;
        // The order of the tests is a priority and gives each student one workshop: N1 in both
        // inversions and attitudes leads to inversions alone. Whoever has no N1 in these three
        // families goes to perfection.
        if (isN1(p.levelForFamily(GymFamily::renversements)))
            inversions.append(p);
        else if (isN1(p.levelForFamily(GymFamily::roulements)))
            rolls.append(p);
        else if (isN1(p.levelForFamily(GymFamily::attitudes)))
            attitudes.append(p);
        else
            perfection.append(p);
    }
    const bool small = evaluated < kSmallGroupLimit;
    QList<GymWorkshop> out;
    const auto add = [&](const WorkshopRow &row, QList<GymStudentProfile> &members) {
        if (!members.isEmpty() || small)
            out.append(makeWorkshop(row, groupLabel, groupCode, std::move(members)));
    };
    add(kInversions, inversions);
    add(kRolls, rolls);
    add(kAttitudes, attitudes);
    // Not padded for a small group, which already has the three deficit workshops. In a larger
    // group without any deficit, every evaluated student is in this list and it becomes the only
    // workshop.
    if (!perfection.isEmpty() || out.isEmpty())
        out.append(makeWorkshop(kFamilyPerfection, groupLabel, groupCode, std::move(perfection)));
    return out;
}

QList<GymStudentProfile> GymWorkshopGenerator::notEvaluated(const QList<GymStudentProfile> &profiles)
{
    QList<GymStudentProfile> out;
    for (const GymStudentProfile &p : profiles) {
        if (!isEvaluated(p))
            out.append(p);
    }
    return out;
}

// targetId must belong to a workshop in the list: the removal comes first, so with an unknown id
// the student ends up in none.
void GymWorkshopGenerator::moveStudent(const GymStudentProfile &profile, const QString &targetId,
                                       QList<GymWorkshop> &workshops)
{
    // Copied first: profile may be one of the members removed below.
    const GymStudentProfile moved = profile;
    // Compares ids rather than whole profiles, so a copy holding other ratings is removed too. The
    // target is cleaned as well, which prevents a double entry; a move to the current workshop
    // puts the student at its end.
    for (GymWorkshop &w : workshops)
        w.students.removeIf([&](const GymStudentProfile &s) { return s.studentId() == moved.studentId(); });
    for (GymWorkshop &w : workshops) {
        if (w.id == targetId) {
            w.students.append(moved);
            return;
        }
    }
}

} // namespace zoz::interpretation
