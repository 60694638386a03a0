/*
 * Holds the list behind the exempted students screen. Database work goes through the repository
 * hub, and its continuations build a new state and publish it with setState, which emits changed
 * so that listeners read state() again. A picture change reaches the held list after its database
 * write has succeeded, whereas the certificate flag is changed first and turned back if the write
 * fails. Successful writes are also reported to the mutation port, when there is one. The exports
 * take their rows from the held state, so load must have finished before they have anything to
 * list.
 */
#include "classes/ExemptedStudentsNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "classes/ClassQueries.h"
#include "classes/ExemptedListExport.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/ProfessorRepository.h"
#include "data/repositories/StudentRepository.h"
#include "export_kit/ReportHeaderInfo.h"
#include "data/repositories/SchoolYearRepository.h"
#include "domain/school/SchoolYear.h"
#include "domain/school/SchoolYearRules.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PhotoStore.h"
#include "platform/async/Async.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace zoz::classes {

namespace {

// Storing and the ownership test both use this name; if they differed, isOwnCertificate would no
// longer recognise the copies made by attachCertificate.
const QString kCertificatesFolder = QStringLiteral("certificates");

// Carries the result of the database lambda back to load's continuation, so the lambda itself
// needs no access to m_state.
struct Loaded
{
    QList<ExemptedStudentEntry> entries;
    QString professorName;
    std::optional<QString> schoolYearLabel;
};

// Waiting on a failed future rethrows its stored exception, which is how the reason is obtained.
// Anything not derived from std::exception passes through to the caller's future.
template <typename T> std::optional<QString> failureOf(QFuture<T> &f, const QString &prefix)
{
    try {
        f.waitForFinished();
        return std::nullopt;
    } catch (const std::exception &e) {
        const QString reason = QString::fromUtf8(e.what());
        platform::Log::line(prefix + reason);
        return reason;
    }
}

} // namespace

// A null hub means the shared instance. The mutation port may stay null, in which case
// notifyMutation does nothing.
ExemptedStudentsNotifier::ExemptedStudentsNotifier(QObject *parent, data::RepositoryHub *hub,
                                                   app::LocalMutationPort *mutations)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
    , m_mutations(mutations)
{}

// The state must be stored before the signal goes out, because directly connected slots read it
// back through state() while the emit is still running.
void ExemptedStudentsNotifier::setState(ExemptedStudentsState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

void ExemptedStudentsNotifier::notifyMutation()
{
    if (m_mutations)
        m_mutations->notifyLocalMutation();
}

// Counts the flag and not the picture, so a student ticked by hand without a file is included.
int ExemptedStudentsNotifier::certifiedCount() const
{
    int count = 0;
    for (const ExemptedStudentEntry &e : m_state.entries)
        count += e.hasMedicalCertificate ? 1 : 0;
    return count;
}

// Reads the professor, the active school year and the entries in one database job, then publishes
// them together.
QFuture<void> ExemptedStudentsNotifier::load()
{
    ExemptedStudentsState s = m_state;
    s.isLoading = true;
    setState(s);
    return platform::onContext(m_hub->run([](data::RepositoryHub &hub) {
               Loaded out;
               if (const std::optional<data::ProfessorProfile> profile =
                       hub.professorRepository()->getProfessorProfile())
                   out.professorName = exportkit::professorNameAsTyped(profile->firstName, profile->lastName);
               if (const std::optional<data::SchoolYear> year =
                       hub.schoolYearRepository()->getActiveSchoolYear())
                   out.schoolYearLabel = year->label;
               out.entries = exemptedStudents(*hub.databaseHelper().database());
               return out;
           }),
                               this)
        .then([this](QFuture<Loaded> f) {
            // Starts from the present state, not from the copy taken before the read, so a change
            // published in the meantime is not undone in the fields left untouched here. After a
            // failure the previous entries stay in place beside loadError.
            ExemptedStudentsState next = m_state;
            next.isLoading = false;
            // The continuation takes the future itself, so it also runs after a failed read;
            // result() then rethrows, and loading still ends.
            try {
                Loaded loaded = f.result();
                next.entries = loaded.entries;
                next.professorName = loaded.professorName.isEmpty() ? QStringLiteral("Professeur d'EPS")
                                                                    : loaded.professorName;
                next.schoolYearLabel =
                    loaded.schoolYearLabel ? *loaded.schoolYearLabel : data::currentSchoolYearLabel();
                next.loadError.reset();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error loading exempted students: ") +
                                    QString::fromUtf8(e.what()));
                next.loadError = QStringLiteral("Impossible de charger la liste des élèves dispensés.");
            }
            setState(next);
        });
}

// The nested optional has three meanings: outer none keeps the path, an outer value holding none
// clears it, and a full value replaces it. With std::nullopt a ticked flag therefore leaves an
// attached picture alone.
void ExemptedStudentsNotifier::replaceEntry(qint64 studentId, bool provided,
                                            std::optional<std::optional<QString>> path)
{
    ExemptedStudentsState next = m_state;
    for (ExemptedStudentEntry &e : next.entries) {
        // An entry without an id compares unequal to any number and is skipped. The loop does not
        // stop at a match, so repeated entries of one student stay in step.
        if (e.studentId != studentId)
            continue;
        e.hasMedicalCertificate = provided;
        if (path)
            e.certificatePath = *path;
    }
    setState(next);
}

QFuture<std::optional<QString>> ExemptedStudentsNotifier::setCertificateStatus(qint64 studentId,
                                                                               bool provided)
{
    // Shown at once; put back when the write fails.
    replaceEntry(studentId, provided, std::nullopt);
    return platform::onContext(m_hub->run([studentId, provided](data::RepositoryHub &hub) {
               saveCertificate(*hub.databaseHelper().database(), studentId, {.provided = provided});
           }),
                               this)
        .then([this, studentId, provided](QFuture<void> f) {
            std::optional<QString> failure =
                failureOf(f, QStringLiteral("Error updating certificate status: "));
            // Undoing writes the opposite of the requested value, which relies on callers asking
            // for a real flip, as a toggled checkbox does.
            if (failure)
                replaceEntry(studentId, !provided, std::nullopt);
            else
                notifyMutation();
            return failure;
        });
}

QString ExemptedStudentsNotifier::certificatesFolder()
{
    return platform::PhotoStore(kCertificatesFolder).folder();
}

// Canonical paths resolve links and "..", so a path that merely begins with the folder's name does
// not pass: "certificates/../x.jpg" has the parent as its folder and gives false. Files in
// subfolders also give false, as does a file that doesn't exist, because its canonical path is
// empty.
bool ExemptedStudentsNotifier::isOwnCertificate(const QString &path)
{
    const QString folder = certificatesFolder();
    if (folder.isEmpty() || path.trimmed().isEmpty())
        return false;
    const QFileInfo file(path);
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalFile = file.canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalFile.isEmpty())
        return false;
    return QFileInfo(canonicalFile).absolutePath() == canonicalFolder;
}

// The picture is stored first and the record written second, so the record is not pointed at a
// copy that could not be made.
QFuture<std::optional<QString>> ExemptedStudentsNotifier::attachCertificate(qint64 studentId,
                                                                            const QString &pickedPath)
{
    const platform::PhotoStore store(kCertificatesFolder);
    // The student's id goes into the prefix: id 12 gives "cert_12_".
    const platform::PhotoStore::Stored stored = store.store(
        pickedPath, QStringLiteral("cert_") + QString::number(studentId) + u'_', QSize(1600, 1200));
    if (!stored.ok()) {
        platform::Log::line(QStringLiteral("Error picking certificate photo: ") + stored.error);
        // Wrapped in a finished future so that callers handle this failure like one from the
        // database.
        return platform::readyFuture(std::optional<QString>(stored.error));
    }
    const QString path = stored.path;
    return platform::onContext(m_hub->run([studentId, path](data::RepositoryHub &hub) {
               saveCertificate(*hub.databaseHelper().database(), studentId,
                               {.provided = true, .writePath = true, .path = path});
           }),
                               this)
        .then([this, studentId, path](QFuture<void> f) {
            std::optional<QString> failure =
                failureOf(f, QStringLiteral("Error picking certificate photo: "));
            if (failure)
                return failure;
            notifyMutation();
            replaceEntry(studentId, true, std::optional<QString>(path));
            return failure;
        });
}

QFuture<std::optional<QString>> ExemptedStudentsNotifier::deleteCertificate(qint64 studentId)
{
    // Remembered before the write, since the continuation needs the path after the record has been
    // cleared.
    std::optional<QString> oldPath;
    for (const ExemptedStudentEntry &e : std::as_const(m_state.entries))
        if (e.studentId == studentId)
            oldPath = e.certificatePath;
    return platform::onContext(m_hub->run([studentId](data::RepositoryHub &hub) {
               saveCertificate(*hub.databaseHelper().database(), studentId,
                               {.provided = false, .writePath = true, .path = std::nullopt});
           }),
                               this)
        .then([this, studentId, oldPath](QFuture<void> f) {
            std::optional<QString> failure = failureOf(f, QStringLiteral("Error deleting certificate: "));
            if (failure)
                return failure;
            // The file is removed after the write has succeeded; a failed write returns above and
            // leaves both record and picture.
            notifyMutation();
            // A stored path may point anywhere: only our own copies are removed.
            if (oldPath && isOwnCertificate(*oldPath))
                QFile::remove(*oldPath);
            // An empty std::optional<QString> here is an outer value holding none, which clears
            // the path. Passing std::nullopt would keep it.
            replaceEntry(studentId, false, std::optional<QString>());
            return failure;
        });
}

// The classroom stays none without an id. An exception is logged and also gives none, so callers
// can't tell it from a missing student.
QFuture<std::optional<ExemptedStudentsNotifier::ProfileTarget>>
ExemptedStudentsNotifier::studentProfile(qint64 studentId, std::optional<qint64> classroomId)
{
    return platform::onContext(
               m_hub->run([studentId, classroomId](data::RepositoryHub &hub) -> std::optional<ProfileTarget> {
                   std::optional<data::StudentRecord> student =
                       hub.studentRepository()->getStudentById(studentId);
                   if (!student)
                       return std::nullopt;
                   ProfileTarget target{*student, std::nullopt};
                   if (classroomId)
                       target.classroom = hub.classroomRepository()->getClassroomById(*classroomId);
                   return target;
               }),
               this)
        .then([](QFuture<std::optional<ProfileTarget>> f) -> std::optional<ProfileTarget> {
            try {
                return f.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error opening student profile: ") +
                                    QString::fromUtf8(e.what()));
                return std::nullopt;
            }
        });
}

exportkit::ExportResult ExemptedStudentsNotifier::exportPdf() const
{
    // The fields are matched by position with ExemptedListInput. Year label and professor name
    // have the same type, so swapping them would still compile.
    return exportExemptedListPdf(
        {m_state.entries, m_state.schoolYearLabel, m_state.professorName, platform::Clock::today()});
}

exportkit::ExportResult ExemptedStudentsNotifier::exportWorkbook() const
{
    return exportExemptedListWorkbook(
        {m_state.entries, m_state.schoolYearLabel, m_state.professorName, platform::Clock::today()});
}

} // namespace zoz::classes
