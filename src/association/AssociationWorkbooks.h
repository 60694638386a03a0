#pragma once

#include "domain/association/AssTeam.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

namespace zoz::exportkit {
class Workbook;
}

namespace zoz::association {

// One team with its members, as the screen holds them.
struct TeamExportInput
{
    AssTeam team;
    QList<AssTeamMember> members;
    QList<data::StudentRecord> students; // the screen's list, for each member's own data
    QMap<qint64, QString> classNames;
    QDate date;
};

// The students the tab shows under its filters, in that order.
struct StudentsExportInput
{
    QList<data::StudentRecord> students;
    QHash<qint64, AssTeamMember> membershipByStudent;
    QHash<qint64, AssTeam> teamById;
    QMap<qint64, QString> classNames;
    QString genderFilter = QStringLiteral("ALL");
    QString categoryFilter = QStringLiteral("ALL");
    QDate date;
};

// The team workbook (one sheet "Équipe …", 15 columns) and the students workbook (one sheet
// "Élèves ASS", 18 columns): three title rows, the header row, one row per member or student.
// Heights, weights and BMI are numbers; every other cell is a text.
std::unique_ptr<exportkit::Workbook> buildTeamWorkbook(const TeamExportInput &input);
std::unique_ptr<exportkit::Workbook> buildStudentsWorkbook(const StudentsExportInput &input);

} // namespace zoz::association
