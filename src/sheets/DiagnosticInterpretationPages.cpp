/*
 * Builds the diagnostic interpretation report from the rows a screen already shows, and saves it.
 * The inputs are first turned into a report data object holding the rows with the group names,
 * criterion statistics and level counts derived from them. The body is then laid out from that
 * object alone and added to a PDF document. The last function runs the whole chain and writes the
 * result to the export folder.
 */
#include "sheets/DiagnosticInterpretationPdf.h"
#include "sheets/InterpretationPageParts.h"
#include "sheets/OfficialSheetPdfBuilder.h"

#include "domain/reports/DiagnosticInterpretationRules.h"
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

// Does all the derivation in one place, so the layout functions only format. Group names,
// criterion statistics and level counts all come from the same in.rows and therefore describe the
// same pupils.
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
    // Statistics are appended in the order of the criteria, which fixes the order they are handed
    // to the summary table.
    for (const diagnostic::DiagnosticCriterion &c : in.criteria)
        data.criterionStats.append(criterionLevelStats(c, in.rows));
    data.levelCounts = globalLevelCounts(in.rows);
    return data;
}

// Position is the zero-based index in data.rows and must be within range, because at() does not
// accept anything else. It is also passed on when working out the pupil's number.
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
    // Headers, column widths and the values of interpretationStudentRow are three parallel lists
    // of seven; changing a column means changing all three. The name column gets the widest share,
    // 3 against 0.6 for the number.
    TextTableContent students = interpretationTable(kInterpretationBlue, 1);
    students.headers = {QStringLiteral("N°"),        QStringLiteral("Nom et Prénom"),
                        QStringLiteral("Groupe"),    QStringLiteral("Moy. Indiv"),
                        QStringLiteral("Moy. Coll"), QStringLiteral("Niveau Global"),
                        QStringLiteral("Profil")};
    students.columns = {TableColumn::flexible(0.6), TableColumn::flexible(3), TableColumn::flexible(2),
                        TableColumn::flexible(1),   TableColumn::flexible(1), TableColumn::flexible(1.2),
                        TableColumn::flexible(1)};
    // Passes the column along with the text, so the helper can treat cells by their column as well
    // as their content.
    students.cellBuilder = [](const QString &cell, int, int column) {
        return PdfKit::arabicCell(cell, column, {7.5});
    };
    for (int i = 0; i < data.rows.size(); ++i)
        students.rows.append(interpretationStudentRow(data, i));

    const TextTableContent criteria = criterionLevelsTable(QStringLiteral("Moyenne"), data.criterionStats);
    const ElementPtr distribution =
        levelsBox(text(QStringLiteral("RÉPARTITION GLOBALE DES NIVEAUX DE MAÎTRISE DIAGNOSTIQUE"),
                       {8.5, true, kInterpretationInk}),
                  data.levelCounts);

    // The order of this list is the order on the page: pupils, criteria, then the overall
    // distribution, with gaps as separate elements.
    return {
        text(QStringLiteral("PROFIL INDIVIDUEL ET GROUPES DIAGNOSTIQUES"), {9, true, kInterpretationBlue}),
        gap(4),
        table(students),
        gap(14),
        text(QStringLiteral("TABLEAU RÉCAPITULATIF PAR CRITÈRE & TAUX D’ACQUISITION"),
             {9, true, kInterpretationTeal}),
        gap(4),
        table(criteria),
        gap(14),
        distribution};
}

// Adds to a document supplied by the caller and leaves its title alone, so these pages can also be
// placed in a document that holds others.
void OfficialSheetPdfBuilder::addDiagnosticInterpretationPages(PdfDocument &document,
                                                               const DiagnosticInterpretationReportData &data)
{
    addInterpretationSection(document, data.className, kDiagnosticInterpretationTitle, data.sport,
                             data.headerInfo, interpretationBody(data));
}

std::unique_ptr<PdfDocument>
OfficialSheetPdfBuilder::diagnosticInterpretationDocument(const DiagnosticInterpretationPdfInputs &in,
                                                          const exportkit::ReportHeaderInfo &headerInfo,
                                                          const PdfTheme &theme)
{
    // The title is set here and not in the function that adds pages, since only this path owns the
    // whole document. Ownership passes to the caller.
    auto document = std::make_unique<PdfDocument>(theme);
    document->setTitle(kDiagnosticInterpretationTitle);
    addDiagnosticInterpretationPages(*document, diagnosticInterpretationData(in, headerInfo));
    return document;
}

QString OfficialSheetPdfBuilder::diagnosticInterpretationFileName(const DiagnosticInterpretationPdfInputs &in,
                                                                  const QDate &today)
{
    return interpretationPdfName(QStringLiteral("Interpretation_Diagnostic_"), in.sportName, in.className,
                                 today);
}

exportkit::ExportResult
OfficialSheetPdfBuilder::buildDiagnosticInterpretationPdf(const DiagnosticInterpretationPdfInputs &in,
                                                          const exportkit::ReportHeaderInfo &headerInfo)
{
    // The theme is loaded and today's date read only at this point; the functions above receive
    // both as arguments. The save result is returned unchanged, so handling a failure is left to
    // the caller.
    const auto document = diagnosticInterpretationDocument(in, headerInfo, PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(
        in.className, QString(), diagnosticInterpretationFileName(in, platform::Clock::today()),
        exportkit::ExportFolderType::cycleDiagnostic, in.level, *document, in.sportName);
}

} // namespace zoz::reports
