#pragma once

#include "domain/massar/MassarGradeSheet.h"
#include "platform/xlsx/PatchResult.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace zoz::data {
struct Cycle;
}

namespace zoz::massar {

// Marks out of 20: student id -> cycle id -> mark.
using CycleMarks = QMap<qint64, QMap<qint64, double>>;

// What goes into a filled copy of the template.
struct MassarFillInput
{
    // Column index -> "ignore" or "cycle_<id>".
    QMap<int, QString> columnMapping;
    bool fillAppreciations = true;
    MassarGradeSheetScan scan;
    CycleMarks cycleMarks;
    QMap<qint64, double> semesterMarks; // student id -> the semester's mark
};

struct MassarFilledTemplate
{
    QByteArray bytes;
    int studentsWithMarks = 0; // matched students who got at least one mark
};

// The official Massar marks workbook of a class: reading it against the class's students, and
// its filled copy. Pure; safe off the UI thread.
class MassarGradeSheetParser
{
public:
    // The sheet with the marks (the first with at least 17 rows, else the first), its assignment
    // columns, the rows matched to students and the semester. A file the reader cannot open gives
    // its French reason; a workbook without sheets "Aucune feuille valide trouvée dans le classeur
    // Excel.".
    //
    // A row is matched by its Massar code; else by name only when exactly one student not yet
    // matched fits its tokens; else by its number in column A only when the sheet holds no code.
    static platform::xlsx::PatchResult<MassarGradeSheetScan>
    parse(const QByteArray &bytes, const QList<data::StudentRecord> &students);

    // The name form compared in tokens: direction and Arabic marks and tatweel removed, alef,
    // ta marbuta and alef maqsura folded, lower case.
    static QString normalizeName(const QString &text);
    // "A" -> 0, "M" -> 12, "AA" -> 26.
    static int columnIndex(const QString &letters);
    static QString columnLetters(int index);
    // The French appreciation of a mark out of 20.
    static QString appreciationFor(double mark);

    // Each student's mark for the semester: the mean of his marks in the semester's cycles (all
    // cycles when the semester has none), rounded to 4 decimals. A student without a mark in
    // those cycles gets no entry.
    static QMap<qint64, double> semesterMarks(const QList<data::StudentRecord> &students,
                                              const QList<data::Cycle> &cycles, int semester,
                                              const CycleMarks &cycleMarks);

    // The template with the marks written in the matched rows, the appreciations in M and the
    // fixed rows and columns hidden; every other part of the file is kept byte for byte. A
    // student without a mark for a mapped cycle keeps his cell as it was.
    static platform::xlsx::PatchResult<MassarFilledTemplate> patchTemplate(const QByteArray &templateBytes,
                                                                           const MassarFillInput &input);

    // "Notes.XLSX" -> "Notes_rempli.xlsx", "notes.xls" -> "notes_rempli.xlsx".
    static QString filledFileName(const QString &templateName);
    // The copy of one class and semester, so that each fill keeps its own file:
    // ("export_notesCC.xlsx", "TC-2", 1) -> "export_notesCC_TC-2_S1_rempli.xlsx".
    static QString filledFileName(const QString &templateName, const QString &className, int semester);
};

} // namespace zoz::massar
