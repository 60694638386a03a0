/*
 * Lays out the gymnastics comparison report as A4 pages and writes it to disk as a PDF. build() is
 * the full path: it has document() assemble the report, turns that into bytes, finds the export
 * folder and writes the file. document() computes the statistics once and passes them to small
 * block builders, each returning an element that is stacked in the body in reading order. The page
 * header and footer are built by callbacks instead. Text goes through gymPdfText, except the label
 * in the status chip. The builders keep no state; they share only the colours and the dash.
 */
#include "gymnastics/GymBilanReportPdf.h"

#include "domain/gymnastics/GymBilanComparison.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/pdf/PdfKit.h"
#include "platform/text/DecimalFormat.h"

namespace zoz::gymnastics {

using namespace exportkit::pdf;
using platform::formatFixed;

namespace {

const QColor kTeal(0x00, 0x79, 0x6B);
const QColor kDark(0x26, 0x32, 0x38);
const QColor kGrey(0x75, 0x75, 0x75);
const QColor kLightGrey(0xF5, 0xF5, 0xF5);
const QColor kBorder(0xBD, 0xBD, 0xBD);
const QColor kGridLine(0xE0, 0xE0, 0xE0);
const QColor kZebra(0xFA, 0xFA, 0xFA);
// In the distribution and the status chips, green, orange and red mean progression, stable and
// regression. Gains use just green and red, and the fault tiles borrow orange and red, so changing
// a shade here changes all of these at once.
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kOrange(0xE6, 0x51, 0x00);
const QColor kRed(0xC6, 0x28, 0x28);
const QColor kBlue(0x0D, 0x47, 0xA1);
const QColor kIndigo(0x30, 0x3F, 0x9F);

// Fills a table cell that has no value: a student's missing number, or the five score cells of a
// row without a routine.
const QString kDash = QStringLiteral("-");

// Turns a header value into an optional: blank text and a lone "—" both become none, so the layout
// can drop the whole line instead of printing an empty label. Other text comes back without its
// outer spaces.
std::optional<QString> given(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"—")
        return std::nullopt;
    return t;
}

// Formats a share as a percentage: 18 of 24 with no decimals gives 18 / 24 × 100, so "75%". A
// total of zero gives 0 rather than a division by zero, which covers an empty class and one where
// nobody is evaluated yet.
QString percentOf(int count, int total, int decimals)
{
    return formatFixed(total > 0 ? double(count) / total * 100.0 : 0.0, decimals) + u'%';
}

// The left column holds the official and school lines, the right one the teacher, school year,
// date and curriculum text. After the gap of 10 they share the width 3 to 2. Only the right
// column's teacher line is optional; the others are printed even when their value is empty. The
// lycée flag does nothing here but choose between the 2007 and 2009 wording.
ElementPtr reportHeader(const GymBilanReportHeader &h, const QString &date, bool lycee)
{
    QList<ElementPtr> left{gymPdfText(QStringLiteral("ROYAUME DU MAROC"), {9.5, true, kDark}), gap(1),
                           gymPdfText(QStringLiteral("MINISTÈRE DE L'ÉDUCATION NATIONALE, DU PRÉSCOLAIRE ET "
                                                     "DES SPORTS"),
                                      {7, true, kGrey})};
    // The gap is added together with its line, so a missing academy or directorate leaves no hole.
    // No alignment is passed, which leaves gymPdfText to choose one from the text.
    for (const std::optional<QString> &line : {h.academy, h.directorate})
        if (line)
            left << gap(1) << gymPdfText(*line, {7.5, false, kDark});
    if (h.establishment)
        left << gap(1)
             << gymPdfText(QStringLiteral("Établissement : ") + *h.establishment, {7.5, true, kTeal});

    QList<ElementPtr> right;
    if (h.teacherName)
        right << gymPdfText(QStringLiteral("Professeur : ") + *h.teacherName, {8, true, kTeal},
                            Qt::AlignRight)
              << gap(1);
    right << gymPdfText(QStringLiteral("Année Scolaire : ") + h.schoolYear, {7.5, false, kDark},
                        Qt::AlignRight)
          << gap(1) << gymPdfText(QStringLiteral("Date : ") + date, {7.5, false, kDark}, Qt::AlignRight)
          << gap(1)
          << gymPdfText(QStringLiteral("Orientations Pédagogiques ") +
                            (lycee ? QStringLiteral("2007 (Lycée)") : QStringLiteral("2009 (Collège)")),
                        {7.5, false, kDark}, Qt::AlignRight);

    return column({row({expanded(column(left, {.cross = CrossAxis::stretch}), 3), hgap(10),
                        expanded(column(right, {.cross = CrossAxis::stretch}), 2)},
                       {.cross = CrossAxis::start}),
                   gap(5), rule(1.5, kTeal), gap(8)},
                  {.cross = CrossAxis::stretch});
}

// Needs the page context because the page number differs from page to page and the page count is
// known only once the body is laid out. The expanded title takes the free width and so pushes
// "Page 2 / 3" to the right edge.
ElementPtr reportFooter(const PageContext &page)
{
    const QString pages = QStringLiteral("Page ") + QString::number(page.pageNumber) + QStringLiteral(" / ") +
                          QString::number(page.pageCount);
    return column(
        {gap(6), rule(0.5, kBorder), gap(3),
         row({expanded(gymPdfText(QStringLiteral("Évaluation Bilan & Progression — Gymnastique au Sol"),
                                  {7, false, kGrey}, Qt::AlignLeft)),
              gymPdfText(pages, {7, false, kGrey}, Qt::AlignRight)},
             {.cross = CrossAxis::center})},
        {.cross = CrossAxis::stretch});
}

// Brings its own space above and below, so document() can put a title between two blocks without
// adding gaps.
ElementPtr sectionTitle(const QString &title)
{
    Border border;
    border.left = {3, kTeal};
    return column({gap(10),
                   box({.padding = Edges::symmetric(8, 5),
                        .fill = QColor(0xEE, 0xEE, 0xEE),
                        .border = border,
                        .expandWidth = true},
                       gymPdfText(title, {8.5, true, kDark}, Qt::AlignLeft)),
                   gap(8)},
                  {.cross = CrossAxis::stretch});
}

ElementPtr titleBand()
{
    return box({.padding = Edges::symmetric(10, 8), .fill = kTeal, .radius = 6, .expandWidth = true},
               column({gymPdfText(QStringLiteral("Rapport Officiel Bilan Sommatif & Progression").toUpper(),
                                  {13, true, QColor(Qt::white)}, Qt::AlignHCenter),
                       gap(3),
                       gymPdfText(QStringLiteral("ÉVALUATION DE LA ROUTINE INDIVIDUELLE & MESURE DES GAINS "
                                                 "D'APPRENTISSAGE (DIAG -> BILAN)"),
                                  {7.5, false, QColor(Qt::white)}, Qt::AlignHCenter)},
                      {.cross = CrossAxis::stretch}));
}

// The class size is the number of rows, while the boys' and girls' counts come from the inputs and
// are not added up here. The evaluated item is green only when every row is evaluated, otherwise
// orange. An empty class counts as complete, since 0 equals 0, and reads "0 / 0 (0%)".
ElementPtr classBand(const GymBilanComparison &c, const GymBilanStats &s)
{
    const GymBilanInputs &in = c.inputs();
    const int total = int(c.rows().size());
    const bool allEvaluated = s.evaluatedCount == total;
    const TextStyle plain{7, true, kDark};
    const auto item = [](const QString &text, const TextStyle &style) {
        return gymPdfText(text, style, Qt::AlignLeft);
    };
    // Each item keeps its line; one that no longer fits goes under the others, never cut.
    return column(
        {gap(6),
         box({.padding = Edges::symmetric(8, 6), .fill = kLightGrey, .radius = 4, .expandWidth = true},
             wrap({item(QStringLiteral("Classe : ") + in.className + QStringLiteral(" (") + in.level + u')',
                        plain),
                   item(QStringLiteral("Cycle : ") + in.cycleLabel, {7, true, kTeal}),
                   item(QStringLiteral("Effectif : ") + QString::number(total) + QStringLiteral(" élèves (") +
                            QString::number(in.boysCount) + QStringLiteral(" G · ") +
                            QString::number(in.girlsCount) + QStringLiteral(" F)"),
                        plain),
                   item(QStringLiteral("Évalués : ") + QString::number(s.evaluatedCount) +
                            QStringLiteral(" / ") + QString::number(total) + QStringLiteral(" (") +
                            percentOf(s.evaluatedCount, total, 0) + u')',
                        {7, true, allEvaluated ? kGreen : kOrange}),
                   item(QStringLiteral("Barème Moteur : / ") + formatFixed(c.motorMax(), 0) +
                            QStringLiteral(" pts"),
                        {7, true, kBlue})},
                  12, 3))},
        {.cross = CrossAxis::stretch});
}

// The result is an expanded element, so it belongs in a row, where the figures share the width
// equally. The ink colours both label and value; the caption stays grey.
ElementPtr keyFigure(const QString &label, const QString &value, const QString &caption, const QColor &fill,
                     const QColor &ink)
{
    return expanded(box({.padding = Edges::all(8), .fill = fill, .radius = 6},
                        column({gymPdfText(label, {7, true, ink}, Qt::AlignLeft), gap(3),
                                gymPdfText(value, {14, true, ink}, Qt::AlignLeft), gap(2),
                                gymPdfText(caption, {6.5, false, kGrey}, Qt::AlignLeft)},
                               {.cross = CrossAxis::stretch})));
}

ElementPtr keyFigures(const GymBilanComparison &c, const GymBilanStats &s)
{
    const QString over = QStringLiteral(" / ") + formatFixed(c.motorMax(), 0);
    // A mean gain of exactly zero counts as up, so it is shown in green.
    const bool up = s.meanGain >= 0;
    return row({keyFigure(QStringLiteral("Moyenne Diag Estimée"), formatFixed(s.meanDiagnostic, 2) + over,
                          QStringLiteral("Niveau initial de départ"), QColor(0xEC, 0xEF, 0xF1),
                          QColor(0x45, 0x5A, 0x64)),
                keyFigure(QStringLiteral("Moyenne Bilan (TB)"), formatFixed(s.meanBilan, 2) + over,
                          QStringLiteral("Score sommative final"), QColor(0xE3, 0xF2, 0xFD), kBlue),
                keyFigure(QStringLiteral("Gain Moyen Global Δ"),
                          GymBilanComparison::signedFixed(s.meanGain, 2) + QStringLiteral(" pts"),
                          QStringLiteral("Progression motrice nette"),
                          up ? QColor(0xE8, 0xF5, 0xE9) : QColor(0xFF, 0xEB, 0xEE), up ? kGreen : kRed),
                keyFigure(QStringLiteral("Taux de Progression"), formatFixed(s.progressionRate, 1) + u'%',
                          QString::number(s.progressionCount) + QStringLiteral(" élèves en gain positif"),
                          QColor(0xE8, 0xF5, 0xE9), kGreen)},
               {.spacing = 8, .cross = CrossAxis::stretch});
}

// Shows how many students fall into each of the three outcomes. Counts and rates arrive ready in
// the statistics, and the ±0.5 limits appear here only as label text. If the limits change where
// the statistics are computed, these labels must be changed by hand.
ElementPtr distribution(const GymBilanStats &s)
{
    const auto cell = [](const QString &label, int count, double rate, const QColor &color, bool first) {
        Border border;
        // The line is drawn on the left of each cell but the first, so three cells get two
        // dividers and none doubles the outer frame.
        if (!first)
            border.left = {0.5, kBorder};
        return expanded(box({.padding = Edges::symmetric(8, 2), .border = border},
                            column({gymPdfText(label, {7.5, true, color}, Qt::AlignHCenter), gap(2),
                                    gymPdfText(QString::number(count) + QStringLiteral(" élèves (") +
                                                   formatFixed(rate, 1) + QStringLiteral("%)"),
                                               {9, true, kDark}, Qt::AlignHCenter)},
                                   {.cross = CrossAxis::stretch})));
    };
    return column({gap(8), box({.padding = Edges::symmetric(4, 8),
                                .border = Border::all(0.5, kBorder),
                                .radius = 6,
                                .expandWidth = true},
                               row({cell(QStringLiteral("Progression (Δ ≥ +0.5)"), s.progressionCount,
                                         s.progressionRate, kGreen, true),
                                    cell(QStringLiteral("Maintien / Stable (-0.5 < Δ < +0.5)"), s.stableCount,
                                         s.stableRate, kOrange, false),
                                    cell(QStringLiteral("Régression (Δ ≤ -0.5)"), s.regressionCount,
                                         s.regressionRate, kRed, false)},
                                   {.cross = CrossAxis::stretch}))},
                  {.cross = CrossAxis::stretch});
}

// Common frame of the three didactic panels: heading, mean mark over its maximum, then the lines
// the caller supplies. The maximum is printed without decimals, so a fractional one would appear
// rounded. Being expanded, a panel must be placed in a row.
ElementPtr panel(const QString &heading, double mean, double maximum, QList<ElementPtr> rest)
{
    QList<ElementPtr> content{gymPdfText(heading, {8, true, kTeal}, Qt::AlignLeft), gap(3),
                              gymPdfText(QStringLiteral("Note Moyenne : ") + formatFixed(mean, 2) +
                                             QStringLiteral(" / ") + formatFixed(maximum, 0) +
                                             QStringLiteral(" pts"),
                                         {7.5, true, kDark}, Qt::AlignLeft),
                              gap(5)};
    content << rest;
    return expanded(box({.padding = Edges::all(8), .border = Border::all(0.5, kBorder), .radius = 6},
                        column(content, {.cross = CrossAxis::stretch})));
}

ElementPtr compositionPanel(const GymBilanComparison &c, const GymBilanStats &s, bool lycee)
{
    QList<ElementPtr> rest;
    // The acrobatic series bonus is listed for lycée classes only; for the others the panel starts
    // directly with the families.
    if (lycee)
        rest << gymPdfText(QStringLiteral("Bonus Série Acrobatique (+0.4) : ") +
                               QString::number(s.seriesBonusCount) + QStringLiteral(" / ") +
                               QString::number(s.evaluatedCount) + QStringLiteral(" élèves (") +
                               percentOf(s.seriesBonusCount, s.evaluatedCount, 0) + u')',
                           {7, true, kIndigo}, Qt::AlignLeft)
             << gap(4);
    rest << gymPdfText(QStringLiteral("Présence par famille gymnique :"), {7, false, kGrey}, Qt::AlignLeft)
         << gap(2);
    // This list sets both the order and the names of the printed families. A family added to the
    // enum does not show up in the report until it is also added here.
    const QList<std::pair<GymFamily, QString>> families{
        {GymFamily::roulements, QStringLiteral("Roulements")},
        {GymFamily::renversements, QStringLiteral("Renversements")},
        {GymFamily::rotations, QStringLiteral("Rotations")},
        {GymFamily::attitudes, QStringLiteral("Attitudes 2\"")},
        {GymFamily::autresGiratoires, QStringLiteral("Autres (Girat.)")},
    };
    for (const auto &[family, name] : families) {
        // A family without an entry in the counts yields 0, so its line is still printed. Shares
        // are taken over the evaluated students, not the whole class.
        const int count = s.familyCount.value(family);
        rest << row({expanded(gymPdfText(name, {7, false, kDark}, Qt::AlignLeft)),
                     gymPdfText(QString::number(count) + QStringLiteral(" / ") +
                                    QString::number(s.evaluatedCount) + QStringLiteral(" (") +
                                    percentOf(count, s.evaluatedCount, 0) + u')',
                                {7, true, kDark}, Qt::AlignRight)},
                    {.cross = CrossAxis::center})
             << gap(1.5);
    }
    return panel(QStringLiteral("A. Composition & Familles (OP)"), s.meanComposition, c.compositionMaxShown(),
                 rest);
}

ElementPtr faultTile(const QString &label, qint64 total, const QColor &color)
{
    return expanded(box({.padding = Edges::symmetric(5, 4),
                         .fill = QColor(Qt::white),
                         .border = Border::all(0.5, kGridLine),
                         .radius = 4},
                        column({gymPdfText(label, {6.5, false, kGrey}, Qt::AlignLeft), gap(1),
                                gymPdfText(QString::number(total), {10, true, color}, Qt::AlignLeft)},
                               {.cross = CrossAxis::stretch})));
}

// The four fault totals form a two by two grid: both rows use the same flex style, which keeps
// their spacing and tile heights alike. The deductions in the labels are fixed text and take no
// part in a calculation.
ElementPtr executionPanel(const GymBilanComparison &c, const GymBilanStats &s)
{
    const FlexStyle pair{.spacing = 5, .cross = CrossAxis::stretch};
    QList<ElementPtr> rest{
        gymPdfText(QStringLiteral("Volume total des fautes relevées :"), {7, false, kGrey}, Qt::AlignLeft),
        gap(3),
        row({faultTile(QStringLiteral("Légères (-0.1)"), s.smallFaults, QColor(0x37, 0x47, 0x4F)),
             faultTile(QStringLiteral("Moyennes (-0.2)"), s.mediumFaults, kOrange)},
            pair),
        gap(5),
        row({faultTile(QStringLiteral("Grosses (-0.3)"), s.grossFaults, QColor(0xBF, 0x36, 0x0C)),
             faultTile(QStringLiteral("Chutes (-0.5)"), s.falls, kRed)},
            pair),
        gap(5),
        gymPdfText(QStringLiteral(
                       "Note : L'exigence d'amplitude, de gainage et de fluidité constitue le coeur de la "
                       "note d'exécution."),
                   {6.5, false, kGrey}, Qt::AlignLeft)};
    return panel(QStringLiteral("B. Fautes d'Exécution & Pénalités"), s.meanExecution, c.executionMaxShown(),
                 rest);
}

// The rule lines come from the comparison itself, so the panel prints the values that belong to
// this class and its length follows the number of lines.
ElementPtr difficultyPanel(const GymBilanComparison &c, const GymBilanStats &s)
{
    QList<ElementPtr> rest{
        gymPdfText(QStringLiteral("Règles didactiques appliquées :"), {7, false, kGrey}, Qt::AlignLeft),
        gap(2)};
    for (const QString &line : c.difficultyValueLines())
        rest << gymPdfText(line, {7, false, kDark}, Qt::AlignLeft) << gap(1.5);
    return panel(QStringLiteral("C. Valeur des Difficultés"), s.meanDifficulty, c.difficultyMaxShown(), rest);
}

TableCell cellOf(const QString &value, const TextStyle &style, Qt::Alignment align = Qt::AlignHCenter)
{
    return {.content = gymPdfText(value, style, align)};
}

// Whether a student is evaluated is asked first, so a row that is not evaluated stays grey
// whatever its verdict says. After that the two verdicts compared by name get green and red, and
// any other verdict falls through to orange. The verdict text itself is the label, so it must
// match these strings exactly to get its colour.
TableCell statusCell(const GymBilanRow &row)
{
    QString label = row.evaluated() ? row.verdict : QStringLiteral("Non évalué");
    QColor ink(0x61, 0x61, 0x61), fill(0xEE, 0xEE, 0xEE);
    if (row.evaluated() && row.verdict == u"Progression") {
        ink = kGreen;
        fill = QColor(0xE8, 0xF5, 0xE9);
    } else if (row.evaluated() && row.verdict == u"Régression") {
        ink = kRed;
        fill = QColor(0xFF, 0xEB, 0xEE);
    } else if (row.evaluated()) {
        ink = kOrange;
        fill = QColor(0xFF, 0xF3, 0xE0);
    }
    return {.content =
                chip(label, {6, true, ink}, {.fill = fill, .radius = 6, .padding = Edges::symmetric(4, 1.5)}),
            .align = Qt::AlignHCenter | Qt::AlignVCenter};
}

// Builds the matrix with one line per student, in the order of the comparison's rows. Headers,
// column widths and cells are matched by position alone: a line has four identity cells, five
// score cells and one status cell, ten in all. Adding or moving a column means changing all three
// places, and the dash loop too if it is a score.
ElementPtr resultsTable(const GymBilanComparison &c)
{
    const QStringList headers{QStringLiteral("N°"),     QStringLiteral("Nom & Prénom Élève"),
                              QStringLiteral("G/F"),    QStringLiteral("Diag Est."),
                              QStringLiteral("Diff"),   QStringLiteral("Comp"),
                              QStringLiteral("Exéc"),   QStringLiteral("Total Bilan"),
                              QStringLiteral("Gain Δ"), QStringLiteral("Statut")};
    // The nine fixed columns add up to 344, and the name column, the only flexible one, takes what
    // is left of the page width. Widening a fixed column therefore narrows the names.
    const QList<TableColumn> columns{TableColumn::fixedWidth(26), TableColumn::flexible(3),
                                     TableColumn::fixedWidth(20), TableColumn::fixedWidth(44),
                                     TableColumn::fixedWidth(38), TableColumn::fixedWidth(38),
                                     TableColumn::fixedWidth(38), TableColumn::fixedWidth(48),
                                     TableColumn::fixedWidth(38), TableColumn::fixedWidth(54)};
    TableRow header;
    header.fill = kTeal;
    for (const QString &title : headers)
        header.cells << cellOf(title, {6.5, true, QColor(Qt::white)});

    const TextStyle body{7, false, kDark};
    QList<TableRow> rows;
    for (int i = 0; i < c.rows().size(); ++i) {
        const GymBilanRow &r = c.rows().at(i);
        const QString number = r.student.numero.value_or(QString());
        // Case does not matter here, and a missing gender is shown as G.
        const bool girl = r.student.gender.value_or(QString()).toUpper() == u"F";
        TableRow line;
        // Counting starts at 0, so the second, fourth and further even lines are tinted; the
        // others set no fill.
        if (i % 2 == 1)
            line.fill = kZebra;
        // A missing number and an empty one both show the dash. The name is the one cell given no
        // alignment, so that gymPdfText can choose it from the script the name is written in.
        line.cells << cellOf(number.isEmpty() ? kDash : number, body)
                   << TableCell{.content = gymPdfText(r.student.name, {7.5, true, kDark})}
                   << cellOf(girl ? QStringLiteral("F") : QStringLiteral("G"),
                             {7, true, girl ? QColor(0xAD, 0x14, 0x57) : QColor(0x15, 0x65, 0xC0)})
                   << cellOf(formatFixed(r.diagnosticEstimate, 2), body);
        // The scores are read through the optional routine, so they may be touched only inside
        // this branch. The diagnostic estimate stands before it and is printed for every student.
        // A gain of zero is coloured green, like the mean gain in the key figures.
        if (r.routine) {
            line.cells << cellOf(formatFixed(r.routine->difficultyScore, 1), body)
                       << cellOf(formatFixed(r.routine->compositionScore(), 1), body)
                       << cellOf(formatFixed(r.routine->executionScore, 1), body)
                       << cellOf(formatFixed(r.bilanMark, 2), {7.5, true, kBlue})
                       << cellOf(GymBilanComparison::signedFixed(r.gain, 1),
                                 {7, true, r.gain >= 0 ? kGreen : kRed});
        } else {
            // Five dashes replace difficulty, composition, execution, total and gain; with fewer,
            // the status chip would slide into a score column.
            for (int k = 0; k < 5; ++k)
                line.cells << cellOf(kDash, {7, false, kGrey});
        }
        line.cells << statusCell(r);
        rows << line;
    }
    TableStyle style;
    style.cellPadding = Edges::symmetric(3, 3);
    style.align = Qt::AlignHCenter | Qt::AlignVCenter;
    // Columns count from 0, so 1 is the name column; it departs from the centred default set just
    // above.
    style.columnAlign.insert(1, Qt::AlignLeft | Qt::AlignVCenter);
    style.lines = TableLines::all(0.5, kGridLine);
    return std::make_shared<Table>(columns, QList<TableRow>{header}, rows, style);
}

// The gap of 35 between the title and the last line is the blank room for a handwritten signature
// or a stamp.
ElementPtr signatureBox(const QString &title, const QString &last)
{
    return fixedWidth(210, box({.padding = Edges::all(8), .border = Border::all(0.75, kBorder), .radius = 4},
                               column({gymPdfText(title, {7.5, true, kDark}, Qt::AlignLeft), gap(35),
                                       gymPdfText(last, {7.5, false, kDark}, Qt::AlignLeft)},
                                      {.cross = CrossAxis::stretch})));
}

// Two boxes of 210 stand at the left and right edges, with the free width between them. Without a
// teacher's name the first box falls back to the general "L'Enseignant(e)". The place of signing
// is left as dots to be filled in by hand, while the date is printed.
ElementPtr signatures(const GymBilanReportHeader &h, const QString &date)
{
    return column(
        {gap(16), row({signatureBox(QStringLiteral("Visa et Signature de l'Enseignant(e) :"),
                                    h.teacherName ? QStringLiteral("Prof. ") + *h.teacherName
                                                  : QStringLiteral("L'Enseignant(e)")),
                       signatureBox(QStringLiteral("Cachet et Visa du Chef d'Établissement :"),
                                    QStringLiteral("Fait à : ......................, le : ") + date)},
                      {.main = MainAxis::spaceBetween, .cross = CrossAxis::start})},
        {.cross = CrossAxis::stretch});
}

} // namespace

GymBilanReportHeader GymBilanReportHeader::fromReportHeader(const exportkit::ReportHeaderInfo &info)
{
    GymBilanReportHeader h;
    h.academy = given(info.academy);
    h.directorate = given(info.direction);
    h.establishment = given(info.establishment);
    h.teacherName = given(info.professorName);
    // Taken over unfiltered, unlike the four values above: the header prints the school year line
    // in any case, so a "—" stays visible there.
    h.schoolYear = info.schoolYear;
    return h;
}

ElementPtr gymPdfText(const QString &text, const TextStyle &style, std::optional<Qt::Alignment> align)
{
    return PdfKit::text(text, style, align);
}

// Assembles the report without touching the disk, which lets a caller supply its own theme and
// render the result itself. The date is passed in rather than read from the clock, so the same
// input gives the same content. The caller owns the returned document.
std::unique_ptr<PdfDocument> GymBilanReportPdf::document(const GymBilanComparison &comparison,
                                                         const GymBilanReportHeader &header,
                                                         const QDate &today, const PdfTheme &theme)
{
    const QString date = today.toString(QStringLiteral("dd/MM/yyyy"));
    const bool lycee = GymBilanComparison::isLyceeLevel(comparison.inputs().level);
    // Computed once and shared by all blocks, so the bands, key figures and panels show the same
    // numbers.
    const GymBilanStats stats = comparison.stats();

    PdfSection section;
    section.format = PageFormat::a4Portrait({24, 24, 24, 24});
    // The lambda holds its own copies of the header, date and flag, because the document may be
    // rendered after this function's arguments are gone. Capturing them by reference would leave
    // it with dangling ones. The footer needs nothing but the page context.
    section.header = [header, date, lycee](const PageContext &) { return reportHeader(header, date, lycee); };
    section.footer = [](const PageContext &page) { return reportFooter(page); };
    // The order of insertion is the order on the page. These elements are built right away, so
    // later changes to the comparison do not reach the document.
    section.body
        << titleBand() << classBand(comparison, stats)
        << sectionTitle(QStringLiteral("1. BILAN COMPARATIF DES ACQUIS (DIAGNOSTIC ➔ BILAN SOMMATIF)"))
        << keyFigures(comparison, stats) << distribution(stats)
        << sectionTitle(
               QStringLiteral("2. ANALYSE DIDACTIQUE DES COMPOSANTES DE L'ENCHAÎNEMENT GYMNIQUE (OP MAROC)"))
        << row({compositionPanel(comparison, stats, lycee), executionPanel(comparison, stats),
                difficultyPanel(comparison, stats)},
               {.spacing = 8, .cross = CrossAxis::stretch})
        << sectionTitle(QStringLiteral("3. MATRICE INDIVIDUELLE DES RÉSULTATS & PROGRESSION (DIAG ➔ BILAN)"))
        << resultsTable(comparison) << signatures(header, date);

    auto document = std::make_unique<PdfDocument>(theme);
    document->setTitle(QStringLiteral("Rapport Bilan Gymnastique - ") + comparison.inputs().className);
    document->addSection(std::move(section));
    return document;
}

// Only the class name is sanitized, since the rest is fixed text and a date. The ISO form, such as
// 2025-03-07, has no slashes, unlike the date printed in the report, which could not stand in a
// file name. A second export for the same class on the same day gets the same name.
QString GymBilanReportPdf::fileName(const QString &className, const QDate &today)
{
    return QStringLiteral("Rapport_Bilan_Gym_") + exportkit::sanitizeFileName(className) + u'_' +
           today.toString(Qt::ISODate) + QStringLiteral(".pdf");
}

// Each step runs only if the one before it succeeded: render, find the folder, check the path,
// write. Rendering comes first, so a report that cannot be produced ends before a folder is even
// asked for. Every failure is returned as a result with its message, and on success the caller
// gets the result of the write.
exportkit::ExportResult GymBilanReportPdf::build(const GymBilanComparison &comparison,
                                                 const GymBilanReportHeader &header, const QDate &today)
{
    const auto doc = document(comparison, header, today, PdfFonts::getTheme());
    QString error;
    const QByteArray bytes = doc->toPdf(&error);
    // No bytes at all is the sign of failure. The renderer's own message is preferred, and the
    // general sentence is used only when it gave none.
    if (bytes.isEmpty())
        return exportkit::ExportResult::failure(
            error.isEmpty() ? QStringLiteral("Le document PDF n'a pas pu être produit.") : error);
    const GymBilanInputs &in = comparison.inputs();
    const exportkit::ExportResult folder = exportkit::ExportPaths::exportDirectory(
        in.className, exportkit::ExportFolderType::cycleBilan,
        {.cycleLabel = in.cycleLabel, .level = in.level}); // the cycle's folder, read from its label
    // A failed folder lookup is handed on unchanged, so its own message reaches the caller.
    if (!folder)
        return folder;
    const QString name = fileName(in.className, today);
    // Tests folder and file name joined, since the class name goes into both, and does so before
    // anything is written.
    if (!exportkit::ExportPaths::isInsideExportRoot(folder.path + u'/' + name))
        return exportkit::ExportResult::failure(QStringLiteral("Chemin hors du dossier d'export : ") + name);
    return exportkit::ExportPaths::writeExportFile(bytes, folder.path, name);
}

} // namespace zoz::gymnastics
