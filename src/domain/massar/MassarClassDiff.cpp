#include "domain/massar/MassarClassDiff.h"

#include "domain/massar/MassarClassListReader.h"
#include "domain/school/SchoolLevel.h"

#include <QSet>

namespace zoz::massar {

namespace {

struct SheetRow
{
    QString code; // trimmed, as written
    bool realCode = false;
    QString codeKey;
    QString name;
    QString nameKey;
    std::optional<QString> gender; // only when the row names one
    std::optional<QString> birth;
    std::optional<QString> numero;
};

SheetRow readRow(const StudentListRow &r)
{
    SheetRow out;
    out.code = r.massarCode.value_or(QString()).trimmed();
    out.realCode = isRealMassarCode(out.code);
    out.codeKey = massarCodeKey(out.code);
    out.name = r.name.trimmed();
    out.nameKey = normalizeText(out.name);
    if (r.genderRead)
        out.gender = data::normalizeGender(r.gender);
    const QString birth = r.birthDate.value_or(QString()).trimmed();
    if (!birth.isEmpty() && birth.compare(QLatin1String("N/A"), Qt::CaseInsensitive) != 0 &&
        birth.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0)
        out.birth = birth;
    if (!r.numero.trimmed().isEmpty())
        out.numero = r.numero.trimmed();
    return out;
}

std::optional<QString> known(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

// Stored students by code and by name key, every student of a key kept in reading order.
struct Lookup
{
    const QList<data::StudentRecord> *students = nullptr;
    QHash<QString, QList<int>> byCode;
    QHash<QString, QList<int>> byName;

    explicit Lookup(const QList<data::StudentRecord> &list)
        : students(&list)
    {
        for (int i = 0; i < list.size(); ++i) {
            if (isRealMassarCode(list.at(i).massarCode))
                byCode[massarCodeKey(*list.at(i).massarCode)].append(i);
            const QString key = normalizeText(list.at(i).name);
            if (!key.isEmpty())
                byName[key].append(i);
        }
    }
};

MassarStudentMatch matchOf(const SheetRow &row, const data::StudentRecord &stored, int index)
{
    MassarStudentMatch m;
    m.studentId = stored.id;
    m.name = row.name.isEmpty() ? stored.name : row.name;
    m.gender = row.gender.value_or(
        data::normalizeGender(stored.gender.value_or(QString())).value_or(QStringLiteral("M")));
    m.birthDate = row.birth ? row.birth : known(stored.birthDate);
    m.numero = row.numero ? row.numero : known(stored.numero);
    m.row = index;
    return m;
}

} // namespace

bool isRealMassarCode(const std::optional<QString> &code)
{
    if (!code)
        return false;
    const QString key = massarCodeKey(*code);
    // "'-" is how a guarded list once stored the no-code mark.
    return !key.isEmpty() && key != u"NULL" && key != u"-" && key != u"'-";
}

QString massarCodeKey(const QString &code)
{
    return code.trimmed().toUpper();
}

MassarClassDiff matchClassRows(const QList<StudentListRow> &inputRows, qint64 classroomId,
                               const QList<data::StudentRecord> &classStudents,
                               const SchoolYearStudents &year)
{
    QList<data::StudentRecord> others;
    for (const data::StudentRecord &s : year.students) {
        if (s.id && s.classroomId != classroomId)
            others.append(s);
    }
    const Lookup inClass(classStudents);
    const Lookup outside(others);

    QList<SheetRow> rows;
    rows.reserve(inputRows.size());
    for (const StudentListRow &r : inputRows)
        rows.append(readRow(r));

    enum class Place { None, Kept, Transferred, New };
    QList<Place> places(rows.size(), Place::None);
    QList<MassarStudentMatch> matches(rows.size());
    QSet<qint64> taken;

    const auto take = [&](const QList<int> &candidates, const QList<data::StudentRecord> &list,
                          const SheetRow &row, bool byName) -> const data::StudentRecord * {
        const data::StudentRecord *first = nullptr;
        for (int i : candidates) {
            const data::StudentRecord &s = list.at(i);
            if (!s.id)
                continue;
            const bool free = !taken.contains(*s.id);
            if (byName && !free)
                continue;
            const std::optional<QString> birth = known(s.birthDate);
            if (byName && row.birth && birth && *birth == *row.birth)
                return &s;
            if (!first || (!byName && free && taken.contains(*first->id)))
                first = &s;
        }
        return first;
    };
    const auto place = [&](int i, const data::StudentRecord &s, bool outsideClass) {
        MassarStudentMatch m = matchOf(rows.at(i), s, i);
        taken.insert(*s.id);
        if (outsideClass) {
            m.formerClassroomId = s.classroomId;
            m.formerClassName = s.classroomId && year.classNames.contains(*s.classroomId)
                                    ? year.classNames.value(*s.classroomId)
                                    : QStringLiteral("Classe inconnue");
        }
        matches[i] = m;
        places[i] = outsideClass ? Place::Transferred : Place::Kept;
    };

    // Codes first: a code names its student even when a namesake's row comes earlier.
    for (int i = 0; i < rows.size(); ++i) {
        const SheetRow &row = rows.at(i);
        if (!row.realCode)
            continue;
        if (const auto *s = take(inClass.byCode.value(row.codeKey), classStudents, row, false))
            place(i, *s, false);
        else if (const auto *o = take(outside.byCode.value(row.codeKey), others, row, false))
            place(i, *o, true);
        else
            continue;
        matches[i].massarCode = row.code;
    }
    // Then names, each student matched once.
    for (int i = 0; i < rows.size(); ++i) {
        if (places.at(i) != Place::None)
            continue;
        const SheetRow &row = rows.at(i);
        if (!row.nameKey.isEmpty()) {
            if (const auto *s = take(inClass.byName.value(row.nameKey), classStudents, row, true)) {
                place(i, *s, false);
                matches[i].massarCode =
                    row.realCode ? std::optional<QString>(row.code) : known(s->massarCode);
                continue;
            }
            QList<int> candidates;
            for (int c : outside.byName.value(row.nameKey)) {
                const data::StudentRecord &o = others.at(c);
                const std::optional<QString> birth = known(o.birthDate);
                // A child with a code of his own, or born another day, is someone else.
                if (!isRealMassarCode(o.massarCode) && !(row.birth && birth && *birth != *row.birth))
                    candidates.append(c);
            }
            if (const auto *o = take(candidates, others, row, true)) {
                place(i, *o, true);
                matches[i].massarCode =
                    row.realCode ? std::optional<QString>(row.code) : known(o->massarCode);
                continue;
            }
        }
        MassarStudentMatch m;
        m.name = row.name;
        m.massarCode = row.realCode ? std::optional<QString>(row.code) : std::nullopt;
        m.gender = row.gender.value_or(QStringLiteral("M"));
        m.birthDate = row.birth;
        m.numero = row.numero;
        m.row = i;
        matches[i] = m;
        places[i] = Place::New;
    }

    MassarClassDiff diff;
    for (int i = 0; i < rows.size(); ++i) {
        switch (places.at(i)) {
        case Place::Kept:
            diff.kept.append(matches.at(i));
            break;
        case Place::Transferred:
            diff.transferred.append(matches.at(i));
            break;
        case Place::New:
        case Place::None:
            diff.newcomers.append(matches.at(i));
            break;
        }
    }
    for (const data::StudentRecord &s : classStudents) {
        if (s.id && !taken.contains(*s.id))
            diff.struckOff.append(s);
    }
    return diff;
}

bool deletesStudents(const MassarClassDiff &diff)
{
    return !diff.struckOff.isEmpty() || !diff.transferred.isEmpty();
}

} // namespace zoz::massar
