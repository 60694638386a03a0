#pragma once

#include "domain/school/StudentRecord.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace zoz::data {

// What tells two rows apart as pupils: the Massar code, else the name and the birth date.
struct StudentIdentity
{
    std::optional<QString> massarCode;
    QString name;
    std::optional<QString> birthDate;

    static StudentIdentity of(const StudentRecord &student);
};

// A Massar code that names someone: not blank, not "NULL" in any case, not "-".
bool isRealMassarCode(const std::optional<QString> &code);
// The form in which codes are compared: trimmed, capitals.
QString massarCodeKey(const QString &code);
// The matching key of a name: direction marks and Arabic marks removed, alef, final ta marbuta,
// alef maqsura, waw and ya with hamza folded, lower case, blanks collapsed.
QString normalizeText(const QString &text);
// A birth date that says something, trimmed; none for blank, "N/A" or "null".
std::optional<QString> knownBirthDate(const std::optional<QString> &text);

// Two rows are one pupil only on the same Massar code, or, when neither has a code, on the same
// name (words in any order) and the same birth date (two unknown dates are the same). A code on
// one side only tells them apart.
bool isSameStudent(const StudentIdentity &a, const StudentIdentity &b);

// The students of a list by identity, for finding many rows among them. The list must outlive
// the index.
class StudentIdentityIndex
{
public:
    explicit StudentIdentityIndex(const QList<StudentRecord> &students);

    // The first student of the list that isSameStudent as who and whose id is not taken.
    std::optional<qsizetype> find(const StudentIdentity &who, const QSet<qint64> &taken = {}) const;

private:
    const QList<StudentRecord> *m_students;
    QHash<QString, QList<qsizetype>> m_byCode;
    QHash<QString, QList<qsizetype>> m_byNameAndBirth; // students without a code
};

// The gender to store: the one the file gives ("M" or "F"), else the stored one, else "M".
QString keptGender(const std::optional<QString> &read, const std::optional<QString> &stored);

} // namespace zoz::data
