/*
 * Turns the physical test data of a class into two Excel workbooks, one in the twelve-column
 * Massar layout and one with the raw results and class averages, and writes them to disk. For each
 * workbook, one function fills the sheets in memory, another makes the file name from the class
 * label and the day, and a build function joins both with a destination folder. The first two
 * kinds touch no disk; the build functions return an ExportResult and stop at the first step that
 * fails. Row and column indexes start at 0 throughout.
 */
#include "physical_tests/PhysicalTestsWorkbooks.h"

#include "domain/physical_tests/DecimalText.h"
#include "domain/physical_tests/MassarSportRules.h"
#include "domain/school/SchoolLevel.h"
#include "export_kit/ExcelKit.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/MassarNotesFolder.h"
#include "platform/text/DecimalFormat.h"
#include "platform/xlsx/RightToLeftPatch.h"

#include <algorithm>

namespace zoz::physicaltests {

using exportkit::CellStyle;
using exportkit::ExcelKit;
using exportkit::HorizontalAlign;
using exportkit::Sheet;
using exportkit::VerticalAlign;

namespace {

constexpr exportkit::ExcelColor kSkyBlue = 0x87CEFA;

// One column of the Massar sheet; its place in kMassarColumns is its column index. The header is
// UTF-8 and has to be read with fromUtf8.
struct MassarColumn
{
    const char *header;
    double width;
};

// The twelve columns exactly as Massar names them (the double space of F and the trailing space
// of H included).
const MassarColumn kMassarColumns[] = {
    {"رقم التلميذ", 15},
    {"الاسم والنسب", 24},
    {"الوزن", 12},
    {"الطول (سم)", 12},
    {"معدل نبضات القلب في الراحة (نبضة/د)", 31},
    {"السرعة القصوى الهوائية  (كلم/س)", 27},
    {"الجري السريع لمسافة 30 متر (ثانية)", 28},
    {"القفز الأفقي (سم) ", 18},
    {"القفز العمودي (سارجنت) (سم)", 25},
    {"رمي الكرة الطبية (3 كلغ) (متر)", 24},
    {"المرونة في وضعية الوقوف (سم)", 25},
    {"التوازن الثابت (ثانية)", 18},
};

// A fill also turns wrapping on, so the title and header cells wrap while the data cells, which
// have no fill, do not. The border goes on all four sides or on none.
CellStyle massarStyle(double size, bool bold, std::optional<exportkit::ExcelColor> fill, bool border,
                      HorizontalAlign align)
{
    CellStyle s;
    s.fontColor = 0x000000;
    s.background = fill;
    s.fontSize = size;
    s.bold = bold;
    s.horizontal = align;
    s.vertical = VerticalAlign::center;
    s.wrap = fill.has_value();
    if (border) {
        const exportkit::CellBorder thin{exportkit::BorderLine::thin, 0x000000};
        s.top = s.bottom = s.left = s.right = thin;
    }
    return s;
}

// Takes the style by value, so the shared style of the caller keeps its own format. The format
// must be plain Latin-1 text.
CellStyle withFormat(CellStyle style, const char *format)
{
    style.numberFormat = QString::fromLatin1(format);
    return style;
}

// Only an absent value gives the dash; a measured zero is still written as a number.
QString shortOrDash(const std::optional<double> &value)
{
    return value ? shortestDecimalText(*value) : QStringLiteral("-");
}

} // namespace

exportkit::Workbook massarSportWorkbook(const MassarSportInput &input)
{
    exportkit::Workbook workbook;
    Sheet &sheet = workbook.addSheet(QStringLiteral("Evaluation"));
    sheet.setRightToLeft(true);

    const CellStyle title = massarStyle(16, true, kSkyBlue, false, HorizontalAlign::center);
    const CellStyle header = massarStyle(11, true, kSkyBlue, true, HorizontalAlign::center);
    const CellStyle centred = massarStyle(11, false, std::nullopt, true, HorizontalAlign::center);
    const CellStyle right = massarStyle(11, false, std::nullopt, true, HorizontalAlign::right);
    // Has to equal the length of kMassarColumns, which the header loop indexes, and the two
    // identity columns plus the ten measures written for each student.
    constexpr int kColumns = 12;

    sheet.setCell(0, 0, QStringLiteral("الاختبارات البدنية و الانثروبومترية"), title);
    // The title text sits in the first cell only, but the other cells of the merged range get its
    // style too.
    for (int c = 1; c < kColumns; ++c)
        sheet.setStyle(0, c, title);
    sheet.merge(0, 0, 0, kColumns - 1);
    sheet.setRowHeight(0, 28);
    // Row 1 stays empty between the title on row 0 and the headers on row 2.
    sheet.setRowHeight(2, 28);
    for (int c = 0; c < kColumns; ++c) {
        sheet.setCell(2, c, QString::fromUtf8(kMassarColumns[c].header), header);
        sheet.setColumnWidth(c, kMassarColumns[c].width);
    }

    // The first student goes right under the header row; r moves on once per student, in the order
    // given by massarStudentOrder.
    int r = 3;
    for (const Student &student : massarStudentOrder(input.students)) {
        // Each lookup turns a missing entry into nullopt instead of a default value, so
        // massarSportRow can tell "not measured" from zero. The profile's VMA and the medical one
        // are passed separately, and only the resulting row.vma is written.
        const auto found = input.anthropometry.constFind(student.id);
        const std::optional<data::AnthropometryRecord> record =
            found != input.anthropometry.constEnd() ? std::optional(*found) : std::nullopt;
        const auto vma = input.vma.constFind(student.id);
        const auto medicalVma = input.medicalVma.constFind(student.id);
        const MassarSportRow row = massarSportRow(
            student, record, vma != input.vma.constEnd() ? std::optional(*vma) : std::nullopt, input.results,
            medicalVma != input.medicalVma.constEnd() ? std::optional(*medicalVma) : std::nullopt);

        // Without an identifier the cell gets its border but no value, not even an empty text.
        if (row.identifier.isEmpty())
            sheet.setStyle(r, 0, centred);
        else
            sheet.setCell(r, 0, row.identifier, centred);
        sheet.setCell(r, 1, row.name, right);
        // Slot i is written to column 2 + i, so weight (i = 0) lands in column 2 and balance (i =
        // 9) in column 11. The order must follow kMassarColumns and the formats below. Slot 2 is a
        // placeholder, because the heart rate is kept outside this array of doubles.
        const std::optional<double> measures[] = {
            row.weight,   row.height,       std::nullopt,     row.vma,         row.sprint,
            row.longJump, row.verticalJump, row.medicineBall, row.flexibility, row.balance};
        // Display formats only: sprint and medicine ball show two decimals, the heart rate none
        // and the others one, while the cell receives the value as it is.
        const char *formats[] = {"0.0", "0.0", "0", "0.0", "0.00", "0.0", "0.0", "0.00", "0.0", "0.0"};
        for (int i = 0; i < 10; ++i) {
            const CellStyle style = withFormat(centred, formats[i]);
            // With no heart rate, slot 2 falls through to its nullopt placeholder and ends as a
            // styled cell without a value, like the other missing measures.
            if (i == 2 && row.heartRate)
                sheet.setCell(r, 2 + i, QVariant::fromValue(*row.heartRate), style);
            else if (measures[i])
                sheet.setCell(r, 2 + i, *measures[i], style);
            else
                sheet.setStyle(r, 2 + i, style);
        }
        ++r;
    }
    return workbook;
}

// The label is sanitized because it becomes part of a file name; the same class and day give the
// same name.
QString massarSportFileName(const QString &classLabel, const QDate &today)
{
    return QStringLiteral("Export_Sport_") + exportkit::sanitizeFileName(classLabel) + u'_' +
           today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xlsx");
}

// Encodes first, so a workbook that cannot be encoded is reported before the folder is looked up.
// Empty bytes are the sign of failure, with a fallback text when the encoder gives no reason. The
// right-to-left marking works on the encoded bytes, so it has to stay between toXlsx and the
// write.
exportkit::ExportResult buildMassarSportWorkbook(const MassarSportInput &input, const QDate &today)
{
    QString error;
    const QByteArray encoded = massarSportWorkbook(input).toXlsx(&error);
    if (encoded.isEmpty())
        return exportkit::ExportResult::failure(error.isEmpty() ? QStringLiteral("classeur vide") : error);
    const exportkit::ExportResult folder = exportkit::massarNotesExportDirectory();
    if (!folder)
        return folder;
    return exportkit::ExportPaths::writeExportFile(platform::xlsx::enforceRightToLeft(encoded), folder.path,
                                                   massarSportFileName(input.classLabel, today));
}

// Nine fixed columns come first, then one per selected test, then score and level. With n = 3 the
// tests take columns 9 to 11, the score 12 (n + 9) and the level 13 (n + 10), 14 columns in all. A
// new fixed column would shift all these offsets, and perhaps the 6 and 8 used for the averages.
exportkit::Workbook physicalResultsWorkbook(const QList<data::PhysicalTest> &selectedTests,
                                            const QString &classLabel, const QList<PhysicalProfile> &profiles,
                                            const QDate &today)
{
    exportkit::Workbook workbook;
    Sheet &sheet = workbook.addSheet(QStringLiteral("Tests Physiques"));
    const int n = int(selectedTests.size());
    const int columns = n + 11;
    ExcelKit::writeTitleRows(
        sheet, QStringLiteral("BILAN ET RÉSULTATS DES TESTS DE CONDITION PHYSIQUE — EPS"),
        QStringLiteral("Classe : ") + classLabel + QStringLiteral(" | Effectif évalué : ") +
            QString::number(profiles.size()) + QStringLiteral(" élèves | Date : ") +
            today.toString(QStringLiteral("yyyy-MM-dd")),
        0xC2410C, 0xEA580C, columns);

    QStringList headers{
        QStringLiteral("N°"),          QStringLiteral("Code Massar"),    QStringLiteral("Nom et Prénom"),
        QStringLiteral("Genre"),       QStringLiteral("Taille (cm)"),    QStringLiteral("Poids (kg)"),
        QStringLiteral("IMC (kg/m²)"), QStringLiteral("FC Repos (bpm)"), QStringLiteral("VMA (km/h)")};
    // Same order as the result cells of each row below, which is what keeps a result under its own
    // test.
    for (const data::PhysicalTest &t : selectedTests)
        headers << t.testName + QStringLiteral(" (") + t.unit + u')';
    headers << QStringLiteral("Score (1-4)") << QStringLiteral("Niveau Global");
    const CellStyle header = ExcelKit::headerStyle(0xC2410C);
    for (int c = 0; c < columns; ++c)
        sheet.setCell(3, c, headers.at(c), header);

    int r = 4;
    // BMI and VMA have their own counts, so a profile without one of them, or with a value of 0,
    // does not lower that mean. The score is summed for every profile and divided by their number.
    double bmiSum = 0, vmaSum = 0, scoreSum = 0;
    int bmiCount = 0, vmaCount = 0;
    for (int i = 0; i < profiles.size(); ++i, ++r) {
        const PhysicalProfile &p = profiles.at(i);
        // A null number is replaced by the position in the list, counted from 1; an empty but
        // non-null one is kept. A resting heart rate below 1 shows as a dash, like a missing one.
        QStringList cells{p.student.number.isNull() ? QString::number(i + 1) : p.student.number,
                          p.student.massarCode,
                          p.student.name,
                          data::isGirl(p.student.gender) ? QStringLiteral("F") : QStringLiteral("M"),
                          shortOrDash(p.height),
                          shortOrDash(p.weight),
                          shortOrDash(p.bmi),
                          p.restingHeartRate && *p.restingHeartRate >= 1
                              ? QString::number(*p.restingHeartRate)
                              : QStringLiteral("-"),
                          shortOrDash(p.vma)};
        for (const data::PhysicalTest &t : selectedTests)
            cells << shortOrDash(p.results.value(t.testCode));
        // Fills columns 0 to n + 8 with strings, numbers included; the composite score that
        // follows is passed as a number.
        for (int c = 0; c < cells.size(); ++c)
            sheet.setValue(r, c, cells.at(c));
        sheet.setValue(r, n + 9, platform::roundHalfAwayFromZero(p.compositeScore, 2));
        sheet.setValue(r, n + 10, QString(QStringLiteral("Niveau ") + QString::number(p.compositeLevel)));
        ExcelKit::styleDataRow(sheet, r, columns, {n + 9, n + 10}, i % 2 == 1);
        if (p.bmi && *p.bmi > 0) {
            bmiSum += *p.bmi;
            ++bmiCount;
        }
        if (p.vma && *p.vma > 0) {
            vmaSum += *p.vma;
            ++vmaCount;
        }
        scoreSum += p.compositeScore;
    }

    ++r; // one empty row
    // An empty class would divide by zero, so its mean is set to 0. The clamp then still gives
    // level 1, while a mean of 2.6 gives level 3.
    const double meanScore = profiles.isEmpty() ? 0 : scoreSum / double(profiles.size());
    const int meanLevel = int(platform::roundHalfAwayFromZero(std::clamp(meanScore, 1.0, 4.0), 0));
    const CellStyle averages = ExcelKit::headerStyleDarkText(0xFFEDD5);
    // Styles the whole row with empty texts first; the cells set afterwards replace some of them,
    // so this loop must stay ahead of them.
    for (int c = 0; c < columns; ++c)
        sheet.setCell(r, c, QString(), averages);
    sheet.setCell(r, 0, QStringLiteral("MOYENNES DE CLASSE :"), averages);
    sheet.setCell(r, 1, QString(QStringLiteral("Effectif : ") + QString::number(profiles.size())), averages);
    // Column 6 is the BMI and column 8 the VMA of the headers above. A count of zero gives a dash
    // instead of a division by zero.
    sheet.setCell(r, 6,
                  bmiCount ? platform::formatFixed(bmiSum / bmiCount, 1) + QStringLiteral(" kg/m²")
                           : QStringLiteral("-"),
                  averages);
    sheet.setCell(r, 8,
                  vmaCount ? platform::formatFixed(vmaSum / vmaCount, 1) + QStringLiteral(" km/h")
                           : QStringLiteral("-"),
                  averages);
    // Only the displayed score is rounded to two decimals; the level beside it was taken from the
    // unrounded mean.
    sheet.setCell(r, n + 9, platform::roundHalfAwayFromZero(meanScore, 2), averages);
    sheet.setCell(r, n + 10, QString(QStringLiteral("Niveau ") + QString::number(meanLevel)), averages);

    ExcelKit::autoFitColumns(sheet, columns, 35, 7);
    return workbook;
}

QString physicalResultsFileName(const QString &classLabel, const QDate &today)
{
    return QStringLiteral("Tests_Physiques_") + exportkit::sanitizeFileName(classLabel) + u'_' +
           today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xlsx");
}

// Finds the folder first and returns its failure unchanged, so no workbook is built when there is
// nowhere to put it.
exportkit::ExportResult buildPhysicalResultsWorkbook(const QList<data::PhysicalTest> &selectedTests,
                                                     const QString &classLabel,
                                                     const QList<PhysicalProfile> &profiles,
                                                     const QDate &today)
{
    const exportkit::ExportResult folder =
        exportkit::ExportPaths::exportDirectory(classLabel, exportkit::ExportFolderType::physicalTests);
    if (!folder)
        return folder;
    return exportkit::ExportPaths::saveWorkbook(
        physicalResultsWorkbook(selectedTests, classLabel, profiles, today),
        physicalResultsFileName(classLabel, today), folder.path);
}

} // namespace zoz::physicaltests
