/*
 * Supplies the labels, figures and file names that the team and student exports share, as
 * functions without stored state. Ages and categories rest on AgeRules and the reading of gender
 * on SchoolLevel, so exports follow the same thresholds as the screen. memberStudent comes first
 * for a team export, because it gives the record the other values are derived from.
 */
#include "domain/association/ExportRules.h"

#include "domain/association/AgeRules.h"
#include "domain/school/SchoolLevel.h"

namespace zoz::association {

QString exportClassLabel(const std::optional<qint64> &classroomId, const QMap<qint64, QString> &classNames)
{
    if (!classroomId)
        return QStringLiteral("ASS Direct");
    const auto it = classNames.constFind(*classroomId);
    if (it != classNames.constEnd())
        return *it;
    return QStringLiteral("Classe ") + QString::number(*classroomId);
}

QString exportCategory(const std::optional<int> &age)
{
    return categoryForAge(age, QStringLiteral("N/C"));
}

QString exportGender(const std::optional<QString> &gender, const QString &boyLetter)
{
    return data::isGirl(gender.value_or(QString())) ? QStringLiteral("F") : boyLetter;
}

std::optional<double> exportBmi(const std::optional<double> &heightCm, const std::optional<double> &weightKg)
{
    // A height of zero or less is refused before it can reach the division. The weight needs to be
    // present but its range is not checked.
    if (!heightCm || *heightCm <= 0 || !weightKg)
        return std::nullopt;
    // Centimetres become metres first: 160 cm and 64 kg give 64 / (1.6 * 1.6) = 25.
    const double m = *heightCm / 100;
    return *weightKg / (m * m);
}

QString exportDateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString exportNamePart(const QString &teamName)
{
    QString out = teamName;
    // Works on UTF-16 units, so "Équipe 1" with a single-unit "É" becomes "_quipe_1", and a
    // character stored as a surrogate pair gives two underscores. Different names can end up
    // equal: "A B" and "A_B" do.
    for (QChar &c : out) {
        const ushort u = c.unicode();
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                          u == '_' || u == '-';
        if (!kept)
            c = u'_';
    }
    return out;
}

QString teamSheetName(const QString &teamName)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString name = teamName;
    // Milder than exportNamePart, as accents and spaces survive: "U15/A" gives "Équipe U15_A".
    for (QChar &c : name) {
        if (forbidden.contains(c))
            c = u'_';
    }
    return QStringLiteral("Équipe ") + name;
}

QString teamWorkbookFileName(const QString &teamName)
{
    return QStringLiteral("Equipe_") + exportNamePart(teamName) + QStringLiteral("_ASS.xlsx");
}

QString teamPdfFileName(const QString &teamName)
{
    return QStringLiteral("Feuille_Equipe_") + exportNamePart(teamName) + QStringLiteral(".pdf");
}

QString studentsWorkbookFileName(const QDate &date)
{
    // The ISO form, as in 2026-05-03, has no slashes, which exportDateText's form would bring into
    // the file name.
    return QStringLiteral("Export_Eleves_ASS_") + date.toString(Qt::ISODate) + QStringLiteral(".xlsx");
}

QString studentsPdfFileName(const QDate &date)
{
    return QStringLiteral("Rapport_Eleves_ASS_") + date.toString(Qt::ISODate) + QStringLiteral(".pdf");
}

data::StudentRecord memberStudent(qint64 studentId, const data::StudentRecord &memberRow,
                                  const QList<data::StudentRecord> &students)
{
    for (const data::StudentRecord &s : students) {
        // A record without an id compares unequal to every number, so it is never picked.
        if (s.id == studentId)
            return s;
    }
    data::StudentRecord s;
    s.id = studentId;
    s.name = memberRow.name;
    s.gender = memberRow.gender;
    return s;
}

} // namespace zoz::association
