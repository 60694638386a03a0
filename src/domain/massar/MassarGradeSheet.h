#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>
#include <QString>

namespace zoz::massar {

// One assignment mark column of a Massar marks workbook ("النقطة" under a "الفرض" title).
struct MassarAssignmentColumn
{
    int index = 0;   // from 0, A = 0
    QString letters; // "G"
    QString title;
    QString header;

    bool operator==(const MassarAssignmentColumn &) const = default;
};

// A sheet row given to one student of the class. rowIndex counts from 0: the workbook's row
// rowIndex + 1, the row the patch writes.
struct MassarRowMatch
{
    int rowIndex = 0;
    data::StudentRecord student;
};

// A student-like row that no student was given: none fitted, or several did (ambiguous).
struct MassarUnmatchedRow
{
    int rowIndex = 0;
    QString code;
    QString name;
    bool ambiguous = false;

    bool operator==(const MassarUnmatchedRow &) const = default;
};

// What the reader found in a Massar marks workbook.
struct MassarGradeSheetScan
{
    QString sheetName;
    QList<MassarAssignmentColumn> columns; // in the order found, never two with one index
    int studentLikeRows = 0;               // matchedRows + the unmatched student-like rows
    int matchedRows = 0;
    double concordance = 0.0;      // 0..1
    QList<MassarRowMatch> matches; // ascending rows
    int semester = 1;
    QList<MassarUnmatchedRow> unmatchedRows;       // ascending rows
    QList<data::StudentRecord> studentsWithoutRow; // in class order
};

} // namespace zoz::massar
