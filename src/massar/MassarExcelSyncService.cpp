/*
 * Runs the comparison and the update of a class as tasks of the repository hub, and passes the
 * parsing calls on to the domain functions. Comparing reads the stored class, then matches the
 * rows against it; applying writes the resulting difference in one transaction and then notifies
 * the bus and the mutation port. The tasks and continuations capture copies and plain pointers,
 * never the service itself, so a temporary service may start them.
 */
#include "massar/MassarExcelSyncService.h"

#include "app/bus/AppRefreshBus.h"
#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "domain/massar/MassarClassListReader.h"
#include "massar/MassarQueries.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::massar {

// A missing hub or bus is replaced by the shared instance, so both are used later without a test.
// The mutation port has no such fallback and may stay null. None of the three is owned, and they
// must outlive the work started.
MassarExcelSyncService::MassarExcelSyncService(MassarSyncServices services)
    : m_hub(services.hub ? services.hub : &data::RepositoryHub::instance())
    , m_bus(services.bus ? services.bus : &app::AppRefreshBus::instance())
    , m_mutations(services.mutations)
{}

QList<MassarClassSheet> MassarExcelSyncService::parseWorkbook(const QByteArray &bytes, QString *reason)
{
    return parseMassarWorkbook(bytes, reason);
}

std::optional<QString> MassarExcelSyncService::parseDate(const std::optional<QString> &text)
{
    return parseMassarDate(text);
}

QString MassarExcelSyncService::normalizeText(const QString &text)
{
    return massar::normalizeText(text);
}

QString MassarExcelSyncService::parseGender(const QString &text)
{
    return parseMassarGender(text);
}

QString MassarExcelSyncService::detectLevel(const QString &levelText, const QString &className)
{
    return massar::detectLevel(levelText, className);
}

QString MassarExcelSyncService::detectLevelFromCode(const QString &code)
{
    return massar::detectLevelFromCode(code);
}

MassarClassDiff MassarExcelSyncService::computeClassDiff(data::Database &db,
                                                         const QList<StudentListRow> &rows,
                                                         qint64 classroomId)
{
    // All database reading happens here; the matching below works on the values read and gets no
    // connection.
    const ClassComparison stored = readClassComparison(db, classroomId);
    return matchClassRows(rows, classroomId, stored.classStudents, stored.year);
}

void MassarExcelSyncService::applyClassDiffTransaction(data::Database &tx, const MassarClassDiff &diff,
                                                       const QList<StudentListRow> &rows, qint64 classroomId)
{
    applyClassDiffStatements(tx, diff, rows, classroomId);
}

QFuture<MassarClassDiff> MassarExcelSyncService::computeClassDiff(const QList<StudentListRow> &rows,
                                                                  qint64 classroomId) const
{
    return m_hub->run([rows, classroomId](data::RepositoryHub &hub) {
        return computeClassDiff(*hub.databaseHelper().database(), rows, classroomId);
    });
}

QFuture<void> MassarExcelSyncService::applyClassDiff(const MassarClassDiff &diff,
                                                     const QList<StudentListRow> &rows,
                                                     qint64 classroomId) const
{
    QFuture<void> applied = m_hub->run([diff, rows, classroomId](data::RepositoryHub &hub) {
        // Stands outside the transaction and before it: if it throws, the transaction is never
        // opened.
        if (deletesStudents(diff))
            hub.databaseHelper().beforeDestructiveChange();
        // The inner lambda borrows the task's own copies by reference, so it must run before
        // transaction() returns.
        hub.databaseHelper().database()->transaction(
            [&](data::Database &tx) { applyClassDiffStatements(tx, diff, rows, classroomId); });
    });
    // Local copies, because the continuation may run after this service object is gone.
    app::LocalMutationPort *mutations = m_mutations;
    app::AppRefreshBus *bus = m_bus;
    // Takes no future as argument, so a failed change skips it and passes its exception on to the
    // caller.
    return platform::onContext(applied, bus).then([bus, mutations] {
        // A listener's failure is the listener's: the change is committed.
        try {
            bus->notifyDataRestored();
            if (mutations)
                mutations->notifyLocalMutation();
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("MassarExcelSyncService: notification failed (") +
                                platform::errorText(e) + u')');
        }
    });
}

} // namespace zoz::massar
