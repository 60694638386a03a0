/*
 * Decides whether two records describe the same student, and finds a student in a list by the same
 * rule. A real Massar code settles the question alone; only when neither side has one do name and
 * birth date decide. Both paths compare normalized keys, so case, blanks, word order and Arabic
 * spelling variants do not matter. The index keeps one map per kind of key and returns positions
 * in the list it was built from.
 */
#include "domain/school/StudentIdentity.h"

#include "domain/school/SchoolLevel.h"

#include <QStringList>

#include <algorithm>

namespace zoz::data {

namespace {

QString nameKey(const QString &name)
{
    QStringList words = normalizeText(name).split(u' ', Qt::SkipEmptyParts);
    // Sorting makes word order irrelevant: "B A" and "A B" both give "a b".
    std::sort(words.begin(), words.end());
    return words.join(u' ');
}

// Name and birth date in one key; none without a name.
std::optional<QString> nameAndBirthKey(const StudentIdentity &who)
{
    const QString name = nameKey(who.name);
    if (name.isEmpty())
        return std::nullopt;
    // The separator keeps name and date from running together. An unknown date becomes empty text,
    // so two records without a date can match on name, but one with a date does not match one
    // without.
    return name + QChar(0x1F) + knownBirthDate(who.birthDate).value_or(QString());
}

} // namespace

StudentIdentity StudentIdentity::of(const StudentRecord &student)
{
    return {student.massarCode, student.name, student.birthDate};
}

bool isRealMassarCode(const std::optional<QString> &code)
{
    if (!code)
        return false;
    // The key is upper-cased, so "null" in any case is refused too.
    const QString key = massarCodeKey(*code);
    // "'-" is how a guarded list once stored the no-code mark.
    return !key.isEmpty() && key != u"NULL" && key != u"-" && key != u"'-";
}

QString massarCodeKey(const QString &code)
{
    return code.trimmed().toUpper();
}

QString normalizeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Leaves out direction marks, the no-break space, the byte order mark and Arabic vowel
        // signs, which can differ between texts that look alike.
        if (u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || u == 0x00A0 || u == 0xFEFF ||
            (u >= 0x064B && u <= 0x065F) || u == 0x0670)
            continue;
        // Folds Arabic letter variants onto one base letter: hamza and madda forms of alef to
        // alef, ta marbuta to ha, alef maksura and ya with hamza to ya, waw with hamza to waw.
        switch (u) {
        case 0x0623: // أ
        case 0x0625: // إ
        case 0x0622: // آ
            out.append(QChar(0x0627));
            break;
        case 0x0629: // ة
            out.append(QChar(0x0647));
            break;
        case 0x0649: // ى
        case 0x0626: // ئ
            out.append(QChar(0x064A));
            break;
        case 0x0624: // ؤ
            out.append(QChar(0x0648));
            break;
        default:
            out.append(c);
        }
    }
    return out.toLower().simplified();
}

std::optional<QString> knownBirthDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return t;
}

bool isSameStudent(const StudentIdentity &a, const StudentIdentity &b)
{
    const bool codeA = isRealMassarCode(a.massarCode);
    const bool codeB = isRealMassarCode(b.massarCode);
    // One code is enough to rule the name out: a student with a code never matches one without,
    // even under the same name and date.
    if (codeA || codeB)
        return codeA && codeB && massarCodeKey(*a.massarCode) == massarCodeKey(*b.massarCode);
    const std::optional<QString> key = nameAndBirthKey(a);
    // The first test matters because two absent keys compare equal, and nameless records must not
    // match.
    return key && key == nameAndBirthKey(b);
}

// Keeps a pointer to the list, not a copy, so the list must outlive the index and keep its order.
StudentIdentityIndex::StudentIdentityIndex(const QList<StudentRecord> &students)
    : m_students(&students)
{
    for (qsizetype i = 0; i < students.size(); ++i) {
        const StudentIdentity who = StudentIdentity::of(students.at(i));
        // Each student goes into one map at most, so a coded student is not found by name, as in
        // isSameStudent.
        if (isRealMassarCode(who.massarCode))
            m_byCode[massarCodeKey(*who.massarCode)].append(i);
        else if (const std::optional<QString> key = nameAndBirthKey(who))
            m_byNameAndBirth[*key].append(i);
    }
}

std::optional<qsizetype> StudentIdentityIndex::find(const StudentIdentity &who,
                                                    const QSet<qint64> &taken) const
{
    QList<qsizetype> candidates;
    if (isRealMassarCode(who.massarCode))
        candidates = m_byCode.value(massarCodeKey(*who.massarCode));
    else if (const std::optional<QString> key = nameAndBirthKey(who))
        candidates = m_byNameAndBirth.value(*key);
    for (qsizetype i : std::as_const(candidates)) {
        const StudentRecord &s = m_students->at(i);
        // Skips students already matched: if positions 3 and 7 share a key and the id at 3 is in
        // taken, 7 is returned. The caller fills taken; a record without an id is never skipped.
        if (!s.id || !taken.contains(*s.id))
            return i;
    }
    return std::nullopt;
}

// A recognized new gender wins, then the stored one, then "M": an unreadable "x" over a stored
// "fille" gives "F".
QString keptGender(const std::optional<QString> &read, const std::optional<QString> &stored)
{
    if (read) {
        if (const std::optional<QString> g = normalizeGender(*read))
            return *g;
    }
    return normalizeGender(stored.value_or(QString())).value_or(QStringLiteral("M"));
}

} // namespace zoz::data
