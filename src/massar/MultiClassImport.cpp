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
#include "massar/MultiClassImportQueries.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::massar {

namespace {

const QStringList kPoolColumns{QStringLiteral("id"),         QStringLiteral("massar_code"),
                               QStringLiteral("name"),       QStringLiteral("gender"),
                               QStringLiteral("birth_date"), QStringLiteral("class_name"),
                               QStringLiteral("level"),      QStringLiteral("school_year_id")};

void importPoolSheet(data::Database &tx, const MassarClassSheet &sheet, const QString &level, qint64 yearId,
                     MultiClassImportCounts &counts)
{
    ++counts.assCount;
    const QString className = sheet.className.trimmed();
    for (const StudentListRow &student : sheet.students) {
        PoolRow row;
        row.name = student.name.trimmed();
        if (row.name.isEmpty())
            continue;
        if (isRealMassarCode(student.massarCode))
            row.massarCode = massarCodeKey(*student.massarCode);
        row.gender = student.gender.toUpper().startsWith(u'F') ? QStringLiteral("F") : QStringLiteral("M");
        if (student.birthDate)
            row.birthDate = student.birthDate->trimmed();
        row.className = className;
        row.level = level;
        row.schoolYearId = yearId;
        upsertPoolRow(tx, row);
        ++counts.totalStudents;
    }
}

QList<SlotRow> slotRows(const QList<WeeklySlotChoice> &choices)
{
    QList<SlotRow> rows;
    for (const WeeklySlotChoice &choice : choices) {
        const QString day = choice.day.trimmed().isEmpty() ? QStringLiteral("Lundi") : choice.day;
        const auto [start, end] =
            slotTimes(choice.slot.trimmed().isEmpty() ? QStringLiteral("08:00 - 09:00") : choice.slot);
        rows.append({day, start, end});
    }
    return rows;
}

} // namespace

std::pair<QString, QString> slotTimes(const QString &slot)
{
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
    createPoolTable(tx, false);
    for (int p = 0; p < request.sheets.size(); ++p) {
        const MassarClassSheet &sheet = request.sheets[p];
        const QString level = MassarExcelSyncService::detectLevel(sheet.level, sheet.className);
        if (!request.personalClassIndexes.contains(p)) {
            importPoolSheet(tx, sheet, level, request.schoolYearId, counts);
            continue;
        }
        ClassImportChange change;
        change.sheetIndex = p;
        change.className = sheet.className.trimmed();
        qint64 classroomId = 0;
        if (const auto existing = findYearClass(tx, change.className, request.schoolYearId)) {
            classroomId = *existing;
            change.existing = true;
            reuseClass(tx, classroomId, level);
        } else {
            const QString hex = classes::ClassColorPalette::preset(counts.personalCount % 10).hex;
            classroomId = createImportedClass(tx, change.className, level, request.schoolYearId, hex);
        }
        ++counts.personalCount;
        const QList<WeeklySlotChoice> slots = request.slotsByClass.value(p);
        if (!slots.isEmpty())
            replaceClassSlots(tx, classroomId, request.schoolYearId, slotRows(slots));

        const MassarClassDiff diff =
            MassarExcelSyncService::computeClassDiff(tx, sheet.students, classroomId);
        if (deletesStudents(diff)) {
            if (stopBeforeDeletion)
                throw SafetyArchiveNeeded{};
            outcome.deletesStudents = true;
        }
        MassarExcelSyncService::applyClassDiffTransaction(tx, diff, sheet.students, classroomId);
        change.kept = int(diff.kept.size());
        change.transferred = int(diff.transferred.size());
        change.newcomers = int(diff.newcomers.size());
        change.struckOff = int(diff.struckOff.size());
        outcome.classes.append(change);
        counts.totalStudents += int(sheet.students.size());
    }
    return outcome;
}

void checkPoolTable(data::Database &db)
{
    try {
        const QStringList columns = poolColumns(db);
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
    MultiClassImportOutcome outcome;
};

} // namespace

QFuture<MultiClassImportOutcome>
MassarExcelSyncService::previewMultiClass(const MultiClassImportRequest &request) const
{
    return m_hub->run([request](data::RepositoryHub &hub) {
        auto db = hub.databaseHelper().database();
        try {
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
        hub.databaseHelper().beforeDestructiveChange();
        return attempt(true);
    });
    app::LocalMutationPort *mutations = m_mutations;
    app::AppRefreshBus *bus = m_bus;
    return platform::onContext(imported, bus).then([bus, mutations](MultiClassImportCounts counts) {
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
