/*
 * Compares a class with an imported sheet, writes the outcome to the student tables, and keeps
 * each class's list of chosen physical tests. The comparison functions gather the stored students
 * a sheet can match; the difference worked out from them comes back to applyClassDiffStatements,
 * which first checks that it still fits the database and only then deletes, moves, updates,
 * inserts and numbers. Nothing here opens a transaction: the writing functions run on the handle
 * they are given, so the caller must hold one for a throw midway to leave nothing behind.
 */
#include "massar/MassarQueries.h"

#include "data/DependentTables.h"
#include "data/repositories/RepositorySupport.h"
#include "data/repositories/StudentNumbering.h"
#include "data/repositories/StudentTransfer.h"
#include "data/sql/Database.h"
#include "platform/text/DateTimeText.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace zoz::massar {

namespace {

using data::Database;
using data::Row;
using data::Rows;

const QString kStale =
    QStringLiteral("La classe a changé depuis la comparaison avec le fichier : relancez l'import.");

// The row's values written on a stored student; the class is the caller's.
Row valuesOf(const MassarStudentMatch &m)
{
    Row row{{QStringLiteral("name"), m.name}, {QStringLiteral("gender"), m.gender}};
    // An optional value the match lacks is left out of the row, so the stored birth date, code or
    // number survives the update.
    if (m.birthDate)
        row.insert(QStringLiteral("birth_date"), *m.birthDate);
    if (m.massarCode)
        row.insert(QStringLiteral("massar_code"), *m.massarCode);
    if (m.numero)
        row.insert(QStringLiteral("numero"), *m.numero);
    return row;
}

// Must run ahead of the first write: applyClassDiffStatements dereferences the student ids of kept
// and transferred matches on the strength of these checks.
void refuseStale(Database &tx, const MassarClassDiff &diff, int rowCount, qint64 classroomId)
{
    data::Statement inClassQuery = tx.prepare(
        QStringLiteral("SELECT id FROM student WHERE id = ? AND (classroom_id = ? OR classroom_id = ?)"));
    // Binds the class id both as a number and as its text, so that a classroom_id stored in either
    // form is found.
    const auto inClass = [&](qint64 studentId, qint64 classId) {
        return inClassQuery.firstInteger(studentId, classId, data::repo::idText(classId)).has_value();
    };
    // A struck-off student without an id, or with one below 1, is passed over here just as the
    // deletion passes it over.
    for (const data::StudentRecord &s : diff.struckOff) {
        if (s.id && *s.id >= 1 && !inClass(*s.id, classroomId))
            throw data::RepositoryError(kStale);
    }
    for (const MassarStudentMatch &m : diff.kept) {
        if (!m.studentId || !inClass(*m.studentId, classroomId))
            throw data::RepositoryError(kStale);
    }
    for (const MassarStudentMatch &m : diff.transferred) {
        // With a known former class the student must still be in it; without one, it is enough
        // that the student still exists. If the match says class 4 and the student has since moved
        // to class 7, the difference is refused.
        const bool there =
            m.studentId &&
            (m.formerClassroomId && *m.formerClassroomId >= 1
                 ? inClass(*m.studentId, *m.formerClassroomId)
                 : !tx.query(QStringLiteral("SELECT id FROM student WHERE id = ?"), {*m.studentId})
                        .isEmpty());
        if (!there)
            throw data::RepositoryError(kStale);
    }
    for (const auto *list : {&diff.kept, &diff.transferred, &diff.newcomers}) {
        for (const MassarStudentMatch &m : *list) {
            // Rows count from 0: with 30 rows, 0 to 29 pass and 30 is refused. The numbering later
            // relies on this range when it turns a row into row + 1.
            if (m.row < 0 || m.row >= rowCount)
                throw data::RepositoryArgumentError(QStringLiteral("Ligne de fichier inconnue."));
        }
    }
}

// The year returned can be null, so callers have to compare it in a way that lets null equal null.
QVariant yearOfClass(Database &db, qint64 classroomId)
{
    const Rows classroom =
        db.query(QStringLiteral("SELECT id, school_year_id FROM classroom WHERE id = ?"), {classroomId});
    if (classroom.isEmpty())
        throw data::RepositoryError(QStringLiteral("Classe introuvable."));
    return classroom.first().value(QStringLiteral("school_year_id"));
}

// The other classes of the same school year, and students of no class (or of a class that no
// longer exists); last year's classes never give a match.
SchoolYearStudents readYearStudents(Database &db, const QVariant &year)
{
    SchoolYearStudents out;
    // The read depends on the year alone, so the compared class's own students are in it too and
    // several classes can share it. IS, unlike =, lets a null year match classes whose year is
    // null. The LEFT JOIN keeps students whose class is missing; their c.id is null.
    const Rows rows =
        db.query(QStringLiteral("SELECT s.*, c.name AS classroom_name FROM student s "
                                "LEFT JOIN classroom c ON c.id = CAST(s.classroom_id AS INTEGER) "
                                "WHERE c.id IS NULL OR c.school_year_id IS ? ORDER BY s.id"),
                 {year});
    for (const Row &row : rows) {
        const data::StudentRecord s = data::studentFromRow(row);
        out.students.append(s);
        const QVariant name = row.value(QStringLiteral("classroom_name"));
        // A student whose class no longer exists adds no name, so a lookup in classNames can miss.
        if (s.classroomId && !name.isNull())
            out.classNames.insert(*s.classroomId, name.toString());
    }
    return out;
}

} // namespace

ClassComparison readClassComparison(Database &db, qint64 classroomId)
{
    // One id gives exactly one comparison, or yearOfClass throws, so first() has an element to
    // return.
    return readClassComparisons(db, {classroomId}).first();
}

QList<ClassComparison> readClassComparisons(Database &db, const QList<qint64> &classroomIds)
{
    QList<ClassComparison> out;
    // Classes of one school year share its read.
    QList<std::pair<QVariant, SchoolYearStudents>> years;
    for (const qint64 id : classroomIds) {
        const QVariant year = yearOfClass(db, id);
        ClassComparison one;
        one.classStudents = data::classStudentsInOrder(db, id);
        // Nullness is compared along with the value, so that a null year is paired only with
        // another null year.
        const auto known = std::find_if(years.cbegin(), years.cend(), [&](const auto &y) {
            return y.first.isNull() == year.isNull() && y.first == year;
        });
        if (known != years.cend()) {
            one.year = known->second;
        } else {
            one.year = readYearStudents(db, year);
            years.append({year, one.year});
        }
        out.append(one);
    }
    return out;
}

void applyClassDiffStatements(Database &tx, const MassarClassDiff &diff, const QList<StudentListRow> &rows,
                              qint64 classroomId)
{
    refuseStale(tx, diff, int(rows.size()), classroomId);
    // Maps a sheet row to the student it ended up on. Newcomers stay out of it, since they get
    // their number when inserted.
    QHash<int, qint64> idOfRow;

    for (const data::StudentRecord &s : diff.struckOff) {
        if (!s.id || *s.id < 1)
            continue;
        // Dependent rows go first, while the student they hang on still exists.
        data::dependents::removeDependents(tx, data::dependents::Owner::Student, QStringLiteral("?"),
                                           {*s.id});
        tx.remove(QStringLiteral("student"), QStringLiteral("id = ?"), {*s.id});
    }

    // Students the sheet names are never taken for a copy of a transferred one.
    QSet<qint64> claimed;
    for (const auto *list : {&diff.kept, &diff.transferred}) {
        // The ids can be read without a test because refuseStale has thrown on a missing one.
        for (const MassarStudentMatch &m : *list)
            claimed.insert(*m.studentId);
    }
    QList<qint64> formerClasses;
    for (const MassarStudentMatch &m : diff.transferred) {
        const qint64 id = *m.studentId;
        if (id < 1)
            continue;
        // 0 stands for no former class: it is handed on to the move but adds no class to renumber.
        const qint64 former = m.formerClassroomId.value_or(0);
        if (former >= 1 && !formerClasses.contains(former))
            formerClasses.append(former);
        Row values = valuesOf(m);
        values.insert(QStringLiteral("classroom_id"), classroomId);
        tx.update(QStringLiteral("student"), values, QStringLiteral("id = ?"), {id});
        // The move returns the student who holds the records afterwards, which may not be id. The
        // other students named by the sheet are passed along so that none of them is merged; id
        // itself is taken out of that set. Whoever holds the records gets the sheet's values and
        // the row's place.
        QSet<qint64> others = claimed;
        others.remove(id);
        const qint64 holder = data::moveStudentRecords(tx, id, former, classroomId,
                                                       data::CycleMatch::SameSportAndSemester, others);
        if (holder != id)
            tx.update(QStringLiteral("student"), valuesOf(m), QStringLiteral("id = ?"), {holder});
        idOfRow.insert(m.row, holder);
    }
    // Each former class is renumbered once, after the last transfer: two students leaving class 4
    // cost one pass.
    for (qint64 former : std::as_const(formerClasses))
        data::renumberClassStudents(tx, former);

    for (const MassarStudentMatch &m : diff.kept) {
        if (*m.studentId < 1)
            continue;
        tx.update(QStringLiteral("student"), valuesOf(m), QStringLiteral("id = ?"), {*m.studentId});
        idOfRow.insert(m.row, *m.studentId);
    }

    // The sheet's order, row by row on the student each row placed (a later row of the same
    // student wins), then 1 to n. A newcomer is the only one its row places: it is written with
    // its row's number at once. The statement ends with its block, back in the cache for the
    // numbering below, which runs the same text.
    {
        data::Statement setNumero = tx.prepare(QStringLiteral("UPDATE student SET numero = ? WHERE id = ?"));
        // Replaces any numero that valuesOf wrote. On a sheet of three rows whose second is a
        // newcomer, this loop writes "1" and "3", and the insert below supplies "2".
        for (int i = 0; i < rows.size(); ++i) {
            if (const auto placed = idOfRow.constFind(i); placed != idOfRow.cend())
                setNumero.run(QString::number(i + 1), *placed);
        }
    }
    if (!diff.newcomers.isEmpty()) {
        data::Statement insert = tx.prepare(QStringLiteral(
            "INSERT INTO student (classroom_id, name, gender, massar_code, birth_date, numero, "
            "is_exempted, created_at) VALUES (?, ?, ?, ?, ?, ?, 0, ?)"));
        const QString now = platform::nowIso();
        for (const MassarStudentMatch &m : diff.newcomers)
            insert.run(classroomId, m.name, m.gender, m.massarCode, m.birthDate, QString::number(m.row + 1),
                       now);
    }
    // Rows that numbered the class 1 to n leave nothing to number again.
    if (data::classNumbersNeedRenumbering(tx, classroomId))
        data::renumberClassStudents(tx, classroomId);
}

} // namespace zoz::massar

namespace zoz::massar {

void updateImportedStudent(data::Database &tx, qint64 studentId, std::optional<double> heightCm,
                           std::optional<double> weightKg, const std::optional<QString> &birthDate)
{
    data::Row values;
    if (heightCm)
        values.insert(QStringLiteral("height_cm"), *heightCm);
    if (weightKg)
        values.insert(QStringLiteral("weight_kg"), *weightKg);
    if (birthDate)
        values.insert(QStringLiteral("birth_date"), *birthDate);
    // With no value given there is no column to set, so no statement is run.
    if (values.isEmpty())
        return;
    tx.update(QStringLiteral("student"), values, QStringLiteral("id = ?"), {studentId});
}

std::optional<QStringList> readChosenTests(data::Database &tx, qint64 classroomId)
{
    const data::Rows rows =
        tx.query(QStringLiteral(
                     "SELECT selected_test_codes FROM class_physical_config WHERE classroom_id = ? LIMIT 1"),
                 {classroomId});
    // Pieces are trimmed and blank ones dropped: "A, ,B" gives A and B. A missing row and a row of
    // blanks both end as none, which lets the import fall back on the default battery.
    QStringList codes;
    if (!rows.isEmpty()) {
        for (const QString &part :
             rows.first().value(QStringLiteral("selected_test_codes")).toString().split(u',')) {
            if (!part.trimmed().isEmpty())
                codes.append(part.trimmed());
        }
    }
    if (codes.isEmpty())
        return std::nullopt;
    return codes;
}

void writeChosenTests(data::Database &tx, qint64 classroomId, const QStringList &codes)
{
    // The comma is the separator readChosenTests splits on, so a code must not contain one. An
    // empty list is read back as no choice.
    tx.insert(QStringLiteral("class_physical_config"),
              {{QStringLiteral("classroom_id"), classroomId},
               {QStringLiteral("selected_test_codes"), codes.join(u',')},
               {QStringLiteral("updated_at"), platform::nowIso()}},
              data::OnConflict::Replace);
}

} // namespace zoz::massar
