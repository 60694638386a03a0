/*
 * Stores and reads the marks of a cycle: diagnostic and summative grids, conceptual scores,
 * gymnastics levels and routines, and the cycle's gymnastics execution mode. The two grids share
 * readCycle and saveGrid, with cells keyed by a "student_subcriterion" text that gridKey takes
 * apart. Batch saves replace the rows of the listed students in one transaction and leave other
 * students alone, while single-record saves look for an existing row or replace it on conflict.
 * Public calls run inside guarded, so a failure comes back as an empty, false, -1 or default
 * result.
 */
#include "data/repositories/EvaluationRepository.h"

#include "data/repositories/RepositorySupport.h"
#include "domain/gymnastics/GymRoutineEntry.h"
#include "domain/school/RowReaders.h"
#include "data/sql/Database.h"
#include "platform/text/DecimalFormat.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace zoz::data {

using repo::guarded;

namespace {

// The cycle's rows, or only those of the given students.
template <typename T>
QList<T> readCycle(Database &db, const QString &table, qint64 cycleId,
                   const std::optional<QList<qint64>> &studentIds = std::nullopt)
{
    // The table name is joined into the SQL because a name can't be bound as a parameter; callers
    // pass fixed names. The cycle and the students are bound.
    QString sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE cycle_id = ?");
    Args args{cycleId};
    // No list means the whole cycle, while an empty list means no student and so no rows. The ids
    // travel as one JSON parameter that json_each unfolds, so the statement stays the same for a
    // class of any size and doesn't run into SQLite's limit on bound parameters.
    if (studentIds) {
        sql += QStringLiteral(" AND student_id IN (SELECT value FROM json_each(?))");
        args.append(repo::idList(*studentIds));
    }
    QList<T> out;
    for (const Row &row : db.query(sql, args))
        out.append(T::fromRow(row));
    return out;
}

// "12_40" -> (12, 40); none for any other shape.
std::optional<std::pair<qint64, qint64>> gridKey(QStringView key)
{
    // The shape the grids write, digit by digit; any other as the text conversion reads it.
    qsizetype at = 0;
    qint64 student = 0;
    qint64 sub = 0;
    // For "12_40" the first read gives 12 and leaves at on the underscore, index 2; ++at steps
    // over it to index 3, and the second read gives 40 and ends at 5, the size of the key. Ending
    // short of the size means trailing characters, and the key goes on to the slower path.
    if (platform::readInteger(key, at, student) && at < key.size() && key[at] == u'_' &&
        platform::readInteger(key, ++at, sub) && at == key.size())
        return std::make_pair(student, sub);
    // Exactly one underscore is accepted: "12" has none and "1_2_3" has two, so both give nullopt.
    // "12_" passes this test but fails below, as its empty second half is not a number.
    const qsizetype cut = key.indexOf(u'_');
    if (cut < 0 || key.indexOf(u'_', cut + 1) >= 0)
        return std::nullopt;
    bool okStudent = false;
    bool okSub = false;
    // Both values are assigned afresh, because the attempt above may have left a partial result in
    // them.
    student = key.left(cut).toLongLong(&okStudent);
    sub = key.mid(cut + 1).toLongLong(&okSub);
    if (!okStudent || !okSub)
        return std::nullopt;
    return std::make_pair(student, sub);
}

// Replaces the rows of the given students in a grid table by their cells, in one transaction.
// The cycle is shared by every class of the year: other students' rows stay, and a cell of a
// student outside the list is not written.
template <typename V>
void saveGrid(Database &db, const QString &table, const QString &valueColumn, qint64 cycleId,
              const QList<qint64> &studentIds, const QMap<QString, V> &cells)
{
    // Holds the listed students for quick lookup, so that filtering the cells doesn't search the
    // list again for each one.
    const QSet<qint64> students(studentIds.cbegin(), studentIds.cend());
    // The cells by student and sub-criterion, so that the rows meet the table's key in its order.
    struct Cell
    {
        qint64 student;
        qint64 sub;
        V value;
    };
    std::vector<Cell> rows;
    rows.reserve(size_t(cells.size()));
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const auto key = gridKey(it.key());
        // Cells with an unreadable key or a student outside the list are dropped silently; the
        // save still succeeds for the rest.
        if (key && students.contains(key->first))
            rows.push_back({key->first, key->second, it.value()});
    }
    // The map runs in text order, where "10_1" comes before "9_1"; sorting the parsed numbers puts
    // student 9 before student 10.
    std::stable_sort(rows.begin(), rows.end(), [](const Cell &a, const Cell &b) {
        return std::pair(a.student, a.sub) < std::pair(b.student, b.sub);
    });
    // One statement per kind of row, prepared once and bound per row.
    const QString remove =
        QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE cycle_id = ? AND student_id = ?");
    // Plain INSERT, without a conflict clause: it relies on the deletes below having removed the
    // students' former rows.
    const QString insert = QStringLiteral("INSERT INTO ") + table +
                           QStringLiteral(" (cycle_id, student_id, sub_criterion_id, ") + valueColumn +
                           QStringLiteral(") VALUES (?, ?, ?, ?)");
    // Keys are parsed and sorted before this point, so the transaction spans just the writes. If
    // one of them throws, the deletes are undone too and the students keep their former marks.
    db.transaction([&](Database &tx) {
        Statement removeRows = tx.prepare(remove);
        QSet<qint64> removed;
        // Goes through the listed students, not the cells, so a student without a cell has his
        // marks cleared. A student listed twice is deleted for once.
        for (const qint64 student : studentIds) {
            if (!removed.contains(student)) {
                removed.insert(student);
                removeRows.run(cycleId, student);
            }
        }
        Statement insertRow = tx.prepare(insert);
        for (const Cell &cell : rows)
            insertRow.run(cycleId, cell.student, cell.sub, cell.value);
    });
}

} // namespace

EvaluationRepository::EvaluationRepository(std::shared_ptr<Database> db)
    : m_db(std::move(db))
{}

QList<DiagnosticEval> EvaluationRepository::getDiagnosticEvals(qint64 cycleId)
{
    return guarded(
        QStringLiteral("Error fetching diagnostic evals for cycle: "), QList<DiagnosticEval>(),
        [&] { return readCycle<DiagnosticEval>(*m_db, QStringLiteral("diagnostic_eval"), cycleId); });
}

// The map goes from "student_subcriterion" to the chosen level. The listed students' levels are
// replaced as a whole, so pass the full set for them, not just what changed.
bool EvaluationRepository::saveDiagnosticEvals(qint64 cycleId, const QList<qint64> &studentIds,
                                               const QMap<QString, QString> &levels)
{
    return guarded(QStringLiteral("Error saving diagnostic evals for cycle: "), false, [&] {
        saveGrid(*m_db, QStringLiteral("diagnostic_eval"), QStringLiteral("selected_level"), cycleId,
                 studentIds, levels);
        return true;
    });
}

QList<AssessmentEval> EvaluationRepository::getAssessmentEvals(qint64 cycleId,
                                                               const std::optional<QList<qint64>> &studentIds)
{
    return guarded(
        QStringLiteral("Error fetching assessment evals for cycle: "), QList<AssessmentEval>(), [&] {
            return readCycle<AssessmentEval>(*m_db, QStringLiteral("assessment_eval"), cycleId, studentIds);
        });
}

// Same replacement as the diagnostic grid, with points as values. A cell holding 0 is written as a
// row, whereas a missing cell leaves no row, so the two can be told apart on reading.
bool EvaluationRepository::saveAssessmentEvals(qint64 cycleId, const QList<qint64> &studentIds,
                                               const QMap<QString, double> &points)
{
    return guarded(QStringLiteral("Error saving assessment evals for cycle: "), false, [&] {
        saveGrid(*m_db, QStringLiteral("assessment_eval"), QStringLiteral("points_earned"), cycleId,
                 studentIds, points);
        return true;
    });
}

QList<ConceptualEval> EvaluationRepository::getConceptualEvals(qint64 cycleId,
                                                               const std::optional<QList<qint64>> &studentIds)
{
    return guarded(
        QStringLiteral("Error fetching conceptual evals for cycle: "), QList<ConceptualEval>(), [&] {
            return readCycle<ConceptualEval>(*m_db, QStringLiteral("conceptual_eval"), cycleId, studentIds);
        });
}

std::optional<ConceptualEval> EvaluationRepository::getConceptualEval(qint64 cycleId, qint64 studentId)
{
    return guarded(QStringLiteral("Error fetching conceptual eval: "), std::optional<ConceptualEval>(), [&] {
        // Should a student have several rows in the cycle, the lowest id is taken.
        // upsertConceptualEval picks its row the same way, so what is read here is what it
        // updates.
        const Rows rows = m_db->query(QStringLiteral("SELECT * FROM conceptual_eval WHERE cycle_id = ? AND "
                                                     "student_id = ? ORDER BY id LIMIT 1"),
                                      {cycleId, studentId});
        return rows.isEmpty() ? std::optional<ConceptualEval>() : ConceptualEval::fromRow(rows.first());
    });
}

// Returns the id of the row that now holds the scores, whether found or new, and -1 on failure.
qint64 EvaluationRepository::upsertConceptualEval(qint64 cycleId, qint64 studentId, double notebook,
                                                  double question1, double question2)
{
    return guarded(QStringLiteral("Error upserting conceptual eval: "), qint64(-1), [&] {
        const Rows rows = m_db->query(QStringLiteral("SELECT id FROM conceptual_eval WHERE cycle_id = ? AND "
                                                     "student_id = ? ORDER BY id LIMIT 1"),
                                      {cycleId, studentId});
        // Just the scores, so that the update leaves the row's cycle and student as they are; the
        // insert adds those two to a copy.
        const Row scores{{QStringLiteral("notebook_score"), notebook},
                         {QStringLiteral("question1_score"), question1},
                         {QStringLiteral("question2_score"), question2}};
        if (rows.isEmpty()) {
            Row values = scores;
            values.insert(QStringLiteral("cycle_id"), cycleId);
            values.insert(QStringLiteral("student_id"), studentId);
            return m_db->insert(QStringLiteral("conceptual_eval"), values);
        }
        const qint64 id = rows::strictInt(rows.first(), "id");
        m_db->update(QStringLiteral("conceptual_eval"), scores, QStringLiteral("id = ?"), {id});
        return id;
    });
}

// Groups the rows by student, then by element. A student without a row has no entry in the result,
// so look him up without assuming he is there.
QMap<qint64, QMap<QString, MasteryLevel>> EvaluationRepository::getGymDiagnosticEvals(qint64 cycleId)
{
    using Result = QMap<qint64, QMap<QString, MasteryLevel>>;
    return guarded(QStringLiteral("Error fetching gym diagnostic evals: "), Result(), [&] {
        Result out;
        for (const Row &row :
             m_db->query(QStringLiteral("SELECT * FROM gym_diagnostic_eval WHERE cycle_id = ?"), {cycleId}))
            out[rows::strictInt(row, "student_id")].insert(
                rows::strictText(row, "element_id"),
                masteryLevelFromText(rows::tolerantText(row.value(QStringLiteral("mastery_level")))));
        return out;
    });
}

bool EvaluationRepository::saveGymDiagnosticEvals(qint64 cycleId, const QList<qint64> &studentIds,
                                                  const QMap<qint64, QMap<QString, MasteryLevel>> &levels)
{
    return guarded(QStringLiteral("Error saving gym diagnostic evals batch: "), false, [&] {
        // The set removes repeated ids, so each student gets one delete, and it serves as the
        // filter for the levels below.
        const QSet<qint64> students(studentIds.cbegin(), studentIds.cend());
        m_db->transaction([&](Database &tx) {
            // The deletes are queued ahead of the inserts, which carry no conflict rule and need
            // the old rows gone. A listed student without levels therefore ends up with none.
            Batch batch = tx.batch();
            for (const qint64 student : students)
                batch.execute(QStringLiteral("DELETE FROM gym_diagnostic_eval WHERE cycle_id = ? AND "
                                             "student_id = ?"),
                              {cycleId, student});
            // Taken once, so the rows of one save share the same time.
            const QString now = repo::nowIso();
            for (auto s = levels.cbegin(); s != levels.cend(); ++s) {
                // Levels of a student outside the list are skipped: his old rows were not deleted,
                // and writing would mix new ones among them.
                if (!students.contains(s.key()))
                    continue;
                for (auto e = s.value().cbegin(); e != s.value().cend(); ++e)
                    batch.insert(QStringLiteral("gym_diagnostic_eval"),
                                 {{QStringLiteral("cycle_id"), cycleId},
                                  {QStringLiteral("student_id"), s.key()},
                                  {QStringLiteral("element_id"), e.key()},
                                  {QStringLiteral("mastery_level"), masteryLevelText(e.value())},
                                  {QStringLiteral("updated_at"), now}});
            }
            // The queued statements are committed as the last step inside the transaction, so a
            // failure here undoes the whole save.
            batch.commit();
        });
        return true;
    });
}

// Writes one element's level without touching the student's other elements, unlike the batch save.
// Replace lets a repeated save take the place of a row it conflicts with.
bool EvaluationRepository::saveGymDiagnosticEval(qint64 cycleId, const QString &elementId, MasteryLevel level,
                                                 qint64 studentId)
{
    return guarded(QStringLiteral("Error saving gym diagnostic eval: "), false, [&] {
        return m_db->insert(QStringLiteral("gym_diagnostic_eval"),
                            {{QStringLiteral("cycle_id"), cycleId},
                             {QStringLiteral("student_id"), studentId},
                             {QStringLiteral("element_id"), elementId},
                             {QStringLiteral("mastery_level"), masteryLevelText(level)},
                             {QStringLiteral("updated_at"), repo::nowIso()}},
                            OnConflict::Replace) > 0;
    });
}

// False has two meanings here: there was no such row, or the delete failed and was logged.
bool EvaluationRepository::deleteGymDiagnosticEval(qint64 cycleId, const QString &elementId, qint64 studentId)
{
    return guarded(QStringLiteral("Error deleting gym diagnostic eval: "), false, [&] {
        return m_db->remove(QStringLiteral("gym_diagnostic_eval"),
                            QStringLiteral("cycle_id = ? AND student_id = ? AND element_id = ?"),
                            {cycleId, studentId, elementId}) > 0;
    });
}

QMap<qint64, GymRoutineEval>
EvaluationRepository::getGymRoutineEvals(qint64 cycleId, const std::optional<QList<qint64>> &studentIds)
{
    return guarded(QStringLiteral("Error fetching gym routine evals: "), QMap<qint64, GymRoutineEval>(), [&] {
        QString sql = QStringLiteral("SELECT * FROM gym_routine_eval WHERE cycle_id = ?");
        Args args{cycleId};
        // Same rule as in readCycle: no list reads the whole cycle, an empty list reads nothing.
        if (studentIds) {
            sql += QStringLiteral(" AND student_id IN (SELECT value FROM json_each(?))");
            args.append(repo::idList(*studentIds));
        }
        QMap<qint64, GymRoutineEval> out;
        for (const Row &row : m_db->query(sql, args)) {
            GymRoutineEval r = GymRoutineEval::fromRow(row, cycleId);
            // Rows stored without classes have their routine rebuilt from the element labels. Rows
            // with classes are kept as stored if there is one class per label; with three labels
            // and two classes, for example, the pairing by position is lost and three letters are
            // derived anew. Neither repair is written back to the table.
            if (GymRoutineEval::isWithoutClasses(row)) {
                gymnastics::rebuildGymRoutineFromLabels(r);
            } else if (r.difficulties.size() != r.performedElementIds.size()) {
                // Classes that no longer line up with the labels are read from the labels.
                r.difficulties.clear();
                for (const QString &label : std::as_const(r.performedElementIds))
                    r.difficulties.append(
                        gymnastics::gymDifficultyLetter(gymnastics::gymDifficultyOfLabel(label)));
            }
            // The result holds one routine per student; if several rows exist, the last one read
            // stays.
            out.insert(r.studentId, r);
        }
        return out;
    });
}

bool EvaluationRepository::saveGymRoutineEval(const GymRoutineEval &r)
{
    return guarded(QStringLiteral("Error saving gym routine eval: "), false, [&] {
        // Serves both the update and the insert, which is why it includes the cycle and the
        // student. Labels and classes are stored as two comma-joined lists matched by position, so
        // both must have the same length, or getGymRoutineEvals discards the classes and derives
        // them from the labels.
        const Row values{{QStringLiteral("cycle_id"), r.cycleId},
                         {QStringLiteral("student_id"), r.studentId},
                         {QStringLiteral("performed_element_ids"), r.performedElementIds.join(u',')},
                         {QStringLiteral("difficulty_score"), r.difficultyScore},
                         {QStringLiteral("specific_families_score"), r.specificFamiliesScore},
                         {QStringLiteral("flow_score"), r.flowScore},
                         {QStringLiteral("small_faults"), r.smallFaults},
                         {QStringLiteral("medium_faults"), r.mediumFaults},
                         {QStringLiteral("gross_faults"), r.grossFaults},
                         {QStringLiteral("falls"), r.falls},
                         {QStringLiteral("execution_score"), r.executionScore},
                         {QStringLiteral("total_motor_score"), r.totalMotorScore},
                         {QStringLiteral("performed_classes"), r.difficulties.join(u',')},
                         {QStringLiteral("families_covered"), r.familiesCovered.join(u',')},
                         {QStringLiteral("series_bonus"), r.seriesBonus},
                         {QStringLiteral("execution_mode"), gymExecutionModeText(r.executionMode)},
                         {QStringLiteral("updated_at"), repo::nowIso()}};
        // A null scalar means the student has no routine in this cycle yet. Otherwise the row
        // found is updated in place and keeps its id.
        const QVariant found = m_db->scalar(
            QStringLiteral("SELECT id FROM gym_routine_eval WHERE cycle_id = ? AND student_id = ? LIMIT 1"),
            {r.cycleId, r.studentId});
        if (!found.isNull())
            return m_db->update(QStringLiteral("gym_routine_eval"), values, QStringLiteral("id = ?"),
                                {found}) > 0;
        return m_db->insert(QStringLiteral("gym_routine_eval"), values) > 0;
    });
}

// Analytic is the answer in several cases: the cycle has no configuration row, or the read failed.
// A caller can't tell these from a stored analytic mode.
GymExecutionMode EvaluationRepository::getGymExecutionMode(qint64 cycleId)
{
    return guarded(QStringLiteral("Error getting gym execution mode: "), GymExecutionMode::Analytic, [&] {
        const Rows rows = m_db->query(
            QStringLiteral("SELECT * FROM gym_cycle_config WHERE cycle_id = ? LIMIT 1"), {cycleId});
        if (rows.isEmpty())
            return GymExecutionMode::Analytic;
        // The second argument is the text to fall back on when the column gives no usable value,
        // in keeping with the default for a missing row.
        return gymExecutionModeFromText(rows::tolerantText(
            rows.first().value(QStringLiteral("execution_mode")), QStringLiteral("analytic")));
    });
}

bool EvaluationRepository::setGymExecutionMode(qint64 cycleId, GymExecutionMode mode)
{
    return guarded(QStringLiteral("Error saving gym execution mode: "), false, [&] {
        const Row values{{QStringLiteral("cycle_id"), cycleId},
                         {QStringLiteral("execution_mode"), gymExecutionModeText(mode)},
                         {QStringLiteral("updated_at"), repo::nowIso()}};
        // Looks for the row first to choose between update and insert, as saveGymRoutineEval does,
        // but here the cycle id itself identifies the row.
        const Rows rows = m_db->query(
            QStringLiteral("SELECT cycle_id FROM gym_cycle_config WHERE cycle_id = ? LIMIT 1"), {cycleId});
        if (!rows.isEmpty())
            return m_db->update(QStringLiteral("gym_cycle_config"), values, QStringLiteral("cycle_id = ?"),
                                {cycleId}) > 0;
        return m_db->insert(QStringLiteral("gym_cycle_config"), values) > 0;
    });
}

} // namespace zoz::data
