/*
 * Lays out the synthesis rows as a PDF table followed by a box of class statistics. Columns are
 * recognised by words inside their keys, since the keys also carry maxima and differ between
 * families. The keys first yield the totals for the statistics, then the headings and widths, and
 * finally the cells of each row. The page header and footer are callbacks that the returned
 * document keeps, so they hold their own copies of what they print.
 */
#include "marks/SynthesisPdfBuilder.h"

#include "export_kit/ExcelKit.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfKit.h"
#include "platform/text/ArabicText.h"
#include "platform/text/DecimalFormat.h"

#include <QRegularExpression>

#include <algorithm>

namespace zoz::marks {

using namespace exportkit::pdf;

namespace {

const QColor kTitleBlue(0x0D, 0x47, 0xA1);
const QColor kHeaderBlue(0x15, 0x65, 0xC0);
const QColor kZebra(0xF8, 0xFA, 0xFC);
const QColor kRuleGrey(0xCB, 0xD5, 0xE1);
const QColor kGreen(0x1B, 0x5E, 0x20);
const QColor kRed(0xE5, 0x39, 0x35);

// Expects text already in lower case, as isNumberKey does.
bool isTotalKey(const QString &lower)
{
    return lower.contains(QLatin1String("total")) || lower.contains(QLatin1String("finale")) ||
           lower.contains(QLatin1String("/20"));
}

// "id" must match the whole key, because "individuel" contains those two letters as well.
bool isNumberKey(const QString &lower)
{
    return lower.contains(QLatin1String("n°")) || lower == QLatin1String("id");
}

// "Comportement (/4)" -> "/4"; empty when the key carries no maximum.
QString keyMaximum(const QString &key)
{
    // Accepts digits and dots only, so "(/2.5)" yields "2.5" and a maximum written with a comma
    // would count as none. Being static, the pattern is built once.
    static const QRegularExpression pattern(QStringLiteral("\\(/\\s*([0-9.]+)\\)"));
    const QRegularExpressionMatch m = pattern.match(key);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The maximum goes on a second line, after the optional prefix: "Difficulté" with the key "Note
// Difficultés (/5)" and prefix "D" becomes "Difficulté", then "(D/5)".
QString labelWithMaximum(const QString &label, const QString &key, const QString &prefix = {})
{
    const QString maximum = keyMaximum(key);
    if (maximum.isEmpty())
        return label;
    return label + QStringLiteral("\n(") + prefix + QLatin1Char('/') + maximum + QLatin1Char(')');
}

} // namespace

double SynthesisPdfBuilder::rowTotal(const SynthesisExportRow &row)
{
    for (const auto &[key, value] : row) {
        if (!isTotalKey(key.toLower()))
            continue;
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (ok && v > 0)
            return v;
    }
    // Rows without a usable total key rely on column order here: the last column is taken as the
    // total.
    if (!row.isEmpty()) {
        bool ok = false;
        const double v = row.last().second.toDouble(&ok);
        if (ok && v > 0)
            return v;
    }
    return 0;
}

// The tests run from top to bottom and the first word found wins, so their order matters.
// "Collectif_Produit" matches "coll" before "produit" and is headed "Collectif". A new test has to
// be placed so that its word doesn't capture keys meant for a later one.
QString SynthesisPdfBuilder::columnLabel(const QString &key)
{
    const QString k = key.toLower();
    const auto has = [&](const char *word) { return k.contains(QString::fromUtf8(word)); };
    if (isNumberKey(k))
        return QStringLiteral("N°");
    if (has("nom"))
        return QStringLiteral("Nom et Prénom");
    if (has("massar"))
        return QStringLiteral("Code\nMassar");
    if (has("comport"))
        return labelWithMaximum(QStringLiteral("Comport."), key);
    if (has("concept"))
        return labelWithMaximum(QStringLiteral("Conceptuel"), key);
    if (has("indiv"))
        return labelWithMaximum(QStringLiteral("Individuel"), key);
    if (has("coll"))
        return labelWithMaximum(QStringLiteral("Collectif"), key);
    if (has("produit"))
        return labelWithMaximum(QStringLiteral("Produit"), key);
    if (has("perf"))
        return labelWithMaximum(QStringLiteral("Perf."), key);
    if (has("diffic"))
        return labelWithMaximum(QStringLiteral("Difficulté"), key, QStringLiteral("D"));
    if (has("famill") || has("exigence"))
        return labelWithMaximum(QStringLiteral("Familles"), key, QStringLiteral("F"));
    if (has("encha") || has("liais"))
        return labelWithMaximum(QStringLiteral("Enchaîn."), key);
    if (has("compos"))
        return labelWithMaximum(QStringLiteral("Compo."), key);
    // Both spellings are tested because toLower keeps the accent of "Exécution".
    if (has("exécu") || has("execu"))
        return labelWithMaximum(QStringLiteral("Exécution"), key, QStringLiteral("E"));
    if (has("motr"))
        return labelWithMaximum(QStringLiteral("Note Motr."), key);
    // Total keys are tested last, so a key with a more specific word keeps its own heading even if
    // it mentions "/20". An unknown key such as "Sexe" is returned unchanged.
    if (!isTotalKey(k))
        return key;
    return QStringLiteral("Total\n(/20)");
}

std::unique_ptr<PdfDocument> SynthesisPdfBuilder::document(const QList<SynthesisExportRow> &rows,
                                                           const QString &className, const QString &title,
                                                           const exportkit::ReportHeaderInfo &headerInfo,
                                                           const QDate &today, const PdfTheme &theme)
{
    const QStringList keys = synthesisColumns(rows);
    // Only totals above 0 enter the statistics. With totals of 12, 0 and 8, the mean is 20 / 2 =
    // 10 and the lowest mark is 8, while the headcount in the summary still says 3.
    QList<double> totals;
    for (const SynthesisExportRow &r : rows) {
        const double t = rowTotal(r);
        if (t > 0)
            totals << t;
    }
    double sum = 0;
    for (double t : totals)
        sum += t;
    // The empty checks avoid a division by zero and the dereference of an end iterator; a class
    // without totals shows 0 for all three figures.
    const double mean = totals.isEmpty() ? 0 : sum / totals.size();
    const double best = totals.isEmpty() ? 0 : *std::max_element(totals.cbegin(), totals.cend());
    const double worst = totals.isEmpty() ? 0 : *std::min_element(totals.cbegin(), totals.cend());

    TextTableContent content;
    // Stays -1 when no key contains "nom"; the alignment below is then skipped and the cell
    // builder matches no column.
    int nameColumn = -1;
    for (int c = 0; c < keys.size(); ++c) {
        const QString lower = keys.at(c).toLower();
        content.headers << columnLabel(keys.at(c));
        if (isNumberKey(lower)) {
            content.columns << TableColumn::fixedWidth(26);
        } else if (lower.contains(QLatin1String("nom"))) {
            // The name column gives up some width in wide tables. Athletics and collective sports
            // have 9 columns and use 2.8; the gymnastics layouts have 11 or 13 and use 2.0.
            content.columns << TableColumn::flexible(keys.size() > 10 ? 2.0 : 2.8);
            nameColumn = c;
        } else {
            // A heading's longest word keeps to one line ("Exécution", "Conceptuel").
            qsizetype longest = 0;
            for (const QString &word :
                 content.headers.last().split(QRegularExpression(QStringLiteral("\\s"))))
                longest = std::max(longest, word.size());
            // The share grows with the longest word of the heading, with a floor of 1.1:
            // "Conceptuel" has 10 letters and gets 1.5, while "Sexe" would get 0.6 and is raised
            // to 1.1.
            content.columns << TableColumn::flexible(std::max(1.1, 0.15 * double(longest)));
        }
    }
    for (const SynthesisExportRow &r : rows) {
        QStringList cells;
        // Cells are fetched by key rather than by position, so each row has exactly as many cells
        // as there are headings, with empty text where it lacks a key.
        for (const QString &key : keys)
            cells << synthesisValue(r, key);
        content.rows << cells;
    }
    content.headerStyle = {7.5, true, QColor(Qt::white)};
    content.headerFill = kHeaderBlue;
    content.cellStyle = {8};
    content.cellPadding = {4, 3, 4, 3};
    if (nameColumn >= 0)
        content.columnAlign.insert(nameColumn, Qt::AlignLeft | Qt::AlignVCenter);
    content.evenRowFill = kZebra;
    content.oddRowRule = {0.5, kRuleGrey};
    // Builds an element of its own only for names containing Arabic, which are set to the right
    // while the column is otherwise aligned left. Every other cell returns null.
    content.cellBuilder = [nameColumn](const QString &text, int, int column) -> ElementPtr {
        if (column != nameColumn || !platform::containsArabic(text))
            return nullptr;
        return PdfKit::text(text, {8}, Qt::AlignRight);
    };

    const TextStyle itemStyle{9.5, true};
    const ElementPtr summary = box(
        {.padding = Edges::all(10),
         .fill = QColor(0xF1, 0xF5, 0xF9),
         .border = Border::all(1, kTitleBlue),
         .radius = 6,
         .expandWidth = true},
        row(
            {
                text(QStringLiteral("Effectif Total : ") + QString::number(rows.size()) +
                         QStringLiteral(" él."),
                     itemStyle),
                text(QStringLiteral("Moyenne Classe : ") + platform::formatFixed(mean, 2) +
                         QStringLiteral(" /20"),
                     {9.5, true, kTitleBlue}),
                text(QStringLiteral("Note Max : ") + platform::formatFixed(best, 1) + QStringLiteral(" /20"),
                     {9.5, true, kGreen}),
                text(QStringLiteral("Note Min : ") + platform::formatFixed(worst, 1) + QStringLiteral(" /20"),
                     {9.5, true, kRed}),
            },
            {.main = MainAxis::spaceEvenly, .cross = CrossAxis::center}));

    // Day and month are written without leading zeros, so the fifth of March begins "5/3/".
    const QString pageDate = QString::number(today.day()) + QLatin1Char('/') +
                             QString::number(today.month()) + QLatin1Char('/') +
                             QString::number(today.year());
    const QString schoolYear = headerInfo.schoolYear;
    auto document = std::make_unique<PdfDocument>(theme);
    document->setTitle(title);
    PdfSection section;
    section.format = PageFormat::a4Portrait(QMarginsF(24, 24, 24, 24));
    // The captures are copies because this callback is stored in the section and can run after
    // this function has returned, when references to its parameters and locals might dangle.
    section.header = [title, className, schoolYear, pageDate](const PageContext &) {
        return column(
            {
                text(exportkit::ExcelKit::kMinistryLine, {8, true, PdfKit::kSlate},
                     {.align = Qt::AlignHCenter}),
                gap(4),
                text(title.toUpper(), {12, true, kTitleBlue}, {.align = Qt::AlignHCenter}),
                gap(6),
                row({text(QStringLiteral("Classe : ") + className, {8.5, true}),
                     text(QStringLiteral("Année Scolaire : ") + schoolYear, {8.5}),
                     text(QStringLiteral("Date : ") + pageDate, {8.5})},
                    {.main = MainAxis::spaceBetween}),
                gap(4),
                rule(1.5, kTitleBlue),
                gap(12),
            },
            {.cross = CrossAxis::stretch});
    };
    section.footer = [headerInfo](const PageContext &page) { return PdfKit::pageFooter(page, headerInfo); };
    section.body = {column({table(content), gap(16), summary}, {.cross = CrossAxis::stretch})};
    // The section is moved into the document, so it must be complete by now; later changes to this
    // variable wouldn't reach the document.
    document->addSection(std::move(section));
    return document;
}

} // namespace zoz::marks
