#pragma once

#include "data/sql/DbWorker.h"

#include <QFuture>

#include <memory>
#include <mutex>

namespace zoz::data {

class Database;
class DatabaseHelper;
class PenaltyConfigRepository;
class EvaluationRepository;
class CycleRepository;
class SessionRepository;
class AttendanceRepository;
class StudentRepository;
class ClassroomLookupRepository;
class SchoolYearRepository;
class ClassroomRepository;
class AthleticsEvalRepository;
class AssTeamRepository;
class PhysicalTestRepository;
class ProfessorRepository;
class CriteriaRepository;
class CustomGroupRepository;
class CourseDureeRepository;
class MedicalRecordRepository;

// The one place where screens, notifiers and services find the repositories.
//
// Screens never run SQL on the UI thread: they hand a unit of work to run(), which runs it on the
// database worker once the hub is initialised and gives its result as a QFuture; continue on the
// UI thread with platform::onContext(future, context).then(...). A unit of work touches repositories and
// plain values only, never widgets.
class RepositoryHub
{
public:
    static RepositoryHub &instance();

    // Initialises once; concurrent calls share the one run. A failed run is retried by the next call.
    QFuture<void> init(bool force = false);
    // Replaces every repository (after a purge, a restore or a change of account).
    QFuture<void> reinitialize();
    QFuture<qint64> getActiveSchoolYearId();
    QFuture<std::shared_ptr<Database>> getDatabase();
    DatabaseHelper &databaseHelper() const;
    bool isInitialized() const;

    template <typename F> auto run(F work) -> QFuture<std::invoke_result_t<F, RepositoryHub &>>
    {
        return m_worker.submit([this, work = std::move(work)]() mutable {
            ensureInitialized(false);
            return work(*this);
        });
    }

    // Initialises on the calling thread's turn of the worker; for code already on the worker.
    void ensureInitialized(bool force);

    // Each repository; throws std::logic_error before the hub is initialised.
    std::shared_ptr<PenaltyConfigRepository> penaltyConfigRepository() const;
    std::shared_ptr<EvaluationRepository> evaluationRepository() const;
    std::shared_ptr<CycleRepository> cycleRepository() const;
    std::shared_ptr<SessionRepository> sessionRepository() const;
    std::shared_ptr<AttendanceRepository> attendanceRepository() const;
    std::shared_ptr<StudentRepository> studentRepository() const;
    std::shared_ptr<ClassroomLookupRepository> classroomLookupRepository() const;
    std::shared_ptr<SchoolYearRepository> schoolYearRepository() const;
    std::shared_ptr<ClassroomRepository> classroomRepository() const;
    std::shared_ptr<AthleticsEvalRepository> athleticsEvalRepository() const;
    std::shared_ptr<AssTeamRepository> assTeamRepository() const;
    std::shared_ptr<PhysicalTestRepository> physicalTestRepository() const;
    std::shared_ptr<ProfessorRepository> professorRepository() const;
    std::shared_ptr<CriteriaRepository> criteriaRepository() const;
    std::shared_ptr<CustomGroupRepository> customGroupRepository() const;
    std::shared_ptr<CourseDureeRepository> courseDureeRepository() const;
    std::shared_ptr<MedicalRecordRepository> medicalRecordRepository() const;

    // How many times the repositories were built (tests).
    int generation() const;

private:
    RepositoryHub(DbWorker &worker, DatabaseHelper &helper);
    void createRepositories();

    DbWorker &m_worker;
    DatabaseHelper &m_helper;

    struct Set;
    mutable std::mutex m_mutex;
    std::shared_ptr<const Set> m_set;
    bool m_initialized = false;
    int m_generation = 0;
};

} // namespace zoz::data
