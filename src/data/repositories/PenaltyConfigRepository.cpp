/*
 * Keeps the deduction for each level and state code, and carries a changed deduction over to the
 * attendance rows it applies to. Both the manual save and the return to the defaults go through
 * savePenaltiesForLevel, so the scale and the rescoring cannot take different paths. Each public
 * method runs inside guarded, which takes the message prefix and the value to give back on
 * failure.
 */
#include "data/repositories/PenaltyConfigRepository.h"

#include "data/DatabaseSetup.h"
#include "domain/school/PenaltyDefaults.h"
#include "data/repositories/RepositorySupport.h"
#include "domain/school/RowReaders.h"
#include "data/sql/Database.h"

namespace zoz::data {

using repo::guarded;

namespace {

QList<PenaltyConfig> readAll(const Rows &rows)
{
    QList<PenaltyConfig> out;
    for (const Row &row : rows)
        out.append(PenaltyConfig::fromRow(row));
    return out;
}

} // namespace

PenaltyConfigRepository::PenaltyConfigRepository(std::shared_ptr<Database> db)
    : m_db(std::move(db))
{}

// The query sets no order, so callers must not count on one; getAllPenaltyConfigs sorts by level
// and then state code.
QList<PenaltyConfig> PenaltyConfigRepository::getPenaltiesByLevel(const QString &level)
{
    return guarded(QStringLiteral("Error fetching penalties by level: "), QList<PenaltyConfig>(), [&] {
        return readAll(m_db->query(QStringLiteral("SELECT * FROM penalty_config WHERE level = ?"), {level}));
    });
}

QList<PenaltyConfig> PenaltyConfigRepository::getAllPenaltyConfigs()
{
    return guarded(QStringLiteral("Error fetching all penalty configs: "), QList<PenaltyConfig>(), [&] {
        return readAll(
            m_db->query(QStringLiteral("SELECT * FROM penalty_config ORDER BY level ASC, state_code ASC")));
    });
}

bool PenaltyConfigRepository::savePenaltiesForLevel(const QString &level,
                                                    const QMap<QString, double> &deductions)
{
    return guarded(
        QStringLiteral("Error saving penalties for level ") + level + QStringLiteral(": "), false, [&] {
            // The scale rows and the attendance rows change together: a failure on a later code
            // also undoes the codes already handled. Codes missing from deductions keep their
            // stored value and their attendance rows are not touched.
            m_db->transaction([&](Database &tx) {
                // Roll calls of earlier school years are closed records: only the active year's
                // are rescored.
                const qint64 year = setup::ensureActiveSchoolYear(tx);
                for (auto it = deductions.cbegin(); it != deductions.cend(); ++it) {
                    const Rows found = tx.query(
                        QStringLiteral(
                            "SELECT * FROM penalty_config WHERE level = ? AND state_code = ? LIMIT 1"),
                        {level, it.key()});
                    // An existing row is updated through its id, so it keeps that id and its level
                    // and code.
                    if (found.isEmpty())
                        tx.insert(QStringLiteral("penalty_config"),
                                  {{QStringLiteral("level"), level},
                                   {QStringLiteral("state_code"), it.key()},
                                   {QStringLiteral("deduction_value"), it.value()}});
                    else
                        tx.update(QStringLiteral("penalty_config"),
                                  {{QStringLiteral("deduction_value"), it.value()}}, QStringLiteral("id = ?"),
                                  {rows::strictInt(found.first(), "id")});
                    // Sets the deduction outright instead of adding to it, so saving the same
                    // scale twice gives the same marks. If code A goes from 1 to 2, each matching
                    // row with state A gets penalty_applied 2. A row matches when its session's
                    // class or the student's present class has this level. The values are bound in
                    // the order deduction, code, year, level, level.
                    tx.execute(
                        QStringLiteral(
                            "UPDATE attendance SET penalty_applied = ? WHERE state_code = ? "
                            "AND session_id IN (SELECT s.id FROM session s JOIN cycle c ON s.cycle_id = c.id "
                            "WHERE c.school_year_id = ?) AND ("
                            "session_id IN (SELECT s.id FROM session s JOIN cycle c ON s.cycle_id = c.id "
                            "JOIN classroom cl ON c.classroom_id = cl.id WHERE cl.level = ?) "
                            "OR student_id IN (SELECT st.id FROM student st "
                            "JOIN classroom cl ON st.classroom_id = cl.id WHERE cl.level = ?))"),
                        {it.value(), it.key(), year, level, level});
                }
            });
            return true;
        });
}

bool PenaltyConfigRepository::restoreDefaultPenaltiesForLevel(const QString &level)
{
    return guarded(QStringLiteral("Error resetting default penalties: "), false, [&] {
        const QList<DefaultDeduction> defaults = defaultPenaltyScaleForLevel(level);
        // An unknown level writes nothing and still counts as success.
        if (defaults.isEmpty())
            return true;
        QMap<QString, double> values;
        for (const DefaultDeduction &d : defaults)
            values.insert(d.stateCode, d.deduction);
        // The inner save has its own guard, so a failed write arrives here as false and is passed
        // on.
        return savePenaltiesForLevel(level, values);
    });
}

} // namespace zoz::data
