/*
 * Merges the teacher's students and the school pool into one list in which a person should appear
 * once. buildDirectory goes through the teacher's students first, so they win over pool rows, and
 * records in shownAs which duplicate is represented by which kept row. membershipsByStudent then
 * uses that map to gather the team memberships of duplicates under the listed student. Inputs are
 * copied, not modified.
 */
#include "domain/association/AssDirectory.h"

#include <QRegularExpression>
#include <QSet>

namespace zoz::association {

namespace {

QString keyPart(const std::optional<qint64> &v)
{
    return v ? QString::number(*v) : QStringLiteral("null");
}

QString identityOf(const QString &name, const std::optional<QString> &birthDate)
{
    // A missing birth date is its own value, apart from every written one.
    return name.trimmed().toLower() + (birthDate ? u'\x1f' + *birthDate : QStringLiteral("\x1e"));
}

} // namespace

// Class 3 with the code " AB123456 " gives "class_3_massar_ab123456"; a code such as "AB-12" falls
// back to name and birth date. The class is part of both forms, so the same code in two classes
// makes two keys and both students stay listed.
QString studentDedupKey(const data::StudentRecord &student)
{
    static const QRegularExpression code(QStringLiteral("^[a-z0-9]+$"));
    const QString massar = student.massarCode.value_or(QString()).trimmed().toLower();
    const QString classPart = QStringLiteral("class_") + keyPart(student.classroomId);
    if (massar.size() >= 6 && code.match(massar).hasMatch())
        return classPart + QStringLiteral("_massar_") + massar;
    return classPart + QStringLiteral("_name_") + student.name.trimmed().toLower() + u'_' +
           (student.birthDate ? student.birthDate->trimmed() : QStringLiteral("null"));
}

AssDirectory buildDirectory(const QList<data::StudentRecord> &studentsByName,
                            const QMap<qint64, QString> &classNames, const QList<AssPoolStudent> &pool)
{
    AssDirectory out;
    out.classNames = classNames;
    QHash<QString, qint64> keptByKey;
    QSet<QString> codes;
    QSet<QString> identities;
    // Collects what pool rows are compared with. The class plays no part here, unlike in
    // studentDedupKey, because pool classes have their own keys.
    auto remember = [&](const data::StudentRecord &s) {
        const QString c = s.massarCode.value_or(QString()).trimmed().toUpper();
        if (!c.isEmpty())
            codes.insert(c);
        identities.insert(identityOf(s.name, s.birthDate));
    };

    for (data::StudentRecord s : studentsByName) {
        // Must come before the key is computed: students whose classes are gone then share the
        // "class_null" prefix and can be recognised as duplicates of one another.
        if (s.classroomId && !classNames.contains(*s.classroomId))
            s.classroomId.reset();
        if (!s.gender || s.gender->isEmpty())
            s.gender = QStringLiteral("M");
        const QString key = studentDedupKey(s);
        const qint64 id = s.id.value_or(0);
        const auto kept = keptByKey.constFind(key);
        if (kept != keptByKey.constEnd()) {
            // Kept ids are mapped from the duplicate's side: if 12 repeats 7, shownAs holds 12 ->
            // 7. Ids below 1 are not recorded.
            if (id >= 1 && id != *kept)
                out.shownAs.insert(id, *kept);
            continue;
        }
        keptByKey.insert(key, id);
        remember(s);
        out.students.append(s);
    }

    QHash<QString, qint64> poolClassKeys;
    qint64 nextKey = -100;
    for (const AssPoolStudent &row : pool) {
        const QString code = row.massarCode.value_or(QString()).trimmed().toUpper();
        const QString name = row.name.trimmed();
        // Either a shared code or a shared name and birth date excludes the row. A blank code is
        // ignored, otherwise rows without one could be taken for the same person.
        if ((!code.isEmpty() && codes.contains(code)) || identities.contains(identityOf(name, row.birthDate)))
            continue;
        // Rows with equal trimmed class names share a key: the first name met gets -100, the next
        // new one -101. "ASS" stands in for a missing name, not for an empty one.
        const QString className = row.className ? row.className->trimmed() : QStringLiteral("ASS");
        auto key = poolClassKeys.constFind(className);
        if (key == poolClassKeys.constEnd()) {
            key = poolClassKeys.insert(className, nextKey);
            out.classNames.insert(nextKey, className);
            --nextKey;
        }
        data::StudentRecord s;
        s.id = poolStudentId(row.id);
        s.classroomId = *key;
        s.name = name;
        if (!code.isEmpty())
            s.massarCode = code;
        s.birthDate = row.birthDate;
        s.gender = row.gender.value_or(QStringLiteral("M")).toUpper().startsWith(u'F') ? QStringLiteral("F")
                                                                                       : QStringLiteral("M");
        // Remembering the accepted pool row also drops later repeats within the pool itself.
        remember(s);
        out.students.append(s);
    }
    return out;
}

QHash<qint64, QList<AssTeamMember>> membershipsByStudent(const QList<AssTeamMember> &yearMembers,
                                                         const QHash<qint64, qint64> &shownAs)
{
    QHash<qint64, QList<AssTeamMember>> out;
    for (const AssTeamMember &m : yearMembers)
        out[shownAs.value(m.studentId, m.studentId)].append(m);
    return out;
}

} // namespace zoz::association
