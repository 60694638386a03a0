#include "sheets/BilanInterpretationPdf.h"
#include "sheets/OfficialSheetPdfBuilder.h"

#include "domain/reports/DiagnosticInterpretationRules.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/pdf/PdfKit.h"
#include "platform/Clock.h"
#include "platform/text/DecimalFormat.h"

#include <QDate>

#include <array>

namespace zoz::reports {

using namespace exportkit::pdf;

const QString OfficialSheetPdfBuilder::kBilanInterpretationTitle =
    QStringLiteral("RAPPORT D'INTERPRÉTATION DU BILAN & PROGRESSION");

namespace {

const QColor kBlue(0x0D, 0x47, 0xA1);
const QColor kTeal(0x00, 0x69, 0x5C);
const QColor kInk(0x0F, 0x17, 0x2A);
const QColor kZebra(0xF8, 0xFA, 0xFC);
const QColor kBoxBorder(0xCB, 0xD5, 0xE1);

TextTableContent interpretationTable(const QColor &headerFill, int leftColumn)
{
    TextTableContent content;
    content.headerStyle = {7.5, true, QColor(Qt::white)};
    content.headerFill = headerFill;
    content.cellStyle = {7.5};
    content.cellPadding = Edges::all(5);
    content.columnAlign.insert(leftColumn, Qt::AlignLeft | Qt::AlignVCenter);
    content.evenRowFill = kZebra;
    content.lines = TableLines::all(1, QColor(Qt::black));
    content.repeatHeader = true;
    return content;
}

QString diagLevel(const std::optional<int> &level)
{
    return level && *level >= 1 ? QStringLiteral("N") + QString::number(*level) : QStringLiteral("-");
}

} // namespace

std::unique_ptr<PdfDocument>
OfficialSheetPdfBuilder::bilanInterpretationDocument(const BilanInterpretationPdfInputs &in,
                                                     const exportkit::ReportHeaderInfo &headerInfo,
                                                     const PdfTheme &theme)
{
    TextTableContent students = interpretationTable(kBlue, 1);
    students.headers = {QStringLiteral("N°"),          QStringLiteral("Nom et Prénom"),
                        QStringLiteral("Niv. Diag"),   QStringLiteral("Niv. Bilan"),
                        QStringLiteral("Progression"), QStringLiteral("Delta")};
    students.columns = {TableColumn::flexible(0.6), TableColumn::flexible(3),   TableColumn::flexible(1),
                        TableColumn::flexible(1),   TableColumn::flexible(1.4), TableColumn::flexible(0.8)};
    students.cellBuilder = [](const QString &cell, int, int column) {
        return PdfKit::arabicCell(cell, column, {7.5});
    };
    std::array<int, 4> distribution{0, 0, 0, 0};
    for (int i = 0; i < in.progressions.size(); ++i) {
        const interpretation::StudentProgression &p = in.progressions.at(i);
        const int delta = p.deltaLevels;
        const bool measured = p.isMeasured();
        students.rows.append({studentNumber(p.student, i), p.student.name, diagLevel(p.tdGlobalLevel),
                              QStringLiteral("N") + QString::number(p.globalLevel),
                              !measured    ? QStringLiteral("-")
                              : delta >= 1 ? QStringLiteral("En progression")
                              : delta == 0 ? QStringLiteral("Stable")
                                           : QStringLiteral("Régression"),
                              !measured    ? QStringLiteral("-")
                              : delta >= 1 ? QStringLiteral("+") + QString::number(delta)
                                           : QString::number(delta)});
        if (p.globalLevel >= 1 && p.globalLevel <= 4)
            ++distribution[size_t(p.globalLevel - 1)];
    }

    TextTableContent criteria = interpretationTable(kTeal, 0);
    criteria.headers = {QStringLiteral("Critère"),
                        QStringLiteral("Type"),
                        QStringLiteral("Moyenne Bilan"),
                        QStringLiteral("N1"),
                        QStringLiteral("N2"),
                        QStringLiteral("N3"),
                        QStringLiteral("N4"),
                        QStringLiteral("% Acquis (N3/N4)")};
    criteria.columns = {TableColumn::flexible(3), TableColumn::flexible(1.2), TableColumn::flexible(1.2)};
    for (int k = 0; k < 4; ++k)
        criteria.columns.append(TableColumn::flexible(0.6));
    criteria.columns.append(TableColumn::flexible(1.4));
    for (const interpretation::CriterionProgressionStats &c : in.summary.criteria)
        criteria.rows.append(criterionStatsCells(c));

    const ElementPtr dynamics = box(
        {.padding = Edges::all(8),
         .fill = kZebra,
         .border = Border::all(0.8, kBoxBorder),
         .radius = 6,
         .expandWidth = true},
        column(
            {row({expanded(
                      text(QStringLiteral("DYNAMIQUE DE PROGRESSION GLOBALE DU CYCLE"), {8.5, true, kBlue})),
                  hgap(8),
                  expanded(text(
                      QStringLiteral("En progrès : ") + QString::number(in.summary.progressCount) +
                          QStringLiteral(" | Stables : ") + QString::number(in.summary.stableCount) +
                          QStringLiteral(" | Régressions : ") + QString::number(in.summary.regressionCount),
                      {8, true, kInk}, {.align = Qt::AlignRight}))},
                 {.main = MainAxis::spaceBetween, .cross = CrossAxis::center}),
             gap(6),
             levelDistributionBlock(distribution[0], distribution[1], distribution[2], distribution[3], 14)},
            {.cross = CrossAxis::stretch}));

    auto document = std::make_unique<PdfDocument>(theme);
    document->setTitle(kBilanInterpretationTitle);
    const QString className = in.className;
    const QString sport = in.sportName;
    document->addSection(
        {PageFormat::a4Portrait(),
         [className, sport](const PageContext &) {
             return column({PdfKit::officialHeader(className, kBilanInterpretationTitle, sport)},
                           {.cross = CrossAxis::stretch});
         },
         [headerInfo](const PageContext &page) { return PdfKit::pageFooter(page, headerInfo); },
         {text(QStringLiteral("BILAN INDIVIDUEL DE PROGRESSION DES ÉLÈVES"), {9, true, kBlue}), gap(4),
          table(students), gap(14),
          text(QStringLiteral("TABLEAU RÉCAPITULATIF PAR CRITÈRE & TAUX D’ACQUISITION FINAL"),
               {9, true, kTeal}),
          gap(4), table(criteria), gap(14), dynamics}});
    return document;
}

QString OfficialSheetPdfBuilder::bilanInterpretationFileName(const BilanInterpretationPdfInputs &in,
                                                             const QDate &today)
{
    return QStringLiteral("Interpretation_Bilan_") + exportkit::sanitizeFileName(in.sportName) + u'_' +
           exportkit::sanitizeFileName(in.className) + u'_' + today.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".pdf");
}

exportkit::ExportResult
OfficialSheetPdfBuilder::buildBilanInterpretationPdf(const BilanInterpretationPdfInputs &in,
                                                     const exportkit::ReportHeaderInfo &headerInfo)
{
    const auto document = bilanInterpretationDocument(in, headerInfo, PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(
        in.className, QString(), bilanInterpretationFileName(in, platform::Clock::today()),
        exportkit::ExportFolderType::cycleBilan, in.level, *document, in.sportName);
}

} // namespace zoz::reports
