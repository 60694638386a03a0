/*
 * Turns one list of students exempted from PE into either a PDF or an Excel workbook, and saves it
 * under the export root. Both builders first pass the input through settle(), so the two formats
 * share the same fallbacks and totals. They then lay out the same seven columns in the same order,
 * followed by a totals line. The two export functions at the end only build a document and hand it
 * to the matching writer, whose result they return unchanged.
 */
#include "classes/ExemptedListExport.h"

#include "domain/classes/ExemptedStudentEntry.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ExcelKit.h"
#include "export_kit/ExcelPalette.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/pdf/PdfKit.h"
#include "export_kit/xlsx/Workbook.h"

namespace zoz::classes {

using namespace exportkit;
using namespace exportkit::pdf;

namespace {

const QString kTitle = QStringLiteral("LISTE OFFICIELLE DES ÉLÈVES DISPENSÉS D'EPS");
const QColor kBlue(0x0D, 0x47, 0xA1);
const QColor kGrey(0x61, 0x61, 0x61);

// The header, footer and totals values, worked out once per document so that its parts cannot
// disagree. It holds copies only and keeps no link to the input.
struct Settled
{
    QString year;
    QString professor;
    QString date;
    int total = 0;
    int certified = 0;
};

// Fills the gaps in the input and counts the certificates. With three students of whom two brought
// a certificate, total is 3 and certified is 2, later printed as "2 / 3".
Settled settle(const ExemptedListInput &input)
{
    Settled s;
    // Only an absent label falls back to the current school year; a label that is present is kept
    // as given, even when blank.
    s.year = input.schoolYearLabel ? *input.schoolYearLabel : data::currentSchoolYearLabel();
    // A missing name and one made only of spaces end up the same here, so both get the generic
    // title on the next line.
    const QString professor = input.professorName ? input.professorName->trimmed() : QString();
    s.professor = professor.isEmpty() ? QStringLiteral("Professeur d'EPS") : professor;
    s.date = input.date.toString(QStringLiteral("dd/MM/yyyy"));
    s.total = int(input.entries.size());
    for (const ExemptedStudentEntry &e : input.entries)
        s.certified += e.hasMedicalCertificate ? 1 : 0;
    return s;
}

QString certificateAnswer(const ExemptedStudentEntry &e)
{
    return e.hasMedicalCertificate ? QStringLiteral("Oui") : QStringLiteral("Non");
}

// Spreads the parts from edge to edge. It needs the full width to do so, which is why the header
// and footer columns that hold it use stretch.
ElementPtr spreadLine(QList<ElementPtr> parts)
{
    return row(std::move(parts), {.main = MainAxis::spaceBetween, .cross = CrossAxis::center});
}

ElementPtr pageHeader(const Settled &s)
{
    return column(
        {text(QStringLiteral("ROYAUME DU MAROC — MINISTÈRE DE L'ÉDUCATION NATIONALE"), {9, true, kGrey},
              {.align = Qt::AlignHCenter}),
         gap(3), text(kTitle, {14, true, kBlue}, {.align = Qt::AlignHCenter}), gap(5),
         spreadLine({text(QStringLiteral("Année Scolaire : ") + s.year, {9, true}),
                     text(QStringLiteral("Professeur : ") + s.professor, {9, true}),
                     text(QStringLiteral("Total : ") + QString::number(s.total) + QStringLiteral(" élève(s)"),
                          {9})}),
         gap(10), rule(2, kBlue), gap(10)},
        {.cross = CrossAxis::stretch});
}

// Unlike the header, this depends on the page being drawn: number and count come from the page
// context, since neither is known while the document is being built.
ElementPtr pageFooter(const Settled &s, const PageContext &page)
{
    return column({gap(10), rule(0.5, QColor(0xBD, 0xBD, 0xBD)), gap(6),
                   spreadLine({text(QStringLiteral("Enseignant : ") + s.professor, {8, false, kGrey}),
                               text(QStringLiteral("Édité le : ") + s.date, {8, false, kGrey}),
                               text(QStringLiteral("Page %1 sur %2").arg(page.pageNumber).arg(page.pageCount),
                                    {8, false, kGrey})})},
                  {.cross = CrossAxis::stretch});
}

// Headers, column widths and row values are three parallel lists matched by position. Adding or
// moving a column means changing all three, plus the index 2 used below for the name.
ElementPtr studentTable(const ExemptedListInput &input)
{
    TextTableContent t;
    t.headers = {QStringLiteral("N°"),        QStringLiteral("Code Massar"), QStringLiteral("Nom et Prénom"),
                 QStringLiteral("Genre"),     QStringLiteral("Classe"),      QStringLiteral("Niveau"),
                 QStringLiteral("Certificat")};
    // The six fixed columns take 332 together (30 + 80 + 42 + 70 + 50 + 60); the name column gets
    // whatever width is left.
    t.columns = {TableColumn::fixedWidth(30), TableColumn::fixedWidth(80), TableColumn::flexible(),
                 TableColumn::fixedWidth(42), TableColumn::fixedWidth(70), TableColumn::fixedWidth(50),
                 TableColumn::fixedWidth(60)};
    for (const ExemptedStudentEntry &e : input.entries)
        t.rows.append({QString::number(e.orderNumber), e.massarCode, e.name, e.genderLetter(), e.className,
                       e.level, certificateAnswer(e)});
    t.headerStyle = {10, true, QColor(Qt::white)};
    t.headerFill = kBlue;
    t.cellStyle = {10};
    t.cellPadding = Edges::all(5);
    // Column 2 is the name, the same index that the cell builder tests.
    t.columnAlign = {{2, Qt::AlignLeft | Qt::AlignVCenter}};
    t.evenRowFill = QColor(0xF5, 0xF5, 0xF5);
    t.oddRowRule = {0.5, QColor(0xE0, 0xE0, 0xE0)};
    t.lines = TableLines::all(1, Qt::black);
    // Arabic names read right to left; every other cell stays left to right.
    t.cellBuilder = [](const QString &value, int, int column) -> ElementPtr {
        if (column != 2)
            return nullptr;
        // The size repeats that of cellStyle, so names match the other cells; change both
        // together.
        return PdfKit::text(value, {10});
    };
    return table(t);
}

// The figures are printed side by side without dividing, so an empty list simply reads "0 / 0".
ElementPtr totalsBox(const Settled &s)
{
    const QString n = QString::number(s.total);
    return box({.padding = Edges::all(8),
                .fill = QColor(0xEE, 0xEE, 0xEE),
                .border = Border::all(1, kBlue),
                .radius = 6,
                .expandWidth = true},
               row({text(QStringLiteral("Total Dispensés : ") + n, {9, true}),
                    text(QStringLiteral("Certificats Médicaux Fournis : ") + QString::number(s.certified) +
                             QStringLiteral(" / ") + n,
                         {9, true, kBlue})},
                   {.main = MainAxis::spaceAround, .cross = CrossAxis::center}));
}

CellStyle studentCellStyle(bool centred, bool even)
{
    CellStyle style;
    style.horizontal = centred ? HorizontalAlign::center : HorizontalAlign::left;
    style.vertical = VerticalAlign::center;
    style.background = even ? ExcelPalette::fillLight : ExcelPalette::white;
    return style;
}

} // namespace

// The caller owns the returned document. Nothing is written to disk here.
std::unique_ptr<PdfDocument> buildExemptedListPdf(const ExemptedListInput &input)
{
    const Settled s = settle(input);
    auto document = std::make_unique<PdfDocument>(PdfFonts::buildTheme());
    document->setTitle(kTitle);
    PdfSection section;
    section.format = PageFormat::a4Portrait({24, 24, 24, 24});
    // Both lambdas copy s, because the document keeps them after this function has returned;
    // capturing by reference would leave them pointing at a dead local.
    section.header = [s](const PageContext &) { return pageHeader(s); };
    section.footer = [s](const PageContext &page) { return pageFooter(s, page); };
    section.body = {studentTable(input), gap(14), totalsBox(s)};
    document->addSection(std::move(section));
    return document;
}

// Builds a single sheet whose rows are placed by fixed index down to the first student, then by a
// running counter. The caller owns the result.
std::unique_ptr<Workbook> buildExemptedListWorkbook(const ExemptedListInput &input)
{
    const Settled s = settle(input);
    auto workbook = std::make_unique<Workbook>();
    Sheet &sheet = workbook->addSheet(QStringLiteral("Dispensés EPS"));
    const QString n = QString::number(s.total);
    ExcelKit::writeTitleRows(sheet, kTitle,
                             QStringLiteral("Année Scolaire : ") + s.year +
                                 QStringLiteral(" · Professeur : ") + s.professor +
                                 QStringLiteral(" · Date : ") + s.date + QStringLiteral(" · Total : ") + n +
                                 QStringLiteral(" élève(s)"),
                             ExcelPalette::navy, ExcelPalette::textDark, 7);
    // Row 3 is a blank spacer, row 4 holds the headings and row 5 the first student. These indexes
    // are written by hand, so shifting one means shifting those after it.
    sheet.setValue(3, 0, QString());
    // The order must match the values list filled for each student below; the wording differs
    // slightly from the PDF headers.
    const QStringList headings{QStringLiteral("N° d'ordre"),       QStringLiteral("Code Massar"),
                               QStringLiteral("Nom et Prénom"),    QStringLiteral("Genre (G / F)"),
                               QStringLiteral("Classe"),           QStringLiteral("Niveau Scolaire"),
                               QStringLiteral("Certificat fourni")};
    CellStyle heading;
    heading.bold = true;
    heading.fontColor = ExcelPalette::white;
    heading.background = ExcelPalette::navy;
    heading.horizontal = HorizontalAlign::center;
    heading.vertical = VerticalAlign::center;
    for (int c = 0; c < headings.size(); ++c)
        sheet.setCell(4, c, headings.at(c), heading);

    int row = 5;
    for (int i = 0; i < input.entries.size(); ++i, ++row) {
        const ExemptedStudentEntry &e = input.entries.at(i);
        // Counts students from one: i = 1 is the second student, hence even and shaded, while the
        // first stays white.
        const bool even = i % 2 == 1;
        // The order number is stored as a number here, not as text as in the PDF.
        const QVariantList values{e.orderNumber, e.massarCode,        e.name, e.genderLetter(), e.className,
                                  e.level,       certificateAnswer(e)};
        // The name (2) and class (4) are aligned left, the other columns centred.
        for (int c = 0; c < values.size(); ++c)
            sheet.setCell(row, c, values.at(c), studentCellStyle(c != 2 && c != 4, even));
    }
    // The counter stands just past the last student. With three students, rows 5 to 7 are used,
    // row 8 is left blank and the totals go in row 9; with none, the blank is row 5 and the totals
    // row 6.
    sheet.setValue(row++, 0, QString());
    sheet.setValue(row, 0, QString(QStringLiteral("Total Dispensés : ") + n));
    // Blanks the rest of the totals row first. The certificate count must be written after this
    // loop, which would otherwise erase it from column 5.
    for (int c = 1; c < 7; ++c)
        sheet.setValue(row, c, QString());
    sheet.setValue(
        row, 5,
        QString(QStringLiteral("Certificats : ") + QString::number(s.certified) + QStringLiteral(" / ") + n));
    // Comes last so that the widths can take account of the headings, students and totals already
    // written.
    ExcelKit::autoFitColumns(sheet, 7, 35, 10);
    return workbook;
}

ExportResult exportExemptedListPdf(const ExemptedListInput &input)
{
    const QString root = ExportPaths::exportRoot();
    // The document is passed to the writer by reference and freed when this function returns.
    const std::unique_ptr<PdfDocument> document = buildExemptedListPdf(input);
    // A folder is given, so the folder type is not read; the writer refuses a path outside the root.
    return ExportPaths::savePdfDocument(QString(), root, kExemptedListPdfName, ExportFolderType{}, QString(),
                                        *document, QString());
}

// Takes the same input as the PDF export, but calls settle() afresh through its builder, so an
// absent year label is looked up again for each export.
ExportResult exportExemptedListWorkbook(const ExemptedListInput &input)
{
    const std::unique_ptr<Workbook> workbook = buildExemptedListWorkbook(input);
    return ExportPaths::saveWorkbook(*workbook, kExemptedListXlsxName, ExportPaths::exportRoot());
}

} // namespace zoz::classes
