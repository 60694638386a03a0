#include "sheets/SummativeAnalyticReport.h"

#include "export_kit/ExportNameRules.h"
#include "export_kit/pdf/Layout.h"
#include "platform/text/DecimalFormat.h"

#include <QDate>

namespace zoz::reports {

using namespace exportkit::pdf;

const QString SummativeAnalyticReport::kTitle =
    QStringLiteral("RAPPORT ANALYTIQUE SOMMATIF DU BILAN & PROGRESSION (TD -> TB)");

namespace {

const QColor kBlue(0x0D, 0x47, 0xA1);
const QColor kTeal(0x00, 0x69, 0x5C);
const QColor kGreen(0x1B, 0x5E, 0x20);
const QColor kMidBlue(0x19, 0x76, 0xD2);
const QColor kOrange(0xFB, 0x8C, 0x00);
const QColor kInk(0x0F, 0x17, 0x2A);
const QColor kZebra(0xF8, 0xFA, 0xFC);
const QColor kBoxBorder(0xE0, 0xE0, 0xE0);

QString pct(double value)
{
    return platform::formatFixed(value, 1) + u'%';
}

QString signedPct(double value)
{
    return (value >= 0 ? QStringLiteral("+") : QString()) + pct(value);
}

QString mark(double value)
{
    return platform::formatFixed(value, 2);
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

} // namespace

ElementPtr SummativeAnalyticReport::buildPageHeader(const SummativeReportData &data)
{
    return column({PdfKit::officialHeader(data.classLabel, kTitle, data.sportName)},
                  {.cross = CrossAxis::stretch});
}

QList<ElementPtr> SummativeAnalyticReport::buildGlobalSections(const SummativeReportData &data)
{
    QList<ElementPtr> blocks;
    blocks << sectionTitle(QStringLiteral("SECTION 1 : BILAN GLOBAL DE FIN DE CYCLE & GAIN D'APPRENTISSAGE"),
                           kBlue)
           << gap(4);
    blocks << PdfKit::kpiRow(
        {{kBlue, QStringLiteral("Élèves Évalués"), QStringLiteral("Bilan sommatif"),
          QString::number(data.totalEvaluated) + QStringLiteral(" él.")},
         {kGreen, QStringLiteral("Acquisition Bilan"), QStringLiteral("N3 & N4 acquis"),
          pct(data.meanBilanAcquiredPct)},
         {kTeal, QStringLiteral("Gain d'Apprentissage"),
          QStringLiteral("TD: ") + platform::formatFixed(data.meanDiagnosticAcquiredPct, 1) +
              QStringLiteral("% -> TB"),
          signedPct(data.meanGainPct)},
         {kMidBlue, QStringLiteral("Moyenne Bilan"),
          QStringLiteral("Réussite: ") + platform::formatFixed(data.meanSuccessPct, 1) + u'%',
          mark(data.meanClassMark) + QStringLiteral(" / 20")}});
    blocks << gap(10)
           << sectionTitle(
                  QStringLiteral(
                      "SECTION 2 : PROGRESSION DÉTAILLÉE PAR CRITÈRE (TEST DIAGNOSTIQUE -> TEST BILAN)"),
                  kTeal)
           << gap(4);

    TextTableContent criteria = reportTable(kBlue, 7, 6.8);
    criteria.headers = {QStringLiteral("Critère"),     QStringLiteral("Type"),
                        QStringLiteral("% Acquis TD"), QStringLiteral("% Acquis TB"),
                        QStringLiteral("Gain Delta"),  QStringLiteral("N1 (TB)"),
                        QStringLiteral("N2 (TB)"),     QStringLiteral("N3 (TB)"),
                        QStringLiteral("N4 (TB)"),     QStringLiteral("Diagnostic de Réussite")};
    criteria.columns = {TableColumn::flexible(2.6)};
    for (int k = 1; k < 9; ++k)
        criteria.columns.append(TableColumn::flexible(1));
    criteria.columns.append(TableColumn::flexible(2.4));
    for (const CriterionProgressRow &row : data.criterionRows)
        criteria.rows.append(criterionTableRow(row));
    blocks << table(criteria) << gap(8);

    if (!data.criterionRows.isEmpty()) {
        blocks << text(QStringLiteral("Répartition des niveaux de maîtrise sommatifs par critère :"),
                       {7.5, true, kInk})
               << gap(4);
        for (qsizetype i = 0; i < std::min<qsizetype>(3, data.criterionRows.size()); ++i) {
            const CriterionProgressRow &r = data.criterionRows.at(i);
            const int sum = r.countN1 + r.countN2 + r.countN3 + r.countN4;
            const auto part = [sum](int count) { return sum > 0 ? double(count) / sum * 100.0 : 0.0; };
            blocks << row({fixedWidth(90, text(r.label, {7, false, kInk}, {.maxLines = 1, .ellipsis = true})),
                           expanded(PdfKit::levelDistributionBar(part(r.countN1), part(r.countN2),
                                                                 part(r.countN3), part(r.countN4)))},
                          {.cross = CrossAxis::center})
                   << gap(3);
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
    TextTableContent classes = reportTable(kTeal, 7.5, 7.5);
    classes.headers = {QStringLiteral("Classe"),      QStringLiteral("Effectif"),
                       QStringLiteral("Évalués"),     QStringLiteral("% Acquis TD"),
                       QStringLiteral("% Acquis TB"), QStringLiteral("Gain Delta"),
                       QStringLiteral("Moyenne /20"), QStringLiteral("% Réussite")};
    classes.columns = {TableColumn::flexible(2.4)};
    for (int k = 1; k < 8; ++k)
        classes.columns.append(TableColumn::flexible(1));
    for (const ClassSummativeStats &row : data.classRows)
        classes.rows.append(classTableRow(row));
    if (!data.classRows.isEmpty())
        classes.rows.append(totalTableRow(data));
    blocks << table(classes) << gap(8);

    if (!data.classRows.isEmpty()) {
        QList<SectionBarItem> bars;
        for (const ClassSummativeStats &row : data.classRows)
            bars.append(classBarItem(row));
        blocks << PdfKit::sectionCard(
            bars, QStringLiteral("Moyenne générale sommative comparée par classe (/20 pts) :"));
    }

    blocks << gap(12)
           << sectionTitle(
                  QStringLiteral(
                      "SECTION 4 : PERSPECTIVES DIDACTIQUES ET PROJET PÉDAGOGIQUE POUR LE CYCLE SUIVANT"),
                  kBlue)
           << gap(4);
    const TextStyle heading{7.5, true, kInk};
    const TextStyle body{7, false, kInk};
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
                     platform::formatFixed(data.meanGainPct, 1) +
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

QStringList SummativeAnalyticReport::criterionTableRow(const CriterionProgressRow &row)
{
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

SectionBarItem SummativeAnalyticReport::classBarItem(const ClassSummativeStats &row)
{
    const QColor color = row.meanMark >= 12 ? kGreen : row.meanMark >= 10 ? kMidBlue : kOrange;
    return {color, row.className, 20,
            mark(row.meanMark) + QStringLiteral(" / 20 (") + signedPct(row.gainPct) + u')', row.meanMark};
}

std::unique_ptr<PdfDocument> SummativeAnalyticReport::document(const SummativeReportData &data,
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
    doc->addSection({PageFormat::a4Portrait(), header, footer, buildComparisonSections(data)});
    return doc;
}

QString SummativeAnalyticReport::fileName(const SummativeReportData &data, const QDate &today)
{
    return QStringLiteral("Bilan_Analytique_Sommatif_") + exportkit::sanitizeFileName(data.sportName) + u'_' +
           exportkit::sanitizeFileName(data.classLabel) + u'_' +
           today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

} // namespace zoz::reports
