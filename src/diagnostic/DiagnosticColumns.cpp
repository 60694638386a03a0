/*
 * Decides which columns the diagnostic grids show, in what order and how wide. One builder serves
 * the criteria grid, whose columns depend on the sport, the lap count and the criteria, and the
 * other the floor-gymnastics grid, which depends on the school level alone. The list order is the
 * display order, and the header relies on it: columns that share a band must be neighbours.
 * scrollingWidth() adds up the widths of a finished list.
 */
#include "diagnostic/DiagnosticColumns.h"

#include "domain/assessment/SportClassifiers.h"
#include "domain/athletics/AthleticsEventRules.h"
#include "domain/gymnastics/DiagnosticDifficulties.h"
#include "endurance/EnduranceCells.h"

namespace zoz::diagnostic {

QList<DiagnosticColumn> criteriaGridColumns(const QList<DiagnosticCriterion> &criteria,
                                            const QList<DiagnosticSubCriterion> &subCriteria,
                                            const QString &sportName, int lapCount)
{
    using K = DiagnosticColumn::Kind;
    const bool endurance = assessment::isEnduranceActivity(sportName);
    QList<DiagnosticColumn> out;
    if (assessment::isDiagnosticAthleticsSport(sportName)) {
        DiagnosticColumn c;
        c.kind = K::performance;
        c.header = QStringLiteral("Produit");
        c.subHeader = athletics::performanceUnitFor(sportName);
        c.width = endurance ? 135 : 85;
        out.append(c);
    }
    if (endurance) {
        // The position in the list gives the kind. With 3 laps, index 0 is the stops, 1 to 3 are
        // the laps, 4 is the speed and anything after it the profile.
        const QList<endurance::EnduranceColumnHeader> headers = endurance::enduranceColumnHeaders(lapCount);
        for (int i = 0; i < headers.size(); ++i) {
            DiagnosticColumn c;
            c.header = headers[i].title;
            c.subHeader = headers[i].subtitle;
            c.width = headers[i].width;
            if (i == 0) {
                c.kind = K::stops;
            } else if (i <= lapCount) {
                c.kind = K::lap;
                // The index equals the 1-based lap number because the stops column takes index 0.
                c.lap = i;
                c.subHeader = QStringLiteral("Passage\n(Durée)");
            } else {
                c.kind = i == lapCount + 1 ? K::speed : K::profile;
            }
            out.append(c);
        }
    }
    for (const DiagnosticCriterion &criterion : displayedCriteria(criteria, endurance)) {
        const QList<DiagnosticSubCriterion> descriptors = descriptorsOf(subCriteria, criterion.id);
        // A criterion without descriptors still gets a column, with subCriterionId left at 0 and
        // an empty second line. It closes its own band, being its only column.
        if (descriptors.isEmpty()) {
            DiagnosticColumn c;
            c.kind = K::descriptor;
            c.header = criterion.label;
            c.criterionId = criterion.id;
            c.collective = criterion.isCollective();
            c.lastOfCriterion = true;
            out.append(c);
            continue;
        }
        for (int i = 0; i < descriptors.size(); ++i) {
            DiagnosticColumn c;
            c.kind = K::descriptor;
            c.header = criterion.label;
            c.subHeader = descriptors[i].label;
            c.criterionId = criterion.id;
            c.subCriterionId = descriptors[i].id;
            c.practiceLevel = descriptors[i].practiceLevel;
            c.collective = criterion.isCollective();
            // The mark goes to the last descriptor only: of three, index 2 gets it, and the header
            // draws the thick edge there.
            c.lastOfCriterion = i == descriptors.size() - 1;
            out.append(c);
        }
    }
    // The global level comes last, even when there is no criterion to show.
    DiagnosticColumn level;
    level.kind = K::level;
    level.header = QStringLiteral("Niveau Global");
    out.append(level);
    return out;
}

QList<DiagnosticColumn> gymGridColumns(const QString &schoolLevel)
{
    using K = DiagnosticColumn::Kind;
    QList<DiagnosticColumn> out;
    // These initialisers are positional: kind, header, subHeader, width. A field inserted among
    // the first four of DiagnosticColumn would shift the values here.
    for (const gymnastics::GymDifficulty difficulty : gymnastics::diagnosticDifficultyClasses(schoolLevel))
        out.append({K::gymDifficulty, QStringLiteral("DIFFICULTÉS"),
                    QStringLiteral("Diff ") + gymnastics::gymDifficultyLetter(difficulty), 72});
    // The header painter compares "Renversement" literally to pick its font size, so a change of
    // that name must be made there too.
    for (const char *family : {"Roulement", "Renversement", "Rotation", "Attitude", "Autres"})
        out.append({K::gymFamily, QStringLiteral("COMPOSITION (FAMILLES)"), QString::fromUtf8(family), 86});
    out.append({K::gymProfile, QStringLiteral("PROFIL GLOBAL"), QStringLiteral("Degré de Maîtrise"), 140});
    return out;
}

int scrollingWidth(const QList<DiagnosticColumn> &columns)
{
    int width = 0;
    for (const DiagnosticColumn &c : columns)
        width += c.width;
    return width;
}

} // namespace zoz::diagnostic
