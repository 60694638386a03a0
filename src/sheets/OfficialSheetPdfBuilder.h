#pragma once

#include "domain/cycles/AttendanceRegister.h"
#include "domain/diagnostic/DiagnosticEvalState.h"
#include "domain/interpretation/ProgressionSummary.h"
#include "domain/interpretation/StudentInterpretation.h"
#include "domain/marks/ConceptualSheetData.h"
#include "domain/reports/DiagnosticSheetData.h"
#include "domain/reports/SummativeExportInputs.h"
#include "export_kit/ExportResult.h"
#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/TableElement.h"

#include <QColor>
#include <QStringList>

#include <array>
#include <memory>

namespace zoz::reports {

struct BilanInterpretationPdfInputs;
struct DiagnosticInterpretationPdfInputs;
struct DiagnosticInterpretationReportData;

// One student's line of the attendance register and what the summary box adds up from it.
struct AttendanceRegisterRow
{
    QStringList cells; // the seventeen columns
    int absences = 0;
    std::optional<double> mark; // none for an exempted student
};

// The student grid of an official sheet: a group header over a data table, sharing their column
// widths. Sub-columns are flexible; the summary columns at the right have fixed widths.
struct OfficialSheetGrid
{
    QColor groupColor;
    QColor headerColor;
    QString groupTitle;
    struct Group
    {
        QString label;
        int columns = 1;
    };
    QList<Group> groups;    // one per criterion, over its sub-columns
    QStringList subHeaders; // one per sub-column
    QString summaryTitle;   // over the summary columns
    QStringList summaryHeaders;
    QList<double> summaryWidths;
    QList<QStringList> rows; // number, name, one cell per sub-column, the summary cells
};

// The official A4 sheets built from plain values. The attendance register: twelve session
// columns whatever the cycle holds, the counts, the presence rate and the behaviour mark.
class OfficialSheetPdfBuilder
{
public:
    // The frame every official sheet shares: an A4 portrait section with 20 pt margins, the
    // volet header and the page footer, the body flowing over as many pages as it needs.
    struct Volet
    {
        QString className;
        QString title;
        QString activity;
        QString bandText;
        QColor bandColor;
    };
    static exportkit::pdf::PdfSection voletSection(const Volet &volet,
                                                   const exportkit::ReportHeaderInfo &headerInfo,
                                                   QList<exportkit::pdf::ElementPtr> body);
    // The official header over a coloured band holding the volet's text and "Page n / N" of the
    // whole document.
    static exportkit::pdf::ElementPtr voletHeader(const Volet &volet,
                                                  const exportkit::pdf::PageContext &page);
    static exportkit::pdf::ElementPtr officialGrid(const OfficialSheetGrid &grid);
    // The four level counts as a labelled bar and its legend; "Aucune donnée évaluée" when all
    // are 0.
    static exportkit::pdf::ElementPtr levelDistributionBlock(int n1, int n2, int n3, int n4,
                                                             double barHeight);
    static QString formatSeconds(std::optional<double> seconds);
    // "N°": the student's number, else the position counted from 1.
    static QString studentNumber(const data::StudentRecord &student, int position);
    // A girl on the sheets: "F" once trimmed, in any case; every other student is a boy.
    static bool isGirlLetter(const data::StudentRecord &student);
    // The gymnastics and endurance tables: bold white headers, names left, Arabic right to left;
    // with oneLineNumbers the "N°" column is centred on one line.
    static exportkit::pdf::TextTableContent sheetTable(const QColor &headerFill, double size,
                                                       bool oneLineNumbers);
    // "<prefix><activity>_<class>_<yyyy-MM-dd>.pdf", the names made safe.
    static QString sheetFileName(const QString &prefix, const QString &activity, const QString &className,
                                 const QDate &today);
    // One document of the title holding the pages of the sport family's variant.
    template <typename In>
    using SheetPages = void (*)(const In &, exportkit::pdf::PdfDocument &,
                                const exportkit::ReportHeaderInfo &);
    template <typename In>
    static std::unique_ptr<exportkit::pdf::PdfDocument>
    familySheetDocument(const In &in, const QString &title, const exportkit::ReportHeaderInfo &headerInfo,
                        const exportkit::pdf::PdfTheme &theme, SheetPages<In> endurance,
                        SheetPages<In> gymnastics, SheetPages<In> criteria)
    {
        auto document = std::make_unique<exportkit::pdf::PdfDocument>(theme);
        document->setTitle(title);
        switch (in.family) {
        case assessment::SportFamily::endurance:
            endurance(in, *document, headerInfo);
            break;
        case assessment::SportFamily::gymnastics:
            gymnastics(in, *document, headerInfo);
            break;
        case assessment::SportFamily::athletics:
        case assessment::SportFamily::criteria:
            criteria(in, *document, headerInfo);
            break;
        }
        return document;
    }
    // An endurance table: "N°" and the name, then the given columns, the fourth and sixth of the
    // wide share; the laps table's columns are lapColumns.
    static exportkit::pdf::TextTableContent enduranceTable(const QColor &headerFill, bool oneLineNumbers,
                                                           const QStringList &columns, double nameShare,
                                                           double wideShare);
    // "Chrono (MM:SS)", "Arrêts", "T1" to "T5", "Vit. Moy. (km/h)".
    static const QStringList &lapColumns();
    // A light rounded card across the page.
    static exportkit::pdf::ElementPtr sheetCard(exportkit::pdf::ElementPtr content);
    // "Effectif Évalué : n / N él." in bold, and a figure of the class in bold blue.
    static exportkit::pdf::ElementPtr evaluatedCard(int evaluated, int all, const QString &figure);
    // A card: a bold blue title and the class's figures at the right, over the level distribution.
    static exportkit::pdf::ElementPtr synthesisCard(const QString &title, const QString &figures,
                                                    const exportkit::pdf::TextStyle &figuresStyle,
                                                    const std::array<int, 4> &counts);

    // The summative evaluation sheet, laid out by the sport family.
    static const QString kSummativeCriteriaTitle;
    static void buildSummativeCriteriaPages(const SummativeExportInputs &in,
                                            exportkit::pdf::PdfDocument &document,
                                            const exportkit::ReportHeaderInfo &headerInfo);
    static void buildSummativeGymPages(const SummativeExportInputs &in, exportkit::pdf::PdfDocument &document,
                                       const exportkit::ReportHeaderInfo &headerInfo);
    static void buildSummativeEndurancePages(const SummativeExportInputs &in,
                                             exportkit::pdf::PdfDocument &document,
                                             const exportkit::ReportHeaderInfo &headerInfo);
    static std::unique_ptr<exportkit::pdf::PdfDocument>
    summativeSheetDocument(const SummativeExportInputs &in, const exportkit::ReportHeaderInfo &headerInfo,
                           const exportkit::pdf::PdfTheme &theme);
    // "Bilan_<activity>_<class>_<yyyy-MM-dd>.pdf".
    static QString summativeSheetFileName(const SummativeExportInputs &in, const QDate &today);
    // The sheet saved in the class's folder of the activity, dated today.
    static exportkit::ExportResult buildSummativeSheetFile(const SummativeExportInputs &in,
                                                           const exportkit::ReportHeaderInfo &headerInfo);

    // The diagnostic test sheet, laid out by the sport family: the criteria volets, the
    // floor-gymnastics matrix or the endurance volets.
    static void buildDiagnosticCriteriaPages(const DiagnosticSheetData &in,
                                             exportkit::pdf::PdfDocument &document,
                                             const exportkit::ReportHeaderInfo &headerInfo);
    static void buildDiagnosticGymPages(const DiagnosticSheetData &in, exportkit::pdf::PdfDocument &document,
                                        const exportkit::ReportHeaderInfo &headerInfo);
    static void buildDiagnosticEndurancePages(const DiagnosticSheetData &in,
                                              exportkit::pdf::PdfDocument &document,
                                              const exportkit::ReportHeaderInfo &headerInfo);
    // The parts those pages are made of.
    static exportkit::pdf::ElementPtr diagnosticVolet1Header(const QString &className,
                                                             const QString &sportName,
                                                             const exportkit::pdf::PageContext &page);
    static exportkit::pdf::ElementPtr diagnosticVolet2Header(const QString &className,
                                                             const QString &sportName,
                                                             const exportkit::pdf::PageContext &page);
    static exportkit::pdf::ElementPtr diagnosticVolet1Table(const DiagnosticSheetData &in);
    // The collective grid, then the class synthesis.
    static exportkit::pdf::ElementPtr diagnosticVolet2Table(const DiagnosticSheetData &in);
    static exportkit::pdf::ElementPtr diagnosticGymHeader(const QString &className, const QString &sportName,
                                                          const exportkit::pdf::PageContext &page);
    // The matrix, then its synthesis.
    static exportkit::pdf::ElementPtr diagnosticGymGrid(const DiagnosticSheetData &in);
    static exportkit::pdf::ElementPtr
    diagnosticEnduranceVolet1Header(const QString &className, const QString &sportName,
                                    const exportkit::pdf::PageContext &page);
    static exportkit::pdf::ElementPtr
    diagnosticEnduranceVolet2Header(const QString &className, const QString &sportName,
                                    const exportkit::pdf::PageContext &page);
    static exportkit::pdf::ElementPtr diagnosticEnduranceVolet1Table(const DiagnosticSheetData &in);
    // The levels' table, then the class speed.
    static exportkit::pdf::ElementPtr diagnosticEnduranceVolet2Table(const DiagnosticSheetData &in);
    static std::unique_ptr<exportkit::pdf::PdfDocument>
    diagnosticSheetDocument(const DiagnosticSheetData &in, const exportkit::ReportHeaderInfo &headerInfo,
                            const exportkit::pdf::PdfTheme &theme);
    // "Diagnostic_<sport>_<class>_<yyyy-MM-dd>.pdf".
    static QString diagnosticSheetFileName(const DiagnosticSheetData &in, const QDate &today);
    // The sheet saved in the class's diagnostic folder of the activity, dated today.
    static exportkit::ExportResult buildDiagnosticSheetFile(const DiagnosticSheetData &in,
                                                            const exportkit::ReportHeaderInfo &headerInfo);

    // The diagnostic interpretation report: students with their need group, the criteria's
    // levels and the class's distribution over the global levels.
    static const QString kDiagnosticInterpretationTitle;
    static DiagnosticInterpretationReportData
    diagnosticInterpretationData(const DiagnosticInterpretationPdfInputs &in,
                                 const exportkit::ReportHeaderInfo &headerInfo);
    // position counts from 0 in the rows' order.
    static QStringList interpretationStudentRow(const DiagnosticInterpretationReportData &data, int position);
    static exportkit::pdf::ElementPtr interpretationHeader(const DiagnosticInterpretationReportData &data);
    // The body's blocks, top to bottom, so the tables flow over the pages.
    static QList<exportkit::pdf::ElementPtr>
    interpretationBody(const DiagnosticInterpretationReportData &data);
    // The one multi-page section of the report.
    static void addDiagnosticInterpretationPages(exportkit::pdf::PdfDocument &document,
                                                 const DiagnosticInterpretationReportData &data);
    static std::unique_ptr<exportkit::pdf::PdfDocument>
    diagnosticInterpretationDocument(const DiagnosticInterpretationPdfInputs &in,
                                     const exportkit::ReportHeaderInfo &headerInfo,
                                     const exportkit::pdf::PdfTheme &theme);
    // "Interpretation_Diagnostic_<sport>_<class>_<yyyy-MM-dd>.pdf".
    static QString diagnosticInterpretationFileName(const DiagnosticInterpretationPdfInputs &in,
                                                    const QDate &today);
    // The report saved in the class's diagnostic folder of the activity, dated today.
    static exportkit::ExportResult
    buildDiagnosticInterpretationPdf(const DiagnosticInterpretationPdfInputs &in,
                                     const exportkit::ReportHeaderInfo &headerInfo);

    static constexpr int kRegisterSessionColumns = 12;
    static const QString kRegisterTitle;

    static exportkit::pdf::ElementPtr attendanceRegisterHeader(const cycles::AttendanceRegisterData &data);
    static exportkit::pdf::ElementPtr attendanceRegisterBody(const cycles::AttendanceRegisterData &data);
    // position counts from 0 in the roll call's order.
    static AttendanceRegisterRow attendanceRegisterRow(const cycles::AttendanceRegisterData &data,
                                                       int position);
    // The whole register, portrait A4, header and footer on every page.
    static std::unique_ptr<exportkit::pdf::PdfDocument>
    attendanceRegisterDocument(const cycles::AttendanceRegisterData &data,
                               const exportkit::ReportHeaderInfo &headerInfo,
                               const exportkit::pdf::PdfTheme &theme);
    // "Assiduite_<sport>_<class>_<yyyy-MM-dd>.pdf", names made safe for the file system.
    static QString attendanceRegisterFileName(const cycles::AttendanceRegisterData &data, const QDate &today);

    static const QString kConceptualTitle;
    // The conceptual knowledge sheet's table and statistics. A student not evaluated shows
    // "Non évalué" and "-" marks, and is left out of the statistics.
    static exportkit::pdf::ElementPtr conceptualSheetPage(const marks::ConceptualSheetData &data);
    static std::unique_ptr<exportkit::pdf::PdfDocument>
    conceptualSheetDocument(const marks::ConceptualSheetData &data,
                            const exportkit::ReportHeaderInfo &headerInfo,
                            const exportkit::pdf::PdfTheme &theme);
    // "Conceptuel_<activity>_<class>_<yyyy-MM-dd>.pdf".
    static QString conceptualSheetFileName(const marks::ConceptualSheetData &data, const QDate &today);
    // The sheet written into the class's conceptual folder for the activity and level.
    static exportkit::ExportResult buildConceptualSheetFile(const marks::ConceptualSheetData &data,
                                                            const exportkit::ReportHeaderInfo &headerInfo,
                                                            const QDate &today);

    // The bilan interpretation report: progressions, criteria and the class's dynamics.
    static const QString kBilanInterpretationTitle;
    static std::unique_ptr<exportkit::pdf::PdfDocument>
    bilanInterpretationDocument(const BilanInterpretationPdfInputs &in,
                                const exportkit::ReportHeaderInfo &headerInfo,
                                const exportkit::pdf::PdfTheme &theme);
    // "Interpretation_Bilan_<sport>_<class>_<yyyy-MM-dd>.pdf".
    static QString bilanInterpretationFileName(const BilanInterpretationPdfInputs &in, const QDate &today);
    // The report saved in the class's bilan folder of the activity, dated today.
    static exportkit::ExportResult buildBilanInterpretationPdf(const BilanInterpretationPdfInputs &in,
                                                               const exportkit::ReportHeaderInfo &headerInfo);
};

} // namespace zoz::reports
