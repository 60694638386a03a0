/*
 * Turns a parsed workbook into database rows inside one transaction. Sheets that are not marked
 * personal go to the pool; the marked ones first become classes with their slots, then all of them
 * are matched against the stored students, and only then is each difference applied in workbook
 * order. The preview and the real import share that body: the preview throws its result out so
 * that the transaction rolls back, while the real import may run the body twice, with an archive
 * between the runs. Later steps rely on the classes made and the matches gathered by the earlier
 * ones.
 */
#include "massar/MultiClassImport.h"

#include "app/bus/AppRefreshBus.h"
#include "app/ports/LocalMutationPort.h"
#include "classes/ClassColorPalette.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "data/sql/SqlError.h"
#include "domain/massar/MassarClassDiff.h"
#include "massar/MassarExcelSyncService.h"
#include "massar/MassarQueries.h"
#include "massar/MultiClassImportQueries.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QHash>
#include <QSet>

namespace zoz::massar {

namespace {

// Names that checkPoolTable looks for; a table with further columns still passes.
const QStringList kPoolColumns{QStringLiteral("id"),         QStringLiteral("massar_code"),
                               QStringLiteral("name"),       QStringLiteral("gender"),
                               QStringLiteral("birth_date"), QStringLiteral("class_name"),
                               QStringLiteral("level"),      QStringLiteral("school_year_id")};

void importPoolSheet(PoolWriter &pool, const MassarClassSheet &sheet, const QString &level, qint64 yearId,
                     MultiClassImportCounts &counts)
{
    // Counted before the rows are read, so a sheet without a single usable name still counts as a
    // pool sheet.
    ++counts.assCount;
    const QString className = sheet.className.trimmed();
    for (const StudentListRow &student : sheet.students) {
        PoolRow row;
        row.name = student.name.trimmed();
        // A row whose name is blank after trimming is neither written nor counted.
        if (row.name.isEmpty())
            continue;
        // A code that fails the test leaves massarCode unset. The dereference below depends on
        // that test turning down an absent code.
        if (isRealMassarCode(student.massarCode))
            row.massarCode = massarCodeKey(*student.massarCode);
        // Only the first letter decides: "f" or "Féminin" gives F, and anything else gives M, an
        // empty text included.
        row.gender = student.gender.toUpper().startsWith(u'F') ? QStringLiteral("F") : QStringLiteral("M");
        if (student.birthDate)
            row.birthDate = student.birthDate->trimmed();
        row.className = className;
        row.level = level;
        row.schoolYearId = yearId;
        pool.upsert(row);
        // Counts rows handed over, not distinct pupils: one listed on two pool sheets adds 2.
        ++counts.totalStudents;
    }
}

QList<SlotRow> slotRows(const QList<WeeklySlotChoice> &choices)
{
    QList<SlotRow> rows;
    for (const WeeklySlotChoice &choice : choices) {
        // Blank parts are filled separately: a blank day with "10:00 - 11:00" gives ("Lundi",
        // "10:00", "11:00").
        const QString day = choice.day.trimmed().isEmpty() ? QStringLiteral("Lundi") : choice.day;
        const auto [start, end] =
            slotTimes(choice.slot.trimmed().isEmpty() ? QStringLiteral("08:00 - 09:00") : choice.slot);
        rows.append({day, start, end});
    }
    return rows;
}

// A pupil listed on two sheets was placed by the earlier one: the later sheet takes him from
// where he now is.
void retargetMoved(MassarClassDiff &diff, qint64 classroomId, const QHash<qint64, qint64> &movedTo)
{
    // The results are built aside because the loop still reads both lists of the difference, and a
    // match can change from one to the other.
    QList<MassarStudentMatch> kept;
    QList<MassarStudentMatch> transferred;
    for (const auto *list : {&diff.kept, &diff.transferred}) {
        for (MassarStudentMatch m : *list) {
            const auto moved = movedTo.constFind(*m.studentId);
            // An earlier placement wins over what was read from the database. Say pupil 7 was
            // matched as kept in class 3, but an earlier sheet moved him to class 5: now is 5, so
            // he becomes a transfer from 5 to 3. In the other direction, a transfer whose pupil
            // already sits in this class becomes kept and loses its former class.
            const qint64 now = moved != movedTo.constEnd()
                                   ? *moved
                                   : (list == &diff.kept ? classroomId : m.formerClassroomId.value_or(0));
            if (now == classroomId) {
                m.formerClassroomId.reset();
                m.formerClassName.reset();
                kept.append(m);
            } else {
                if (moved != movedTo.constEnd()) {
                    m.formerClassroomId = now;
                    m.formerClassName = m.formerClassName.value_or(QStringLiteral("Classe inconnue"));
                }
                transferred.append(m);
            }
        }
    }
    diff.kept = kept;
    diff.transferred = transferred;
}

} // namespace

std::pair<QString, QString> slotTimes(const QString &slot)
{
    // Splitting an empty text still yields one empty piece, so first() has something to read and
    // the result is ("08:00", "09:00").
    const QStringList pieces = slot.split(QStringLiteral(" - "));
    const QString start = pieces.first().trimmed();
    return {start.isEmpty() ? QStringLiteral("08:00") : start,
            pieces.size() < 2 ? QStringLiteral("09:00") : pieces.at(1).trimmed()};
}

MultiClassImportOutcome importMultiClassTransaction(data::Database &tx,
                                                    const MultiClassImportRequest &request,
                                                    bool stopBeforeDeletion)
{
    MultiClassImportOutcome outcome;
    MultiClassImportCounts &counts = outcome.counts;
    // The preview does not go through checkPoolTable, so the table is provided for here as well.
    createPoolTable(tx, false);
    // What one personal sheet carries from pass to pass: its class is settled in the first, its
    // difference computed in the second and applied in the last.
    struct Personal
    {
        ClassImportChange change;
        qint64 classroomId = 0;
        MassarClassDiff diff;
    };
    QList<Personal> personal;
    std::optional<PoolWriter> pool;
    for (int p = 0; p < request.sheets.size(); ++p) {
        const MassarClassSheet &sheet = request.sheets[p];
        const QString level = MassarExcelSyncService::detectLevel(sheet.level, sheet.className);
        if (!request.personalClassIndexes.contains(p)) {
            if (!pool) {
                // This runs at the first pool sheet, so summing from p onward covers all of them.
                // With sheets of 30, 25 and 28 students and only index 1 personal, rows is 58.
                // Nameless rows are included, which makes it an upper bound on the upserts.
                qsizetype rows = 0;
                for (int q = p; q < request.sheets.size(); ++q) {
                    if (!request.personalClassIndexes.contains(q))
                        rows += request.sheets[q].students.size();
                }
                pool.emplace(tx, rows);
            }
            importPoolSheet(*pool, sheet, level, request.schoolYearId, counts);
            continue;
        }
        Personal one;
        one.change.sheetIndex = p;
        one.change.className = sheet.className.trimmed();
        if (const auto existing = findYearClass(tx, one.change.className, request.schoolYearId)) {
            one.classroomId = *existing;
            one.change.existing = true;
            reuseClass(tx, one.classroomId, level);
        } else {
            // personalCount is read before it is incremented and also counts reused classes. The
            // first personal sheet uses preset 0, and the eleventh comes back to 0.
            const QString hex = classes::ClassColorPalette::preset(counts.personalCount % 10).hex;
            one.classroomId = createImportedClass(tx, one.change.className, level, request.schoolYearId, hex);
        }
        ++counts.personalCount;
        const QList<WeeklySlotChoice> slots = request.slotsByClass.value(p);
        if (!slots.isEmpty())
            replaceClassSlots(tx, one.classroomId, request.schoolYearId, slotRows(slots));
        personal.append(one);
    }
    if (pool)
        pool->flush();

    // Every sheet is matched before any is applied, so a pupil whose new class comes after his
    // old one is moved with his records, never struck off and made again.
    QList<qint64> ids;
    // The order of ids matters: stored.at(i) is read below as the comparison for personal[i].
    for (const Personal &one : std::as_const(personal))
        ids.append(one.classroomId);
    const QList<ClassComparison> stored = readClassComparisons(tx, ids);
    QSet<qint64> listed;
    for (qsizetype i = 0; i < personal.size(); ++i) {
        Personal &one = personal[i];
        one.diff = matchClassRows(request.sheets[one.change.sheetIndex].students, one.classroomId,
                                  stored.at(i).classStudents, stored.at(i).year);
        for (const auto *list : {&one.diff.kept, &one.diff.transferred}) {
            for (const MassarStudentMatch &m : *list)
                listed.insert(*m.studentId);
        }
    }
    for (Personal &one : personal) {
        // Take pupil 12, stored in class A, absent from A's sheet but present on B's. A's
        // difference strikes him off while B's transfers him; since listed holds 12, the strike is
        // dropped. This needs the complete set, hence a loop of its own.
        one.diff.struckOff.removeIf(
            [&](const data::StudentRecord &s) { return s.id && listed.contains(*s.id); });
        // Tested after the strikes are thinned out, so a mere move between two sheets does not
        // call for an archive. Pool rows and classes are already written at this point, so a throw
        // relies on the caller's transaction to undo them.
        if (deletesStudents(one.diff)) {
            if (stopBeforeDeletion)
                throw SafetyArchiveNeeded{};
            outcome.deletesStudents = true;
        }
    }

    QHash<qint64, qint64> movedTo; // pupils an earlier sheet placed, and their class now
    for (Personal &one : personal) {
        // Must come before the difference is applied, because movedTo describes what the previous
        // turns of this loop have written.
        retargetMoved(one.diff, one.classroomId, movedTo);
        const MassarClassSheet &sheet = request.sheets[one.change.sheetIndex];
        MassarExcelSyncService::applyClassDiffTransaction(tx, one.diff, sheet.students, one.classroomId);
        for (const auto *list : {&one.diff.kept, &one.diff.transferred}) {
            for (const MassarStudentMatch &m : *list)
                movedTo.insert(*m.studentId, one.classroomId);
        }
        // Read after retargeting, so the figures describe the lists that were applied, not the
        // first match.
        one.change.kept = int(one.diff.kept.size());
        one.change.transferred = int(one.diff.transferred.size());
        one.change.newcomers = int(one.diff.newcomers.size());
        one.change.struckOff = int(one.diff.struckOff.size());
        outcome.classes.append(one.change);
        counts.totalStudents += int(sheet.students.size());
    }
    return outcome;
}

void checkPoolTable(data::Database &db)
{
    try {
        const QStringList columns = poolColumns(db);
        // An empty column list is taken to mean that the table does not exist.
        if (columns.isEmpty()) {
            createPoolTable(db, true);
            return;
        }
        QStringList missing;
        for (const QString &column : kPoolColumns) {
            if (!columns.contains(column))
                missing << column;
        }
        // The schema and the candidate check keep the table whole: a short one is reported, and
        // its rows are never dropped.
        if (!missing.isEmpty())
            platform::Log::line(QStringLiteral("Error validating ass_student_pool structure: missing ") +
                                missing.join(QStringLiteral(", ")));
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("Error validating ass_student_pool structure: ") +
                            platform::errorText(e));
    }
}

namespace {

// Thrown through a transaction to roll a trial run back.
struct TrialDone
{
    // Travels inside the exception, so the figures survive although the rows behind them are
    // undone.
    MultiClassImportOutcome outcome;
};

} // namespace

QFuture<MultiClassImportOutcome>
MassarExcelSyncService::previewMultiClass(const MultiClassImportRequest &request) const
{
    // The request is captured by value because the work may outlast the caller's reference.
    return m_hub->run([request](data::RepositoryHub &hub) {
        auto db = hub.databaseHelper().database();
        try {
            // The lambda never returns normally: either the body fails with its own error, which
            // passes on to the future, or TrialDone carries the outcome. The throw at the end is
            // reached only if the transaction swallowed the exception.
            db->transaction(
                [&](data::Database &tx) { throw TrialDone{importMultiClassTransaction(tx, request)}; });
        } catch (TrialDone &done) {
            return std::move(done.outcome);
        }
        throw data::SqlError(QStringLiteral("the trial import was not rolled back"));
    });
}

QFuture<MultiClassImportCounts>
MassarExcelSyncService::importMultiClass(const MultiClassImportRequest &request) const
{
    QFuture<MultiClassImportCounts> imported = m_hub->run([request](data::RepositoryHub &hub) {
        auto db = hub.databaseHelper().database();
        checkPoolTable(*db);
        // archived is inverted on its way in: attempt(false) stops before a deletion,
        // attempt(true) lets it happen.
        const auto attempt = [&](bool archived) {
            return db->transactionResult<MultiClassImportCounts>([&](data::Database &tx) {
                return importMultiClassTransaction(tx, request, !archived).counts;
            });
        };
        try {
            return attempt(false);
        } catch (const SafetyArchiveNeeded &) {
            // Rolled back before any deletion: the copy is taken outside the transaction.
        }
        // Reached only when the first attempt asked for the archive; an import that deletes nobody
        // has already returned. If the archive throws, the second attempt does not run and nothing
        // is deleted.
        hub.databaseHelper().beforeDestructiveChange();
        return attempt(true);
    });
    // Copied into locals so that the continuation does not hold the service itself, which could be
    // gone by then.
    app::LocalMutationPort *mutations = m_mutations;
    app::AppRefreshBus *bus = m_bus;
    return platform::onContext(imported, bus).then([bus, mutations](MultiClassImportCounts counts) {
        // The import is committed by now, so a failing notification is logged and the counts are
        // still delivered instead of reporting a failed import.
        try {
            bus->notifyDataRestored();
            if (mutations)
                mutations->notifyLocalMutation();
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("MassarExcelSyncService: notification failed (") +
                                platform::errorText(e) + u')');
        }
        return counts;
    });
}

} // namespace zoz::massar
