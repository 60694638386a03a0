/*
 * Turns a list of physical groups into an Excel workbook or a PDF and saves it in the class's
 * export folder. Content and saving are separate: one function of each pair builds the document in
 * memory from its arguments alone, the other picks folder and name and writes it. The date is
 * passed in, so contents and file name agree on the day and a result can be reproduced.
 */
#include "live_tests/PhysicalGroupsExports.h"

#include "domain/physical_tests/DecimalText.h"
#include "domain/school/SchoolLevel.h"
#include "export_kit/ExcelKit.h"
#include "export_kit/ExcelPalette.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfFonts.h"
#include "physical_tests/PhysicalTestsPdf.h"

namespace zoz::livetests {

using exportkit::ExcelKit;
using exportkit::ExcelPalette;
using physicaltests::PhysicalProfile;
using physicaltests::PhysicalTestsPdf;
using physicaltests::shortestDecimalText;

namespace {

// Shared by the title rows, the headers, the data cells and the column fitting; changing it means
// changing the header list and each member's cell list too.
constexpr int kColumns = 10;

// A dash marks a measure that was never taken, while a stored zero is still written as a number.
QString shortOrDash(const std::optional<double> &value)
{
    return value ? shortestDecimalText(*value) : QStringLiteral("-");
}

// Averages of zero or less count as absent: 0 gives "N/A" without a unit.
QString positiveOr(double value, const QString &unit)
{
    return value > 0 ? shortestDecimalText(value) + unit : QStringLiteral("N/A");
}

} // namespace

// Only the class name is sanitised, so the extension must come without its dot. Year-first dates
// make the files of one class sort by day.
QString physicalGroupsFileName(const QString &className, const QDate &today, const QString &extension)
{
    return QStringLiteral("Groupes_Physiologiques_") + exportkit::sanitizeFileName(className) + u'_' +
           today.toString(QStringLiteral("yyyy-MM-dd")) + u'.' + extension;
}

QString bibGroupsFileName(const QString &className, const QDate &today)
{
    return QStringLiteral("Groupes_Dossards_") + exportkit::sanitizeFileName(className) + u'_' +
           today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xlsx");
}

// Writes the groups one below the other with a single running row index, so every row written must
// advance it. All member values go in as text, since absent measures appear as dashes.
exportkit::Workbook physicalGroupsWorkbook(const QString &className, const QList<PhysicalGroup> &groups,
                                           const QString &title, const QDate &today)
{
    exportkit::Workbook workbook;
    exportkit::Sheet &sheet = workbook.addSheet(QStringLiteral("Groupes Physiologiques"));
    ExcelKit::writeTitleRows(sheet, title + QStringLiteral(" — EPS (") + className + u')',
                             QStringLiteral("Classe : ") + className +
                                 QStringLiteral(" | Nombre de groupes : ") + QString::number(groups.size()) +
                                 QStringLiteral(" | Date : ") + today.toString(QStringLiteral("yyyy-MM-dd")),
                             ExcelPalette::orangeDark, ExcelPalette::orange, kColumns);
    static const char *const headers[kColumns] = {"N°/Rang",     "Code Massar", "Nom et Prénom", "Genre",
                                                  "Taille (cm)", "Poids (kg)",  "IMC (kg/m²)",   "VMA (km/h)",
                                                  "Niveau",      "Score (1-4)"};
    const exportkit::CellStyle header = ExcelKit::headerStyle(ExcelPalette::orangeDark);
    const exportkit::CellStyle subHeader = ExcelKit::subHeaderStyle(ExcelPalette::orange);
    // Rows 0 to 2 hold the titles. A first group of two members then takes row 3 for its band, row
    // 4 for the headings and rows 5 and 6 for the members, so the next band lands on row 7.
    int row = 3;
    for (const PhysicalGroup &g : groups) {
        const QStringList band = {
            QStringLiteral("▶ ") + g.name.toUpper(),
            QStringLiteral("Effectif : ") + QString::number(g.members.size()),
            QStringLiteral("VMA : ") + positiveOr(g.averageVma(), QStringLiteral(" km/h")),
            QStringLiteral("IMC : ") + positiveOr(g.averageBmi(), QStringLiteral(" kg/m²")),
            QStringLiteral("Score : ") + shortestDecimalText(g.averageScore()) + QStringLiteral(" / 4.0"),
        };
        // The band has five texts for ten columns; columns 5 to 9 get empty cells so that the
        // coloured strip spans the full width.
        for (int c = 0; c < kColumns; ++c)
            sheet.setCell(row, c, c < band.size() ? band.at(c) : QString(), header);
        ++row;
        for (int c = 0; c < kColumns; ++c)
            sheet.setCell(row, c, QString::fromUtf8(headers[c]), subHeader);
        ++row;
        for (int i = 0; i < g.members.size(); ++i) {
            const PhysicalProfile &m = g.members.at(i);
            const QString number = m.student.number.trimmed();
            const QStringList cells = {
                number.isEmpty() ? QString::number(i + 1) : number,
                m.student.massarCode,
                m.student.name,
                data::isGirl(m.student.gender) ? QStringLiteral("F") : QStringLiteral("M"),
                shortOrDash(m.height),
                shortOrDash(m.weight),
                shortOrDash(m.bmi),
                shortOrDash(m.vma),
                QStringLiteral("Niveau ") + QString::number(m.compositeLevel),
                shortestDecimalText(m.compositeScore),
            };
            // Values go in without a style; the call after this loop styles the row as a whole.
            for (int c = 0; c < kColumns; ++c)
                sheet.setValue(row, c, cells.at(c));
            // Indexes 8 and 9 are the "Niveau" and "Score (1-4)" columns. The last argument is
            // true for every second member and restarts with each group.
            ExcelKit::styleDataRow(sheet, row, kColumns, {8, 9}, i % 2 == 1);
            ++row;
        }
    }
    // Has to follow the last row, because the widths are fitted to the contents.
    ExcelKit::autoFitColumns(sheet, kColumns, 35, 8);
    return workbook;
}

exportkit::ExportResult buildPhysicalGroupsWorkbook(const QString &className,
                                                    const QList<PhysicalGroup> &groups, const QDate &today,
                                                    const QString &title, const QString &fileName)
{
    // The folder is settled before any content is built. If that fails, its result is returned as
    // it is, so the caller receives the original error.
    const exportkit::ExportResult folder =
        exportkit::ExportPaths::exportDirectory(className, exportkit::ExportFolderType::physicalTests);
    if (!folder)
        return folder;
    return exportkit::ExportPaths::saveWorkbook(
        physicalGroupsWorkbook(className, groups, title, today),
        fileName.isEmpty() ? physicalGroupsFileName(className, today, QStringLiteral("xlsx")) : fileName,
        folder.path);
}

// Describes one section whose header and footer are callbacks taking the page context. The
// document is returned in memory and nothing is written to disk here.
std::unique_ptr<exportkit::pdf::PdfDocument> physicalGroupsDocument(const QString &className,
                                                                    const QList<PhysicalGroup> &groups,
                                                                    const QDate &today,
                                                                    const exportkit::pdf::PdfTheme &theme)
{
    auto document = std::make_unique<exportkit::pdf::PdfDocument>(theme);
    document->setTitle(QStringLiteral("Groupes Physiologiques"));
    const QString date = today.toString(QStringLiteral("dd/MM/yyyy"));
    exportkit::pdf::PdfSection section;
    section.format = exportkit::pdf::PageFormat::a4Portrait({24, 24, 24, 24});
    // The callback is stored in the section and runs after this function has returned, so it
    // captures copies; references to className or date would dangle.
    section.header = [className, groups, date](const exportkit::pdf::PageContext &) {
        return PhysicalTestsPdf::groupsDocumentHeader(className, groups, date);
    };
    section.footer = [](const exportkit::pdf::PageContext &page) {
        return PhysicalTestsPdf::groupsDocumentFooter(page);
    };
    section.body = PhysicalTestsPdf::groupCards(groups);
    document->addSection(std::move(section));
    return document;
}

// The document lives only for this call, so the save must be finished with it on return.
exportkit::ExportResult buildPhysicalGroupsPdf(const QString &className, const QList<PhysicalGroup> &groups,
                                               const QDate &today)
{
    const auto document =
        physicalGroupsDocument(className, groups, today, exportkit::pdf::PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(
        className, QString(), physicalGroupsFileName(className, today, QStringLiteral("pdf")),
        exportkit::ExportFolderType::physicalTests, QString(), *document, QString());
}

} // namespace zoz::livetests
