/*
 * Turns the precomputed figures of one cycle into PDF elements; nothing here loads data. Each
 * section first formats its numbers into rows of strings, then hands them to statsTable, which
 * draws them under one coloured header. Sections 1, 2 and 4 close their table with a summary row
 * built by meanOf and sumOf, or by the extreme marks, when there is at least one class. document
 * gathers the four sections into two page groups and puts a common header on the pages.
 */
#include "sheets/CycleDetailedReportPages.h"

#include "domain/cycles/AttendanceRegister.h"
#include "platform/text/ArabicText.h"
#include "sheets/AnalyticReportParts.h"

#include <algorithm>
#include <functional>

namespace zoz::reports {

using namespace exportkit::pdf;
using namespace analytic;

// Used both as the document's title and in its page header, so the two texts stay the same.
const QString CycleDetailedReportPages::kTitle = QStringLiteral("RAPPORT PÉDAGOGIQUE DÉTAILLÉ DE CYCLE");

namespace {

// "5" for a whole maximum, else one decimal.
QString maxText(double maximum)
{
    return cycles::behaviourMaxText(maximum);
}

// Plain mean over the list, in which a class counts once whatever its size: means of 10 for 40
// pupils and 14 for 10 pupils give 12, not 10.8. Callers name T explicitly because it cannot be
// deduced from a lambda passed as std::function.
template <typename T>
double meanOf(const QList<T> &list, std::function<double(const T &)> value, double empty)
{
    // Without this return an empty list would divide zero by zero and print a NaN; each caller
    // chooses the value that stands for "no class".
    if (list.isEmpty())
        return empty;
    double sum = 0;
    for (const T &item : list)
        sum += value(item);
    return sum / double(list.size());
}

// Adds whole counts in qint64, and an empty list gives 0, so no fallback parameter is needed as in
// meanOf.
template <typename T> qint64 sumOf(const QList<T> &list, std::function<qint64(const T &)> value)
{
    qint64 sum = 0;
    for (const T &item : list)
        sum += value(item);
    return sum;
}

// A centred table with a coloured header and zebra rows; the last row is bold when it is a total.
ElementPtr statsTable(QStringList headers, QList<QStringList> rows, const QColor &color, double headerSize,
                      double cellSize, bool lastIsTotal)
{
    // The first column holds the class or criterion and the total row's label.
    TextTableContent content = reportTable(color, headerSize, cellSize, std::move(headers), 2.4);
    content.rows = std::move(rows);
    content.cellPadding = Edges::all(4);
    // An empty table gives -1, which matches no row, so nothing is styled as a total.
    const int last = int(content.rows.size()) - 1;
    // The builder captures its values by copy because the table keeps it after this function has
    // returned. The total row is tested first, so its cells are bold and centred even when they
    // hold Arabic; other Arabic cells get their own text element, and nullptr means no custom
    // element.
    content.cellBuilder = [cellSize, last, lastIsTotal](const QString &cell, int row, int) -> ElementPtr {
        if (lastIsTotal && row == last)
            return text(cell, {cellSize, true, kInk}, {.align = Qt::AlignCenter});
        if (platform::containsArabic(cell))
            return PdfKit::text(cell, {cellSize});
        return nullptr;
    };
    return table(content);
}

QString totalLabel(const CycleReportInputs &in)
{
    return QStringLiteral("Total / Moyenne Niveau ") + in.levelCode;
}

// Formats one level's share at both tests without decimals: 40 and 15 give "40% -> 15%". Since
// each share is shortened on its own, the four level columns of a criterion may not add up to
// exactly 100.
QString shareText(double td, double tb)
{
    return fixed(td, 0) + QStringLiteral("% -> ") + fixed(tb, 0) + QLatin1Char('%');
}

} // namespace

QColor CycleDetailedReportPages::meanColor(double generalMean)
{
    // The limits are tried from the top, so 12 is green, 11.99 and 10 are blue, and 9.99 is
    // orange. The test takes the mean itself, not its printed text.
    return generalMean >= 12 ? kGreen : generalMean >= 10 ? kMidBlue : kOrange;
}

QString CycleDetailedReportPages::deltaText(double delta)
{
    return signedPct(delta);
}

// Computes the cycle-wide figures first, because the key figures above each table and the total
// row below it print the same values. The rows list is filled for attendance, drawn, then reused
// for conceptual knowledge.
QList<ElementPtr> CycleDetailedReportPages::attendanceConceptualSections(const CycleReportInputs &in)
{
    QList<ElementPtr> out;
    const QList<ClassAttendanceStats> &att = in.attendance;
    using A = ClassAttendanceStats;
    // With no class the fallbacks are the top values, so the key figures read 100.0% presence and
    // the full behaviour score; the conceptual means further down fall back to 0 instead.
    const double presence = meanOf<A>(
        att, [](const A &a) { return a.presenceRate; }, 100);
    const double behaviour = meanOf<A>(
        att, [](const A &a) { return a.behaviourScore; }, in.behaviourMax);
    const qint64 enrolled = sumOf<A>(att, [](const A &a) { return a.enrolledCount; });
    // Exemptions and missing kit or lateness appear only in the table and its total row, not among
    // the key figures.
    const qint64 exempted = sumOf<A>(att, [](const A &a) { return a.exemptedCount; });
    const qint64 absences = sumOf<A>(att, [](const A &a) { return a.absenceCount; });
    const qint64 noKit = sumOf<A>(att, [](const A &a) { return a.noKitOrLateCount; });

    out << sectionTitle(QStringLiteral("SECTION 1 : BILAN D'ASSIDUITÉ & CONNAISSANCES COMPORTEMENTALES"),
                        kBlue)
        << gap(4)
        << PdfKit::kpiRow({
               {kBlue, QStringLiteral("Effectif Global"), QStringLiteral("Inscrits dans le cycle"),
                QString::number(enrolled) + QStringLiteral(" él.")},
               {kTeal, QStringLiteral("Taux Présence"), QStringLiteral("Moyenne de présence"),
                fixed(presence, 1) + QLatin1Char('%')},
               {kRed, QStringLiteral("Absences Totales"), QStringLiteral("Séances non suivies"),
                QString::number(absences)},
               {kMidBlue, QStringLiteral("Moy. Assiduité"), QStringLiteral("Score comportemental"),
                fixed(behaviour, 2) + QStringLiteral(" / ") + fixed(in.behaviourMax, 1)},
           })
        << gap(6);
    QList<QStringList> rows;
    // Values must follow the order of the headers given to statsTable below. Each class prints its
    // score against its own behaviourMax.
    for (const A &a : att)
        rows << QStringList{a.className,
                            QString::number(a.enrolledCount),
                            QString::number(a.exemptedCount),
                            QString::number(a.absenceCount),
                            QString::number(a.noKitOrLateCount),
                            fixed(a.presenceRate, 1) + QStringLiteral(" %"),
                            fixed(a.behaviourScore, 2) + QStringLiteral(" / ") + maxText(a.behaviourMax)};
    // The total row needs a class, since att.first() must not be called on an empty list. Counts
    // in it are sums, while the rate and the score are plain means of the classes.
    if (!att.isEmpty())
        rows << QStringList{totalLabel(in),
                            QString::number(enrolled),
                            QString::number(exempted),
                            QString::number(absences),
                            QString::number(noKit),
                            fixed(presence, 1) + QStringLiteral(" %"),
                            fixed(behaviour, 2) + QStringLiteral(" / ") + maxText(att.first().behaviourMax)};
    // The last argument repeats the condition under which the total row was added, so the bold
    // style falls on that row and not on an ordinary class.
    out << statsTable({QStringLiteral("Classe"), QStringLiteral("Effectif"), QStringLiteral("Dispensés"),
                       QStringLiteral("Total Abs."), QStringLiteral("Sans Tenue / Ret."),
                       QStringLiteral("Taux Présence"), QStringLiteral("Moy. Assiduité")},
                      rows, kBlue, 7.5, 7.5, !att.isEmpty())
        << gap(14);

    const QList<ClassConceptualStats> &con = in.conceptual;
    using C = ClassConceptualStats;
    const QString conMax = maxText(in.conceptualMax);
    // Both means give each class the same weight and are 0 without classes; the number assessed is
    // a sum.
    const double conMean = meanOf<C>(
        con, [](const C &c) { return c.conceptualMean; }, 0);
    const double success = meanOf<C>(
        con, [](const C &c) { return c.successRate; }, 0);
    const qint64 assessed = sumOf<C>(con, [](const C &c) { return c.assessedCount; });
    // The pass mark shown in the key figures is half the conceptual maximum: a maximum of 5 reads
    // "Notes >= 2.50". It is only a label here, as the success rates arrive already computed for
    // each class.
    out << sectionTitle(QStringLiteral("SECTION 2 : BILAN DES CONNAISSANCES CONCEPTUELLES (/") +
                            fixed(in.conceptualMax, 2) + QStringLiteral(" PTS)"),
                        kTeal)
        << gap(4)
        << PdfKit::kpiRow({
               {kTeal, QStringLiteral("Moy. Conceptuelle"), QStringLiteral("Note moyenne globale"),
                fixed(conMean, 2) + QStringLiteral(" / ") + conMax},
               {kGreen, QStringLiteral("Taux Réussite"),
                QStringLiteral("Notes >= ") + fixed(in.conceptualMax / 2, 2) + QStringLiteral(" / ") + conMax,
                fixed(success, 1) + QLatin1Char('%')},
               {kBlue, QStringLiteral("Élèves Évalués"), QStringLiteral("Cahier + Test écrit/oral"),
                QString::number(assessed) + QStringLiteral(" él.")},
           })
        << gap(6);
    // Notebook and test are each marked out of half the conceptual maximum, so a maximum of 5 puts
    // "(/2.5)" in both column headers.
    const QString partMax = fixed(in.conceptualMax / 2, 1);
    // statsTable took its rows by value, so emptying the list leaves the attendance table
    // untouched.
    rows.clear();
    for (const C &c : con)
        rows << QStringList{c.className,
                            QString::number(c.assessedCount),
                            fixed(c.notebookMean, 2),
                            fixed(c.testMean, 2),
                            fixed(c.conceptualMean, 2) + QStringLiteral(" / ") + conMax,
                            fixed(c.minMark, 1) + QStringLiteral(" - ") + fixed(c.maxMark, 1),
                            fixed(c.successRate, 1) + QStringLiteral(" %")};
    // min_element and max_element return the end iterator for an empty list, which must not be
    // dereferenced, hence the guard around the whole total row.
    if (!con.isEmpty()) {
        // The smallest of the class minima is the true lowest mark of the cycle, and likewise for
        // the maxima. Minima of 1.5 and 0.5 with maxima of 4.0 and 4.5 print "0.5 - 4.5".
        const double lowest = std::min_element(con.cbegin(), con.cend(), [](const C &a, const C &b) {
                                  return a.minMark < b.minMark;
                              })->minMark;
        const double highest = std::max_element(con.cbegin(), con.cend(), [](const C &a, const C &b) {
                                   return a.maxMark < b.maxMark;
                               })->maxMark;
        rows << QStringList{totalLabel(in),
                            QString::number(assessed),
                            fixed(meanOf<C>(
                                      con, [](const C &c) { return c.notebookMean; }, 0),
                                  2),
                            fixed(meanOf<C>(
                                      con, [](const C &c) { return c.testMean; }, 0),
                                  2),
                            fixed(conMean, 2) + QStringLiteral(" / ") + conMax,
                            fixed(lowest, 1) + QStringLiteral(" - ") + fixed(highest, 1),
                            fixed(success, 1) + QStringLiteral(" %")};
    }
    out << statsTable({QStringLiteral("Classe"), QStringLiteral("Évalués"),
                       QStringLiteral("Moy. Cahier (/") + partMax + QLatin1Char(')'),
                       QStringLiteral("Moy. Oral/Écrit (/") + partMax + QLatin1Char(')'),
                       QStringLiteral("Moy. Conceptuelle"), QStringLiteral("Min / Max"),
                       QStringLiteral("Taux Réussite")},
                      rows, kTeal, 7.5, 7.5, !con.isEmpty());
    return out;
}

// Shows how each criterion moved between the two tests, then the final marks by class. As in the
// first two sections, a single rows list serves both tables in turn.
QList<ElementPtr> CycleDetailedReportPages::criteriaMarksSections(const CycleReportInputs &in)
{
    QList<ElementPtr> out;
    out << sectionTitle(
               QStringLiteral("SECTION 3 : ANALYSE COMPARATIVE DES CRITÈRES (TEST DIAGNOSTIQUE -> BILAN)"),
               kBlue)
        << gap(4);
    QList<QStringList> rows;
    // Any type other than "individual" is printed as collective. The four share columns pair the
    // first test with the final one for the same level.
    for (const CriterionComparisonRow &c : in.criteria)
        rows << QStringList{c.label,
                            c.type == QLatin1String("individual") ? QStringLiteral("Indiv.")
                                                                  : QStringLiteral("Coll."),
                            shareText(c.tdPctN1, c.tbPctN1),
                            shareText(c.tdPctN2, c.tbPctN2),
                            shareText(c.tdPctN3, c.tbPctN3),
                            shareText(c.tdPctN4, c.tbPctN4),
                            fixed(c.tdAcquired, 1) + QLatin1Char('%'),
                            fixed(c.tbAcquired, 1) + QLatin1Char('%'),
                            deltaText(c.delta)};
    // Criteria have no total row, so the flag is false; with true the last criterion would be set
    // in bold like a sum.
    out << statsTable({QStringLiteral("Critère"), QStringLiteral("Type"), QStringLiteral("% N1 (TD->TB)"),
                       QStringLiteral("% N2 (TD->TB)"), QStringLiteral("% N3 (TD->TB)"),
                       QStringLiteral("% N4 (TD->TB)"), QStringLiteral("% Acquis TD"),
                       QStringLiteral("% Acquis TB"), QStringLiteral("Écart Delta")},
                      rows, kBlue, 7, 6.8, false)
        << gap(8);
    // Without criteria the caption is left out too, so it never stands above an empty space.
    if (!in.criteria.isEmpty()) {
        out << text(QStringLiteral("Répartition finale des niveaux de maîtrise au Bilan Sommatif (TB) :"),
                    {7.5, true, kInk})
            << gap(4);
        // Draws at most the first three criteria in list order, not the three largest: two
        // criteria give two bars, eight give three. The type is spelled out in std::min because 3
        // is an int and size() is a qsizetype, which would not deduce to one type.
        for (int i = 0; i < std::min<qsizetype>(3, in.criteria.size()); ++i) {
            const CriterionComparisonRow &c = in.criteria.at(i);
            out << criterionLevelBar(c.label, c.tbPctN1, c.tbPctN2, c.tbPctN3, c.tbPctN4, false) << gap(3);
        }
    }

    out << gap(14)
        << sectionTitle(QStringLiteral("SECTION 4 : SYNTHÈSE FINALE DES NOTES DU CYCLE (/20 PTS)"), kTeal)
        << gap(4);
    const QList<ClassFinalMarkStats> &fin = in.finalMarks;
    using F = ClassFinalMarkStats;
    // The criteria rows must go before the marks are added, or they would appear again in the
    // second table.
    rows.clear();
    for (const F &f : fin)
        rows << QStringList{f.className,
                            fixed(f.motorMean, 2),
                            fixed(f.conceptualMean, 2),
                            fixed(f.behaviourScore, 2),
                            fixed(f.generalMean, 2) + QStringLiteral(" / 20"),
                            fixed(f.minMark, 1),
                            fixed(f.maxMark, 1),
                            fixed(f.successRate, 1) + QStringLiteral(" %")};
    // The same guard as for the conceptual table: the extreme searches need one class or more, and
    // the bold flag passed below uses the same condition.
    if (!fin.isEmpty()) {
        const double lowest = std::min_element(fin.cbegin(), fin.cend(), [](const F &a, const F &b) {
                                  return a.minMark < b.minMark;
                              })->minMark;
        const double highest = std::max_element(fin.cbegin(), fin.cend(), [](const F &a, const F &b) {
                                   return a.maxMark < b.maxMark;
                               })->maxMark;
        // The general mean is averaged from the classes' general means, not rebuilt from the
        // motor, conceptual and behaviour columns beside it.
        rows << QStringList{totalLabel(in),
                            fixed(meanOf<F>(
                                      fin, [](const F &f) { return f.motorMean; }, 0),
                                  2),
                            fixed(meanOf<F>(
                                      fin, [](const F &f) { return f.conceptualMean; }, 0),
                                  2),
                            fixed(meanOf<F>(
                                      fin, [](const F &f) { return f.behaviourScore; }, 0),
                                  2),
                            fixed(meanOf<F>(
                                      fin, [](const F &f) { return f.generalMean; }, 0),
                                  2) +
                                QStringLiteral(" / 20"),
                            fixed(lowest, 1),
                            fixed(highest, 1),
                            fixed(meanOf<F>(
                                      fin, [](const F &f) { return f.successRate; }, 0),
                                  1) +
                                QStringLiteral(" %")};
    }
    // The three part maxima come from the inputs, so the headers follow the marking scheme,
    // whereas the general mean is written as out of 20.
    out << statsTable({QStringLiteral("Classe"),
                       QStringLiteral("Moy. Motrice (/") + maxText(in.motorMax) + QLatin1Char(')'),
                       QStringLiteral("Moy. Concept. (/") + maxText(in.conceptualMax) + QLatin1Char(')'),
                       QStringLiteral("Moy. Comport. (/") + maxText(in.behaviourMax) + QLatin1Char(')'),
                       QStringLiteral("Moyenne Générale"), QStringLiteral("Note Min"),
                       QStringLiteral("Note Max"), QStringLiteral("% Réussite (>=10)")},
                      rows, kTeal, 7, 6.8, !fin.isEmpty())
        << gap(8);
    out << classBars(
        fin,
        [](const F &f) {
            // The scale, the printed text and the bar's value all refer to marks out of 20, and
            // the colour is derived from the same mean, so a class at 10.50 gets a blue bar
            // labelled "10.50 / 20".
            return SectionBarItem{meanColor(f.generalMean), f.className, 20,
                                  fixed(f.generalMean, 2) + QStringLiteral(" / 20"), f.generalMean};
        },
        QStringLiteral("Comparaison des moyennes générales du cycle par classe (/20 pts) :"));
    return out;
}

std::unique_ptr<PdfDocument> CycleDetailedReportPages::document(const CycleReportInputs &in,
                                                                const exportkit::ReportHeaderInfo &headerInfo,
                                                                const PdfTheme &theme)
{
    const QString scope = in.scopeLabel;
    const QString activity = in.sportName + QStringLiteral(" (") + in.semesterLabel + QLatin1Char(')');
    // The header builder holds copies of the two strings, not a reference to the inputs, so it
    // does not depend on how long the caller keeps them.
    const PageBuilder header = [scope, activity](const PageContext &) {
        return pageHeaderBlock(scope, kTitle, activity, 6);
    };
    // Each inner list is one page group; moving a section from one to the other changes where the
    // page break falls.
    return reportDocument(kTitle, header, headerInfo,
                          {attendanceConceptualSections(in), criteriaMarksSections(in)}, theme);
}

} // namespace zoz::reports
