/*
 * Builds the repositories on the database worker and hands them out as shared pointers. A request
 * becomes a task on the worker; there ensureInitialized() has createRepositories() build a set if
 * none is ready, and the work then fetches what it needs through the accessors. The set, the ready
 * flag and the build count are shared between threads under one mutex, held only to read or swap
 * them, not while repositories are built.
 */
#include "data/RepositoryHub.h"

#include "data/DatabaseHelper.h"
#include "data/repositories/AssTeamRepository.h"
#include "data/repositories/AthleticsEvalRepository.h"
#include "data/repositories/AttendanceRepository.h"
#include "data/repositories/ClassroomLookupRepository.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/repositories/CriteriaRepository.h"
#include "data/repositories/CustomGroupRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/EvaluationRepository.h"
#include "data/repositories/MedicalRecordRepository.h"
#include "data/repositories/PenaltyConfigRepository.h"
#include "data/repositories/PhysicalTestRepository.h"
#include "data/repositories/ProfessorRepository.h"
#include "data/repositories/SchoolYearRepository.h"
#include "data/repositories/SessionRepository.h"
#include "data/repositories/StudentRepository.h"
#include "data/sql/Database.h"

#include <stdexcept>

namespace zoz::data {

// The seventeen repositories of one initialisation, in the order they are built.
struct RepositoryHub::Set
{
    std::shared_ptr<PenaltyConfigRepository> penaltyConfig;
    std::shared_ptr<EvaluationRepository> evaluation;
    std::shared_ptr<CycleRepository> cycle;
    std::shared_ptr<SessionRepository> session;
    std::shared_ptr<AttendanceRepository> attendance;
    std::shared_ptr<StudentRepository> student;
    std::shared_ptr<ClassroomLookupRepository> classroomLookup;
    std::shared_ptr<SchoolYearRepository> schoolYear;
    std::shared_ptr<ClassroomRepository> classroom;
    std::shared_ptr<AthleticsEvalRepository> athleticsEval;
    std::shared_ptr<AssTeamRepository> assTeam;
    std::shared_ptr<PhysicalTestRepository> physicalTest;
    std::shared_ptr<ProfessorRepository> professor;
    std::shared_ptr<CriteriaRepository> criteria;
    std::shared_ptr<CustomGroupRepository> customGroup;
    std::shared_ptr<CourseDureeRepository> courseDuree;
    std::shared_ptr<MedicalRecordRepository> medicalRecord;
};

RepositoryHub &RepositoryHub::instance()
{
    // A function-local static is built once even if threads race to the first call. The hub keeps
    // plain references to both arguments, so they must outlive it.
    static RepositoryHub hub(DbWorker::instance(), DatabaseHelper::instance());
    return hub;
}

RepositoryHub::RepositoryHub(DbWorker &worker, DatabaseHelper &helper)
    : m_worker(worker)
    , m_helper(helper)
{}

DatabaseHelper &RepositoryHub::databaseHelper() const
{
    return m_helper;
}

// A snapshot: off the worker, a reinitialize() may change the answer as soon as the lock is
// released. On the worker it holds, since the flag changes only in work that runs there.
bool RepositoryHub::isInitialized() const
{
    std::lock_guard lock(m_mutex);
    return m_initialized;
}

// Counts finished builds and is not reset: 1 after the first init(), still 1 after a second
// init(false), 2 after reinitialize().
int RepositoryHub::generation() const
{
    std::lock_guard lock(m_mutex);
    return m_generation;
}

void RepositoryHub::ensureInitialized(bool force)
{
    // Runs on the worker, where calls are one at a time: concurrent inits share the first run.
    m_worker.runSync([&] {
        // init() and run() come here from a worker task already, so runSync must then run the work
        // in place, not queue it behind its own caller.
        if (!force && isInitialized())
            return;
        createRepositories();
    });
}

// Fills a local set and publishes it in one step at the end: if the database or a constructor
// throws, m_set, the flag and the count stay as they were.
void RepositoryHub::createRepositories()
{
    DatabaseHelper &helper = m_helper;
    std::shared_ptr<Database> db = helper.database();
    auto set = std::make_shared<Set>();
    set->penaltyConfig = std::make_shared<PenaltyConfigRepository>(db);
    set->evaluation = std::make_shared<EvaluationRepository>(db);
    set->cycle = std::make_shared<CycleRepository>(db);
    set->session = std::make_shared<SessionRepository>(db);
    set->attendance = std::make_shared<AttendanceRepository>(db);
    set->student = std::make_shared<StudentRepository>(helper);
    set->classroomLookup = std::make_shared<ClassroomLookupRepository>(helper);
    set->schoolYear = std::make_shared<SchoolYearRepository>(db);
    set->classroom = std::make_shared<ClassroomRepository>(db);
    set->athleticsEval = std::make_shared<AthleticsEvalRepository>(db);
    set->assTeam = std::make_shared<AssTeamRepository>(helper);
    set->physicalTest = std::make_shared<PhysicalTestRepository>(helper);
    set->professor = std::make_shared<ProfessorRepository>(helper);
    set->criteria = std::make_shared<CriteriaRepository>(helper);
    set->customGroup = std::make_shared<CustomGroupRepository>(db);
    set->courseDuree = std::make_shared<CourseDureeRepository>(db);
    set->medicalRecord = std::make_shared<MedicalRecordRepository>(db);
    // Locked only now, so accessors on other threads don't wait for the building. A caller who
    // still holds a repository of the old set keeps it alive through his own shared_ptr.
    std::lock_guard lock(m_mutex);
    m_set = std::move(set);
    m_initialized = true;
    ++m_generation;
}

QFuture<void> RepositoryHub::init(bool force)
{
    return m_worker.submit([this, force] { ensureInitialized(force); });
}

QFuture<void> RepositoryHub::reinitialize()
{
    return m_worker.submit([this] {
        {
            // With the old set dropped first, a failed rebuild leaves the hub uninitialised and
            // the next run() builds again; until then the accessors throw. The inner braces
            // release the mutex before ensureInitialized(), which leads to a second lock of it:
            // std::mutex is not recursive.
            std::lock_guard lock(m_mutex);
            m_initialized = false;
            m_set.reset();
        }
        ensureInitialized(true);
    });
}

QFuture<qint64> RepositoryHub::getActiveSchoolYearId()
{
    return run([](RepositoryHub &hub) { return hub.databaseHelper().getActiveSchoolYearId(); });
}

QFuture<std::shared_ptr<Database>> RepositoryHub::getDatabase()
{
    return run([](RepositoryHub &hub) { return hub.databaseHelper().database(); });
}

namespace {
// Returns a copy, so the caller shares ownership. Before initialisation studentRepository() throws
// "RepositoryHub: studentRepository is not available".
template <typename T> std::shared_ptr<T> require(const std::shared_ptr<T> &repo, const char *name)
{
    if (!repo)
        throw std::logic_error(std::string("RepositoryHub: ") + name + " is not available");
    return repo;
}
} // namespace

// The lock spans both the test of m_set and the copy of the field, so reinitialize() can't reset
// the set in between.
#define ZOZ_HUB_ACCESSOR(Type, accessor, field)                                                              \
    std::shared_ptr<Type> RepositoryHub::accessor() const                                                    \
    {                                                                                                        \
        std::lock_guard lock(m_mutex);                                                                       \
        return require(m_set ? m_set->field : std::shared_ptr<Type>(), #accessor);                           \
    }

// A new repository needs a field in Set, its make_shared in createRepositories(), a declaration in
// the header and a line here. Without the make_shared its accessor throws even on an initialised
// hub.
ZOZ_HUB_ACCESSOR(PenaltyConfigRepository, penaltyConfigRepository, penaltyConfig)
ZOZ_HUB_ACCESSOR(EvaluationRepository, evaluationRepository, evaluation)
ZOZ_HUB_ACCESSOR(CycleRepository, cycleRepository, cycle)
ZOZ_HUB_ACCESSOR(SessionRepository, sessionRepository, session)
ZOZ_HUB_ACCESSOR(AttendanceRepository, attendanceRepository, attendance)
ZOZ_HUB_ACCESSOR(StudentRepository, studentRepository, student)
ZOZ_HUB_ACCESSOR(ClassroomLookupRepository, classroomLookupRepository, classroomLookup)
ZOZ_HUB_ACCESSOR(SchoolYearRepository, schoolYearRepository, schoolYear)
ZOZ_HUB_ACCESSOR(ClassroomRepository, classroomRepository, classroom)
ZOZ_HUB_ACCESSOR(AthleticsEvalRepository, athleticsEvalRepository, athleticsEval)
ZOZ_HUB_ACCESSOR(AssTeamRepository, assTeamRepository, assTeam)
ZOZ_HUB_ACCESSOR(PhysicalTestRepository, physicalTestRepository, physicalTest)
ZOZ_HUB_ACCESSOR(ProfessorRepository, professorRepository, professor)
ZOZ_HUB_ACCESSOR(CriteriaRepository, criteriaRepository, criteria)
ZOZ_HUB_ACCESSOR(CustomGroupRepository, customGroupRepository, customGroup)
ZOZ_HUB_ACCESSOR(CourseDureeRepository, courseDureeRepository, courseDuree)
ZOZ_HUB_ACCESSOR(MedicalRecordRepository, medicalRecordRepository, medicalRecord)

#undef ZOZ_HUB_ACCESSOR

} // namespace zoz::data
