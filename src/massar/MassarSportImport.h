#pragma once

#include "domain/massar/ExcelImportService.h"

#include <QByteArray>
#include <QDate>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class QWidget;

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}
namespace zoz::platform {
class FileDialogs;
}

namespace zoz::massar {

struct MassarSportImportServices
{
    data::RepositoryHub *hub = nullptr;          // the program's own when null
    app::LocalMutationPort *mutations = nullptr; // none: the change is recorded nowhere
    platform::FileDialogs *files = nullptr;      // the system's dialogs when null
};

// What one import wrote.
struct SportImportOutcome
{
    int updatedStudents = 0;
    QStringList writtenTests; // in the order first written
};

// Brings a physical-test results file into the students who already exist: picked, read,
// previewed, then written in one transaction on the database worker.
class MassarSportImportService
{
public:
    explicit MassarSportImportService(MassarSportImportServices services = {});

    // The file's bytes and name; none when cancelled, unreadable or empty.
    std::optional<std::pair<QByteArray, QString>> pickFile(QWidget *parent) const;
    // True on confirm, false on "Annuler", none when the dialog was closed otherwise. matched
    // tells, row by row, who names a student (every row when empty).
    static std::optional<bool> showPreview(QWidget *context, const QList<ImportedStudentRow> &rows,
                                           const QList<bool> &matched = {});
    // Row by row, whether the row names a student of the class or of its school year.
    QFuture<QList<bool>> matchRows(qint64 classroomId, const QList<ImportedStudentRow> &rows) const;
    // Every row and the class's chosen tests in one transaction; the number of students
    // updated. A failure writes nothing and reaches the future.
    QFuture<int> importIntoClass(qint64 classroomId, const QList<ImportedStudentRow> &rows) const;
    // The writes of the import, on the worker, in one transaction: the rows, then the chosen
    // tests (the default battery when the class has chosen none) extended by those written.
    static SportImportOutcome importTransaction(data::RepositoryHub &hub, qint64 classroomId,
                                                const QList<ImportedStudentRow> &rows, const QDate &today);

    // The physical tests screen's import: the file read off the UI thread, matched, previewed,
    // written; true when the screen should reload.
    QFuture<bool> importMassarSportWorkbook(QWidget *context, qint64 classroomId) const;

private:
    // After the preview: the writes, then the message.
    QFuture<bool> importConfirmed(QWidget *context, qint64 classroomId,
                                  const QList<ImportedStudentRow> &rows) const;

    data::RepositoryHub *m_hub;
    app::LocalMutationPort *m_mutations;
    platform::FileDialogs *m_files;
};

} // namespace zoz::massar
