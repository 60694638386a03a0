/*
 * Renders the gymnastics diagnostic dashboard as an A4 portrait PDF with one section: title box,
 * level summary, family and difficulty tables, workshop cards and signature boxes. buildFile first
 * obtains the export folder, then calls document, which attaches the page header and footer as
 * callbacks and fills the body through buildBody. The figures mostly arrive computed in the stats;
 * this code formats them and derives just a few, such as the mean per student and the share of
 * each difficulty. Small helpers return layout elements that the larger blocks nest.
 */
#include "sheets/GymDiagnosticDashboardPdf.h"

#include "domain/school/SchoolLevel.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/pdf/PdfKit.h"
#include "platform/text/DecimalFormat.h"

#include <cmath>

namespace zoz::reports {

using namespace exportkit::pdf;
using gymnastics::GymDifficulty;
using gymnastics::GymFamily;
using gymnastics::GymStudentProfile;
using gymnastics::MasteryLevel;
using interpretation::GymDashboardStats;
using interpretation::GymFamilyStat;
using interpretation::GymWorkshop;
using platform::formatFixed;

// Serves both as the PDF's document title and, in capitals, as the heading inside the title box,
// so editing it changes both.
const QString GymDiagnosticDashboardPdf::kTitle =
    QStringLiteral("Tableau de Bord Statistique & Bilan Diagnostique");

namespace {

const QColor kBlue(0x0D, 0x47, 0xA1);
const QColor kDark(0x42, 0x42, 0x42);
const QColor kGrey61(0x61, 0x61, 0x61);
const QColor kGrey75(0x75, 0x75, 0x75);
const QColor kGrey9E(0x9E, 0x9E, 0x9E);
const QColor kBorder(0xBD, 0xBD, 0xBD);
const QColor kLine(0xE0, 0xE0, 0xE0);
const QColor kLight(0xF5, 0xF5, 0xF5);
const QColor kSlate(0x37, 0x47, 0x4F);
const QColor kInk(0x26, 0x32, 0x38);
// One colour per mastery level, shared by the level cards, the proportion bar and the pills on
// student chips. Change it here and the three stay consistent.
const QColor kN1(0xD3, 0x2F, 0x2F);
const QColor kN2(0xF5, 0x7C, 0x00);
const QColor kN3(0x2E, 0x7D, 0x32);
const QColor kWhite(Qt::white);

// Expects a value already on a 0 to 100 scale and adds only the sign: 25 is printed as 25 percent
// with one decimal, whereas a fraction such as 0.25 would show up as 0.3.
QString rate(double value)
{
    return formatFixed(value, 1) + u'%';
}

// Treats blank text like absent text, so a field holding just spaces does not leave an empty line
// or a label without a value. The text is returned as it was entered, since trimming serves the
// test alone.
std::optional<QString> shown(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

QColor levelColor(MasteryLevel level)
{
    // There is no default branch, so a compiler that checks switches can warn when a level is
    // added. N3 leaves the switch and takes the final return, which also gives the function a
    // result on every path.
    switch (level) {
    case MasteryLevel::N1:
        return kN1;
    case MasteryLevel::N2:
        return kN2;
    case MasteryLevel::N3:
        break;
    }
    return kN3;
}

// Gives both statistics tables the same typography and grid lines; they differ in header fill and
// column widths. Columns, headers and the cells of each row correspond by position, so their
// counts have to agree.
ElementPtr tableOf(const QStringList &headers, const QList<QStringList> &rows, const QColor &headerFill,
                   QList<TableColumn> columns = {})
{
    TextTableContent content;
    content.columns = std::move(columns);
    content.headers = headers;
    content.rows = rows;
    content.headerStyle = {8.5, true, kWhite};
    content.headerFill = headerFill;
    content.cellStyle = {8};
    content.cellPadding = Edges::all(4);
    content.lines = TableLines::all(0.5, kLine);
    return table(content);
}

ElementPtr proportionBar(const GymDashboardStats &s)
{
    QList<BarSegment> segments;
    const std::pair<double, QColor> levels[] = {{s.rateN1, kN1}, {s.rateN2, kN2}, {s.rateN3, kN3}};
    // Rates become integer weights that keep one decimal: 33.3 gives 333 and 66.7 gives 667. A
    // level at zero adds no segment, and when all three are zero the segment list is empty.
    for (const auto &[r, color] : levels)
        if (r > 0)
            segments.append({std::round(r * 10), color, {}});
    return bar(segments, {.height = 12, .radius = 3, .background = QColor(0xEE, 0xEE, 0xEE)});
}

ElementPtr titleBox(const GymDiagnosticDashboardPdf::Data &d)
{
    const auto &in = d.dashboard;
    // The total comes from the stats, but the boys' and girls' counts come from the dashboard
    // input. Both must describe the same class for the chips to add up.
    QList<ElementPtr> chips{
        GymDiagnosticDashboardPdf::infoChip(QStringLiteral("Classe : ") + in.className,
                                            QColor(0x45, 0x5A, 0x64)),
        GymDiagnosticDashboardPdf::infoChip(QStringLiteral("Niveau : ") + in.level, QColor(0x45, 0x5A, 0x64)),
        GymDiagnosticDashboardPdf::infoChip(QStringLiteral("Effectif Total : ") +
                                                QString::number(d.stats.studentCount) +
                                                QStringLiteral(" él."),
                                            kBlue),
        GymDiagnosticDashboardPdf::infoChip(QStringLiteral("Garçons (G) : ") + QString::number(in.boysCount),
                                            QColor(0x00, 0x69, 0x5C)),
        GymDiagnosticDashboardPdf::infoChip(QStringLiteral("Filles (F) : ") + QString::number(in.girlsCount),
                                            QColor(0xAD, 0x14, 0x57))};
    return box(
        {.padding = Edges::symmetric(12, 8),
         .fill = QColor(0xE3, 0xF2, 0xFD),
         .border = Border::all(1, kBlue),
         .radius = 6,
         .expandWidth = true},
        column(
            {PdfKit::text(GymDiagnosticDashboardPdf::kTitle.toUpper(), {13, true, kBlue}, Qt::AlignHCenter),
             gap(2),
             PdfKit::text(QStringLiteral("CYCLE D'APPRENTISSAGE : ") + in.cycleLabel.toUpper() +
                              QStringLiteral(" · GYMNASTIQUE AU SOL"),
                          {9.5, true, kSlate}, Qt::AlignHCenter),
             gap(4), row(chips, {.spacing = 8, .main = MainAxis::center, .cross = CrossAxis::center})},
            {.cross = CrossAxis::stretch}));
}

ElementPtr synthesisBox(const GymDashboardStats &s)
{
    // Per evaluated student: one with nothing rated has observed nothing.
    const QString mean = s.evaluatedCount() > 0 ? formatFixed(double(s.totalElements) / s.evaluatedCount(), 1)
                                                : QStringLiteral("0");
    // The mean divides by evaluated students, not by the class size: 45 elements over 18 evaluated
    // students give 2.5. With nobody evaluated, the text is a plain 0 and no division takes place.
    QList<ElementPtr> lines{
        PdfKit::text(QStringLiteral("SYNTHÈSE TECHNIQUE"), {9, true, kBlue}), gap(4),
        PdfKit::text(QStringLiteral("• Total éléments observés : ") + QString::number(s.totalElements), {8}),
        PdfKit::text(QStringLiteral("• Moyenne par élève : ") + mean + QStringLiteral(" él./élève"), {8})};
    // The priority family is optional. Without one the line is omitted altogether, so the box gets
    // shorter instead of showing an empty label.
    if (s.priorityFamily)
        lines << PdfKit::text(QStringLiteral("• Famille critique : ") +
                                  GymDiagnosticDashboardPdf::familyRunningName(*s.priorityFamily),
                              {8, true, kN1});
    return box({.padding = Edges::all(10),
                .fill = kLight,
                .border = Border::all(1, kLine),
                .radius = 6,
                .expandWidth = true},
               column(lines, {.cross = CrossAxis::stretch}));
}

} // namespace

// Two columns share the width 3 to 2, institution on the left and school year details on the
// right. Optional lines are skipped when blank, so the height depends on the data.
ElementPtr GymDiagnosticDashboardPdf::buildPageHeader(const Data &d)
{
    QList<ElementPtr> left{
        PdfKit::text(QStringLiteral("ROYAUME DU MAROC"), {8.5, true, kDark}),
        PdfKit::text(QStringLiteral("MINISTÈRE DE L'ÉDUCATION NATIONALE, DU PRÉSCOLAIRE ET DES SPORTS"),
                     {7.5, true, kGrey61})};
    // The two lines share a style and keep this order. The loop copies both optionals into a
    // temporary list, which lives until the loop ends.
    for (const std::optional<QString> &line : {shown(d.academie), shown(d.direction)})
        if (line)
            left << PdfKit::text(*line, {8, false, kDark});
    if (const auto establishment = shown(d.establishment))
        left << PdfKit::text(QStringLiteral("Établissement : ") + *establishment, {8.5, true, kBlue});

    QList<ElementPtr> right;
    if (const auto teacher = shown(d.teacherName))
        right << PdfKit::text(QStringLiteral("Professeur : ") + *teacher, {8.5, true, kBlue}, Qt::AlignRight);
    // Unlike the teacher's name, the school year and the date are printed without a test, so an
    // empty value would leave its label standing alone.
    right << PdfKit::text(QStringLiteral("Année Scolaire : ") + d.schoolYear, {8, false, kDark},
                          Qt::AlignRight)
          << PdfKit::text(QStringLiteral("Date : ") + d.date, {8, false, kGrey61}, Qt::AlignRight)
          << PdfKit::text(
                 QStringLiteral("Orientations Pédagogiques ") +
                     (d.stats.isLycee ? QStringLiteral("2007 (Lycée)") : QStringLiteral("2009 (Collège)")),
                 {7.5, false, kGrey75}, Qt::AlignRight);

    return column({row({expanded(column(left, {.cross = CrossAxis::stretch}), 3), hgap(10),
                        expanded(column(right, {.cross = CrossAxis::stretch}), 2)},
                       {.cross = CrossAxis::start}),
                   gap(6), rule(1.5, kBlue), gap(6)},
                  {.cross = CrossAxis::stretch});
}

// The page number and the page count come from the context of the page being drawn, which is why
// the footer is supplied as a callback and not built once with the body.
ElementPtr GymDiagnosticDashboardPdf::buildPageFooter(const PageContext &page)
{
    const QString pages = QStringLiteral("Page ") + QString::number(page.pageNumber) +
                          QStringLiteral(" sur ") + QString::number(page.pageCount);
    return column({rule(0.5, kBorder), gap(4),
                   row({expanded(PdfKit::text(QStringLiteral("Évaluation Diagnostique — Gymnastique au Sol"),
                                              {7, false, kGrey75}, Qt::AlignLeft)),
                        PdfKit::text(pages, {7.5, false, kGrey61}, Qt::AlignRight)},
                       {.cross = CrossAxis::center})},
                  {.cross = CrossAxis::stretch});
}

ElementPtr GymDiagnosticDashboardPdf::sectionBand(const QString &title)
{
    return box({.padding = Edges::symmetric(8, 4), .fill = kBlue, .radius = 4, .expandWidth = true},
               PdfKit::text(title, {9.5, true, kWhite}, Qt::AlignLeft));
}

ElementPtr GymDiagnosticDashboardPdf::infoChip(const QString &text, const QColor &color)
{
    // The parameter named text hides the free function of that name in this method, so the call
    // has to be qualified with PdfKit.
    return box(
        {.padding = Edges::symmetric(6, 2), .fill = kWhite, .border = Border::all(0.8, color), .radius = 10},
        PdfKit::text(text, {7.5, true, color}));
}

// The count and the rate are printed as given, with no check that one follows from the other. The
// two labels are both strings, and the sub-label comes before the title, so swapping them would
// compile and exchange the large and small lines.
ElementPtr GymDiagnosticDashboardPdf::levelCard(const QColor &color, int count, const QString &subLabel,
                                                const QString &title, double r)
{
    return box(
        {.padding = Edges::all(8),
         .fill = kWhite,
         .border = Border::all(1.2, color),
         .radius = 6,
         .expandWidth = true},
        column({PdfKit::text(title, {9, true, color}), gap(2),
                row({expanded(text(QString::number(count) + QStringLiteral(" él."), {14, true, color})),
                     text(rate(r), {10, true, color})},
                    {.cross = CrossAxis::center}),
                gap(2), PdfKit::text(subLabel, {7, false, kGrey61})},
               {.cross = CrossAxis::stretch}));
}

// The table has room for the long wording of the catch-all family, while familyRunningName
// supplies a shorter one for the synthesis line. For the other families both return the same
// label.
QString GymDiagnosticDashboardPdf::familyRowLabel(GymFamily family)
{
    return family == GymFamily::autresGiratoires ? QStringLiteral("Autres (Force, Soupl., Girat.)")
                                                 : gymnastics::gymFamilyLabel(family);
}

QString GymDiagnosticDashboardPdf::familyRunningName(GymFamily family)
{
    return family == GymFamily::autresGiratoires ? QStringLiteral("Autres (Giratoires)")
                                                 : gymnastics::gymFamilyLabel(family);
}

QString GymDiagnosticDashboardPdf::familyVerdict(GymFamily family, const GymDashboardStats &s)
{
    const GymFamilyStat f = s.familyStats.value(family);
    // The order of the tests matters: a priority family with 10% at N1 and 60% at N3 is reported
    // as a deficit, although it would pass the next test. With no N1 at all, the priority is
    // ignored and the N3 rate decides.
    if (s.priorityFamily == family && f.rateN1 > 0)
        return QStringLiteral("Déficit prioritaire (remédiation)");
    // The threshold is inclusive, so exactly 50% counts as mastered. Whatever matches neither test
    // is reported as still in progress.
    if (f.rateN3 >= 50)
        return QStringLiteral("Famille bien maîtrisée");
    return QStringLiteral("En cours d'acquisition");
}

// Returns nine cells in the order of the headers written in buildBody: label, number evaluated, a
// count and a rate for each of the three levels, then the verdict. A new column has to be added in
// both places.
QStringList GymDiagnosticDashboardPdf::familyRow(GymFamily family, const GymDashboardStats &s)
{
    const GymFamilyStat f = s.familyStats.value(family);
    return {familyRowLabel(family),  QString::number(f.evaluated),
            QString::number(f.n1),   rate(f.rateN1),
            QString::number(f.n2),   rate(f.rateN2),
            QString::number(f.n3),   rate(f.rateN3),
            familyVerdict(family, s)};
}

QStringList GymDiagnosticDashboardPdf::difficultyRow(GymDifficulty difficulty, const GymDashboardStats &s)
{
    // Built on the first call and reused by later ones. A difficulty missing from the map would
    // produce an empty rule cell, so a new enumerator needs an entry here.
    static const QMap<GymDifficulty, QString> rules{
        {GymDifficulty::A, QStringLiteral("Éléments de base (Accessible tous niveaux)")},
        {GymDifficulty::B, QStringLiteral("Difficulté moyenne (Exigence fondamentale OP)")},
        {GymDifficulty::C, QStringLiteral("Difficulté supérieure (Niveau avancé / bonus)")},
        {GymDifficulty::D, QStringLiteral("Très haute difficulté (Exclusif Lycée)")},
        {GymDifficulty::E, QStringLiteral("Niveau d'expertise gymnique (Lycée)")}};
    const int count = s.difficultyCount(difficulty);
    // The share is taken over all observed elements: 9 out of 36 gives 9 * 100.0 / 36 = 25. The
    // factor 100.0 makes the division a floating-point one, and a total of zero gives 0 instead of
    // dividing.
    return {QStringLiteral("Difficulté ") + gymnastics::gymDifficultyLetter(difficulty),
            QString::number(count) + QStringLiteral(" éléments"),
            rate(s.totalElements > 0 ? count * 100.0 / s.totalElements : 0.0), rules.value(difficulty)};
}

// Used in the workshop cards and in the card of unrated students alike. The level pill depends on
// the profile's own ratings, so the callers do not have to say which form they want.
ElementPtr GymDiagnosticDashboardPdf::studentChip(const GymStudentProfile &profile)
{
    // The badge has two forms, so a gender that isGirl does not recognise is shown as G in the
    // boys' colours.
    const bool girl = data::isGirl(profile.gender());
    const ElementPtr badge =
        box({.width = 12,
             .height = 12,
             .fill = girl ? QColor(0xF8, 0xBB, 0xD0) : QColor(0xBB, 0xDE, 0xFB),
             .radius = 6,
             .alignment = Qt::AlignCenter},
            text(girl ? QStringLiteral("F") : QStringLiteral("G"),
                 {6.5, true, girl ? QColor(0xAD, 0x14, 0x57) : QColor(0x15, 0x65, 0xC0)}));
    QList<ElementPtr> parts{badge, hgap(4), PdfKit::text(profile.name(), {7.5})};
    // A student with nothing rated has no level to show.
    if (!profile.masteries().isEmpty()) {
        const MasteryLevel level = profile.overallLevel();
        parts << hgap(4)
              << box({.padding = Edges::symmetric(3, 1), .fill = levelColor(level), .radius = 3},
                     text(data::masteryLevelText(level), {6, true, kWhite}));
    }
    // The chip shrinks to its content, so that several can sit on one line of the wrapping list;
    // expanding it to the available width would put one chip on each line.
    return box(
        {.padding = Edges::symmetric(5, 2), .fill = kLight, .border = Border::all(0.5, kLine), .radius = 4},
        row(parts, {.cross = CrossAxis::center, .shrinkToContent = true}));
}

ElementPtr GymDiagnosticDashboardPdf::workshopCard(const GymWorkshop &w)
{
    // fromRgba takes the alpha channel from the number as well, so the workshop colour needs its
    // top byte set: 0xFF0D47A1 is opaque, while 0x000D47A1 would be fully transparent. The same
    // colour serves the band, the border and the pill text.
    const QColor c = QColor::fromRgba(w.color);
    const ElementPtr pill =
        box({.padding = Edges::symmetric(6, 2), .fill = kWhite, .radius = 10},
            PdfKit::text(QString::number(w.students.size()) + QStringLiteral(" élèves · ") + w.groupLabel,
                         {7.5, true, c}));
    Corners head = Corners::top(5);
    // The band rounds its top corners alone because the content box follows directly beneath it
    // within the same border.
    const ElementPtr band = box(
        {.padding = Edges::symmetric(10, 6), .fill = c, .radius = head, .expandWidth = true},
        row({expanded(PdfKit::text(w.title.toUpper(), {9.5, true, kWhite}, Qt::AlignLeft)), hgap(6), pill},
            {.cross = CrossAxis::center}));
    ElementPtr members;
    // An empty workshop still gets its card, with a sentence in place of the chips. Both branches
    // assign members, which the column below needs as an element.
    if (w.students.isEmpty()) {
        members = PdfKit::text(QStringLiteral("Aucun élève affecté"), {7.5, false, kGrey9E}, Qt::AlignLeft);
    } else {
        QList<ElementPtr> chips;
        for (const GymStudentProfile &p : w.students)
            chips << studentChip(p);
        members = wrap(chips, 6, 4);
    }
    const ElementPtr content = box(
        {.padding = Edges::all(8), .expandWidth = true},
        column(
            {PdfKit::text(QStringLiteral("Objectif Didactique : ") + w.objective, {8, true, kInk},
                          Qt::AlignLeft),
             gap(2),
             PdfKit::text(QStringLiteral("Focus Technique : ") + w.focus, {7.5, false, kDark}, Qt::AlignLeft),
             gap(6), PdfKit::text(QStringLiteral("Élèves affectés :"), {7.5, true, kGrey61}, Qt::AlignLeft),
             gap(4), members},
            {.cross = CrossAxis::stretch}));
    // The spacing between cards is carried by this margin; buildBody appends one card after
    // another without adding gaps.
    return box({.margin = Edges::only(0, 0, 0, 10),
                .fill = kWhite,
                .border = Border::all(1.2, c),
                .radius = 6,
                .expandWidth = true},
               column({band, content}, {.cross = CrossAxis::stretch}));
}

// Mirrors the layout of a workshop card in grey, with an instruction instead of an objective and a
// focus. The caller leaves the card out for an empty list, so there is no wording for that case.
ElementPtr GymDiagnosticDashboardPdf::notEvaluatedCard(const QList<GymStudentProfile> &profiles)
{
    // French takes the singular for one student: 1 gives "1 élève" and 4 gives "4 élèves".
    const QString count = QString::number(profiles.size()) +
                          (profiles.size() == 1 ? QStringLiteral(" élève") : QStringLiteral(" élèves"));
    const ElementPtr band = box(
        {.padding = Edges::symmetric(10, 6), .fill = kGrey75, .radius = Corners::top(5), .expandWidth = true},
        row({expanded(PdfKit::text(QStringLiteral("NON ÉVALUÉS (AUCUN ÉLÉMENT NOTÉ)"), {9.5, true, kWhite},
                                   Qt::AlignLeft)),
             hgap(6),
             box({.padding = Edges::symmetric(6, 2), .fill = kWhite, .radius = 10},
                 PdfKit::text(count, {7.5, true, kGrey75}))},
            {.cross = CrossAxis::center}));
    QList<ElementPtr> chips;
    for (const GymStudentProfile &p : profiles)
        chips << studentChip(p);
    const ElementPtr content =
        box({.padding = Edges::all(8), .expandWidth = true},
            column({PdfKit::text(QStringLiteral("Dans aucun atelier : à évaluer avant l'affectation."),
                                 {7.5, false, kDark}, Qt::AlignLeft),
                    gap(6), wrap(chips, 6, 4)},
                   {.cross = CrossAxis::stretch}));
    return box({.margin = Edges::only(0, 0, 0, 10),
                .fill = kWhite,
                .border = Border::all(1.2, kGrey75),
                .radius = 6,
                .expandWidth = true},
               column({band, content}, {.cross = CrossAxis::stretch}));
}

ElementPtr GymDiagnosticDashboardPdf::signatureBox(const QString &label)
{
    // The fixed width lets two boxes stand at opposite ends of a row, and the gap under the label
    // leaves blank space for a handwritten signature.
    return box(
        {.width = 200, .padding = Edges::all(10), .border = Border::all(0.8, kBorder), .radius = 6},
        column({PdfKit::text(label, {8, true}, Qt::AlignLeft), gap(35)}, {.cross = CrossAxis::stretch}));
}

// Produces a flat list in reading order, with the gaps as separate elements. The section titles
// carry their numbers as text, so inserting or moving a section means renumbering them by hand.
QList<ElementPtr> GymDiagnosticDashboardPdf::buildBody(const Data &d)
{
    const GymDashboardStats &s = d.stats;
    QList<ElementPtr> out;
    out << titleBox(d);

    out << gap(14)
        << sectionBand(QStringLiteral("1. BILAN GLOBAL DES NIVEAUX MOTEURS (ACQUIS DIAGNOSTIQUES)"))
        << gap(6);
    out << row({expanded(levelCard(kN1, s.countN1, QStringLiteral("Non acquis / Faible"),
                                   QStringLiteral("Niveau 1 (N1)"), s.rateN1)),
                hgap(8),
                expanded(levelCard(kN2, s.countN2, QStringLiteral("En cours / Moyen"),
                                   QStringLiteral("Niveau 2 (N2)"), s.rateN2)),
                hgap(8),
                expanded(levelCard(kN3, s.countN3, QStringLiteral("Maîtrisé / Avancé"),
                                   QStringLiteral("Niveau 3 (N3)"), s.rateN3))},
               {.cross = CrossAxis::start});
    out << gap(8) << proportionBar(s);
    // The note appears only when somebody is unrated. It explains why the three level counts above
    // can add up to less than the class total.
    if (s.notEvaluatedCount > 0)
        out << gap(4)
            << PdfKit::text(interpretation::notEvaluatedSummary(s), {7.5, false, kGrey61}, Qt::AlignLeft);

    out << gap(14) << sectionBand(QStringLiteral("2. TAUX DE MAÎTRISE PAR FAMILLE GYMNIQUE")) << gap(6);
    QList<QStringList> familyRows;
    // The stats decide which families appear and in what order; the table has no list of its own.
    // The difficulty table works the same way with difficultyClasses.
    for (GymFamily family : s.families)
        familyRows << familyRow(family, s);
    out << tableOf({QStringLiteral("Famille Gymnique"), QStringLiteral("Évalués"),
                    QStringLiteral("N1 (Faible)"), QStringLiteral("Taux N1"), QStringLiteral("N2 (Moyen)"),
                    QStringLiteral("Taux N2"), QStringLiteral("N3 (Bien)"), QStringLiteral("Taux N3"),
                    QStringLiteral("Diagnostic Didactique")},
                   familyRows, kBlue,
                   {TableColumn::flexible(2.2), TableColumn::flexible(1), TableColumn::flexible(1),
                    TableColumn::flexible(1), TableColumn::flexible(1), TableColumn::flexible(1),
                    TableColumn::flexible(1), TableColumn::flexible(1), TableColumn::flexible(2.4)});

    out << gap(14)
        << sectionBand(QStringLiteral("3. DIAGNOSTIC DES DIFFICULTÉS EXÉCUTÉES (CHARGE TECHNIQUE)"))
        << gap(6);
    QList<QStringList> difficultyRows;
    for (GymDifficulty difficulty : s.difficultyClasses)
        difficultyRows << difficultyRow(difficulty, s);
    const ElementPtr difficultyTable =
        tableOf({QStringLiteral("Difficulté"), QStringLiteral("Nombre observé"),
                 QStringLiteral("Proportion (%)"), QStringLiteral("Règle OP")},
                difficultyRows, kSlate,
                {TableColumn::flexible(1), TableColumn::flexible(1), TableColumn::flexible(1),
                 TableColumn::flexible(2)});
    // The table and the synthesis box share the row 3 to 2 and are centred on each other, since
    // their heights vary independently with the number of difficulties and the optional priority
    // line.
    out << row({expanded(difficultyTable, 3), hgap(10), expanded(synthesisBox(s), 2)},
               {.cross = CrossAxis::center});

    out << gap(18)
        << sectionBand(QStringLiteral("4. ATELIERS D'APPRENTISSAGE GÉNÉRÉS (GROUPES DE BESOIN DIDACTIQUES)"))
        << gap(6);
    // The strategy and the mixity shown are the options stored in the dashboard, next to the
    // workshops themselves. Nothing is regenerated here, so the options have to be those the
    // workshops were built with.
    out << PdfKit::text(QStringLiteral("Stratégie de constitution : ") +
                            interpretation::gymOptionLabels(d.dashboard.strategy).pdf +
                            QStringLiteral(" | Mode de mixité : ") +
                            interpretation::gymOptionLabels(d.dashboard.mixity).pdf,
                        {8, false, kGrey61}, Qt::AlignLeft)
        << gap(8);
    for (const GymWorkshop &w : d.dashboard.workshops)
        out << workshopCard(w);
    // Unrated students are picked from the full list of profiles, because the workshop cards do
    // not account for them. Without this card they would be absent from the printed groups with no
    // explanation.
    const QList<GymStudentProfile> unrated =
        interpretation::GymWorkshopGenerator::notEvaluated(d.dashboard.profiles);
    if (!unrated.isEmpty())
        out << notEvaluatedCard(unrated);

    out << gap(20)
        << row({signatureBox(QStringLiteral("Visa et Signature de l'Enseignant(e) :")),
                signatureBox(QStringLiteral("Visa de la Direction / Inspection :"))},
               {.main = MainAxis::spaceBetween, .cross = CrossAxis::start});
    return out;
}

std::unique_ptr<PdfDocument> GymDiagnosticDashboardPdf::document(const Data &data, const PdfTheme &theme)
{
    auto doc = std::make_unique<PdfDocument>(theme);
    doc->setTitle(kTitle);
    PdfSection section;
    section.format = PageFormat::a4Portrait({24, 20, 24, 20});
    // The callback captures the data by value because it can run after this method has returned,
    // when the caller's object may be gone. The body, in contrast, is built at once, so later
    // changes to the data reach neither of them.
    section.header = [data](const PageContext &) { return buildPageHeader(data); };
    section.footer = [](const PageContext &page) { return buildPageFooter(page); };
    section.body = buildBody(data);
    // The section is moved into the document, so its format, callbacks and body must all be set
    // before this call.
    doc->addSection(std::move(section));
    return doc;
}

QString GymDiagnosticDashboardPdf::fileName(const QString &className, const QDate &today)
{
    // Only the class name is sanitised, as the one free-text part; the prefix is constant and the
    // date pattern yields just digits and hyphens. The same class exported twice on one day gets
    // the same name.
    return QStringLiteral("Tableau_Bord_Diagnostic_Gym_") + exportkit::sanitizeFileName(className) + u'_' +
           today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

exportkit::ExportResult GymDiagnosticDashboardPdf::buildFile(const Data &data, const QDate &today)
{
    const auto &in = data.dashboard;
    const exportkit::ExportResult folder =
        exportkit::ExportPaths::exportDirectory(in.className, exportkit::ExportFolderType::cycleDiagnostic,
                                                {.cycleLabel = in.cycleLabel, .level = in.level});
    // A folder that cannot be obtained ends the export here, before any page is built, and the
    // caller receives that failure as it is.
    if (!folder)
        return folder;
    const auto doc = document(data, PdfFonts::getTheme());
    // The folder path from the first step goes into the save call, so the file lands in the
    // directory resolved above. The activity is derived from the same cycle label that was used to
    // choose that directory.
    return exportkit::ExportPaths::savePdfDocument(in.className, folder.path, fileName(in.className, today),
                                                   exportkit::ExportFolderType::cycleDiagnostic, in.level,
                                                   *doc, exportkit::activityFromCycleLabel(in.cycleLabel));
}

} // namespace zoz::reports
