/*
 * Builds the register as one sheet from top to bottom: title, column headers, one row per student,
 * class synthesis, legend. The column layout hangs on the session count n: identity columns first,
 * then the sessions, the counts, the rate and the mark. Headers, data rows and synthesis each
 * follow this layout on their own, so a column added to one has to be added to the others. Nothing
 * is written to disk here; the caller saves the returned workbook under the name built at the end.
 */
#include "cycles/AttendanceRegisterWorkbook.h"

#include "export_kit/ExcelKit.h"
#include "export_kit/ExcelPalette.h"
#include "export_kit/ExportNameRules.h"
#include "platform/text/DecimalFormat.h"

namespace zoz::cycles {

using exportkit::ExcelKit;
using exportkit::ExcelPalette;

namespace {

// Cuts the maximum to a whole number for the headings only: 5.0 reads "5".
QString wholeMaximum(double behaviourMax)
{
    return QString::number(qint64(behaviourMax));
}

// Session 3 dated "12/10" gives "S3 (12/10)"; without a number it starts with "S?", and an empty
// date leaves out the brackets.
QString sessionHeader(const RegisterSession &session)
{
    QString text =
        QStringLiteral("S") + (session.number ? QString::number(*session.number) : QStringLiteral("?"));
    if (!session.date.isEmpty())
        text += QStringLiteral(" (") + session.date + QLatin1Char(')');
    return text;
}

} // namespace

exportkit::Workbook buildAttendanceRegisterWorkbook(const AttendanceRegisterData &data, const QDate &today)
{
    exportkit::Workbook workbook;
    exportkit::Sheet &sheet = workbook.addSheet(QStringLiteral("Registre de Présence"));
    const int n = int(data.sessions.size());
    // 4 identity columns + n sessions + 7 counts + rate + mark. With 3 sessions that is 16
    // columns, the rate at index 14 and the mark at 15.
    const int columns = n + 13;
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));

    ExcelKit::addTitleRows(
        sheet,
        QStringLiteral("REGISTRE OFFICIEL DES PRÉSENCES ET DE L'ENGAGEMENT — Activité : ") + data.sportName,
        QStringLiteral("Classe : ") + data.className + QStringLiteral(" | Niveau : ") + data.level +
            QStringLiteral(" | Séances dispensées : ") + QString::number(n) +
            QStringLiteral(" | Barème Assiduité : /") + wholeMaximum(data.behaviourMax) +
            QStringLiteral(" pts | Date : ") + day,
        ExcelPalette::slateDark, ExcelPalette::skyDark, columns);

    QStringList headers{QStringLiteral("N°"), QStringLiteral("Code Massar"), QStringLiteral("Nom et Prénom"),
                        QStringLiteral("Genre")};
    for (const RegisterSession &session : data.sessions)
        headers << sessionHeader(session);
    headers << QStringLiteral("Présents (P)") << QStringLiteral("Absences (A)")
            << QStringLiteral("Retards (R)") << QStringLiteral("Malades (M)")
            << QStringLiteral("Sans Tenue (ST)") << QStringLiteral("Sans Dossard (SD)")
            << QStringLiteral("Avertis. (AV)") << QStringLiteral("Taux Présence")
            << QStringLiteral("Note Assiduité (/") + wholeMaximum(data.behaviourMax) + QLatin1Char(')');
    const int headerRow = 3;
    for (int c = 0; c < columns; ++c)
        sheet.setCell(headerRow, c, headers.at(c), ExcelKit::headerStyle(ExcelPalette::slateDark));

    int row = headerRow + 1;
    int presences = 0, absences = 0, marked = 0;
    double markSum = 0;
    for (int i = 0; i < data.students.size(); ++i, ++row) {
        const RegisterStudent &student = data.students.at(i);
        const RegisterFigures f = registerFigures(data, student);
        const std::optional<double> mark = registerMark(data, student, f);
        int c = 0;
        sheet.setValue(row, c++,
                       student.numero.trimmed().isEmpty() ? QString::number(i + 1) : student.numero);
        sheet.setValue(row, c++, student.massarCode);
        sheet.setValue(row, c++, student.name);
        sheet.setValue(row, c++,
                       student.gender.toUpper() == QLatin1String("F") ? QStringLiteral("F")
                                                                      : QStringLiteral("M"));
        // One cell per session is needed here, otherwise the counts that follow would slide out
        // from under their headers.
        for (const QString &cell : f.cells)
            sheet.setValue(row, c++, cell);
        for (int count : {f.present, f.absent, f.late, f.sick, f.noKit, f.noBib, f.warning})
            sheet.setValue(row, c++, count);
        sheet.setValue(row, c++, QString(platform::formatFixed(f.presenceRate(), 1) + QLatin1Char('%')));
        // Without a mark the student is shown as "DISP"; a real mark is stored as a number, not as
        // text.
        sheet.setValue(row, c++, mark ? QVariant(*mark) : QVariant(QStringLiteral("DISP")));
        ExcelKit::styleDataRowWithSeparators(sheet, row, columns, {n + 11, n + 12}, i % 2 == 1);
        // Students without a mark stay out of the class totals and the mean, though the headcount
        // below includes them.
        if (mark) {
            presences += f.present;
            absences += f.absent;
            markSum += *mark;
            ++marked;
        }
    }

    const auto synthesisStyle = ExcelKit::headerStyleDarkText(ExcelPalette::skyLight);
    QStringList synthesis{QStringLiteral("SYNTHÈSE CLASSE :"),
                          QStringLiteral("Effectif : ") + QString::number(data.students.size()),
                          QStringLiteral("Présences : ") + QString::number(presences),
                          QStringLiteral("Absences : ") + QString::number(absences)};
    // Empty cells fill the row up to the rate column, so the label lands at n + 11 and the mean at
    // n + 12, under the marks.
    while (synthesis.size() < n + 11)
        synthesis << QString();
    synthesis << QStringLiteral("Moyenne Assiduité :");
    for (int c = 0; c < synthesis.size(); ++c)
        sheet.setCell(row, c, synthesis.at(c), synthesisStyle);
    // Marks 4, 5 and 3.5 give 12.5 / 3 = 4.17. When nobody has a mark the maximum is shown, which
    // also avoids a division by zero.
    const double mean = marked > 0 ? platform::roundHalfAwayFromZero(markSum / marked, 2) : data.behaviourMax;
    sheet.setCell(row, n + 12, mean, synthesisStyle);
    ++row;

    const auto legendStyle = ExcelKit::bodyStyle(false);
    sheet.setCell(
        row, 0,
        QStringLiteral("Légende des statuts : P = Présent(e) | A = Absent(e) | R = Retard | M = Malade | "
                       "ST = Sans Tenue | SD = Sans Dossard | AV = Avertissement | DISP = Dispensé(e)"),
        legendStyle);
    for (int c = 1; c < columns; ++c)
        sheet.setStyle(row, c, legendStyle);
    sheet.merge(row, 0, row, columns - 1);

    ExcelKit::autoFitColumns(sheet, columns, 35, 6);
    // Runs after the automatic fit, which would otherwise replace these narrow widths of the
    // session columns.
    for (int c = 4; c < n + 4; ++c)
        sheet.setColumnWidth(c, 5.5);
    return workbook;
}

QString attendanceRegisterWorkbookName(const AttendanceRegisterData &data, const QDate &today)
{
    return QStringLiteral("Presence_EPS_") + exportkit::sanitizeFileName(data.sportName) + QLatin1Char('_') +
           exportkit::sanitizeFileName(data.className) + QLatin1Char('_') +
           today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xlsx");
}

} // namespace zoz::cycles
