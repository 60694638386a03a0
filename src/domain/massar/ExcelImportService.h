#pragma once

#include "domain/school/StudentIdentity.h"
#include "domain/school/StudentRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace zoz::platform::xlsx {
struct Cell;
}

namespace zoz::massar {

// The measure keys of a physical-test results file, in their order. "vma" is a speed in km/h;
// "shuttle" the number of completed stages of the shuttle run.
const QStringList &sportMeasureKeys();

// One student line of a physical-test results file, as written (no unit converted).
struct ImportedStudentRow
{
    QString numero;              // never empty: the file's number, else the kept row's position
    bool numeroFromFile = false; // the file has a number column and this row fills it
    QString massarCode;
    QString lastName;
    QString firstName;
    QString fullName;
    QString gender = QStringLiteral("M");
    std::optional<QString> birthDate; // as written, trimmed
    // Present and readable measures, in the order of sportMeasureKeys().
    QList<std::pair<QString, double>> measures;
    // The distance the sprint heading names, in metres; none when it names none.
    std::optional<int> sprintDistance;

    std::optional<double> measure(const QString &key) const;
    // fullName, else last name and first name.
    QString displayName() const;

    bool operator==(const ImportedStudentRow &) const = default;
};

// Reads a physical-test results file (the Massar Sport workbook, or any xlsx or CSV list whose
// headings name the same measures in Arabic or French) into rows. Pure; nothing is written.
class ExcelImportService
{
public:
    // A name ending in ".csv" (any case) is read as CSV, every other as a workbook.
    static QList<ImportedStudentRow> parseFile(const QByteArray &bytes, const QString &fileName,
                                               QString *reason = nullptr);
    // Never fails: a file that is not a readable workbook gives no rows (logged), and in reason
    // the reader's French sentence.
    static QList<ImportedStudentRow> readWorkbook(const QByteArray &bytes, QString *reason = nullptr);
    static QList<ImportedStudentRow> readCsv(const QByteArray &bytes);
    // The header row within the first ten rows, then one row per student line.
    static QList<ImportedStudentRow> detectColumns(const QList<QStringList> &rows);

    // Trimmed, without direction marks, no-break spaces or byte-order marks; dates as YYYY-MM-DD.
    static QString cellText(const platform::xlsx::Cell &cell);
    static QString cellText(const QVariant &value);
    // "12,5" and "12.5" give 12.5; a text with a unit or a thousands separator gives none.
    static std::optional<double> parseMeasure(const QString &text);
    // The name form students are matched in.
    static QString normalizeName(const QString &text);

    // Who the row names: its code, name and birth date.
    static data::StudentIdentity identityOf(const ImportedStudentRow &row);
    // The first student of the list who is the row's pupil (data::isSameStudent): a row whose
    // code matches nobody names nobody, whatever the namesakes.
    static std::optional<data::StudentRecord> findStudent(const ImportedStudentRow &row,
                                                          const QList<data::StudentRecord> &students);
};

// One test result the row gives, in the catalogue's unit.
struct SportTestValue
{
    QString testCode;
    double value = 0;

    bool operator==(const SportTestValue &) const = default;
};

// The results of a row, in order: the shuttle run (stages), the sprint of the heading's distance
// (30 m when it names none), the standing long jump in m, the vertical jump, the medicine ball in
// cm, the sit and reach, the one-leg balance in s.
QList<SportTestValue> sportTestValues(const ImportedStudentRow &row);

// The tests an import may add to a class's chosen tests.
bool isChoosableImportedTest(const QString &testCode);

// The chosen tests extended by the written codes it lacks (in the order written); none when
// nothing was added.
std::optional<QStringList> extendChosenTests(const QStringList &chosen, const QStringList &written);

} // namespace zoz::massar
