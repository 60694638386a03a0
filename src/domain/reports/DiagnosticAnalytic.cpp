/*
 * Turns counts of results per level into the rows, totals and priorities of the diagnostic report.
 * The two row builders derive means and percentages from a four-slot count array, lowest level
 * first. diagnosticReportData then ranks the criterion rows through priorityCriteria, sums the
 * class rows and moves both lists into the result. Apart from these, recommendedObjective picks a
 * French sentence by keyword and classSelectionLevel reads a level out of stored text. The
 * functions keep no state between calls, and empty counts give zeros instead of a division by
 * zero.
 */
#include "domain/reports/DiagnosticAnalytic.h"

#include <algorithm>
#include <numeric>

namespace zoz::reports {

namespace {

int sum(const DiagnosticLevelCounts &counts)
{
    return std::accumulate(counts.cbegin(), counts.cend(), 0);
}

double share(int part, int whole)
{
    // The cast comes before the division, so 3 of 8 gives 37.5 and not 0. The result is a
    // percentage, left unrounded.
    return whole > 0 ? double(part) / whole * 100.0 : 0.0;
}

// Keyword lists end at the first null entry.
bool holdsAny(const QString &text, const char *const (&words)[4])
{
    // Lists shorter than four words leave null slots, which must be skipped: converted, they would
    // become empty strings, and every text contains an empty string. The comparison is
    // case-sensitive, so the caller passes lowercase text to match the lowercase keywords.
    return std::any_of(std::begin(words), std::end(words),
                       [&text](const char *w) { return w && text.contains(QString::fromUtf8(w)); });
}

struct ObjectiveGroup
{
    enum class Applies { endurance, gymnastics, every };
    Applies applies;
    const char *keywords[4];
    const char *text;
};

const QString kDefaultObjective =
    QStringLiteral("Objectif de séance recommandé : Conception de situations d'apprentissage ciblées "
                   "avec critères de réussite quantifiés et rétroaction immédiate.");

} // namespace

double ClassDiagnosticStats::acquiredPct() const
{
    return share(countN3 + countN4, countN1 + countN2 + countN3 + countN4);
}

double meanLevelOf(const DiagnosticLevelCounts &counts)
{
    const int all = sum(counts);
    // Slot i holds level i + 1, hence the weights 1 to 4. Counts 1, 2, 3, 4 give (1 + 4 + 9 + 16)
    // / 10 = 3.0.
    return all > 0 ? double(counts[0] + 2 * counts[1] + 3 * counts[2] + 4 * counts[3]) / all : 0.0;
}

DiagnosticCriterionStats diagnosticCriterionStats(const QString &label, const QString &type,
                                                  const DiagnosticLevelCounts &counts)
{
    DiagnosticCriterionStats row;
    row.label = label;
    // Trimming serves only the blank test; a type with content is stored unchanged.
    row.type = type.trimmed().isEmpty() ? QStringLiteral("individual") : type;
    row.countN1 = counts[0];
    row.countN2 = counts[1];
    row.countN3 = counts[2];
    row.countN4 = counts[3];
    const int all = sum(counts);
    row.meanLevel = meanLevelOf(counts);
    row.acquiredPct = share(counts[2] + counts[3], all);
    // With results, this share and the acquired one complete each other to 100. Without any, both
    // are 0, so a criterion nobody was evaluated on ranks behind those with difficulties.
    row.difficultyPct = share(counts[0] + counts[1], all);
    return row;
}

ClassDiagnosticStats classDiagnosticStats(const QString &className, int headCount, int evaluated,
                                          const DiagnosticLevelCounts &counts)
{
    ClassDiagnosticStats row;
    row.className = className;
    row.headCount = headCount;
    // Keeps evaluatedCount within the class: 27 evaluated for 25 students is stored as 25. The
    // level counts below are not capped.
    row.evaluatedCount = std::min(headCount, evaluated);
    row.meanLevel = meanLevelOf(counts);
    row.countN1 = counts[0];
    row.countN2 = counts[1];
    row.countN3 = counts[2];
    row.countN4 = counts[3];
    return row;
}

std::pair<std::optional<DiagnosticCriterionStats>, std::optional<DiagnosticCriterionStats>>
priorityCriteria(const QList<DiagnosticCriterionStats> &rows)
{
    // Sorting works on a copy, so the caller's rows keep their order for display.
    QList<DiagnosticCriterionStats> ranked = rows;
    // Stability matters here: of two criteria at 60 % difficulty, the one listed first stays
    // first. A plain sort could swap them between the two priorities.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const DiagnosticCriterionStats &a, const DiagnosticCriterionStats &b) {
                         return a.difficultyPct > b.difficultyPct;
                     });
    std::pair<std::optional<DiagnosticCriterionStats>, std::optional<DiagnosticCriterionStats>> out;
    // With no row both priorities stay empty, and with a single row only the second does.
    if (!ranked.isEmpty())
        out.first = ranked.at(0);
    if (ranked.size() > 1)
        out.second = ranked.at(1);
    return out;
}

DiagnosticReportData diagnosticReportData(const QString &classLabel, const QString &level,
                                          const QString &sportName,
                                          QList<DiagnosticCriterionStats> criterionRows,
                                          QList<ClassDiagnosticStats> classRows)
{
    DiagnosticReportData data;
    data.classLabel = classLabel;
    data.level = level;
    data.sportName = sportName;
    // This must run before criterionRows is moved into the result further down, because the
    // ranking still reads it.
    std::tie(data.firstPriority, data.secondPriority) = priorityCriteria(criterionRows);
    for (const ClassDiagnosticStats &row : std::as_const(classRows)) {
        data.totalEvaluated += row.evaluatedCount;
        data.totalN1 += row.countN1;
        data.totalN2 += row.countN2;
        data.totalN3 += row.countN3;
        data.totalN4 += row.countN4;
    }
    // The shares are taken over the pooled results, so a class with more results weighs more. With
    // 8 of 10 acquired in one class and 10 of 40 in another, mastery is 18 / 50 = 36 %, not the
    // 52.5 % a mean of the two classes would give.
    const int all = data.totalN1 + data.totalN2 + data.totalN3 + data.totalN4;
    data.masteryPct = share(data.totalN3 + data.totalN4, all);
    data.needsPct = share(data.totalN1 + data.totalN2, all);
    data.criterionRows = std::move(criterionRows);
    data.classRows = std::move(classRows);
    return data;
}

// Walks the groups in order and returns the text of the first one that fits the sport and has a
// keyword inside the label. When none does, the general objective is returned.
QString recommendedObjective(const QString &criterionLabel, const QString &sportName)
{
    using A = ObjectiveGroup::Applies;
    // Order decides between several matches, so the sport-specific groups stand before those for
    // every sport. "Maîtrise technique" in gymnastics stops at "maîtrise" and gets the posture
    // text; in a ball game it reaches "technique" further down. New keywords must be lowercase,
    // four per group at most.
    static const ObjectiveGroup groups[] = {
        {A::endurance,
         {"performance", "vma", "produit"},
         "Objectif de séance recommandé : Travail individualisé des allures de course (% VMA) et "
         "étalonnage de l'effort sur repères kilométriques réguliers."},
        {A::endurance,
         {"régularité", "allure", "temps"},
         "Objectif de séance recommandé : Utilisation de repères sonores/visuels (plots tous les 50m) et "
         "couloirs de régularité pour stabiliser le temps au tour."},
        {A::endurance,
         {"continuité", "arrêt"},
         "Objectif de séance recommandé : Gestion de la ventilation et de l'aisance respiratoire en "
         "peloton pour éliminer les arrêts de marche intempestifs."},
        {A::gymnastics,
         {"difficulté", "acrobatique", "a, b"},
         "Objectif de séance recommandé : Ateliers d'apprentissage progressif avec plans inclinés et "
         "parades sécurisées pour franchir les paliers de difficulté."},
        {A::gymnastics,
         {"composition", "famille"},
         "Objectif de séance recommandé : Structuration de l'enchaînement en intégrant au minimum 3 "
         "familles distinctes (roulements, renversements, attitudes 2\")."},
        {A::gymnastics,
         {"maîtrise", "postur", "exécution"},
         "Objectif de séance recommandé : Renforcement du gainage postural, alignement segmentaire et "
         "propreté des réceptions et liaisons au sol."},
        {A::every,
         {"dribble", "conduite", "technique"},
         "Objectif de séance recommandé : Ateliers de dissociation visuelle et motrice, parcours de "
         "motricité dynamique sous contrainte spatio-temporelle modérée."},
        {A::every,
         {"tactique", "démarquage", "soutien", "circulation"},
         "Objectif de séance recommandé : Situations d'apprentissage favorisant la lecture de jeu, "
         "l'occupation rationnelle des espaces et l'aide au porteur."},
        {A::every,
         {"tir", "efficacité", "marque"},
         "Objectif de séance recommandé : Travail de repérage de cibles, ajustement du geste et tir en "
         "course face à une opposition différée."},
    };
    const QString sport = sportName.toLower();
    // "Course de durée" counts as endurance, while "Course de vitesse" does not, since the second
    // word rules it out.
    const bool endurance =
        sport.contains(QStringLiteral("course")) && !sport.contains(QStringLiteral("vitesse"));
    const bool gymnastics = sport.contains(QStringLiteral("gym"));
    const QString label = criterionLabel.toLower();
    for (const ObjectiveGroup &group : groups) {
        // Groups for every sport pass this test; the other two kinds need their own flag.
        if ((group.applies == A::endurance && !endurance) || (group.applies == A::gymnastics && !gymnastics))
            continue;
        if (holdsAny(label, group.keywords))
            return QString::fromUtf8(group.text);
    }
    return kDefaultObjective;
}

std::optional<int> classSelectionLevel(const QString &selectedLevel)
{
    // Upper-casing lets "strong" and "STRONG" read alike. Digits are looked for anywhere in the
    // text, highest first, so "N3" gives 3 and a text holding both 3 and 4 gives 4. Words must
    // match whole, which keeps "VERY_STRONG" apart from "STRONG".
    const QString s = selectedLevel.trimmed().toUpper();
    if (s.contains(u'4') || s == QLatin1String("VERY_STRONG"))
        return 4;
    if (s.contains(u'3') || s == QLatin1String("STRONG"))
        return 3;
    if (s.contains(u'2') || s == QLatin1String("MEDIUM"))
        return 2;
    if (s.contains(u'1') || s == QLatin1String("WEAK"))
        return 1;
    return std::nullopt;
}

} // namespace zoz::reports
