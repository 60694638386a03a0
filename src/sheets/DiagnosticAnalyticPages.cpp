#include "sheets/DiagnosticAnalyticReport.h"

#include "export_kit/ExportNameRules.h"
#include "export_kit/pdf/Layout.h"
#include "platform/text/DecimalFormat.h"
#include "sheets/OfficialSheetPdfBuilder.h"

#include <QDate>

namespace zoz::reports {

using namespace exportkit::pdf;

const QString DiagnosticAnalyticReport::kTitle =
    QStringLiteral("BILAN ANALYTIQUE DES TESTS DIAGNOSTIQUES & PROJETS D'APPRENTISSAGE");

namespace {

const QColor kBlue(0x0D, 0x47, 0xA1);
const QColor kTeal(0x00, 0x69, 0x5C);
const QColor kGreen(0x1B, 0x5E, 0x20);
const QColor kMidBlue(0x19, 0x76, 0xD2);
const QColor kRed(0xE5, 0x39, 0x35);
const QColor kOrange(0xFB, 0x8C, 0x00);
const QColor kInk(0x0F, 0x17, 0x2A);
const QColor kSlate(0x47, 0x55, 0x69);
const QColor kZebra(0xF8, 0xFA, 0xFC);
const QColor kPriorityFill(0xFE, 0xF2, 0xF2);

QString fixed(double value, int decimals)
{
    return platform::formatFixed(value, decimals);
}

QString spacedPct(double value)
{
    return fixed(value, 1) + QStringLiteral(" %");
}

ElementPtr sectionTitle(const QString &title, const QColor &color)
{
    return text(title, {8.5, true, color});
}

TextTableContent reportTable(const QColor &headerFill, double headerSize, double bodySize)
{
    TextTableContent content;
    content.headerStyle = {headerSize, true, QColor(Qt::white)};
    content.headerFill = headerFill;
    content.cellStyle = {bodySize};
    content.cellPadding = Edges::all(5);
    content.evenRowFill = kZebra;
    content.lines = TableLines::all(0.5, QColor(0xCB, 0xD5, 0xE1));
    content.repeatHeader = true;
    return content;
}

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
    return column({PdfKit::officialHeader(data.classLabel, kTitle, data.sportName)},
                  {.cross = CrossAxis::stretch});
}

QString DiagnosticAnalyticReport::meanLevelText(const DiagnosticReportData &data)
{
    if (data.totalEvaluated < 1 || data.classRows.isEmpty())
        return QStringLiteral("2.0");
    double sum = 0;
    for (const ClassDiagnosticStats &row : data.classRows)
        sum += row.meanLevel;
    return fixed(sum / double(data.classRows.size()), 2);
}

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

    TextTableContent criteria = reportTable(kTeal, 7, 7);
    criteria.headers = {QStringLiteral("Critère Pédagogique"),
                        QStringLiteral("Type"),
                        QStringLiteral("N1 (Faible)"),
                        QStringLiteral("N2 (Moyen)"),
                        QStringLiteral("N3 (Bon)"),
                        QStringLiteral("N4 (Confirmé)"),
                        QStringLiteral("Moy. (/4)"),
                        QStringLiteral("% Acquis (N3+N4)"),
                        QStringLiteral("% Difficulté (N1+N2)")};
    criteria.columns = {TableColumn::flexible(2.6)};
    for (int k = 1; k < 9; ++k)
        criteria.columns.append(TableColumn::flexible(1));
    for (const DiagnosticCriterionStats &row : data.criterionRows)
        criteria.rows.append(criterionTableRow(row));
    blocks << table(criteria);

    blocks << gap(8)
           << text(QStringLiteral("Visualisation graphique de la répartition par critère diagnostique :"),
                   {7.5, true, kInk})
           << gap(4);
    for (const DiagnosticCriterionStats &r : data.criterionRows) {
        const int sum = r.countN1 + r.countN2 + r.countN3 + r.countN4;
        // Four equal segments without any evaluation.
        const auto part = [sum](int count) { return sum > 0 ? double(count) / sum * 100.0 : 25.0; };
        blocks << row({fixedWidth(90, text(r.label, {7, false, kInk}, {.maxLines = 1, .ellipsis = true})),
                       expanded(PdfKit::levelDistributionBar(part(r.countN1), part(r.countN2),
                                                             part(r.countN3), part(r.countN4)))},
                      {.cross = CrossAxis::center})
               << gap(3);
    }
    return blocks;
}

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
    TextTableContent classes = reportTable(kBlue, 7.5, 7.5);
    classes.headers = {QStringLiteral("Classe"),      QStringLiteral("Effectif Total"),
                       QStringLiteral("Évalués"),     QStringLiteral("Niveau Moyen (/4)"),
                       QStringLiteral("N1 (Faible)"), QStringLiteral("N2 (Moyen)"),
                       QStringLiteral("N3 (Bon)"),    QStringLiteral("N4 (Confirmé)"),
                       QStringLiteral("% Acquis")};
    classes.columns = {TableColumn::flexible(2.2)};
    for (int k = 1; k < 9; ++k)
        classes.columns.append(TableColumn::flexible(1));
    for (const ClassDiagnosticStats &row : data.classRows)
        classes.rows.append(classTableRow(row));
    blocks << table(classes) << gap(10);
    if (!data.classRows.isEmpty()) {
        QList<SectionBarItem> bars;
        for (const ClassDiagnosticStats &row : data.classRows)
            bars.append(classBarItem(row));
        blocks << PdfKit::sectionCard(
            bars, QStringLiteral("Niveau moyen diagnostique comparatif par classe (/4.00) :"));
    }
    return blocks;
}

QStringList DiagnosticAnalyticReport::criterionTableRow(const DiagnosticCriterionStats &row)
{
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
    const QColor color = row.meanLevel >= 2.8 ? kGreen : row.meanLevel >= 2.0 ? kMidBlue : kOrange;
    return {color, row.className, 4.0, fixed(row.meanLevel, 2) + QStringLiteral(" / 4"), row.meanLevel};
}

std::unique_ptr<PdfDocument> DiagnosticAnalyticReport::document(const DiagnosticReportData &data,
                                                                const exportkit::ReportHeaderInfo &headerInfo,
                                                                const PdfTheme &theme)
{
    auto doc = std::make_unique<PdfDocument>(theme);
    doc->setTitle(kTitle);
    const PageBuilder header = [data](const PageContext &) { return buildPageHeader(data); };
    const PageBuilder footer = [headerInfo](const PageContext &page) {
        return PdfKit::pageFooter(page, headerInfo);
    };
    doc->addSection({PageFormat::a4Portrait(), header, footer, buildGlobalSections(data)});
    doc->addSection({PageFormat::a4Portrait(), header, footer, buildPrioritySections(data)});
    return doc;
}

QString DiagnosticAnalyticReport::fileName(const DiagnosticReportData &data, const QDate &today)
{
    return QStringLiteral("Bilan_Analytique_Diagnostic_") + exportkit::sanitizeFileName(data.sportName) +
           u'_' + exportkit::sanitizeFileName(data.classLabel) + u'_' +
           today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

} // namespace zoz::reports
