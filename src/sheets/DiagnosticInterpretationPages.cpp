#include "sheets/DiagnosticInterpretationPdf.h"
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

namespace zoz::reports {

using namespace exportkit::pdf;
using interpretation::StudentInterpretation;

const QString OfficialSheetPdfBuilder::kDiagnosticInterpretationTitle =
    QStringLiteral("RAPPORT D'INTERPRÉTATION DIAGNOSTIQUE");

namespace {

const QColor kBlue(0x0D, 0x47, 0xA1);
const QColor kTeal(0x00, 0x69, 0x5C);
const QColor kInk(0x0F, 0x17, 0x2A);
const QColor kZebra(0xF8, 0xFA, 0xFC);
const QColor kBoxBorder(0xCB, 0xD5, 0xE1);

TextTableContent zebraTable(const QColor &headerFill, int leftColumn)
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

} // namespace

DiagnosticInterpretationReportData
OfficialSheetPdfBuilder::diagnosticInterpretationData(const DiagnosticInterpretationPdfInputs &in,
                                                      const exportkit::ReportHeaderInfo &headerInfo)
{
    DiagnosticInterpretationReportData data;
    data.className = in.className;
    data.rows = in.rows;
    data.sport = in.sportName;
    data.headerInfo = headerInfo;
    data.groupNameByStudentId = interpretationGroupNames(in.rows);
    for (const diagnostic::DiagnosticCriterion &c : in.criteria)
        data.criterionStats.append(interpretationCriterionStats(c, in.rows));
    data.levelCounts = globalLevelCounts(in.rows);
    return data;
}

interpretation::CriterionProgressionStats
OfficialSheetPdfBuilder::interpretationCriterionStats(const diagnostic::DiagnosticCriterion &criterion,
                                                      const QList<StudentInterpretation> &rows)
{
    return criterionLevelStats(criterion, rows);
}

QStringList OfficialSheetPdfBuilder::interpretationStudentRow(const DiagnosticInterpretationReportData &data,
                                                              int position)
{
    const StudentInterpretation &r = data.rows.at(position);
    return {studentNumber(r.student, position),
            r.student.name,
            data.groupNameByStudentId.value(r.student.id.value_or(0), QStringLiteral("G1")),
            platform::formatFixed(r.individualMean, 2),
            platform::formatFixed(r.collectiveMean, 2),
            QStringLiteral("Niveau ") + QString::number(r.globalLevel),
            QStringLiteral("Profil ") + r.profileLetter};
}

ElementPtr OfficialSheetPdfBuilder::interpretationHeader(const DiagnosticInterpretationReportData &data)
{
    return column({PdfKit::officialHeader(data.className, kDiagnosticInterpretationTitle, data.sport)},
                  {.cross = CrossAxis::stretch});
}

QList<ElementPtr> OfficialSheetPdfBuilder::interpretationBody(const DiagnosticInterpretationReportData &data)
{
    TextTableContent students = zebraTable(kBlue, 1);
    students.headers = {QStringLiteral("N°"),        QStringLiteral("Nom et Prénom"),
                        QStringLiteral("Groupe"),    QStringLiteral("Moy. Indiv"),
                        QStringLiteral("Moy. Coll"), QStringLiteral("Niveau Global"),
                        QStringLiteral("Profil")};
    students.columns = {TableColumn::flexible(0.6), TableColumn::flexible(3), TableColumn::flexible(2),
                        TableColumn::flexible(1),   TableColumn::flexible(1), TableColumn::flexible(1.2),
                        TableColumn::flexible(1)};
    students.cellBuilder = [](const QString &cell, int, int column) {
        return PdfKit::arabicCell(cell, column, {7.5});
    };
    for (int i = 0; i < data.rows.size(); ++i)
        students.rows.append(interpretationStudentRow(data, i));

    TextTableContent criteria = zebraTable(kTeal, 0);
    criteria.headers = {QStringLiteral("Critère"), QStringLiteral("Type"),
                        QStringLiteral("Moyenne"), QStringLiteral("N1"),
                        QStringLiteral("N2"),      QStringLiteral("N3"),
                        QStringLiteral("N4"),      QStringLiteral("% Acquis (N3/N4)")};
    criteria.columns = {TableColumn::flexible(3), TableColumn::flexible(1.2), TableColumn::flexible(1.2)};
    for (int k = 0; k < 4; ++k)
        criteria.columns.append(TableColumn::flexible(0.6));
    criteria.columns.append(TableColumn::flexible(1.4));
    for (const interpretation::CriterionProgressionStats &c : data.criterionStats)
        criteria.rows.append(criterionStatsCells(c));

    const std::array<int, 4> &n = data.levelCounts;
    const ElementPtr distribution =
        box({.padding = Edges::all(8),
             .fill = kZebra,
             .border = Border::all(0.8, kBoxBorder),
             .radius = 6,
             .expandWidth = true},
            column({text(QStringLiteral("RÉPARTITION GLOBALE DES NIVEAUX DE MAÎTRISE DIAGNOSTIQUE"),
                         {8.5, true, kInk}),
                    gap(6), levelDistributionBlock(n[0], n[1], n[2], n[3], 14)},
                   {.cross = CrossAxis::stretch}));

    return {text(QStringLiteral("PROFIL INDIVIDUEL ET GROUPES DIAGNOSTIQUES"), {9, true, kBlue}),
            gap(4),
            table(students),
            gap(14),
            text(QStringLiteral("TABLEAU RÉCAPITULATIF PAR CRITÈRE & TAUX D’ACQUISITION"), {9, true, kTeal}),
            gap(4),
            table(criteria),
            gap(14),
            distribution};
}

void OfficialSheetPdfBuilder::addDiagnosticInterpretationPages(PdfDocument &document,
                                                               const DiagnosticInterpretationReportData &data)
{
    document.addSection(
        {PageFormat::a4Portrait(), [data](const PageContext &) { return interpretationHeader(data); },
         [info = data.headerInfo](const PageContext &page) { return PdfKit::pageFooter(page, info); },
         interpretationBody(data)});
}

std::unique_ptr<PdfDocument>
OfficialSheetPdfBuilder::diagnosticInterpretationDocument(const DiagnosticInterpretationPdfInputs &in,
                                                          const exportkit::ReportHeaderInfo &headerInfo,
                                                          const PdfTheme &theme)
{
    auto document = std::make_unique<PdfDocument>(theme);
    document->setTitle(kDiagnosticInterpretationTitle);
    addDiagnosticInterpretationPages(*document, diagnosticInterpretationData(in, headerInfo));
    return document;
}

QString OfficialSheetPdfBuilder::diagnosticInterpretationFileName(const DiagnosticInterpretationPdfInputs &in,
                                                                  const QDate &today)
{
    return QStringLiteral("Interpretation_Diagnostic_") + exportkit::sanitizeFileName(in.sportName) + u'_' +
           exportkit::sanitizeFileName(in.className) + u'_' + today.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".pdf");
}

exportkit::ExportResult
OfficialSheetPdfBuilder::buildDiagnosticInterpretationPdf(const DiagnosticInterpretationPdfInputs &in,
                                                          const exportkit::ReportHeaderInfo &headerInfo)
{
    const auto document = diagnosticInterpretationDocument(in, headerInfo, PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(
        in.className, QString(), diagnosticInterpretationFileName(in, platform::Clock::today()),
        exportkit::ExportFolderType::cycleDiagnostic, in.level, *document, in.sportName);
}

} // namespace zoz::reports
