/*
 * Keeps the numbers of a class's students usable as an order from 1 upwards. Numeros are stored as
 * text, so the queries sort them through a shared integer expression and the code parses them
 * before comparing. resolveStudentNumero makes room for one student and returns his number without
 * storing it; the caller writes it and can then call renumberClassStudents to close the gaps.
 * classNumbersNeedRenumbering and classStudentsInOrder only read.
 */
#include "data/repositories/StudentNumbering.h"

#include "data/repositories/RepositorySupport.h"
#include "data/sql/Database.h"

#include <QSet>

namespace zoz::data {

// The cast makes "10" follow "9", which a text sort would reverse. In SQLite a text without
// leading digits casts to 0, so such a numero sorts ahead of 1, not with the blank ones.
const QString kClassOrderByNumero = QStringLiteral(
    "CASE WHEN numero IS NULL OR TRIM(numero) = '' THEN 99999 ELSE CAST(numero AS INTEGER) END");

namespace {

// Accepts zero and negative numbers too; parseNumero narrows this to the positive ones.
std::optional<qint64> parseAny(const QVariant &numero)
{
    if (numero.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = numero.toString().trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

void setNumero(Database &db, const QVariant &id, qint64 n)
{
    db.execute(QStringLiteral("UPDATE student SET numero = ? WHERE id = ?"), {QString::number(n), id});
}

} // namespace

std::optional<qint64> parseNumero(const QVariant &numero)
{
    const auto n = parseAny(numero);
    return n && *n > 0 ? n : std::nullopt;
}

void renumberClassStudents(Database &db, qint64 classroomId)
{
    // The class id is bound as a number and as text because classroom_id may be stored in either
    // form.
    const Rows rows =
        db.query(QStringLiteral("SELECT id, numero, name FROM student WHERE classroom_id = ? OR "
                                "classroom_id = ? ORDER BY ") +
                     kClassOrderByNumero + QStringLiteral(" ASC, name ASC"),
                 {classroomId, repo::idText(classroomId)});
    QList<std::pair<QVariant, qint64>> changes;
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const Row &row = rows.at(k);
        // The comparison is on text, so "03" in third place is rewritten as "3". For numeros "1",
        // "3" and blank, the second row becomes "2" and the third "3", while the first is not
        // written.
        if (row.value(QStringLiteral("numero")).toString().trimmed() != QString::number(k + 1))
            changes.append({row.value(QStringLiteral("id")), k + 1});
    }
    if (changes.isEmpty())
        return;
    db.transaction([&](Database &tx) {
        for (const auto &[id, n] : std::as_const(changes))
            setNumero(tx, id, n);
    });
}

bool classNumbersNeedRenumbering(Database &db, qint64 classroomId)
{
    const Rows rows =
        db.query(QStringLiteral("SELECT numero FROM student WHERE classroom_id = ? OR classroom_id = ?"),
                 {classroomId, repo::idText(classroomId)});
    QSet<qint64> seen;
    for (const Row &row : rows) {
        const std::optional<qint64> n = parseNumero(row.value(QStringLiteral("numero")));
        // With n students, n distinct numbers between 1 and n can only be 1 to n, so these three
        // tests are enough. For three students, 1, 2, 4 fails because 4 exceeds 3, and 1, 2, 2
        // fails on the repeat.
        if (!n || *n > rows.size() || seen.contains(*n))
            return true;
        seen.insert(*n);
    }
    return false;
}

std::optional<QString> resolveStudentNumero(std::optional<qint64> classroomId,
                                            const std::optional<QString> &requested, Database &db,
                                            std::optional<qint64> excludedId)
{
    // There is no class to number against, so nothing is read or written.
    if (!classroomId)
        return requested ? std::optional<QString>(requested->trimmed()) : std::nullopt;
    const QString cls = repo::idText(*classroomId);
    const auto excluded = [&](const Row &row) {
        return excludedId && row.value(QStringLiteral("id")).toLongLong() == *excludedId;
    };

    const Rows rows =
        db.query(QStringLiteral("SELECT id, numero FROM student WHERE classroom_id = ? OR classroom_id = ? "
                                "ORDER BY ") +
                     kClassOrderByNumero + QStringLiteral(" ASC, id ASC"),
                 {*classroomId, cls});
    // All valid numbers are gathered before any is handed out, so that a filled gap cannot clash
    // with a student later in the list.
    QSet<qint64> used;
    for (const Row &row : rows) {
        if (excluded(row))
            continue;
        if (const auto n = parseNumero(row.value(QStringLiteral("numero"))))
            used.insert(*n);
    }
    qint64 counter = 1;
    for (const Row &row : rows) {
        if (excluded(row) || parseNumero(row.value(QStringLiteral("numero"))))
            continue;
        // The counter never goes back, as every number below it is already used. With 1, 3 and one
        // unreadable numero, that student gets 2.
        while (used.contains(counter))
            ++counter;
        used.insert(counter);
        setNumero(db, row.value(QStringLiteral("id")), counter);
    }

    const auto r = requested ? parseNumero(requested->trimmed()) : std::nullopt;
    if (r) {
        QString sql =
            QStringLiteral("SELECT id, numero FROM student WHERE (classroom_id = ? OR classroom_id = ?)");
        QVariantList args{*classroomId, cls};
        if (excludedId) {
            sql += QStringLiteral(" AND id != ?");
            args.append(*excludedId);
        }
        sql += QStringLiteral(" ORDER BY ") + kClassOrderByNumero + QStringLiteral(" DESC, id DESC");
        // Read again because the loop above may just have given numbers to some of these students.
        const Rows others = db.query(sql, args);
        bool taken = false;
        for (const Row &row : others)
            taken = taken || parseAny(row.value(QStringLiteral("numero"))) == r;
        if (taken) {
            // Rows come highest first, so each student moves to a number already vacated. Asking
            // for 2 among 1, 2, 3 turns 3 into 4, then 2 into 3, and leaves 2 free.
            for (const Row &row : others) {
                const auto n = parseAny(row.value(QStringLiteral("numero")));
                if (n && *n >= *r)
                    setNumero(db, row.value(QStringLiteral("id")), *n + 1);
            }
        }
        return QString::number(*r);
    }
    // Takes the number after the highest, not the first gap: 1 and 4 give 5. An empty class gives
    // 1.
    qint64 highest = 0;
    for (qint64 n : std::as_const(used))
        highest = std::max(highest, n);
    return QString::number(highest + 1);
}

QList<StudentRecord> classStudentsInOrder(Database &db, qint64 classroomId)
{
    const Rows rows = db.query(QStringLiteral("SELECT * FROM student WHERE classroom_id = ? OR "
                                              "classroom_id = ? ORDER BY ") +
                                   kClassOrderByNumero + QStringLiteral(", name"),
                               {classroomId, QString::number(classroomId)});
    QList<StudentRecord> students;
    for (const Row &row : rows) {
        StudentRecord s = studentFromRow(row);
        // The list size is the number of students already added, so size + 1 is this one's
        // position. The number is set on the returned record only, not in the table.
        if (s.numero.value_or(QString()).trimmed().isEmpty())
            s.numero = QString::number(students.size() + 1);
        else
            s.numero = s.numero->trimmed();
        if (!s.gender)
            s.gender = QStringLiteral("M");
        students.append(s);
    }
    return students;
}

} // namespace zoz::data
