/*
 * Prepares what the diagnostic reading screens show: the filtered and sorted table, class
 * statistics, gymnastics family statistics, need groups and the texts of a student's sheet.
 * visibleInterpretations passes rows through matchesFilters and then compareRows, while
 * diagnosticStatistics aggregates whatever rows it is given. prepareNeedGroups prefers groups
 * already stored on the students and computes new ones only when there are none; needGroupRows and
 * needGroupSavedText then turn a group list into rows to store and a confirmation. Level 0 stands
 * for "not evaluated" throughout, and each function decides whether such a value counts.
 */
#include "domain/interpretation/DiagnosticReadingRules.h"

#include "domain/diagnostic/GroupFormation.h"
#include "domain/gymnastics/FamilyMasteryTally.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::interpretation {

namespace {

// Gives 99999 for a missing or non-numeric number, so that those students follow ordinary numbers
// in ascending order; " 12 " is trimmed and reads as 12.
int numberKey(const data::StudentRecord &s)
{
    bool ok = false;
    const int n = s.numero.value_or(QString()).trimmed().toInt(&ok);
    return ok ? n : 99999;
}

template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

} // namespace

bool matchesFilters(const InterpretationFilter &filter, const StudentInterpretation &row)
{
    if (filter.genderFilter == u"M" || filter.genderFilter == u"F") {
        // normalizeGender yields an optional, and an empty one differs from both letters, so a
        // student of unknown gender is hidden while either filter is on.
        if (data::normalizeGender(row.student.gender.value_or(QString())) != filter.genderFilter)
            return false;
    }
    if (!filter.searchText.isEmpty()) {
        const QString s = filter.searchText.toLower();
        if (!row.student.name.toLower().contains(s) && !row.student.numero.value_or(QString()).contains(s))
            return false;
    }
    return true;
}

// The keys "ind", "coll" and "global" compare means, and an unknown key compares student numbers.
// An absent group counts as "Z", an absent gender as empty text.
int compareRows(const InterpretationFilter &filter, const StudentInterpretation &a,
                const StudentInterpretation &b)
{
    const QString &key = filter.sortKey;
    int c = 0;
    if (key == u"name")
        c = threeWay(a.student.name, b.student.name);
    else if (key == u"gender")
        c = threeWay(a.student.gender.value_or(QString()), b.student.gender.value_or(QString()));
    else if (key == u"groupe")
        c = threeWay(a.student.groupe.value_or(QStringLiteral("Z")),
                     b.student.groupe.value_or(QStringLiteral("Z")));
    else if (key == u"ind")
        c = threeWay(a.individualMean, b.individualMean);
    else if (key == u"coll")
        c = threeWay(a.collectiveMean, b.collectiveMean);
    else if (key == u"global")
        c = threeWay(a.globalMean, b.globalMean);
    else
        c = threeWay(numberKey(a.student), numberKey(b.student));
    return filter.ascending ? c : -c;
}

QList<StudentInterpretation> visibleInterpretations(const InterpretationFilter &filter,
                                                    const QList<StudentInterpretation> &rows)
{
    QList<StudentInterpretation> out;
    for (const StudentInterpretation &r : rows) {
        if (matchesFilters(filter, r))
            out.append(r);
    }
    // The sort must be stable: compareRows returns 0 for equal keys in both directions, and only
    // stability then keeps those rows in their incoming order.
    std::stable_sort(out.begin(), out.end(),
                     [&](const StudentInterpretation &a, const StudentInterpretation &b) {
                         return compareRows(filter, a, b) < 0;
                     });
    return out;
}

QString levelLabel(int level)
{
    return level >= 1 && level <= 4 ? QStringLiteral("N") + QString::number(level) : QStringLiteral("-");
}

QString majorityProfile(const QList<StudentInterpretation> &rows)
{
    // The four letters are seeded at 0 to fix the order used for ties; any other letter is
    // appended after them when first met.
    QList<std::pair<QString, int>> counts{{QStringLiteral("A"), 0},
                                          {QStringLiteral("B"), 0},
                                          {QStringLiteral("C"), 0},
                                          {QStringLiteral("D"), 0}};
    for (const StudentInterpretation &r : rows) {
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const auto &c) { return c.first == r.profileLetter; });
        if (it == counts.end())
            counts.append({r.profileLetter, 1});
        else
            ++it->second;
    }
    QString best;
    int bestCount = -1;
    for (const auto &[letter, count] : std::as_const(counts)) {
        // The strict comparison lets the earlier entry win: with B, C, C, B both reach 2 and B
        // stays. Starting from -1 means that an empty list still yields "Profil A".
        if (count > bestCount) {
            bestCount = count;
            best = letter;
        }
    }
    return QStringLiteral("Profil ") + best;
}

DiagnosticStatistics diagnosticStatistics(const QList<StudentInterpretation> &rows,
                                          const QList<diagnostic::DiagnosticCriterion> &criteria)
{
    DiagnosticStatistics out;
    out.evaluated = int(rows.size());
    double sum = 0;
    for (const StudentInterpretation &r : rows) {
        // The range test also guards the array index. A row at level 0 enters no level count but
        // still weighs on evaluated and on the class mean, so the four counts may add up to less
        // than evaluated.
        if (r.globalLevel >= 1 && r.globalLevel <= 4)
            ++out.countByLevel[size_t(r.globalLevel - 1)];
        sum += r.globalMean;
    }
    out.classMean = rows.isEmpty() ? 0.0 : sum / double(rows.size());
    out.majority = majorityProfile(rows);
    for (const diagnostic::DiagnosticCriterion &c : criteria) {
        // Unlike the class mean, a criterion's mean skips missing and zero levels: 3, 0 and 2 give
        // 5 over 2, that is 2.5. The cast keeps the division from dropping the decimals.
        int n = 0, total = 0;
        for (const StudentInterpretation &r : rows) {
            const int level = r.levelByCriterion.value(c.id, 0);
            if (level > 0) {
                ++n;
                total += level;
            }
        }
        out.criteria.append({c, n == 0 ? 0.0 : double(total) / n});
    }
    return out;
}

QString GymStatistics::priorityFamily() const
{
    // Cuts at the first space, so "Autres (1.50/3)" gives "Autres". A label of several words is
    // shortened too: one starting with "Attitudes 2\"" gives just "Attitudes".
    return priority.section(u' ', 0, 0);
}

GymStatistics gymFamilyStats(const QList<gymnastics::GymStudentProfile> &profiles)
{
    using gymnastics::GymFamily;
    GymStatistics out;
    out.evaluated = int(profiles.size());
    // The level's numeric value is the array index, so this relies on N1, N2 and N3 being 0, 1 and
    // 2. Every profile is counted, including one without rated elements, which
    // computeGymDashboardStats leaves out of its level counts.
    for (const gymnastics::GymStudentProfile &p : profiles)
        ++out.countByLevel[size_t(int(p.overallLevel()))];
    out.n3Rate = profiles.isEmpty() ? 0.0 : out.countByLevel[2] * 100.0 / double(profiles.size());

    // These labels are also the keys of the tally, matched again below when the lines are built.
    // The empty family marks the line that reads otherFamiliesLevel instead of a single family.
    const QList<std::pair<QString, std::optional<GymFamily>>> families{
        {QStringLiteral("Roulements"), GymFamily::roulements},
        {QStringLiteral("Renversements"), GymFamily::renversements},
        {QStringLiteral("Rotations"), GymFamily::rotations},
        {QStringLiteral("Attitudes 2\""), GymFamily::attitudes},
        {QStringLiteral("Autres"), std::nullopt}};
    // Family by family, so that the tally meets them in this order and a tie keeps the earlier.
    gymnastics::FamilyMasteryTally tally;
    for (const auto &[label, family] : families) {
        for (const gymnastics::GymStudentProfile &p : profiles)
            tally.tallyFamilyMastery(label, family ? p.levelForFamily(*family) : p.otherFamiliesLevel());
    }
    // Each family gets a line even when the tally holds no mean for it; count and mean then stay
    // at 0, so the list keeps its five lines and their order.
    for (const auto &[label, family] : families) {
        GymFamilyLine line{label, 0, 0};
        for (const gymnastics::FamilyMasteryTally::Entry &e : tally.entries()) {
            if (e.family == label && e.mean()) {
                line.count = e.count;
                line.mean = *e.mean();
            }
        }
        out.families.append(line);
    }
    out.priority = tally.pickWeakestFamily();
    return out;
}

// Looks for gender markers in the lower-cased names first, and one marked name is enough. Only
// without a marker are the members compared, which takes at least two groups because a single
// group shows no split.
bool storedGroupsSplitByGender(const QList<NeedGroup> &stored)
{
    for (const NeedGroup &g : stored) {
        const QString name = g.name.toLower();
        if (name.contains(QStringLiteral("garçon")) || name.contains(QStringLiteral("fille")) ||
            name.contains(QStringLiteral("(g")) || name.contains(QStringLiteral("(f")))
            return true;
    }
    if (stored.size() < 2)
        return false;
    const auto genderOf = [](const data::StudentRecord &s) {
        return s.gender.value_or(QString()).trimmed().toUpper();
    };
    // Genders are compared as trimmed upper-case text, and an absent one is empty text, so a group
    // where nobody has a gender counts as uniform. An empty group passes as well: the inner test
    // never runs for it, so first() is not called on an empty list.
    return std::all_of(stored.cbegin(), stored.cend(), [&](const NeedGroup &g) {
        return std::all_of(g.students.cbegin(), g.students.cend(), [&](const data::StudentRecord &s) {
            return genderOf(s) == genderOf(g.students.first());
        });
    });
}

// For example, 23 students in 4 groups give 5.75, rounded to 6; 30 students in 2 groups give 15,
// held to 12. Without groups the lower bound is returned, which also avoids a division by zero.
int storedGroupSize(qsizetype studentCount, qsizetype groupCount)
{
    if (groupCount < 1)
        return 2;
    const double rounded = platform::roundHalfAwayFromZero(double(studentCount) / double(groupCount), 0);
    return std::clamp(int(rounded), 2, 12);
}

NeedGroupSetup prepareNeedGroups(const QList<data::StudentRecord> &students,
                                 const QList<StudentInterpretation> &rows, const QString &screenMode,
                                 int screenSize)
{
    NeedGroupSetup out;
    out.mode = screenMode;
    out.size = screenSize;
    // Filled before the branch because both ways of building groups read it. Students without an
    // id share the key 0, where the last row's level remains.
    for (const StudentInterpretation &r : rows)
        out.levels.insert(r.student.id.value_or(0), r.globalLevel);
    QList<diagnostic::TemporaryGroup> stored = diagnostic::groupsFromStudentField(students);
    if (stored.isEmpty()) {
        out.groups = InterpretationCalculator::formNeedGroups(students, out.mode, out.levels, out.size);
        return out;
    }
    out.showingStored = true;
    // Sorting comes before the colours are given out, since a colour follows from the position in
    // the sorted list. The order is textual, so "Groupe 10" precedes "Groupe 2".
    std::sort(stored.begin(), stored.end(),
              [](const diagnostic::TemporaryGroup &a, const diagnostic::TemporaryGroup &b) {
                  return a.name < b.name;
              });
    // The palette index wraps after eight groups: the ninth, at m = 8, takes the first colour
    // again.
    for (qsizetype m = 0; m < stored.size(); ++m)
        out.groups.append(InterpretationCalculator::makeNeedGroup(
            stored[m].name, stored[m].students, needGroupPalette()[size_t(m % 8)], out.levels));
    // Mode and size now describe the stored groups instead of the screen's choice. The mode
    // changes only when a gender split is recognised; otherwise the screen's mode stays.
    if (storedGroupsSplitByGender(out.groups))
        out.mode = QStringLiteral("gender");
    out.size = storedGroupSize(students.size(), out.groups.size());
    return out;
}

// The rows are flattened group by group, so an empty group leaves no row. The leading field of
// each row is left unset, and a student without an id is written with 0.
QList<data::CustomGroupMember> needGroupRows(const QList<NeedGroup> &groups)
{
    QList<data::CustomGroupMember> out;
    for (qsizetype j = 0; j < groups.size(); ++j) {
        for (const data::StudentRecord &s : groups[j].students)
            out.append({std::nullopt, s.id.value_or(0), j, groups[j].name, qint64(groups[j].color)});
    }
    return out;
}

QString needGroupSavedText(const QList<NeedGroup> &groups)
{
    qsizetype members = 0;
    for (const NeedGroup &g : groups)
        members += g.students.size();
    return QStringLiteral("✅ ") + QString::number(groups.size()) +
           QStringLiteral(" groupes enregistrés avec succès pour ") + QString::number(members) +
           QStringLiteral(" élèves !");
}

QString diagnosticLevelLabel(int globalLevel)
{
    switch (globalLevel) {
    case 4:
        return QStringLiteral("Niveau 4 · Expert / Confirmé");
    case 3:
        return QStringLiteral("Niveau 3 · Acquis / Maîtrisé");
    case 2:
        return QStringLiteral("Niveau 2 · En Cours d'Acquisition");
    case 1:
        return QStringLiteral("Niveau 1 · Non Acquis / Débutant");
    default:
        return QStringLiteral("Non Évalué");
    }
}

// A level outside 1 to 4 gets a prompt to complete the criteria instead of advice, matching "Non
// Évalué" in diagnosticLevelLabel.
QString diagnosticRecommendation(int globalLevel)
{
    switch (globalLevel) {
    case 4:
        return QStringLiteral(
            "Recommandation : Développer l'autonomie tactique, le tutorat d'autres camarades et "
            "l'optimisation de la performance technique de pointe.");
    case 3:
        return QStringLiteral("Recommandation : Consolider la régularité et l'efficacité de la motricité en "
                              "intégrant des situations d'opposition ou des variations de rythme soutenues.");
    case 2:
        return QStringLiteral(
            "Recommandation : Introduire des contraintes dynamiques progressives et inciter à "
            "la prise de décision rapide dans les phases d'action motrice.");
    case 1:
        return QStringLiteral(
            "Recommandation : Simplifier les situations motrices, privilégier des repères "
            "spatio-temporels fixes et travailler en sous-groupes homogènes pour restaurer la "
            "confiance.");
    default:
        return QStringLiteral("Compléter les critères pour obtenir un profil diagnostique affiné.");
    }
}

namespace {

// Keeps the labels in the order of the criteria list, with both bounds included. A criterion
// missing from the row reads as 0, below the low bound of both callers, so it is listed neither as
// a strength nor as a priority.
QStringList labelsWhere(const StudentInterpretation &row,
                        const QList<diagnostic::DiagnosticCriterion> &criteria, int low, int high)
{
    QStringList out;
    for (const diagnostic::DiagnosticCriterion &c : criteria) {
        const int v = row.levelByCriterion.value(c.id, 0);
        if (v >= low && v <= high)
            out.append(c.label);
    }
    return out;
}

} // namespace

QStringList strengthLabels(const StudentInterpretation &row,
                           const QList<diagnostic::DiagnosticCriterion> &criteria)
{
    // 99 serves as an open upper end: any level from 3 up counts as a strength.
    return labelsWhere(row, criteria, 3, 99);
}

QStringList priorityLabels(const StudentInterpretation &row,
                           const QList<diagnostic::DiagnosticCriterion> &criteria)
{
    return labelsWhere(row, criteria, 1, 2);
}

} // namespace zoz::interpretation
