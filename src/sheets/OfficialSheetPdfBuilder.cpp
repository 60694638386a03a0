/*
 * Lays out two French A4 sheets, the attendance register and the conceptual knowledge sheet, from
 * plain data values. For each sheet a document function sets the title, page format, header and
 * footer callbacks, then adds a body built once: a table over a summary box. The register body
 * takes its rows from attendanceRegisterRow, which returns the numbers beside the printed cells,
 * so the totals are added up without reading text back. The conceptual body collects the marks of
 * the evaluated students while it fills its rows and works out its statistics afterwards.
 * buildConceptualSheetFile goes one step further and saves its sheet through ExportPaths.
 */
#include "sheets/OfficialSheetPdfBuilder.h"

#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfKit.h"
#include "platform/text/ArabicText.h"
#include "platform/text/DecimalFormat.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace zoz::reports {

using namespace exportkit::pdf;
using cycles::AttendanceRegisterData;

// Serves as both the PDF's title and the heading in the page header, so the two cannot differ. The
// file name has its own plain prefix and does not use this text.
const QString OfficialSheetPdfBuilder::kRegisterTitle =
    QStringLiteral("RAPPORT D'ASSIDUITÉ & CONNAISSANCES COMPORTEMENTALES");

const QString OfficialSheetPdfBuilder::kConceptualTitle =
    QStringLiteral("FICHE D'ÉVALUATION DES CONNAISSANCES CONCEPTUELLES");

namespace {

// The blue, zebra and border colours are shared by both sheets, so a change here shows on each;
// the grey is used for the register's legend alone.
const QColor kHeaderBlue(0x0D, 0x47, 0xA1);
const QColor kZebra(0xF8, 0xFA, 0xFC);
const QColor kBorder(0xCB, 0xD5, 0xE1);
const QColor kLegendGrey(0x47, 0x55, 0x69);

// One decimal for a whole number of tenths (4.5, 5.0), else two (4.75).
QString markText(double mark)
{
    // The tolerance absorbs binary rounding: 0.1 + 0.2 gives 3.0000000000000004 tenths, which an
    // exact test would print as 0.30 instead of 0.3. For 4.75 the tenths are 47.5, half away from
    // a whole number, so two decimals are kept.
    const double tenths = mark * 10;
    if (std::abs(tenths - std::round(tenths)) < 1e-9)
        return platform::formatFixed(mark, 1);
    return platform::formatFixed(mark, 2);
}

} // namespace

ElementPtr OfficialSheetPdfBuilder::attendanceRegisterHeader(const AttendanceRegisterData &data)
{
    return column({PdfKit::officialHeader(data.className, kRegisterTitle, data.sportName)},
                  {.cross = CrossAxis::stretch});
}

// Builds the cells in the order of the headers set in attendanceRegisterBody: number, name, twelve
// sessions, absences, rate, mark. A column added or moved here must be changed there too. The
// position must be a valid index into data.students, as it is used with at() unchecked.
AttendanceRegisterRow OfficialSheetPdfBuilder::attendanceRegisterRow(const AttendanceRegisterData &data,
                                                                     int position)
{
    const cycles::RegisterStudent &student = data.students.at(position);
    const cycles::RegisterFigures figures = cycles::registerFigures(data, student, kRegisterSessionColumns);
    AttendanceRegisterRow out;
    out.absences = figures.absent;
    // The mark is worked out from the same figures as the cells, so the absences printed and the
    // mark beside them come from one count.
    out.mark = cycles::registerMark(data, student, figures);
    // A number made only of spaces counts as missing and gives way to the position, so the first
    // student gets 1. Otherwise the number is printed as stored, spaces included.
    out.cells << (student.numero.trimmed().isEmpty() ? QString::number(position + 1) : student.numero)
              << student.name;
    // The loop runs over the columns and not over the sessions, so a row has twelve session cells
    // even for a short cycle. With 5 cells in figures, S1 to S5 are filled and S6 to S12 show "-";
    // the size test also keeps at() within range.
    for (int k = 0; k < kRegisterSessionColumns; ++k)
        out.cells << (k < figures.cells.size() ? figures.cells.at(k) : QStringLiteral("-"));
    // The presence rate is rounded to a whole percent for print. An empty mark prints "DISP",
    // while a mark of 0 prints "0.0", since the test asks whether a mark exists and not whether it
    // is above zero.
    out.cells << QString::number(figures.absent)
              << platform::formatFixed(figures.presenceRate(), 0) + QLatin1Char('%')
              << (out.mark ? markText(*out.mark) : QStringLiteral("DISP"));
    return out;
}

ElementPtr OfficialSheetPdfBuilder::attendanceRegisterBody(const AttendanceRegisterData &data)
{
    const QString maxText = cycles::behaviourMaxText(data.behaviourMax);
    TextTableContent content;
    content.headers << QStringLiteral("N°") << QStringLiteral("Nom et Prénom");
    // The fixed columns take 22 + 12 × 25 + 28 + 30 + 48 = 428 of the width, and the name, the one
    // flexible column, has the rest. Widening the session columns therefore narrows the names.
    content.columns << TableColumn::fixedWidth(22) << TableColumn::flexible(1);
    // Headers and column widths are appended in pairs and must stay equal in number, 17 of each,
    // matching the cells of a row.
    for (int k = 1; k <= kRegisterSessionColumns; ++k) {
        content.headers << QStringLiteral("S") + QString::number(k);
        content.columns << TableColumn::fixedWidth(25);
    }
    content.headers << QStringLiteral("Abs.") << QStringLiteral("Taux")
                    << QStringLiteral("Note (/") + maxText + QLatin1Char(')');
    content.columns << TableColumn::fixedWidth(28) << TableColumn::fixedWidth(30)
                    << TableColumn::fixedWidth(48);
    content.headerStyle = {7, true, QColor(Qt::white)};
    content.headerFill = kHeaderBlue;
    content.cellStyle = {7};
    content.cellPadding = Edges::all(5);
    content.columnAlign.insert(1, Qt::AlignLeft | Qt::AlignVCenter);
    content.evenRowFill = kZebra;
    content.lines = TableLines::all(0.5, kBorder);
    // Text holding Arabic gets its own element from PdfKit::text; for other text the callback
    // returns null and builds nothing. The size 7 repeats cellStyle, so change both together or
    // Arabic names will differ in size from the rest.
    content.cellBuilder = [](const QString &text, int, int) -> ElementPtr {
        if (!platform::containsArabic(text))
            return nullptr;
        return PdfKit::text(text, {7});
    };

    int absences = 0;
    double markSum = 0;
    int marked = 0;
    for (int i = 0; i < data.students.size(); ++i) {
        const AttendanceRegisterRow row = attendanceRegisterRow(data, i);
        content.rows << row.cells;
        absences += row.absences;
        // An exempted student has no mark and stays out of both the sum and the divisor, though
        // his absences were added above. Marks of 4 and 5 beside one exemption give 9 / 2 = 4.50,
        // not 9 / 3 = 3.00.
        if (row.mark) {
            markSum += *row.mark;
            ++marked;
        }
    }
    // With no marked student the division would be 0.0 / 0, which is not a number, so the mean
    // falls back to 0.
    const double mean = marked > 0 ? markSum / marked : 0.0;

    // The head count covers the whole roll, exempted students included, so it can be larger than
    // the number of marks behind the mean.
    const QString figures = QStringLiteral("Effectif : ") + QString::number(data.students.size()) +
                            QStringLiteral(" | Absences Totales : ") + QString::number(absences) +
                            QStringLiteral(" | Moyenne Note : ") + platform::formatFixed(mean, 2) +
                            QStringLiteral(" / ") + maxText;
    const ElementPtr summary = box(
        {.padding = Edges::all(8),
         .fill = kZebra,
         .border = Border::all(0.8, kBorder),
         .radius = 6,
         .expandWidth = true},
        row(
            {
                expanded(text(QStringLiteral("LÉGENDE : P = Présent | A = Absent | R = Retard | M = Malade | "
                                             "ST = Sans Tenue | SD = Sans Dossard | AV = Avertissement | "
                                             "DISP = Dispensé(e)"),
                              {7.5, false, kLegendGrey})),
                hgap(8),
                text(figures, {8, true, kHeaderBlue}, {.align = Qt::AlignRight}),
            },
            {.main = MainAxis::spaceBetween, .cross = CrossAxis::center}));
    return column({table(content), gap(12), summary}, {.cross = CrossAxis::stretch});
}

std::unique_ptr<PdfDocument> OfficialSheetPdfBuilder::attendanceRegisterDocument(
    const AttendanceRegisterData &data, const exportkit::ReportHeaderInfo &headerInfo, const PdfTheme &theme)
{
    auto document = std::make_unique<PdfDocument>(theme);
    document->setTitle(kRegisterTitle);
    PdfSection section;
    section.format = PageFormat::a4Portrait(QMarginsF(16, 18, 16, 18));
    // The callbacks are stored in the section and outlive this call, so they hold copies of data
    // and headerInfo; capturing by reference could leave them dangling once the document is
    // returned. The body needs no copy because it is built here.
    section.header = [data](const PageContext &) { return attendanceRegisterHeader(data); };
    section.footer = [headerInfo](const PageContext &page) { return PdfKit::pageFooter(page, headerInfo); };
    section.body = {attendanceRegisterBody(data)};
    document->addSection(std::move(section));
    return document;
}

QString OfficialSheetPdfBuilder::attendanceRegisterFileName(const AttendanceRegisterData &data,
                                                            const QDate &today)
{
    // Only the two names go through sanitizeFileName, the other parts being fixed text and digits.
    // An invalid date formats as an empty string, which would leave the name ending in "_.pdf".
    return QStringLiteral("Assiduite_") + exportkit::sanitizeFileName(data.sportName) + QLatin1Char('_') +
           exportkit::sanitizeFileName(data.className) + QLatin1Char('_') +
           today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

ElementPtr OfficialSheetPdfBuilder::conceptualSheetPage(const marks::ConceptualSheetData &data)
{
    TextTableContent content;
    content.headers << QStringLiteral("N°") << QStringLiteral("Nom et Prénom") << QStringLiteral("Statut")
                    << QStringLiteral("Note Cahier (/1.5)") << QStringLiteral("Note Écrit/Oral (/1.5)")
                    << QStringLiteral("Note Conceptuelle (/3)");
    // After the fixed number column the width is split by shares that add up to 7.2, so the name
    // gets 2.0 / 7.2, about 28 percent of it.
    content.columns << TableColumn::fixedWidth(26) << TableColumn::flexible(2.0) << TableColumn::flexible(1.0)
                    << TableColumn::flexible(1.2) << TableColumn::flexible(1.4) << TableColumn::flexible(1.6);
    content.headerStyle = {8, true, QColor(Qt::white)};
    content.headerFill = kHeaderBlue;
    content.cellStyle = {8};
    content.cellPadding = Edges::all(5);
    content.columnAlign.insert(1, Qt::AlignLeft | Qt::AlignVCenter);
    content.evenRowFill = kZebra;
    content.lines = TableLines::all(0.5, kBorder);
    content.cellBuilder = [](const QString &text, int, int) -> ElementPtr {
        if (!platform::containsArabic(text))
            return nullptr;
        return PdfKit::text(text, {8});
    };

    QList<double> marks;
    for (int i = 0; i < data.students.size(); ++i) {
        const marks::ConceptualSheetStudent &s = data.students.at(i);
        const QString number = s.numero.trimmed().isEmpty() ? QString::number(i + 1) : s.numero.trimmed();
        // The row still needs six cells to line up with the headers. Leaving the loop turn here
        // means no mark is collected, so marks.size() is later also the count of evaluated
        // students.
        if (!s.evaluated) {
            content.rows << QStringList{number,
                                        s.name,
                                        QStringLiteral("Non évalué"),
                                        QStringLiteral("-"),
                                        QStringLiteral("-"),
                                        QStringLiteral("-")};
            continue;
        }
        // An evaluated student with no entry for a part counts as 0 in it and shows "0.0", not
        // "-".
        const double n = data.notebook.value(s.id, 0.0);
        const double t = data.oral.value(s.id, 0.0);
        // A stored total wins and is taken as it is, even when it is 0; contains() is what tells a
        // stored 0 from a missing one. Without it the two parts are added and held within 0 to 3:
        // 1.25 + 1.5 gives 2.75, and 2 + 1.5 would give 3.
        const double c = data.total.contains(s.id) ? data.total.value(s.id) : std::clamp(n + t, 0.0, 3.0);
        marks << c;
        content.rows << QStringList{number,      s.name,      QStringLiteral("Évalué"),
                                    markText(n), markText(t), markText(c)};
    }
    double sum = 0;
    for (double m : marks)
        sum += m;
    // The empty case is tested in all three figures: the mean would divide by zero, and
    // max_element and min_element would return the end iterator, which must not be dereferenced.
    const double mean = marks.isEmpty() ? 0.0 : sum / marks.size();
    const double best = marks.isEmpty() ? 0.0 : *std::max_element(marks.cbegin(), marks.cend());
    const double worst = marks.isEmpty() ? 0.0 : *std::min_element(marks.cbegin(), marks.cend());

    const TextStyle bold{8.5, true};
    const ElementPtr stats = box(
        {.padding = Edges::all(8),
         .fill = kZebra,
         .border = Border::all(0.8, kBorder),
         .radius = 6,
         .expandWidth = true},
        row(
            {
                text(QStringLiteral("Effectif Évalué : ") + QString::number(marks.size()) +
                         QStringLiteral(" él."),
                     bold),
                text(QStringLiteral("Moyenne Classe : ") + platform::formatFixed(mean, 2) +
                         QStringLiteral(" / 3.0"),
                     {8.5, true, kHeaderBlue}),
                text(QStringLiteral("Note Max : ") + markText(best), {8.5, true, QColor(0x1B, 0x5E, 0x20)}),
                text(QStringLiteral("Note Min : ") + markText(worst), {8.5, true, QColor(0xE5, 0x39, 0x35)}),
            },
            {.main = MainAxis::spaceEvenly, .cross = CrossAxis::center}));
    return column({table(content), gap(14), stats}, {.cross = CrossAxis::stretch});
}

std::unique_ptr<PdfDocument>
OfficialSheetPdfBuilder::conceptualSheetDocument(const marks::ConceptualSheetData &data,
                                                 const exportkit::ReportHeaderInfo &headerInfo,
                                                 const PdfTheme &theme)
{
    auto document = std::make_unique<PdfDocument>(theme);
    document->setTitle(kConceptualTitle);
    PdfSection section;
    section.format = PageFormat::a4Portrait(QMarginsF(24, 24, 24, 24));
    // Only the two strings the header needs are copied into its callback, not the whole roll with
    // its marks. The title needs no capture because it is a static member.
    const QString className = data.className;
    const QString activity = data.activity;
    section.header = [className, activity](const PageContext &) {
        return column({PdfKit::officialHeader(className, kConceptualTitle, activity)},
                      {.cross = CrossAxis::stretch});
    };
    section.footer = [headerInfo](const PageContext &page) { return PdfKit::pageFooter(page, headerInfo); };
    section.body = {conceptualSheetPage(data)};
    document->addSection(std::move(section));
    return document;
}

QString OfficialSheetPdfBuilder::conceptualSheetFileName(const marks::ConceptualSheetData &data,
                                                         const QDate &today)
{
    return QStringLiteral("Conceptuel_") + exportkit::sanitizeFileName(data.activity) + QLatin1Char('_') +
           exportkit::sanitizeFileName(data.className) + QLatin1Char('_') +
           today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

exportkit::ExportResult OfficialSheetPdfBuilder::buildConceptualSheetFile(
    const marks::ConceptualSheetData &data, const exportkit::ReportHeaderInfo &headerInfo, const QDate &today)
{
    // The document is held in a local variable so that it lives until savePdfDocument, which takes
    // it by reference, has returned. The date comes from the caller and affects the file name
    // only.
    const auto document = conceptualSheetDocument(data, headerInfo, PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(
        data.className, QString(), conceptualSheetFileName(data, today),
        exportkit::ExportFolderType::conceptual, data.level, *document, data.activity);
}

} // namespace zoz::reports
