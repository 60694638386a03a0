/*
 * Builds a summative analytic report that sets the diagnostic test (TD) against the final test
 * (TB), from figures already worked out in SummativeReportData. Control starts in document, which
 * passes a header callback and two lists of blocks to reportDocument: global results with progress
 * by criterion, then the comparison of classes with the teaching outlook. The row functions turn
 * one record, or the whole data for the total, into cells whose order must follow the headers
 * given where each table is made. Almost nothing is computed here; the total row's head count and
 * gain are the exceptions.
 */
#include "sheets/SummativeAnalyticReport.h"

#include "sheets/AnalyticReportParts.h"
#include "sheets/CycleDetailedReportPages.h"

namespace zoz::reports {

using namespace exportkit::pdf;
using namespace analytic;

// Used for the page header and again as the title given to reportDocument, so one change reaches
// both.
const QString SummativeAnalyticReport::kTitle =
    QStringLiteral("RAPPORT ANALYTIQUE SOMMATIF DU BILAN & PROGRESSION (TD -> TB)");

namespace {

const QColor kBoxBorder(0xE0, 0xE0, 0xE0);

// Keeps marks at two decimals in the card, the class rows, the total row and the bars, so the same
// mean reads alike wherever it appears.
QString mark(double value)
{
    return fixed(value, 2);
}

} // namespace

ElementPtr SummativeAnalyticReport::buildPageHeader(const SummativeReportData &data)
{
    return pageHeaderBlock(data.classLabel, kTitle, data.sportName);
}

// Returns a flat list, top to bottom, with the gaps as blocks of their own, so the order of the
// appends is the order on the page.
QList<ElementPtr> SummativeAnalyticReport::buildGlobalSections(const SummativeReportData &data)
{
    QList<ElementPtr> blocks;
    blocks << sectionTitle(QStringLiteral("SECTION 1 : BILAN GLOBAL DE FIN DE CYCLE & GAIN D'APPRENTISSAGE"),
                           kBlue)
           << gap(4);
    // Each card is a colour, a title, a subtitle and a value, in that order. The gain card shows
    // the stored meanGainPct, with the diagnostic percentage in its subtitle; it does not subtract
    // one mean from the other as the total row of section 3 does.
    blocks << PdfKit::kpiRow(
        {{kBlue, QStringLiteral("Élèves Évalués"), QStringLiteral("Bilan sommatif"),
          QString::number(data.totalEvaluated) + QStringLiteral(" él.")},
         {kGreen, QStringLiteral("Acquisition Bilan"), QStringLiteral("N3 & N4 acquis"),
          pct(data.meanBilanAcquiredPct)},
         {kTeal, QStringLiteral("Gain d'Apprentissage"),
          QStringLiteral("TD: ") + fixed(data.meanDiagnosticAcquiredPct, 1) + QStringLiteral("% -> TB"),
          signedPct(data.meanGainPct)},
         {kMidBlue, QStringLiteral("Moyenne Bilan"),
          QStringLiteral("Réussite: ") + fixed(data.meanSuccessPct, 1) + u'%',
          mark(data.meanClassMark) + QStringLiteral(" / 20")}});
    blocks << gap(10)
           << sectionTitle(
                  QStringLiteral(
                      "SECTION 2 : PROGRESSION DÉTAILLÉE PAR CRITÈRE (TEST DIAGNOSTIQUE -> TEST BILAN)"),
                  kTeal)
           << gap(4);

    // The ten headers must match the ten cells of criterionTableRow in number and order.
    TextTableContent criteria =
        reportTable(kBlue, 7, 6.8,
                    {QStringLiteral("Critère"), QStringLiteral("Type"), QStringLiteral("% Acquis TD"),
                     QStringLiteral("% Acquis TB"), QStringLiteral("Gain Delta"), QStringLiteral("N1 (TB)"),
                     QStringLiteral("N2 (TB)"), QStringLiteral("N3 (TB)"), QStringLiteral("N4 (TB)"),
                     QStringLiteral("Diagnostic de Réussite")},
                    2.6);
    // The last column holds the verdict, which is text and not a short figure, so its width is
    // replaced after reportTable has set up the columns. This relies on the verdict staying last.
    criteria.columns.last() = TableColumn::flexible(2.4);
    for (const CriterionProgressRow &row : data.criterionRows)
        criteria.rows.append(criterionTableRow(row));
    blocks << table(criteria) << gap(8);

    // Without criteria the caption is left out too, so it never stands over an empty space; the
    // table above is still added with its headers.
    if (!data.criterionRows.isEmpty()) {
        blocks << text(QStringLiteral("Répartition des niveaux de maîtrise sommatifs par critère :"),
                       {7.5, true, kInk})
               << gap(4);
        // Bars are drawn for the first three criteria at most, in the order of criterionRows: with
        // five criteria the table lists five and the bars show rows 0 to 2. The explicit qsizetype
        // is needed because std::min cannot deduce one type from an int and a 64-bit size.
        for (qsizetype i = 0; i < std::min<qsizetype>(3, data.criterionRows.size()); ++i) {
            const CriterionProgressRow &r = data.criterionRows.at(i);
            blocks << criterionCountBar(r.label, r.countN1, r.countN2, r.countN3, r.countN4, 0.0) << gap(3);
        }
    }
    return blocks;
}

QList<ElementPtr> SummativeAnalyticReport::buildComparisonSections(const SummativeReportData &data)
{
    QList<ElementPtr> blocks;
    blocks << sectionTitle(QStringLiteral("SECTION 3 : COMPARAISON INTER-CLASSES DU NIVEAU SCOLAIRE (") +
                               data.level + u')',
                           kBlue)
           << gap(4);
    // These eight headers serve two kinds of row, from classTableRow and totalTableRow, so a new
    // column has to be added in three places.
    TextTableContent classes = reportTable(kTeal, 7.5, 7.5,
                                           {QStringLiteral("Classe"), QStringLiteral("Effectif"),
                                            QStringLiteral("Évalués"), QStringLiteral("% Acquis TD"),
                                            QStringLiteral("% Acquis TB"), QStringLiteral("Gain Delta"),
                                            QStringLiteral("Moyenne /20"), QStringLiteral("% Réussite")},
                                           2.4);
    for (const ClassSummativeStats &row : data.classRows)
        classes.rows.append(classTableRow(row));
    // The total goes in after the classes, which makes it the last row, and is skipped when there
    // is no class to add up.
    if (!data.classRows.isEmpty())
        classes.rows.append(totalTableRow(data));
    blocks << table(classes) << gap(8);

    // classBarItem is passed as a function that makes the bar of one class, so the bars draw on
    // the same rows as the table.
    blocks << classBars(data.classRows, classBarItem,
                        QStringLiteral("Moyenne générale sommative comparée par classe (/20 pts) :"));

    blocks << gap(12)
           << sectionTitle(
                  QStringLiteral(
                      "SECTION 4 : PERSPECTIVES DIDACTIQUES ET PROJET PÉDAGOGIQUE POUR LE CYCLE SUIVANT"),
                  kBlue)
           << gap(4);
    const TextStyle heading{7.5, true, kInk};
    const TextStyle body{7, false, kInk};
    // The text in this box is fixed except for meanGainPct, the same value as on the gain card of
    // section 1, here with one decimal.
    blocks << box(
        {.padding = Edges::all(8),
         .fill = kZebra,
         .border = Border::all(0.8, kBoxBorder),
         .radius = 4,
         .expandWidth = true},
        column(
            {text(QStringLiteral("1. Bilan d'acquisition des compétences motrices et méthodologiques :"),
                  heading),
             gap(2),
             text(
                 QStringLiteral("L'analyse comparative met en évidence un gain d'apprentissage moyen de ") +
                     fixed(data.meanGainPct, 1) +
                     QStringLiteral("% entre le diagnostic initial et le bilan sommatif de fin de cycle. Les "
                                    "critères techniques individuels et organisationnels présentent une "
                                    "progression mesurable conforme aux orientations pédagogiques "
                                    "officielles."),
                 body),
             gap(6),
             text(QStringLiteral("2. Orientations prioritaires pour les cycles d'enseignement ultérieurs :"),
                  heading),
             gap(2),
             text(QStringLiteral("• Consolidation des habiletés motrices en situation d'opposition ou "
                                 "d'évaluation standardisée.\n"
                                 "• Renforcement de l'autonomie des élèves dans l'échauffement, la "
                                 "co-évaluation et l'arbitrage.\n"
                                 "• Poursuite du travail méthodologique sur le cahier d'EPS et les "
                                 "connaissances conceptuelles."),
                  body)},
            {.cross = CrossAxis::stretch}));
    return blocks;
}

// The counts N1 to N4 are those of the final test; the diagnostic test appears only through its
// acquired percentage and the delta.
QStringList SummativeAnalyticReport::criterionTableRow(const CriterionProgressRow &row)
{
    // Only the exact, lower-case word "individual" gives "Indiv."; any other type, an empty one
    // included, is shown as "Coll.".
    return {row.label,
            row.type == QLatin1String("individual") ? QStringLiteral("Indiv.") : QStringLiteral("Coll."),
            pct(row.diagnosticAcquiredPct),
            pct(row.bilanAcquiredPct),
            signedPct(row.deltaPct),
            QString::number(row.countN1),
            QString::number(row.countN2),
            QString::number(row.countN3),
            QString::number(row.countN4),
            row.verdict};
}

// The gain is taken as stored in the row, while the total row works out its own from two means.
QStringList SummativeAnalyticReport::classTableRow(const ClassSummativeStats &row)
{
    return {row.className,
            QString::number(row.headCount),
            QString::number(row.evaluatedCount),
            pct(row.diagnosticAcquiredPct),
            pct(row.bilanAcquiredPct),
            signedPct(row.gainPct),
            mark(row.meanMark),
            pct(row.successPct)};
}

// Sums the head counts of the classes, so 30 and 28 give 58, and takes the other figures from
// data. Its gain is the difference of the two means printed beside it: 40 and 65 give a gain of
// 25, whatever meanGainPct holds, so the row agrees with itself.
QStringList SummativeAnalyticReport::totalTableRow(const SummativeReportData &data)
{
    int heads = 0;
    for (const ClassSummativeStats &row : data.classRows)
        heads += row.headCount;
    // A difference of the means, beside the cards' mean of the class gains.
    return {QStringLiteral("Total / Moyenne Niveau ") + data.level,
            QString::number(heads),
            QString::number(data.totalEvaluated),
            pct(data.meanDiagnosticAcquiredPct),
            pct(data.meanBilanAcquiredPct),
            signedPct(data.meanBilanAcquiredPct - data.meanDiagnosticAcquiredPct),
            mark(data.meanClassMark),
            pct(data.meanSuccessPct)};
}

// The fields are filled by position: colour, label, scale, caption, value. A mean of 13.5 is drawn
// as 13.5 out of 20 with the caption "13.50 / 20" and the gain in brackets. The colour depends on
// the mean alone, not on the gain.
SectionBarItem SummativeAnalyticReport::classBarItem(const ClassSummativeStats &row)
{
    return {CycleDetailedReportPages::meanColor(row.meanMark), row.className, 20,
            mark(row.meanMark) + QStringLiteral(" / 20 (") + signedPct(row.gainPct) + u')', row.meanMark};
}

std::unique_ptr<PdfDocument> SummativeAnalyticReport::document(const SummativeReportData &data,
                                                               const exportkit::ReportHeaderInfo &headerInfo,
                                                               const PdfTheme &theme)
{
    // The callback keeps its own copy of data because it can be called after this function has
    // returned, when the caller's object may be gone. The sections, in contrast, are built at once
    // from the reference.
    const PageBuilder header = [data](const PageContext &) { return buildPageHeader(data); };
    return reportDocument(kTitle, header, headerInfo,
                          {buildGlobalSections(data), buildComparisonSections(data)}, theme);
}

QString SummativeAnalyticReport::fileName(const SummativeReportData &data, const QDate &today)
{
    // The name is made of the prefix, the sport, the class label and the date the caller gives, so
    // the clock is not read here.
    return reportFileName(QStringLiteral("Bilan_Analytique_Sommatif_"), data.sportName, data.classLabel,
                          today);
}

} // namespace zoz::reports
