/*
 * Lays out diagnostic results that were already counted and ranked elsewhere. The global group
 * gives key figures, the level distribution and a table with bars for the criteria; the priority
 * group gives the needs to work on and compares the classes. Small row and bar functions turn one
 * record into strings or a bar item, and the section builders call them for each record. document
 * joins both groups under one page header.
 */
#include "sheets/DiagnosticAnalyticReport.h"

#include "sheets/AnalyticReportParts.h"
#include "sheets/OfficialSheetPdfBuilder.h"

namespace zoz::reports {

using namespace exportkit::pdf;
using namespace analytic;

const QString DiagnosticAnalyticReport::kTitle =
    QStringLiteral("BILAN ANALYTIQUE DES TESTS DIAGNOSTIQUES & PROJETS D'APPRENTISSAGE");

namespace {

const QColor kPriorityFill(0xFE, 0xF2, 0xF2);

// Used for table cells, with a space before the sign: 62.5 gives "62.5 %". The key figures build
// their own text without the space.
QString spacedPct(double value)
{
    return fixed(value, 1) + QStringLiteral(" %");
}

// Returns two elements, the criterion with its share of pupils in difficulty and, indented below
// it, the objective recommended for that criterion and sport. The below value is the space after
// the pair, which separates the first priority from the second.
QList<ElementPtr> priorityLines(const QString &prefix, const DiagnosticCriterionStats &row,
                                const QString &sportName, double below)
{
    return {text(prefix + row.label + QStringLiteral(" (") + fixed(row.difficultyPct, 1) +
                     QStringLiteral("% d'élèves en N1/N2)"),
                 {7.5, true, kInk}),
            box({.padding = Edges::only(10, 2, 0, below)},
                text(recommendedObjective(row.label, sportName), {7, false, kSlate}))};
}

} // namespace

ElementPtr DiagnosticAnalyticReport::buildPageHeader(const DiagnosticReportData &data)
{
    return pageHeaderBlock(data.classLabel, kTitle, data.sportName);
}

QString DiagnosticAnalyticReport::meanLevelText(const DiagnosticReportData &data)
{
    // Covers both the case with nobody evaluated and the empty class list, which would otherwise
    // divide by zero. The fixed text has one decimal, while computed means have two.
    if (data.totalEvaluated < 1 || data.classRows.isEmpty())
        return QStringLiteral("2.0");
    // Classes weigh the same whatever their number of pupils: mean levels of 2.4 and 3.0 give
    // "2.70".
    double sum = 0;
    for (const ClassDiagnosticStats &row : data.classRows)
        sum += row.meanLevel;
    return fixed(sum / double(data.classRows.size()), 2);
}

// Goes from the whole to the detail: totals over all results first, then the criteria, shown once
// as a table and once as bars in the same order.
QList<ElementPtr> DiagnosticAnalyticReport::buildGlobalSections(const DiagnosticReportData &data)
{
    QList<ElementPtr> blocks;
    blocks << sectionTitle(QStringLiteral("1. INDICATEURS CLÉS & PROFIL GLOBAL DU TEST DIAGNOSTIQUE"), kBlue)
           << gap(4);
    blocks << PdfKit::kpiRow(
        {{kBlue, QStringLiteral("Élèves Diagnostiqués"), QStringLiteral("Effectif évalué"),
          QString::number(data.totalEvaluated) + QStringLiteral(" él.")},
         {kGreen, QStringLiteral("Taux Maîtrise (N3/N4)"), QStringLiteral("Acquis ou confirmés"),
          fixed(data.masteryPct, 1) + u'%'},
         {kRed, QStringLiteral("Besoins Prioritaires (N1/N2)"), QStringLiteral("En difficulté ou en cours"),
          fixed(data.needsPct, 1) + u'%'},
         {kMidBlue, QStringLiteral("Niveau Moyen"), QStringLiteral("Échelle officielle 1..4"),
          meanLevelText(data)}});
    blocks << gap(8)
           << text(QStringLiteral("Répartition globale des 4 niveaux de maîtrise diagnostique :"),
                   {7.5, true, kInk})
           << gap(4)
           << OfficialSheetPdfBuilder::levelDistributionBlock(data.totalN1, data.totalN2, data.totalN3,
                                                              data.totalN4, 14);
    blocks << gap(14)
           << sectionTitle(QStringLiteral("2. DÉTAIL DES RÉSULTATS PAR CRITÈRE & TAUX DE MAÎTRISE"), kTeal)
           << gap(4);

    // The nine headers must stay in step with the values returned by criterionTableRow, since
    // cells are matched to columns by position alone.
    TextTableContent criteria =
        reportTable(kTeal, 7, 7,
                    {QStringLiteral("Critère Pédagogique"), QStringLiteral("Type"),
                     QStringLiteral("N1 (Faible)"), QStringLiteral("N2 (Moyen)"), QStringLiteral("N3 (Bon)"),
                     QStringLiteral("N4 (Confirmé)"), QStringLiteral("Moy. (/4)"),
                     QStringLiteral("% Acquis (N3+N4)"), QStringLiteral("% Difficulté (N1+N2)")},
                    2.6);
    for (const DiagnosticCriterionStats &row : data.criterionRows)
        criteria.rows.append(criterionTableRow(row));
    blocks << table(criteria);

    blocks << gap(8)
           << text(QStringLiteral("Visualisation graphique de la répartition par critère diagnostique :"),
                   {7.5, true, kInk})
           << gap(4);
    // Four equal segments without any evaluation.
    for (const DiagnosticCriterionStats &r : data.criterionRows)
        blocks << criterionCountBar(r.label, r.countN1, r.countN2, r.countN3, r.countN4, 25.0) << gap(3);
    return blocks;
}

// Collects the priority texts in an inner list first, because they must sit together inside one
// bordered box; the class comparison then follows outside it.
QList<ElementPtr> DiagnosticAnalyticReport::buildPrioritySections(const DiagnosticReportData &data)
{
    QList<ElementPtr> inner;
    inner << row({dot(8, kRed), hgap(6),
                  text(QStringLiteral("BESOINS PRIORITAIRES DÉTECTÉS POUR LA PROGRAMMATION DU CYCLE"),
                       {8.5, true, kRed})},
                 {.cross = CrossAxis::center})
          << gap(6)
          << text(QStringLiteral(
                      "L'analyse algorithmique des résultats identifie les 2 compétences prioritaires "
                      "à programmer en séances :"),
                  {7.5, false, kInk})
          << gap(6);
    // Either priority may be absent and is dereferenced only after its own test. With none, the
    // box still shows its heading and introduction.
    if (data.firstPriority)
        inner << priorityLines(QStringLiteral("• Priorité 1 : "), *data.firstPriority, data.sportName, 4);
    if (data.secondPriority)
        inner << priorityLines(QStringLiteral("• Priorité 2 : "), *data.secondPriority, data.sportName, 0);

    QList<ElementPtr> blocks;
    blocks << box({.padding = Edges::all(10),
                   .fill = kPriorityFill,
                   .border = Border::all(1.2, kRed),
                   .radius = 6,
                   .expandWidth = true},
                  column(inner, {.cross = CrossAxis::start}));
    blocks << gap(14)
           << sectionTitle(QStringLiteral("3. COMPARAISON & AGRÉGATION MULTI-CLASSES (ACTIVITÉ : ") +
                               data.sportName + u')',
                           kBlue)
           << gap(4);
    // These nine headers pair by position with classTableRow, so a column must be added or moved
    // in both places.
    TextTableContent classes = reportTable(
        kBlue, 7.5, 7.5,
        {QStringLiteral("Classe"), QStringLiteral("Effectif Total"), QStringLiteral("Évalués"),
         QStringLiteral("Niveau Moyen (/4)"), QStringLiteral("N1 (Faible)"), QStringLiteral("N2 (Moyen)"),
         QStringLiteral("N3 (Bon)"), QStringLiteral("N4 (Confirmé)"), QStringLiteral("% Acquis")},
        2.2);
    for (const ClassDiagnosticStats &row : data.classRows)
        classes.rows.append(classTableRow(row));
    blocks << table(classes) << gap(10);
    // classBarItem is passed as the function that converts a class, so the bars follow the order
    // of the table above them.
    blocks << classBars(data.classRows, classBarItem,
                        QStringLiteral("Niveau moyen diagnostique comparatif par classe (/4.00) :"));
    return blocks;
}

QStringList DiagnosticAnalyticReport::criterionTableRow(const DiagnosticCriterionStats &row)
{
    // Any type other than "individual" counts as collective. Levels are printed as counts, and
    // only the last two columns are percentages.
    return {row.label,
            row.type == QLatin1String("individual") ? QStringLiteral("Individuel")
                                                    : QStringLiteral("Collectif"),
            QString::number(row.countN1),
            QString::number(row.countN2),
            QString::number(row.countN3),
            QString::number(row.countN4),
            fixed(row.meanLevel, 2),
            spacedPct(row.acquiredPct),
            spacedPct(row.difficultyPct)};
}

QStringList DiagnosticAnalyticReport::classTableRow(const ClassDiagnosticStats &row)
{
    // The share is of the class's results, so it never passes 100 %.
    return {row.className,
            QString::number(row.headCount),
            QString::number(row.evaluatedCount),
            fixed(row.meanLevel, 2),
            QString::number(row.countN1),
            QString::number(row.countN2),
            QString::number(row.countN3),
            QString::number(row.countN4),
            spacedPct(row.acquiredPct())};
}

SectionBarItem DiagnosticAnalyticReport::classBarItem(const ClassDiagnosticStats &row)
{
    // Limits are inclusive and checked from the top: 2.8 is green, 2.79 and 2.0 are blue, 1.99 is
    // orange. The bar is scaled to 4, the highest level.
    const QColor color = row.meanLevel >= 2.8 ? kGreen : row.meanLevel >= 2.0 ? kMidBlue : kOrange;
    return {color, row.className, 4.0, fixed(row.meanLevel, 2) + QStringLiteral(" / 4"), row.meanLevel};
}

std::unique_ptr<PdfDocument> DiagnosticAnalyticReport::document(const DiagnosticReportData &data,
                                                                const exportkit::ReportHeaderInfo &headerInfo,
                                                                const PdfTheme &theme)
{
    // Captures a copy of the data, so the header can be built for later pages without relying on
    // the caller's object.
    const PageBuilder header = [data](const PageContext &) { return buildPageHeader(data); };
    return reportDocument(kTitle, header, headerInfo,
                          {buildGlobalSections(data), buildPrioritySections(data)}, theme);
}

// The date is an argument and not read from the clock here, so the same inputs give the same name.
QString DiagnosticAnalyticReport::fileName(const DiagnosticReportData &data, const QDate &today)
{
    return reportFileName(QStringLiteral("Bilan_Analytique_Diagnostic_"), data.sportName, data.classLabel,
                          today);
}

} // namespace zoz::reports
