#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace zoz::platform::xlsx {
struct Cell;
enum class ReadFailure;
} // namespace zoz::platform::xlsx

namespace zoz::massar {

// One student read from a list.
struct StudentListRow
{
    QString numero; // never empty
    std::optional<QString> massarCode;
    QString name; // never empty, last name first
    QString gender = QStringLiteral("M");
    std::optional<QString> birthDate; // YYYY-MM-DD
    // The list named a gender the reading knows; a blank or unknown cell leaves "M" unsaid, so an
    // update keeps the gender already stored.
    bool genderRead = false;

    bool operator==(const StudentListRow &) const = default;
};

// A list read for the teacher: the students, and what the preview must say about the file.
struct StudentListRead
{
    QList<StudentListRow> rows;
    QStringList warnings;         // French sentences: the file was read, but not as written
    std::optional<QString> error; // French sentence: the file could not be read (rows are empty)
};

// Reads any student list (xlsx workbook or CSV file, headers in Arabic, French or English) into
// uniform rows. Pure functions; nothing is written anywhere.
class StudentFileParser
{
public:
    static QList<StudentListRow> parse(const QByteArray &bytes, const QString &fileName);
    // As parse, with the warnings and the failure the teacher is told about. Safe to call off
    // the UI thread.
    static StudentListRead read(const QByteArray &bytes, const QString &fileName);
    // Never fails: an unreadable workbook gives an empty list (logged).
    static QList<StudentListRow> readWorkbook(const QByteArray &bytes);
    // What the teacher is told of a workbook the reader refused (legacy .xls, too large, not a
    // workbook): one French sentence.
    // reason: the reader's own sentence, said after the general one when the file is too large.
    static QString workbookFailureText(platform::xlsx::ReadFailure failure, const QString &reason = {});
    static QList<StudentListRow> readCsv(const QByteArray &bytes);
    // Warnings (when given) receives what the preview says about genders written in a word the
    // gender reading does not know (a blank cell is a boy, unsaid) and birth dates of days that
    // do not exist.
    static QList<StudentListRow> mapRows(const QList<QStringList> &rows, QStringList *warnings = nullptr);
    // How many cells the header row mapRows would use holds; -1 when no row names a name column.
    static int headerWidth(const QList<QStringList> &rows);

    static QString cellText(const platform::xlsx::Cell &cell);
    // A value read from CSV (text, qlonglong or double) or none.
    static QString cellText(const QVariant &value);
    static QString guardFormula(const QString &text);
    static QString normalizeForMatch(const QString &text);
    static QString latinDigits(const QString &text);
    // "M" or "F" by the one gender reading; "M" for a text it does not recognise.
    static QString parseGender(const QString &text);
    // "M", "F", or none for a text the gender reading does not recognise (blank included).
    static std::optional<QString> readGender(const QString &text);
    static std::optional<QString> normalizeDate(const std::optional<QString> &text);
    // As normalizeDate; *impossible (when given) tells a text written as a date whose day does
    // not exist ("31/02/2008"), which gives no date rather than another day.
    static std::optional<QString> readDate(const std::optional<QString> &text, bool *impossible);
};

} // namespace zoz::massar
