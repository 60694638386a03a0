/*
 * Lays out the team sheet and the students list as PDF documents. Both builders follow the same
 * path: format the date and counts, turn each member or student into a row of strings, then put
 * the roster table into one A4 section whose header and footer are callbacks. The small helpers
 * before them decide how missing values, ages and body measurements read, so the two documents
 * agree on these. Nothing is written here; the caller receives the document and encodes it.
 */
#include "association/AssPdfBuilder.h"

#include "domain/association/AgeRules.h"
#include "domain/association/ExportRules.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/pdf/PdfKit.h"
#include "platform/text/ArabicText.h"
#include "platform/text/DecimalFormat.h"

namespace zoz::association {

using namespace exportkit::pdf;

namespace {

const QColor kBlue(0x15, 0x65, 0xC0);
const QColor kOrange(0xEF, 0x6C, 0x00);
const QColor kGrey(0x75, 0x75, 0x75);
const QColor kLightGrey(0xE0, 0xE0, 0xE0);
const QString kAssociation = QStringLiteral("Association Sportive Scolaire (ASS)");

// The left column gets three fifths of the width and the right one two fifths, aligned to its end.
// The blue rule and the gaps belong to the header, so the table starts below them on each page.
ElementPtr pageHeader(QList<ElementPtr> left, QList<ElementPtr> right)
{
    return column({row({expanded(column(std::move(left), {.cross = CrossAxis::stretch}), 3),
                        expanded(column(std::move(right), {.cross = CrossAxis::end}), 2)},
                       {.cross = CrossAxis::start}),
                   gap(6), rule(1, kBlue), gap(8)},
                  {.cross = CrossAxis::stretch});
}

// Needs the page context because the number of pages is known only once the body has been laid
// out; both numbers go into "Page 2 sur 5".
ElementPtr pageFooter(const PageContext &page, double size)
{
    const TextStyle style{size, false, kGrey};
    return column(
        {gap(6), row({text(kAssociation, style),
                      text(QStringLiteral("Page %1 sur %2").arg(page.pageNumber).arg(page.pageCount), style)},
                     {.main = MainAxis::spaceBetween})},
        {.cross = CrossAxis::stretch});
}

// Takes the content by value and fills in only the look, so headers, columns and rows must already
// be set by the caller. The table is shared by both documents, which differ in text sizes alone.
std::shared_ptr<Table> rosterTable(TextTableContent t, double cellSize, double headerSize)
{
    t.headerStyle = {headerSize, true, QColor(Qt::white)};
    t.headerFill = kBlue;
    t.cellStyle = {cellSize};
    t.cellPadding = Edges::all(4);
    t.align = Qt::AlignLeft | Qt::AlignVCenter;
    t.lines.horizontal = {0.5, kLightGrey};
    t.lines.outer = {0.5, kLightGrey};
    // Only a value containing Arabic gets an element of its own, through PdfKit::text at the same
    // cell size. For other values the builder returns nullptr.
    t.cellBuilder = [cellSize](const QString &value, int, int) -> ElementPtr {
        if (!platform::containsArabic(value))
            return nullptr;
        return PdfKit::text(value, {cellSize});
    };
    return table(t);
}

// Cuts the decimals instead of rounding: 170.9 becomes "170".
QString whole(double v)
{
    return QString::number(qint64(v));
}

// "170cm/60kg (IMC:20.8)" on the team sheet, "170cm/60kg (20.8)" on the list; "-" without BMI.
QString biometry(const data::StudentRecord &s, const QString &bmiPrefix)
{
    const std::optional<double> bmi = exportBmi(s.heightCm, s.weightKg);
    if (!bmi)
        return QStringLiteral("-");
    // Both dereferences rely on exportBmi() giving a value only when height and weight are
    // present. The BMI is computed from the full values and the printed measures are cut, so
    // recomputing it from the printed text can differ slightly.
    return whole(*s.heightCm) + QStringLiteral("cm/") + whole(*s.weightKg) + QStringLiteral("kg (") +
           bmiPrefix + platform::formatFixed(*bmi, 1) + u')';
}

// With a known age of 12 and the unit " ans" the text is "12 ans (…)", the category standing in
// the brackets. Without an age it starts with "-", and exportCategory() is still asked, with an
// empty value.
QString ageWithCategory(const data::StudentRecord &s, const QString &unit)
{
    const std::optional<int> age = exportAgeFromBirthDate(s.birthDate);
    return (age ? QString::number(*age) + unit : QStringLiteral("-")) + QStringLiteral(" (") +
           exportCategory(age) + u')';
}

// An absent value and an empty string look the same on paper: both print "-".
QString dashIfNone(const std::optional<QString> &v)
{
    return v && !v->isEmpty() ? *v : QStringLiteral("-");
}

} // namespace

// Only "ALL" is translated. Any other value is printed as it stands, so the line shows the
// filter's own code, such as "F".
QString AssPdfBuilder::filterLine(const QString &genderFilter, const QString &categoryFilter)
{
    return QStringLiteral("Filtre : ") +
           (genderFilter == QStringLiteral("ALL") ? QStringLiteral("Tous genres") : genderFilter) +
           QStringLiteral(" · ") +
           (categoryFilter == QStringLiteral("ALL") ? QStringLiteral("Tous âges") : categoryFilter);
}

std::unique_ptr<PdfDocument> AssPdfBuilder::teamSheet(const TeamExportInput &input)
{
    auto document = std::make_unique<PdfDocument>(PdfFonts::buildTheme());
    document->setTitle(QStringLiteral("FEUILLE D'EQUIPE ASS"));
    const QString date = exportDateText(input.date);
    const QString count = QString::number(input.members.size());
    // Copied, like the date and count, because the header callback outlives this call and must not
    // hold a reference into the input.
    const AssTeam team = input.team;

    TextTableContent t;
    t.headers = {QStringLiteral("N°"),          QStringLiteral("Role"),     QStringLiteral("Nom et Prenom"),
                 QStringLiteral("Poste"),       QStringLiteral("Sexe"),     QStringLiteral("Classe"),
                 QStringLiteral("Code Massar"), QStringLiteral("Age"),      QStringLiteral("Tel. Parent"),
                 QStringLiteral("Tel. Eleve"),  QStringLiteral("Biometrie")};
    // One entry for each of the eleven headers, in the same order; the rows below must follow it
    // too. The fixed widths add up to 316, and the flexible columns weigh 2, 1.3, 1 and 1.4.
    t.columns = {TableColumn::fixedWidth(24), TableColumn::fixedWidth(46), TableColumn::flexible(2),
                 TableColumn::flexible(1.3),  TableColumn::fixedWidth(26), TableColumn::flexible(1),
                 TableColumn::fixedWidth(58), TableColumn::fixedWidth(50), TableColumn::fixedWidth(56),
                 TableColumn::fixedWidth(56), TableColumn::flexible(1.4)};
    for (const AssTeamMember &m : input.members) {
        // The record is resolved from the member's id, the student carried by the membership and
        // the full student list, so the sheet does not depend on one source alone.
        const data::StudentRecord s = memberStudent(m.studentId, m.student, input.students);
        t.rows.append({m.jerseyNumber ? QString::number(*m.jerseyNumber) : QStringLiteral("-"),
                       m.isCaptain ? QStringLiteral("Capitaine *") : QStringLiteral("Joueur"), s.name,
                       m.position.value_or(QStringLiteral("Joueur")),
                       exportGender(s.gender, QStringLiteral("G")),
                       exportClassLabel(s.classroomId, input.classNames), dashIfNone(s.massarCode),
                       ageWithCategory(s, QStringLiteral(" a")), dashIfNone(s.parentPhone),
                       dashIfNone(s.phone), biometry(s, QStringLiteral("IMC:"))});
    }

    PdfSection section;
    section.format = PageFormat::a4Portrait({24, 24, 24, 24});
    section.header = [team, date, count](const PageContext &) {
        return pageHeader(
            {text(QStringLiteral("ROYAUME DU MAROC - MINISTERE DE L'EDUCATION NATIONALE"), {8, true}), gap(3),
             text(QStringLiteral("FEUILLE D'EQUIPE ASS : ") + team.name.toUpper(), {14, true, kBlue}), gap(3),
             text(QStringLiteral("Discipline sportive : ") + team.sport, {10, true, kOrange})},
            {text(QStringLiteral("Date : ") + date, {9}), gap(3),
             text(QStringLiteral("Effectif : ") + count + QStringLiteral(" joueur(s)"), {9, true})});
    };
    section.footer = [](const PageContext &page) { return pageFooter(page, 8); };
    section.body = {rosterTable(t, 8, 8.5)};
    document->addSection(std::move(section));
    return document;
}

std::unique_ptr<PdfDocument> AssPdfBuilder::studentsList(const StudentsExportInput &input)
{
    auto document = std::make_unique<PdfDocument>(PdfFonts::buildTheme());
    document->setTitle(QStringLiteral("ASSOCIATION SPORTIVE SCOLAIRE (ASS)"));
    const QString date = exportDateText(input.date);
    const QString count = QString::number(input.students.size());
    const QString filters = filterLine(input.genderFilter, input.categoryFilter);

    TextTableContent t;
    t.headers = {
        QStringLiteral("N°"),         QStringLiteral("Nom et Prénom"), QStringLiteral("Classe"),
        QStringLiteral("Âge (Cat.)"), QStringLiteral("Tél. Parent"),   QStringLiteral("Biométrie (IMC)"),
        QStringLiteral("Équipe ASS"), QStringLiteral("Discipline"),    QStringLiteral("Rôle")};
    // Nine columns here, again in the order of the headers and of the row cells below. Adding a
    // column means changing all three lists.
    t.columns = {TableColumn::fixedWidth(26), TableColumn::flexible(2),    TableColumn::flexible(1),
                 TableColumn::fixedWidth(58), TableColumn::fixedWidth(60), TableColumn::fixedWidth(82),
                 TableColumn::flexible(1.2),  TableColumn::flexible(1),    TableColumn::fixedWidth(50)};
    for (int i = 0; i < input.students.size(); ++i) {
        const data::StudentRecord &s = input.students.at(i);
        // A student without an id is looked up under 0.
        const auto member = input.membershipByStudent.constFind(s.id.value_or(0));
        const bool isMember = member != input.membershipByStudent.constEnd();
        // Without a membership the iterator is set to the end of teamById, so the single test
        // below covers both a student without a team and a team that is not in the map.
        const auto team = isMember ? input.teamById.constFind(member->teamId) : input.teamById.constEnd();
        const bool teamKnown = team != input.teamById.constEnd();
        const QString numero = s.numero.value_or(QString()).trimmed();
        // The student's own number wins when it is not blank; otherwise the position counts from
        // 1, so the third student prints "3". A membership whose team is unknown still shows its
        // role, while team and discipline print "-".
        t.rows.append(
            {numero.isEmpty() ? QString::number(i + 1) : numero, s.name,
             exportClassLabel(s.classroomId, input.classNames), ageWithCategory(s, QStringLiteral(" ans")),
             dashIfNone(s.parentPhone), biometry(s, QString()), teamKnown ? team->name : QStringLiteral("-"),
             teamKnown ? team->sport : QStringLiteral("-"),
             isMember ? (member->isCaptain ? QStringLiteral("Capitaine *") : QStringLiteral("Joueur"))
                      : QStringLiteral("-")});
    }

    PdfSection section;
    section.format = PageFormat::a4Portrait({20, 20, 20, 20});
    // The strings are captured by value for the same reason as on the team sheet: the callback is
    // called when pages are made, after this function has returned.
    section.header = [date, count, filters](const PageContext &) {
        return pageHeader(
            {text(QStringLiteral("ROYAUME DU MAROC — MINISTÈRE DE L’ÉDUCATION NATIONALE"), {8, true}), gap(3),
             text(QStringLiteral("ASSOCIATION SPORTIVE SCOLAIRE (ASS)"), {14, true, kBlue}), gap(3),
             text(filters, {10, false, kGrey})},
            {text(QStringLiteral("Date : ") + date, {9}), gap(3),
             text(QStringLiteral("Total : ") + count + QStringLiteral(" élève(s)"), {9, true})});
    };
    section.footer = [](const PageContext &page) { return pageFooter(page, 7); };
    section.body = {rosterTable(t, 7.5, 8)};
    document->addSection(std::move(section));
    return document;
}

} // namespace zoz::association
