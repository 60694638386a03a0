#pragma once

#include "domain/massar/MassarClassSheet.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::data {
class Database;
}

namespace zoz::massar {

// One weekly slot chosen for a class: a French day ("Lundi") and a range ("08:00 - 09:00");
// blank means the default ("Lundi", "08:00 - 09:00").
struct WeeklySlotChoice
{
    QString day;
    QString slot;

    bool operator==(const WeeklySlotChoice &) const = default;
};

// What a school workbook brings in: every sheet, the positions of the teacher's own classes (in
// the order they were ticked) and their slots. A position without slots keeps the class's own.
struct MultiClassImportRequest
{
    QList<MassarClassSheet> sheets;
    QList<int> personalClassIndexes;
    QMap<int, QList<WeeklySlotChoice>> slotsByClass;
    qint64 schoolYearId = 0;
};

struct MultiClassImportCounts
{
    int personalCount = 0; // sheets imported as the teacher's classes
    int assCount = 0;      // sheets put into the association's pool
    int totalStudents = 0; // rows of personal sheets, and pool rows with a name

    bool operator==(const MultiClassImportCounts &) const = default;
};

// What one personal sheet does to its class.
struct ClassImportChange
{
    int sheetIndex = -1;
    QString className;
    bool existing = false; // a class of the school year is reused
    int kept = 0;
    int transferred = 0;
    int newcomers = 0;
    int struckOff = 0;
};

struct MultiClassImportOutcome
{
    MultiClassImportCounts counts;
    QList<ClassImportChange> classes; // personal sheets, in workbook order
    bool deletesStudents = false;
};

// The start and end of a slot range: "10:00 - 11:00" gives ("10:00", "11:00"); a text without
// " - " gives itself, trimmed, and "09:00".
std::pair<QString, QString> slotTimes(const QString &slot);

// The body of the import's one transaction: pool sheets upserted into ass_student_pool, personal
// sheets made or reused classes of the school year with their slots and their class difference.
// When stopBeforeDeletion is set, a difference that would delete a student throws
// SafetyArchiveNeeded before it writes, so the caller archives and runs again.
MultiClassImportOutcome importMultiClassTransaction(data::Database &tx,
                                                    const MultiClassImportRequest &request,
                                                    bool stopBeforeDeletion = false);

struct SafetyArchiveNeeded
{
};

// The pool table's check before the transaction: created with its index when missing; a failing
// read or a table short of a column is logged, never rebuilt.
void checkPoolTable(data::Database &db);

} // namespace zoz::massar
