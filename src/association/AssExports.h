#pragma once

#include "association/AssociationWorkbooks.h"

#include <QString>

#include <chrono>

namespace zoz::exportkit {
class Workbook;
}

namespace zoz::association {

// What an association export tells the teacher: its French message, green or red.
struct AssExportOutcome
{
    bool ok = false;
    QString message;
    QString path; // the written file, when ok
    std::chrono::milliseconds duration{4000};
};

// {export root}/Association Sportive, whatever the level, class or team.
QString assExportDirectory();

// Each builds its document and writes it whole into assExportDirectory() under the file name of
// its kind (team names reach it through sanitizeFileName); a document that encodes to nothing
// or a failed write is a failure, and nothing is left under the name.
AssExportOutcome exportTeamExcel(const TeamExportInput &input);
AssExportOutcome exportTeamPdf(const TeamExportInput &input);
AssExportOutcome exportStudentsExcel(const StudentsExportInput &input);
AssExportOutcome exportStudentsPdf(const StudentsExportInput &input);

// Writes a built workbook into the folder under the file name, with the export's messages.
AssExportOutcome saveAssWorkbook(const exportkit::Workbook &workbook, const QString &fileName,
                                 const QString &success, const QString &failure,
                                 std::chrono::milliseconds duration = std::chrono::milliseconds(4000));

} // namespace zoz::association
