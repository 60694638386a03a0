/*
 * Compares the rows of an imported sheet with a stored class and sorts them into kept, transferred
 * and new students, leaving the unmatched class students as struck off. Rows are first trimmed and
 * reduced to what they really state, then looked up in the class and, failing that, among the
 * year's other students. A shared set of already matched ids links the lookups, so the outcome
 * depends on row order. Nothing is stored here; the result only describes the difference.
 */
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
    QString name;
    std::optional<QString> gender; // only when the row names one
    std::optional<QString> birth;
    std::optional<QString> numero;
};

SheetRow readRow(const StudentListRow &r)
{
    SheetRow out;
    out.code = r.massarCode.value_or(QString()).trimmed();
    // A code that is not a real one is kept as text but never used to identify the student or
    // copied into the result.
    out.realCode = isRealMassarCode(out.code);
    out.name = r.name.trimmed();
    // An unread gender still holds a default "M" from the sheet reader. Taking it without this
    // test would overwrite a stored "F".
    if (r.genderRead)
        out.gender = data::normalizeGender(r.gender);
    out.birth = data::knownBirthDate(r.birthDate);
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

// What the row states wins over the stored value, and a gap in the row falls back to the stored
// one. The caller still has to fill in the code and the former class.
MassarStudentMatch matchOf(const SheetRow &row, const data::StudentRecord &stored, int index)
{
    MassarStudentMatch m;
    m.studentId = stored.id;
    m.name = row.name.isEmpty() ? stored.name : row.name;
    m.gender = data::keptGender(row.gender, stored.gender);
    m.birthDate = row.birth ? row.birth : known(stored.birthDate);
    m.numero = row.numero ? row.numero : known(stored.numero);
    m.row = index;
    return m;
}

} // namespace

MassarClassDiff matchClassRows(const QList<StudentListRow> &inputRows, qint64 classroomId,
                               const QList<data::StudentRecord> &classStudents,
                               const SchoolYearStudents &year)
{
    // Students of no class stay in this list, since an empty classroomId differs from any number.
    // The indexes below return positions, so both lists must keep their order until the matching
    // ends.
    QList<data::StudentRecord> others;
    for (const data::StudentRecord &s : year.students) {
        if (s.id && s.classroomId != classroomId)
            others.append(s);
    }
    const data::StudentIdentityIndex inClass(classStudents);
    const data::StudentIdentityIndex outside(others);

    QList<SheetRow> rows;
    rows.reserve(inputRows.size());
    for (const StudentListRow &r : inputRows)
        rows.append(readRow(r));

    enum class Place { Kept, Transferred, New };
    QList<Place> places(rows.size(), Place::New);
    QList<MassarStudentMatch> matches(rows.size());
    QSet<qint64> taken;

    // One rule for who is who; each stored student answers one row, so namesakes stay two.
    for (int i = 0; i < rows.size(); ++i) {
        const SheetRow &row = rows.at(i);
        const data::StudentIdentity who{row.realCode ? std::optional<QString>(row.code) : std::nullopt,
                                        row.name, row.birth};
        const data::StudentRecord *stored = nullptr;
        bool outsideClass = false;
        // A code listed twice is one pupil listed twice.
        const QSet<qint64> none;
        // A row with a real code ignores the taken ids, so two rows with the same code both reach
        // the same student. A row without one skips them, so two rows named alike take two
        // different namesakes.
        const QSet<qint64> &skip = row.realCode ? none : taken;
        if (const auto at = inClass.find(who, skip)) {
            stored = &classStudents.at(*at);
        } else if (const auto other = outside.find(who, skip)) {
            stored = &others.at(*other);
            outsideClass = true;
        }
        // No match anywhere: the place stays New, its initial value, and the gender defaults to
        // "M" as there is no stored one to keep.
        if (!stored) {
            MassarStudentMatch m;
            m.name = row.name;
            m.massarCode = row.realCode ? std::optional<QString>(row.code) : std::nullopt;
            m.gender = row.gender.value_or(QStringLiteral("M"));
            m.birthDate = row.birth;
            m.numero = row.numero;
            m.row = i;
            matches[i] = m;
            continue;
        }
        MassarStudentMatch m = matchOf(row, *stored, i);
        m.massarCode = row.realCode ? std::optional<QString>(row.code) : known(stored->massarCode);
        taken.insert(*stored->id);
        if (outsideClass) {
            m.formerClassroomId = stored->classroomId;
            // The fallback name covers both a student of no class and a class id that has no entry
            // in classNames.
            m.formerClassName = stored->classroomId && year.classNames.contains(*stored->classroomId)
                                    ? year.classNames.value(*stored->classroomId)
                                    : QStringLiteral("Classe inconnue");
        }
        matches[i] = m;
        places[i] = outsideClass ? Place::Transferred : Place::Kept;
    }

    MassarClassDiff diff;
    // Walking the rows by index keeps the sheet's order within each of the three lists.
    for (int i = 0; i < rows.size(); ++i) {
        switch (places.at(i)) {
        case Place::Kept:
            diff.kept.append(matches.at(i));
            break;
        case Place::Transferred:
            diff.transferred.append(matches.at(i));
            break;
        case Place::New:
            diff.newcomers.append(matches.at(i));
            break;
        }
    }
    // Only ids count here: a class student without an id is never reported as struck off.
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
