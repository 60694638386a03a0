#pragma once

#include "domain/massar/MassarClassDiff.h"
#include "domain/massar/MassarClassSheet.h"

#include <QByteArray>
#include <QFuture>

#include <optional>

namespace zoz::app {
class AppRefreshBus;
class LocalMutationPort;
} // namespace zoz::app
namespace zoz::data {
class Database;
class RepositoryHub;
} // namespace zoz::data

namespace zoz::massar {

struct MultiClassImportCounts;
struct MultiClassImportOutcome;
struct MultiClassImportRequest;

// What the service works with; the program's own where null.
struct MassarSyncServices
{
    data::RepositoryHub *hub = nullptr;
    app::AppRefreshBus *bus = nullptr;
    app::LocalMutationPort *mutations = nullptr; // none: the change is recorded nowhere
};

// Brings a stored class up to date from a Massar class list: the readers, the comparison of a
// sheet with the class, and its application in one transaction. The readers are pure; the
// comparison and the application each run as one task on the database worker.
class MassarExcelSyncService
{
public:
    explicit MassarExcelSyncService(MassarSyncServices services = {});

    static QList<MassarClassSheet> parseWorkbook(const QByteArray &bytes, QString *reason = nullptr);
    static std::optional<QString> parseDate(const std::optional<QString> &text);
    static QString normalizeText(const QString &text);
    static QString parseGender(const QString &text);
    static QString detectLevel(const QString &levelText, const QString &className);
    static QString detectLevelFromCode(const QString &code);

    // The comparison on the worker's connection or inside a caller's transaction; only reads.
    static MassarClassDiff computeClassDiff(data::Database &db, const QList<StudentListRow> &rows,
                                            qint64 classroomId);
    // The changes on the caller's transaction, which commits them and then notifies once; the
    // caller writes the safety archive (DatabaseHelper::beforeDestructiveChange) before opening it
    // when deletesStudents(diff). rows: the very list the difference was computed from.
    static void applyClassDiffTransaction(data::Database &tx, const MassarClassDiff &diff,
                                          const QList<StudentListRow> &rows, qint64 classroomId);

    QFuture<MassarClassDiff> computeClassDiff(const QList<StudentListRow> &rows, qint64 classroomId) const;
    // In one worker task: the safety archive when the difference deletes a student (a copy that
    // cannot be written refuses the whole), then every change in one transaction. After the
    // commit, on the UI thread, the data revision is raised and the cloud sync told. A failure
    // reaches the future; nothing has changed and nothing is notified.
    QFuture<void> applyClassDiff(const MassarClassDiff &diff, const QList<StudentListRow> &rows,
                                 qint64 classroomId) const;

    // A school workbook in one transaction (MultiClassImport.h), with the safety archive first
    // when a class difference deletes a student; notified once after the commit.
    QFuture<MultiClassImportCounts> importMultiClass(const MultiClassImportRequest &request) const;
    // The same import run and rolled back: what it would do to each personal class.
    QFuture<MultiClassImportOutcome> previewMultiClass(const MultiClassImportRequest &request) const;

private:
    data::RepositoryHub *m_hub;
    app::AppRefreshBus *m_bus;
    app::LocalMutationPort *m_mutations;
};

} // namespace zoz::massar
