/*
 * Builds the two marks exports as in-memory workbooks that the caller receives by value. Both
 * sheets share one layout: title rows, column heads at kHeaderRow, one row per student, an empty
 * row, then a summary row. The summary figures are gathered while the student rows are written, so
 * they cover just what the sheet shows. The synthesis sheet takes its columns from the rows it is
 * given and has to work out which are numeric, while the conceptual sheet has eight fixed columns.
 */
#include "marks/MarksWorkbooks.h"

#include "domain/marks/ConceptualRules.h"
#include "export_kit/ExcelKit.h"
#include "export_kit/ExcelPalette.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>

namespace zoz::marks {

using exportkit::CellStyle;
using exportkit::ExcelKit;
using exportkit::ExcelPalette;

namespace {

constexpr int kHeaderRow = 4;

// Expects the key already in lower case, as the words are and the comparison is case-sensitive.
// Words match anywhere in the key, so "comp" also accepts longer words that contain it; the caller
// therefore also requires that the value parses as a number.
bool isNumericKey(const QString &lower)
{
    static const char *const words[] = {"total", "finale",  "comportement", "conceptuel", "indiv",
                                        "coll",  "produit", "perf",         "diff",       "comp",
                                        "exéc",  "exec",    "motrice",      "exigence",   "enchaînement"};
    return std::any_of(std::begin(words), std::end(words),
                       [&](const char *w) { return lower.contains(QString::fromUtf8(w)); });
}

CellStyle bodyCell(bool zebra, bool left, bool bold)
{
    CellStyle s;
    s.fontColor = ExcelPalette::textDark;
    s.background = zebra ? ExcelPalette::fillLight : ExcelPalette::white;
    s.fontSize = 10;
    s.bold = bold;
    s.horizontal = left ? exportkit::HorizontalAlign::left : exportkit::HorizontalAlign::center;
    s.vertical = exportkit::VerticalAlign::center;
    const exportkit::CellBorder thin{exportkit::BorderLine::thin, ExcelPalette::borderLight};
    s.top = s.bottom = s.left = s.right = thin;
    return s;
}

// Applied to the marks written in cells only; the sum behind the conceptual mean uses the
// unrounded totals.
double round2(double v)
{
    return platform::roundHalfAwayFromZero(v, 2);
}

} // namespace

exportkit::Workbook buildSynthesisWorkbook(const QList<SynthesisExportRow> &rows, const QString &className,
                                           const QString &title, const QString &schoolYearLabel,
                                           const QDate &today)
{
    exportkit::Workbook workbook;
    exportkit::Sheet &sheet = workbook.addSheet(QStringLiteral("Synthèse Finale"));
    const QStringList keys = synthesisColumns(rows);
    const int n = int(keys.size());
    const QString subtitle = QStringLiteral("Classe : ") + className +
                             QStringLiteral(" | Saison Scolaire : ") + schoolYearLabel +
                             QStringLiteral(" | Date : ") + today.toString(QStringLiteral("dd/MM/yyyy"));
    ExcelKit::writeTitleRows(sheet, title + QStringLiteral(" — ") + className, subtitle,
                             ExcelPalette::violetDark, ExcelPalette::violet, n);
    for (int c = 0; c < n; ++c)
        sheet.setCell(kHeaderRow, c, keys.at(c), ExcelKit::headerStyle(ExcelPalette::violetDark));

    QList<double> totals;
    int r = kHeaderRow + 1;
    for (int j = 0; j < rows.size(); ++j, ++r) {
        for (int c = 0; c < n; ++c) {
            const QString &key = keys.at(c);
            const QString lower = key.toLower();
            const QString text = synthesisValue(rows.at(j), key);
            bool ok = false;
            const double number = text.toDouble(&ok);
            const bool numeric = ok && isNumericKey(lower);
            const bool totalKey =
                lower.contains(QLatin1String("total")) || lower.contains(QLatin1String("finale"));
            // Text that does not parse is left out of the mean, maximum and minimum, though its
            // student still counts in the class size. With one total column holding 12, 15 and a
            // blank, the mean is 13.5 for a class of 3.
            if (numeric && totalKey)
                totals << number;
            sheet.setCell(r, c, numeric ? QVariant(number) : QVariant(text),
                          bodyCell(j % 2 == 1, lower.contains(QLatin1String("nom")),
                                   lower.contains(QLatin1String("total"))));
        }
    }
    // The loop ends on the first free row, so this leaves one row empty: three students fill rows
    // 5 to 7 and the summary goes to row 9.
    ++r;
    double sum = 0;
    for (double t : totals)
        sum += t;
    const double mean = totals.isEmpty() ? 0 : sum / totals.size();
    // max_element and min_element return the end iterator for an empty list, which must not be
    // dereferenced, hence the 0 when there are no totals.
    const double best = totals.isEmpty() ? 0 : *std::max_element(totals.cbegin(), totals.cend());
    const double worst = totals.isEmpty() ? 0 : *std::min_element(totals.cbegin(), totals.cend());
    const QStringList summary{
        QStringLiteral("SYNTHÈSE DE CLASSE :"),
        QStringLiteral("Effectif : ") + QString::number(rows.size()) + QStringLiteral(" él."),
        QStringLiteral("Moyenne : ") + platform::formatFixed(mean, 2) + QStringLiteral(" /20"),
        QStringLiteral("Max : ") + platform::formatFixed(best, 1) + QStringLiteral(" /20"),
        QStringLiteral("Min : ") + platform::formatFixed(worst, 1) + QStringLiteral(" /20")};
    // The summary has five cells and may be wider than the table, so the row covers the larger of
    // the two widths. Cells past the summary get an empty string, and the style below runs over
    // the same width.
    for (int c = 0; c < std::max(n, int(summary.size())); ++c)
        sheet.setValue(r, c, c < summary.size() ? QVariant(summary.at(c)) : QVariant(QString()));
    CellStyle summaryStyle = ExcelKit::headerStyleDarkText(ExcelPalette::indigoLight);
    summaryStyle.fontSize = 10;
    ExcelKit::applyRowStyle(sheet, r, std::max(n, int(summary.size())), summaryStyle);
    ExcelKit::autoFitColumns(sheet, n, 35, 8);
    return workbook;
}

exportkit::Workbook buildConceptualWorkbook(const ConceptualSheetData &data, const QDate &today)
{
    // The heads, the cell indices 0 to 7 below and this width must change together, since the
    // heads are read by index up to it.
    constexpr int n = 8;
    exportkit::Workbook workbook;
    exportkit::Sheet &sheet = workbook.addSheet(QStringLiteral("Évaluation Conceptuelle"));
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    ExcelKit::writeTitleRows(
        sheet,
        QStringLiteral("ÉVALUATION DES CONNAISSANCES CONCEPTUELLES & THÉORIQUES — EPS (") + data.activity +
            QLatin1Char(')'),
        QStringLiteral("Classe : ") + data.className + QStringLiteral(" | Activité : ") + data.activity +
            QStringLiteral(" | Barème Total : /3.0 points | Date : ") + day,
        ExcelPalette::indigoDark, ExcelPalette::indigo, n);
    const QStringList headers{QStringLiteral("N°"),
                              QStringLiteral("Code Massar"),
                              QStringLiteral("Nom et Prénom"),
                              QStringLiteral("Genre"),
                              QStringLiteral("Note Cahier"),
                              QStringLiteral("Note Écrit / Oral"),
                              QStringLiteral("Total (/3.0)"),
                              QStringLiteral("Appréciation / Observation")};
    for (int c = 0; c < n; ++c)
        sheet.setValue(kHeaderRow, c, headers.at(c));
    ExcelKit::applyRowStyle(sheet, kHeaderRow, n, ExcelKit::headerStyle(ExcelPalette::indigoDark));

    int r = kHeaderRow + 1;
    int evaluated = 0;
    double sum = 0;
    for (int j = 0; j < data.students.size(); ++j, ++r) {
        const ConceptualSheetStudent &s = data.students.at(j);
        const double notebook = data.notebook.value(s.id, 0.0);
        const double oral = data.oral.value(s.id, 0.0);
        // A stored total wins over the sum of the two marks, even when it is 0; the sum serves
        // only students with no entry in the map. The clamp applies to both cases, so the total
        // shown can be lower than the two marks beside it.
        const double total = std::clamp(data.total.contains(s.id) ? data.total.value(s.id) : notebook + oral,
                                        0.0, kConceptualMax);
        // A total of 0 counts as not evaluated and stays out of the mean. Totals of 2, 0 and 1
        // give 2 evaluated out of 3 and a mean of 1.5, not 1.
        if (total > 0) {
            ++evaluated;
            sum += total;
        }
        // A blank number is replaced by the student's position in the list, counted from 1.
        sheet.setValue(r, 0, s.numero.trimmed().isEmpty() ? QString::number(j + 1) : s.numero.trimmed());
        sheet.setValue(r, 1, s.massarCode);
        sheet.setValue(r, 2, s.name);
        // Case and outer spaces are ignored, and anything other than F, an empty value included,
        // is written as M.
        sheet.setValue(r, 3,
                       s.gender.trimmed().toUpper() == QLatin1String("F") ? QStringLiteral("F")
                                                                          : QStringLiteral("M"));
        sheet.setValue(r, 4, round2(notebook));
        sheet.setValue(r, 5, round2(oral));
        sheet.setValue(r, 6, round2(total));
        // The appreciation is chosen from the unrounded total, not from the figure in the cell
        // before it.
        sheet.setValue(r, 7, conceptualAppreciation(total));
        // Index 6 is the total column and has to follow it if the columns are reordered.
        ExcelKit::styleDataRowWithSeparators(sheet, r, n, {6}, j % 2 == 1);
    }
    ++r;
    const double mean = evaluated > 0 ? sum / evaluated : 0.0;
    const QStringList summary{QStringLiteral("SYNTHÈSE CONCEPTUELLE"),
                              QStringLiteral("Évalués : ") + QString::number(evaluated) +
                                  QStringLiteral(" / ") + QString::number(data.students.size()),
                              QStringLiteral("Moyenne : ") + platform::formatFixed(mean, 2) +
                                  QStringLiteral(" / 3.0 pts")};
    for (int c = 0; c < n; ++c)
        sheet.setValue(r, c, c < summary.size() ? summary.at(c) : QString());
    ExcelKit::applyRowStyle(sheet, r, n, ExcelKit::headerStyleDarkText(ExcelPalette::indigoLight));
    ExcelKit::autoFitColumns(sheet, n, 35, 8);
    return workbook;
}

} // namespace zoz::marks
