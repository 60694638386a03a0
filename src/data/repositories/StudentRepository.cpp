/*
 * Stores and finds students, keeping three things in step: the student row, his latest measurement
 * and the numbering of his class. Reads take height and weight from the latest measurement where
 * it has them. Insert, update and delete each run in one transaction, in which the number is
 * resolved before the row is written and the class is renumbered after. An import goes through
 * upsertStudentByIdentity, which looks for the same pupil and then either merges into his row or
 * calls insertStudent.
 */
#include "data/repositories/StudentRepository.h"

#include "data/DatabaseHelper.h"
#include "data/DependentTables.h"
#include "data/repositories/Measurements.h"
#include "data/repositories/RepositorySupport.h"
#include "data/repositories/StudentNumbering.h"
#include "data/repositories/StudentTransfer.h"
#include "data/sql/Database.h"
#include "domain/school/StudentIdentity.h"

namespace zoz::data {

namespace {

// Every student row with the latest measurement (highest id) in place of his own columns. Each
// student's latest id is found through the (student_id, ...) index: joining a grouped list of every
// student's latest row instead scanned that list once per student.
const QString kWithLatestMeasurement = QStringLiteral(
    "SELECT s.*, COALESCE(a.height_cm, s.height_cm) AS height_cm, COALESCE(a.weight_kg, s.weight_kg) AS "
    "weight_kg "
    "FROM student s LEFT JOIN student_anthropometry a "
    "ON a.id = (SELECT MAX(m.id) FROM student_anthropometry m WHERE m.student_id = s.id) ");

QList<StudentRecord> readStudents(const Rows &rows)
{
    QList<StudentRecord> out;
    out.reserve(rows.size());
    for (const Row &row : rows)
        out.append(studentFromRow(row));
    return out;
}

// Zero and negative values count as not known, just like an absent one.
bool positive(const std::optional<double> &v)
{
    return v && *v > 0;
}

// The row of an edited student, with the numero just resolved.
Row rowWithNumero(const StudentRecord &student, const std::optional<QString> &numero)
{
    // Without a resolved numero, the row keeps whatever toMap gave for it.
    Row row = student.toMap();
    if (numero)
        row.insert(QStringLiteral("numero"), *numero);
    return row;
}

std::optional<QString> trimmedNumero(const StudentRecord &student)
{
    return student.numero ? std::optional<QString>(student.numero->trimmed()) : std::nullopt;
}

// Used for inserts and imports: unless both values are known, nothing is written, so a partial
// record cannot blank an earlier measurement. The height is turned into metres for the BMI: 160 cm
// and 64 kg give 64 / (1.6 * 1.6) = 25.
void writeMeasurement(Database &db, qint64 studentId, std::optional<double> heightCm,
                      std::optional<double> weightKg)
{
    if (!positive(heightCm) || !positive(weightKg))
        return;
    const double metres = *heightCm / 100.0;
    writeLatestMeasurement(db, studentId,
                           {{QStringLiteral("height_cm"), *heightCm},
                            {QStringLiteral("weight_kg"), *weightKg},
                            {QStringLiteral("bmi"), *weightKg / (metres * metres)},
                            {QStringLiteral("measured_date"), repo::today()}});
}

bool sameMeasure(const QVariant &stored, const QVariant &typed)
{
    return stored.isNull() ? typed.isNull() : !typed.isNull() && stored.toDouble() == typed.toDouble();
}

// An edit of the student's own height and weight: his latest measurement takes the typed values, a
// cleared one becoming unknown; values left as they were leave the row and its date alone.
void writeEditedMeasurement(Database &db, qint64 studentId, std::optional<double> heightCm,
                            std::optional<double> weightKg)
{
    const QVariant height = positive(heightCm) ? QVariant(*heightCm) : QVariant();
    const QVariant weight = positive(weightKg) ? QVariant(*weightKg) : QVariant();
    const Rows latest = db.query(QStringLiteral("SELECT height_cm, weight_kg FROM student_anthropometry "
                                                "WHERE student_id = ? ORDER BY id DESC LIMIT 1"),
                                 {studentId});
    // Without any measurement, there is nothing to record when both values are unknown. Otherwise
    // both must equal the latest row, so saving an edited name or phone does not move the measured
    // date to today.
    if (latest.isEmpty() ? height.isNull() && weight.isNull()
                         : sameMeasure(latest.first().value(QStringLiteral("height_cm")), height) &&
                               sameMeasure(latest.first().value(QStringLiteral("weight_kg")), weight))
        return;
    QVariantMap values{{QStringLiteral("height_cm"), height},
                       {QStringLiteral("weight_kg"), weight},
                       {QStringLiteral("measured_date"), repo::today()}};
    // A BMI needs both values, so when one is cleared the BMI and its category are cleared too,
    // rather than left describing the old measurement.
    if (height.isNull() || weight.isNull()) {
        values.insert(QStringLiteral("bmi"), QVariant());
        values.insert(QStringLiteral("bmi_category"), QVariant());
    } else {
        const double metres = *heightCm / 100.0;
        values.insert(QStringLiteral("bmi"), *weightKg / (metres * metres));
    }
    writeLatestMeasurement(db, studentId, values);
}

} // namespace

StudentRepository::StudentRepository(DatabaseHelper &helper)
    : m_helper(helper)
{}

std::optional<QString> StudentRepository::resolveStudentNumero(std::optional<qint64> classroomId,
                                                               const std::optional<QString> &requested,
                                                               Database &db, std::optional<qint64> excludedId)
{
    // The data:: prefix is needed: without it the name would find this member and the call would
    // recurse.
    return data::resolveStudentNumero(classroomId, requested, db, excludedId);
}

QList<StudentRecord> StudentRepository::getAllStudentsWithAnthropometry()
{
    // The left join keeps students who have no measurement, with the height and weight of their
    // own row.
    return readStudents(
        m_helper.database()->query(kWithLatestMeasurement + QStringLiteral("ORDER BY s.name ASC")));
}

QList<StudentRecord> StudentRepository::getStudentsByClassroom(qint64 classroomId)
{
    auto db = m_helper.database();
    // This read can write: the class is renumbered first, so the records returned carry the
    // numbers 1 to n.
    renumberClassStudents(*db, classroomId);
    // The shared order expression is copied before the column is given its table alias, as replace
    // changes the string in place.
    return readStudents(db->query(
        kWithLatestMeasurement + QStringLiteral("WHERE s.classroom_id = ? OR s.classroom_id = ? ORDER BY ") +
            QString(kClassOrderByNumero).replace(QStringLiteral("numero"), QStringLiteral("s.numero")) +
            QStringLiteral(" ASC, s.name ASC"),
        {classroomId, repo::idText(classroomId)}));
}

std::optional<StudentRecord> StudentRepository::getStudentById(qint64 id)
{
    const Rows rows =
        m_helper.database()->query(kWithLatestMeasurement + QStringLiteral("WHERE s.id = ? LIMIT 1"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return studentFromRow(rows.first());
}

qint64 StudentRepository::insertStudent(const StudentRecord &student)
{
    // The number, the row, the renumbering and the measurement share one transaction, so a failure
    // in a later step does not leave neighbours shifted for a student who was never added.
    return m_helper.database()->transactionResult<qint64>([&](Database &tx) {
        std::optional<QString> numero = trimmedNumero(student);
        if (student.classroomId)
            numero = data::resolveStudentNumero(student.classroomId, student.numero, tx);
        const qint64 id = tx.insert(QStringLiteral("student"), rowWithNumero(student, numero));
        // Closes the gap left by a number that was too high: asking for 50 in a class of three
        // stores "50", which sorts last and becomes 4 here. The stored number can therefore differ
        // from the one requested.
        if (student.classroomId)
            renumberClassStudents(tx, *student.classroomId);
        if (id > 0)
            writeMeasurement(tx, id, student.heightCm, student.weightKg);
        return id;
    });
}

bool StudentRepository::updateStudent(const StudentRecord &student)
{
    // A record without an id matches no row and is refused before the transaction starts.
    if (!student.id)
        return false;
    const qint64 id = *student.id;
    return m_helper.database()->transactionResult<bool>([&](Database &tx) {
        std::optional<QString> numero = trimmedNumero(student);
        if (student.classroomId)
            numero = data::resolveStudentNumero(student.classroomId, student.numero, tx, id);
        const int changed = tx.update(QStringLiteral("student"), rowWithNumero(student, numero),
                                      QStringLiteral("id = ?"), {id});
        writeEditedMeasurement(tx, id, student.heightCm, student.weightKg);
        // Only the class named in the record is renumbered here; one he has left is renumbered at
        // its next getStudentsByClassroom.
        if (student.classroomId)
            renumberClassStudents(tx, *student.classroomId);
        // The result reflects the student row alone, not the measurement or the numbering.
        return changed > 0;
    });
}

namespace {

// The rows that are the same pupil by isSameStudent, those of the student's class first.
Rows findIdentity(Database &db, const StudentRecord &student)
{
    // The SQL only narrows the search, by code or by birth date; isSameStudent makes the decision
    // on each candidate.
    const StudentIdentity who = StudentIdentity::of(student);
    Rows candidates;
    // A real code is searched alone, with no second search by name. The column is trimmed and put
    // in upper case to be compared with the key. With neither a real code nor a name, there are no
    // candidates and the pupil counts as not found.
    if (isRealMassarCode(who.massarCode)) {
        candidates =
            db.query(QStringLiteral("SELECT * FROM student WHERE UPPER(TRIM(massar_code)) = ? ORDER BY id"),
                     {massarCodeKey(*who.massarCode)});
    } else if (!who.name.trimmed().isEmpty()) {
        // A known birth date selects the rows with that date. An unknown one selects the rows
        // whose date is also unknown, where blank, "n/a" and "null" count like NULL.
        const std::optional<QString> birth = knownBirthDate(who.birthDate);
        candidates =
            birth ? db.query(QStringLiteral("SELECT * FROM student WHERE TRIM(birth_date) = ? ORDER BY id"),
                             {*birth})
                  : db.query(QStringLiteral("SELECT * FROM student WHERE birth_date IS NULL OR "
                                            "LOWER(TRIM(birth_date)) IN ('', 'n/a', 'null') ORDER BY id"));
    }
    Rows inClass;
    Rows elsewhere;
    for (const Row &row : std::as_const(candidates)) {
        const StudentRecord stored = studentFromRow(row);
        if (!isSameStudent(who, StudentIdentity::of(stored)))
            continue;
        (student.classroomId && stored.classroomId == student.classroomId ? inClass : elsewhere).append(row);
    }
    // Both lists keep the id order of the query, so the first row is the lowest id in the
    // student's class or, failing that, the lowest id elsewhere. Callers use only that first row.
    return inClass + elsewhere;
}

} // namespace

std::optional<StudentRecord> StudentRepository::findStudentByIdentity(const StudentRecord &student)
{
    const Rows found = findIdentity(*m_helper.database(), student);
    if (found.isEmpty())
        return std::nullopt;
    return studentFromRow(found.first());
}

StudentUpsertResult StudentRepository::upsertStudentByIdentity(const StudentRecord &student)
{
    auto db = m_helper.database();
    // The transaction callback returns nothing, so the outcome is carried out through this
    // variable; both branches set it.
    std::optional<StudentUpsertResult> result;
    db->transaction([&](Database &tx) {
        // The search runs inside the transaction that writes, so the merge starts from the row as
        // that transaction sees it.
        const Rows found = findIdentity(tx, student);
        if (found.isEmpty()) {
            StudentRecord created = student;
            if (!created.gender || created.gender->trimmed().isEmpty())
                created.gender = QStringLiteral("M");
            // insertStudent opens its own transaction within this one and does the numbering and
            // the measurement, so nothing else is left to do for a new pupil.
            result = StudentUpsertResult{insertStudent(created), true};
            return;
        }
        const Row stored = found.first();
        const QVariant id = stored.value(QStringLiteral("id"));
        const Row incoming = student.toMap();
        Row merged{{QStringLiteral("id"), id}};
        // A blank incoming text keeps the stored one: a stored groupe "A" survives an empty cell,
        // while " B " replaces it with "B".
        for (const char *column : {"name", "numero", "massar_code", "gender", "birth_date", "phone",
                                   "parent_phone", "photo_path", "groupe", "couleur_tenue"}) {
            const QString key = QString::fromLatin1(column);
            const QString value = incoming.value(key).toString().trimmed();
            merged.insert(key, value.isEmpty() ? stored.value(key) : QVariant(value));
        }
        // These columns are not texts, so the test is on null and the value is passed on without
        // trimming.
        for (const char *column : {"classroom_id", "height_cm", "weight_kg"}) {
            const QString key = QString::fromLatin1(column);
            merged.insert(key, incoming.value(key).isNull() ? stored.value(key) : incoming.value(key));
        }
        // An import never clears an exemption.
        const QVariant storedExempt = stored.value(QStringLiteral("is_exempted"));
        // An incoming exemption gives 1; otherwise the stored value stays, with NULL becoming 0.
        merged.insert(QStringLiteral("is_exempted"),
                      student.isExempted ? QVariant(1)
                                         : (storedExempt.isNull() ? QVariant(0) : storedExempt));
        // The merged numero is written as it is, without making room for it or renumbering;
        // getStudentsByClassroom puts the class in order when it is next read.
        tx.update(QStringLiteral("student"), merged, QStringLiteral("id = ?"), {id});
        // Uses the incoming height and weight, not the merged ones, so an import without both
        // leaves the latest measurement alone.
        writeMeasurement(tx, id.toLongLong(), student.heightCm, student.weightKg);
        result = StudentUpsertResult{id.toLongLong(), false};
    });
    return *result;
}

bool StudentRepository::deleteStudent(qint64 id)
{
    return m_helper.database()->transactionResult<bool>([&](Database &tx) {
        // The class has to be read before the deletion, since it can no longer be found once the
        // row is gone.
        const Rows found =
            tx.query(QStringLiteral("SELECT classroom_id FROM student WHERE id = ? LIMIT 1"), {id});
        std::optional<qint64> classroomId;
        if (!found.isEmpty()) {
            bool ok = false;
            // Going through text reads both stored forms of the class id; a null or an unreadable
            // one leaves the student without a class to renumber.
            const qint64 c = found.first().value(QStringLiteral("classroom_id")).toString().toLongLong(&ok);
            if (ok)
                classroomId = c;
        }
        // The dependent rows go before the student they belong to, so that none is left pointing
        // to a missing id.
        dependents::removeDependents(tx, dependents::Owner::Student, QStringLiteral("?"), {id});
        const bool deleted = tx.remove(QStringLiteral("student"), QStringLiteral("id = ?"), {id}) > 0;
        // Closes the gap he leaves: without number 2, the student numbered 3 becomes 2.
        if (classroomId)
            renumberClassStudents(tx, *classroomId);
        return deleted;
    });
}

bool StudentRepository::setExempted(qint64 id, bool exempted)
{
    // Writes this one column and nothing else, so neither the numbering nor the measurements are
    // touched.
    return m_helper.database()->update(QStringLiteral("student"),
                                       {{QStringLiteral("is_exempted"), exempted ? 1 : 0}},
                                       QStringLiteral("id = ?"), {id}) > 0;
}

bool StudentRepository::transferStudent(qint64 sourceClassroomId, qint64 studentId, qint64 targetClassroomId)
{
    m_helper.database()->transaction([&](Database &tx) {
        transferStudentInTransaction(tx, sourceClassroomId, studentId, targetClassroomId);
    });
    // True is the only value returned; a failed transfer reaches the caller as an exception, so
    // the result alone cannot reveal it.
    return true;
}

} // namespace zoz::data
