/*
 * Turns the association's teams and students into in-memory workbooks, which the caller receives
 * and owns. Both builders follow the same path: title rows, a heading row, then one row of cells
 * per person, and column fitting last, once the texts are in place. The small helpers decide how
 * each optional field becomes a cell, so a missing value looks the same in both workbooks. A row
 * is a plain list whose positions must match the headings.
 */
#include "association/AssociationWorkbooks.h"

#include "domain/association/AgeRules.h"
#include "domain/association/ExportRules.h"
#include "export_kit/ExcelKit.h"
#include "export_kit/ExcelPalette.h"
#include "export_kit/xlsx/Workbook.h"
#include "platform/text/DecimalFormat.h"

namespace zoz::association {

using namespace exportkit;

namespace {

// Zero-based: the title rows take 0 to 2, the headings sit on row 3 and the data starts on row 4.
constexpr int kHeaderRow = 3;

// The fallback replaces an absent value, not an empty one: a stored empty text is kept as it is.
QVariant textOr(const std::optional<QString> &v, const QString &fallback = {})
{
    return v ? *v : fallback;
}

// The value stays a double so that the cell holds a number. An absent one becomes an empty text,
// since a 0 would read as a real measurement.
QVariant numberOrEmpty(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant(QString());
}

// Rounded here to one decimal, so the cell holds the rounded number itself: a BMI of 22.49 is
// written as 22.5. When no BMI can be computed the cell is an empty text.
QVariant bmiCell(const data::StudentRecord &s)
{
    const std::optional<double> bmi = exportBmi(s.heightCm, s.weightKg);
    return bmi ? QVariant(platform::roundHalfAwayFromZero(*bmi, 1)) : QVariant(QString());
}

// An age of 14 gives "14 ans"; when no age comes out of the birth date the text is empty, without
// the unit.
QString ageText(const data::StudentRecord &s)
{
    const std::optional<int> age = exportAgeFromBirthDate(s.birthDate);
    return age ? QString::number(*age) + QStringLiteral(" ans") : QString();
}

// The age is passed on still optional, so exportCategory also chooses the label for a student of
// unknown age.
QString categoryOf(const data::StudentRecord &s)
{
    return exportCategory(exportAgeFromBirthDate(s.birthDate));
}

// The position in values is the column, starting at 0, so an empty cell still needs its entry or
// the later ones shift left. Without a style the value alone is set.
void writeRow(Sheet &sheet, int row, const QVariantList &values, const std::optional<CellStyle> &style = {})
{
    for (int c = 0; c < values.size(); ++c) {
        if (style)
            sheet.setCell(row, c, values.at(c), *style);
        else
            sheet.setValue(row, c, values.at(c));
    }
}

// Wraps the titles as variants so that headings go through the same writeRow as the data.
QVariantList headings(const QStringList &titles)
{
    QVariantList out;
    for (const QString &t : titles)
        out.append(t);
    return out;
}

} // namespace

// Members are written in the order they arrive; a team without members still gets its titles and
// headings.
std::unique_ptr<Workbook> buildTeamWorkbook(const TeamExportInput &input)
{
    auto workbook = std::make_unique<Workbook>();
    Sheet &sheet = workbook->addSheet(teamSheetName(input.team.name));
    const QString n = QString::number(input.members.size());
    ExcelKit::writeTitleRows(sheet,
                             QStringLiteral("ÉQUIPE ASS : ") + input.team.name.toUpper() +
                                 QStringLiteral(" (") + input.team.sport.toUpper() + u')',
                             QStringLiteral("Effectif : ") + n + QStringLiteral(" joueurs | Discipline : ") +
                                 input.team.sport + QStringLiteral(" | Date : ") + exportDateText(input.date),
                             ExcelPalette::navy, ExcelPalette::titleDark, 15);
    writeRow(sheet, kHeaderRow,
             headings({QStringLiteral("N° Maillot"), QStringLiteral("Rôle"), QStringLiteral("Nom et Prénom"),
                       QStringLiteral("Poste de jeu"), QStringLiteral("Sexe"), QStringLiteral("Classe"),
                       QStringLiteral("Code Massar"), QStringLiteral("Date de Naissance"),
                       QStringLiteral("Âge"), QStringLiteral("Catégorie"), QStringLiteral("Téléphone Parent"),
                       QStringLiteral("Téléphone Élève"), QStringLiteral("Taille (cm)"),
                       QStringLiteral("Poids (kg)"), QStringLiteral("IMC")}));
    int row = kHeaderRow + 1;
    for (const AssTeamMember &m : input.members) {
        // The student is resolved once from the member's id, the student it carries and the
        // screen's list. The personal cells below read this result, not m.student, so that they
        // all come from the same record.
        const data::StudentRecord s = memberStudent(m.studentId, m.student, input.students);
        // The jersey number is turned into text because the column also holds "-" for a member
        // without one.
        writeRow(sheet, row++,
                 {m.jerseyNumber ? QString::number(*m.jerseyNumber) : QStringLiteral("-"),
                  m.isCaptain ? QStringLiteral("Capitaine ⭐") : QStringLiteral("Joueur"), s.name,
                  m.position.value_or(QStringLiteral("Joueur")), exportGender(s.gender, QStringLiteral("M")),
                  exportClassLabel(s.classroomId, input.classNames), textOr(s.massarCode),
                  textOr(s.birthDate), ageText(s), categoryOf(s), textOr(s.parentPhone), textOr(s.phone),
                  numberOrEmpty(s.heightCm), numberOrEmpty(s.weightKg), bmiCell(s)});
    }
    // 15 is the number of headings above and is also given to the title rows; adding a column
    // means changing both, along with the row's values.
    ExcelKit::autoFitColumns(sheet, 15, 35, 10);
    return workbook;
}

// Rows follow the order of input.students. The first 13 columns describe the student, the last 5
// the team membership, which may be missing.
std::unique_ptr<Workbook> buildStudentsWorkbook(const StudentsExportInput &input)
{
    auto workbook = std::make_unique<Workbook>();
    Sheet &sheet = workbook->addSheet(QStringLiteral("Élèves ASS"));
    ExcelKit::writeTitleRows(sheet, QStringLiteral("Effectif et Résultats Élèves ASS"),
                             QStringLiteral("Effectif : ") + QString::number(input.students.size()) +
                                 QStringLiteral(" élèves | Date : ") + exportDateText(input.date),
                             ExcelPalette::navy, ExcelPalette::titleDark, 18);
    writeRow(sheet, kHeaderRow,
             headings({QStringLiteral("N°"), QStringLiteral("Code Massar"), QStringLiteral("Nom et Prénom"),
                       QStringLiteral("Sexe"), QStringLiteral("Classe"), QStringLiteral("Date de Naissance"),
                       QStringLiteral("Âge"), QStringLiteral("Catégorie"), QStringLiteral("Téléphone Parent"),
                       QStringLiteral("Téléphone Élève"), QStringLiteral("Taille (cm)"),
                       QStringLiteral("Poids (kg)"), QStringLiteral("IMC"), QStringLiteral("Équipe ASS"),
                       QStringLiteral("Discipline / Sport"), QStringLiteral("Poste de jeu"),
                       QStringLiteral("N° Maillot"), QStringLiteral("Rôle / Capitaine")}),
             ExcelKit::headerStyle(ExcelPalette::navy));
    int row = kHeaderRow + 1;
    for (int i = 0; i < input.students.size(); ++i) {
        const data::StudentRecord &s = input.students.at(i);
        // A student without an id is looked up as 0, so it matches no membership unless one is
        // stored under that key.
        const auto member = input.membershipByStudent.constFind(s.id.value_or(0));
        const bool isMember = member != input.membershipByStudent.constEnd();
        // The member iterator may be read only when isMember holds; otherwise the team lookup is
        // skipped and starts out as not found. A membership whose team is absent from teamById
        // shows "Non affecté" with an empty sport, yet keeps its position, jersey number and role.
        const auto team = isMember ? input.teamById.constFind(member->teamId) : input.teamById.constEnd();
        const bool teamKnown = team != input.teamById.constEnd();
        // A missing or blank number falls back to the student's place in the list, counted from 1:
        // the student at index 4 gets "5".
        const QString numero = s.numero.value_or(QString()).trimmed();
        writeRow(sheet, row++,
                 {numero.isEmpty() ? QString::number(i + 1) : numero, textOr(s.massarCode), s.name,
                  exportGender(s.gender, QStringLiteral("M")),
                  exportClassLabel(s.classroomId, input.classNames), textOr(s.birthDate), ageText(s),
                  categoryOf(s), textOr(s.parentPhone), textOr(s.phone), numberOrEmpty(s.heightCm),
                  numberOrEmpty(s.weightKg), bmiCell(s),
                  teamKnown ? team->name : QStringLiteral("Non affecté"), teamKnown ? team->sport : QString(),
                  isMember ? member->position.value_or(QString()) : QString(),
                  isMember && member->jerseyNumber ? QString::number(*member->jerseyNumber) : QString(),
                  isMember ? (member->isCaptain ? QStringLiteral("Capitaine ⭐") : QStringLiteral("Joueur"))
                           : QString()});
    }
    ExcelKit::autoFitColumns(sheet, 18, 35, 10);
    return workbook;
}

} // namespace zoz::association
