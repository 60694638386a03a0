#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace zoz::data {
class Database;
}

namespace zoz::massar {

// The statements of the school import. Each throws data::SqlError on failure.

// One pool row as written: the code trimmed and in capitals (none without a usable one).
struct PoolRow
{
    std::optional<QString> massarCode;
    QString name;
    QString gender;
    std::optional<QString> birthDate;
    QString className;
    QString level;
    qint64 schoolYearId = 0;
};

// The names of ass_student_pool's columns, lower-cased; empty when the table is missing.
QStringList poolColumns(data::Database &db);
void createPoolTable(data::Database &db, bool withIndex);
// The pool rows of one import, on the database worker inside its transaction. A row matched by
// code updates its values (the birth date only when given) and keeps its stored code; one matched
// by name and class name keeps a stored birth date the file lacks; any other is added. Rows new
// to the pool wait and go in together, several to a statement, in the order they came (a later
// row of the same code updates the waiting one); flush() writes them, and the pool is read only
// after it (a row without a code flushes them first). For an import of about as many rows as the
// pool holds or more, the pool's codes are read once instead of one lookup per row.
class PoolWriter
{
public:
    PoolWriter(data::Database &tx, qsizetype expectedRows);
    ~PoolWriter();
    PoolWriter(const PoolWriter &) = delete;
    PoolWriter &operator=(const PoolWriter &) = delete;

    void upsert(const PoolRow &row);
    void flush();

private:
    struct Statements;
    std::optional<qint64> storedIdOf(const QString &code);

    std::unique_ptr<Statements> m_statements;
    QList<PoolRow> m_waiting;
    QHash<QString, qsizetype> m_waitingByCode;
    // When read once: the first id of each stored code as compared, and the codes written since.
    std::optional<QHash<QString, qint64>> m_storedByCode;
    QSet<QString> m_written;
};

// The class of that exact name in the school year, archived or not.
std::optional<qint64> findYearClass(data::Database &tx, const QString &name, qint64 schoolYearId);
void reuseClass(data::Database &tx, qint64 classroomId, const QString &level);
qint64 createImportedClass(data::Database &tx, const QString &name, const QString &level, qint64 schoolYearId,
                           const QString &colorHex);
struct SlotRow
{
    QString day;
    QString start;
    QString end;
};
void replaceClassSlots(data::Database &tx, qint64 classroomId, qint64 schoolYearId,
                       const QList<SlotRow> &slots);

// The classes of a school year and their weekly slots, for the import's timetable step.
struct YearClass
{
    qint64 id = 0;
    QString name;
    bool archived = false;
};
struct YearTimetable
{
    QList<YearClass> classes;
    // Keys id, classroom_id, day_of_week, start_time, end_time, classroom_name.
    QList<QVariantMap> slots;
};
YearTimetable readYearTimetable(data::Database &db, qint64 schoolYearId);

} // namespace zoz::massar
