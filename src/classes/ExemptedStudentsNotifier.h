#pragma once

#include "domain/classes/ExemptedStudentEntry.h"
#include "domain/school/Classroom.h"
#include "domain/school/StudentRecord.h"
#include "export_kit/ExportResult.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::classes {

struct ExemptedStudentsState
{
    QList<ExemptedStudentEntry> entries;
    bool isLoading = true;
    std::optional<QString> professorName;
    std::optional<QString> schoolYearLabel;
    // Set when the list could not be read; the screen shows it instead of the list.
    std::optional<QString> loadError;
};

// The exempted students of every class with their medical certificates; keeps the certificate
// pictures in the program's own "certificates" folder and exports the official list.
class ExemptedStudentsNotifier : public QObject
{
    Q_OBJECT
public:
    explicit ExemptedStudentsNotifier(QObject *parent = nullptr, data::RepositoryHub *hub = nullptr,
                                      app::LocalMutationPort *mutations = nullptr);

    const ExemptedStudentsState &state() const { return m_state; }
    int certifiedCount() const;

    QFuture<void> load();
    // Each gives none on success, else the technical reason (logged already); the entry is
    // changed in place.
    QFuture<std::optional<QString>> setCertificateStatus(qint64 studentId, bool provided);
    // Copies the picked picture into the certificates folder and points the record at it.
    QFuture<std::optional<QString>> attachCertificate(qint64 studentId, const QString &pickedPath);
    // Clears the record; the file goes too when it lies in the certificates folder.
    QFuture<std::optional<QString>> deleteCertificate(qint64 studentId);

    // The student and his class, for his file sheet; none when the student is gone.
    struct ProfileTarget
    {
        data::StudentRecord student;
        std::optional<data::Classroom> classroom;
    };
    QFuture<std::optional<ProfileTarget>> studentProfile(qint64 studentId, std::optional<qint64> classroomId);

    // The folder certificate pictures are copied to, and whether a path lies inside it.
    static QString certificatesFolder();
    static bool isOwnCertificate(const QString &path);

    exportkit::ExportResult exportPdf() const;
    exportkit::ExportResult exportWorkbook() const;

Q_SIGNALS:
    void changed();

private:
    void setState(ExemptedStudentsState state);
    void replaceEntry(qint64 studentId, bool provided, std::optional<std::optional<QString>> path);
    void notifyMutation();

    data::RepositoryHub *m_hub;
    app::LocalMutationPort *m_mutations;
    ExemptedStudentsState m_state;
};

} // namespace zoz::classes
