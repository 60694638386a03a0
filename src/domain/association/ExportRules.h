#pragma once

#include "domain/school/StudentRecord.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::association {

// The values the team and students exports derive from one student.

// "ASS Direct" without a class, the class's name, else "Classe " + the key.
QString exportClassLabel(const std::optional<qint64> &classroomId, const QMap<qint64, QString> &classNames);
// From exportAgeFromBirthDate: "U12", "U15", "U18", "+18", or "N/C" when the age is unknown.
QString exportCategory(const std::optional<int> &age);
// "F" for a girl (the shared gender reading), else the boy's letter ("M", or "G" on the sheet).
QString exportGender(const std::optional<QString> &gender, const QString &boyLetter);
// Weight / (height / 100)² when the height is above 0 and the weight is known.
std::optional<double> exportBmi(const std::optional<double> &heightCm, const std::optional<double> &weightKg);
// 03/05/2026.
QString exportDateText(const QDate &date);

// A team name for a file name: every character outside A-Z, a-z, 0-9, "_" and "-" becomes "_".
QString exportNamePart(const QString &teamName);
// "Équipe " + the name with \ / : * ? " < > | made "_" (the workbook then makes it valid).
QString teamSheetName(const QString &teamName);

QString teamWorkbookFileName(const QString &teamName);
QString teamPdfFileName(const QString &teamName);
QString studentsWorkbookFileName(const QDate &date);
QString studentsPdfFileName(const QDate &date);

// The student of a member: the listed one with his id, else one made of the member's own name
// and gender, without a class.
data::StudentRecord memberStudent(qint64 studentId, const data::StudentRecord &memberRow,
                                  const QList<data::StudentRecord> &students);

} // namespace zoz::association
