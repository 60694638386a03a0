/*
 * Keeps one state for the screen of a class and moves it between the repositories and the
 * teacher's entries. A load gathers everything inside one hub job, then puts it into the state and
 * clears the change marks. Entries alter the state in place and mark what they touched. A save
 * copies the marked entries into a job of its own and, once that is done, removes the marks of
 * entries that did not change meanwhile. Jobs work on captured copies and not on the state, and
 * their continuations start from the state as it is when they run, so entries made during a job
 * are kept.
 */
#include "physical_tests/PhysicalTestsController.h"

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/MedicalRecordRepository.h"
#include "data/repositories/PhysicalTestRepository.h"
#include "data/repositories/StudentRepository.h"
#include "data/sql/Database.h"
#include "domain/physical_tests/DefaultBattery.h"
#include "domain/physical_tests/EntryText.h"
#include "domain/physical_tests/PhysicalProfileCalculator.h"
#include "domain/physical_tests/PhysicalTestRules.h"
#include "domain/physical_tests/ShuttleRun.h"
#include "domain/school/Classroom.h"
#include "domain/school/SchoolYearRules.h"
#include "physical_tests/PhysicalTestsQueries.h"
#include "domain/school/StudentRecord.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <algorithm>
#include <stdexcept>

namespace zoz::physicaltests {

namespace {

// Shown for a failed class load and for a failed catalogue load alike; the exception's own text
// goes to the log only.
const QString kLoadError = QStringLiteral("Impossible de charger les tests physiques de cette classe.");
const QString kSaveError = QStringLiteral("❌ Erreur lors de la sauvegarde des tests physiques.");

// Carries the result of the load job to the continuation, so that the state changes only after
// every read has succeeded.
struct Loaded
{
    QString className;
    QList<Student> students;
    QList<data::PhysicalTest> catalogue;
    QList<data::PhysicalTest> battery;
    QList<data::AnthropometryRecord> records;
    QList<data::PhysicalTestResult> results;
    QMap<qint64, double> medicalVma;
};

// A copy of what one save writes, filled from the state before the job starts. Entries made while
// the job runs therefore can't alter what it writes. The two maps are keyed by student id.
struct SaveWork
{
    qint64 classroomId = 0;
    QDate day;
    QList<data::AnthropometryRecord> measurements;
    QMap<qint64, qint64> heartRates;
    QList<data::PhysicalTestResult> results;
    QStringList batteryCodes;
    QMap<qint64, double> vmas;
};

// Sort key for a student number held as text: "12" gives 12, while an empty text or "A3" gives
// 99999 and so goes after the ordinary numbers.
int numberOrder(const QString &number)
{
    bool ok = false;
    const int n = number.toInt(&ok);
    return ok ? n : 99999;
}

// The position (from 1) serves as the number only when the record's own is missing or blank. A
// record without an id gets id 0, and one without a class gets the class being loaded.
Student toStudent(const data::StudentRecord &r, int position, qint64 classroomId)
{
    Student s;
    s.id = r.id.value_or(0);
    s.classId = r.classroomId.value_or(classroomId);
    s.name = r.name;
    const QString numero = r.numero.value_or(QString()).trimmed();
    s.number = numero.isEmpty() ? QString::number(position) : numero;
    s.massarCode = r.massarCode.value_or(QString());
    s.heightCm = r.heightCm;
    s.weightKg = r.weightKg;
    s.gender = r.gender.value_or(QStringLiteral("M"));
    s.isExempted = r.isExempted;
    return s;
}

// Tells a missing value from a real 0. The null check is needed besides ok, because a typed null
// can convert to 0 with ok set to true.
std::optional<double> numberOf(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && !v.isNull() ? std::optional<double>(d) : std::nullopt;
}

// One statement: the student's other medical fields stay as they are.
void writeVma(data::MedicalRecordRepository &records, qint64 studentId, double vma)
{
    // A refused write becomes an exception, so the caller handles it in the same place as a
    // failing database call.
    if (!records.upsertMedicalColumns(studentId, {{QStringLiteral("vma"), vma}}))
        throw std::runtime_error("medical record not written");
}

// The VMA from the student's shuttle-run entry. The codes are tried in this order and the first
// one with an entry decides, even if that entry has no value; the second is read only when the
// first has no entry at all.
std::optional<double> shuttleVmaOf(const PhysicalTestsState &s, qint64 studentId)
{
    for (const QString &code : {QStringLiteral("END_SHUTTLE_20M"), QStringLiteral("END_LUC_LEGER")}) {
        const auto it = s.results.constFind(resultKey(studentId, code));
        if (it != s.results.constEnd())
            return it->resultValue ? shuttleResultVma(*it->resultValue) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QString resultKey(qint64 studentId, const QString &testCode)
{
    // The id holds no underscore, so the first underscore always ends it and codes that contain
    // underscores can't make two keys collide. The map sorts these keys as text: student 10 comes
    // before student 2.
    return QString::number(studentId) + u'_' + testCode;
}

// Without a hub the shared instance is used. The mutation port may be null, so each use of it is
// guarded. Both pointers are held, not owned.
PhysicalTestsController::PhysicalTestsController(app::LocalMutationPort *mutations, data::RepositoryHub *hub,
                                                 QObject *parent)
    : QObject(parent)
    , m_mutations(mutations)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

// Replaces the whole state before emitting, so a slot connected to changed() already reads the new
// values. Callers copy m_state, alter the copy and pass it here; an older copy would undo entries
// made since it was taken.
void PhysicalTestsController::setState(PhysicalTestsState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QFuture<void> PhysicalTestsController::loadData(qint64 classroomId)
{
    // The class id is set at once, while the rest of the previous data stays in the state until
    // the reads end.
    PhysicalTestsState loading = m_state;
    loading.loadError.reset();
    loading.classroomId = classroomId;
    setState(loading);
    // The job captures only the class id and fills its own Loaded, so it needs nothing from the
    // controller while it runs.
    return platform::onContext(m_hub->run([classroomId](data::RepositoryHub &hub) {
               Loaded out;
               const auto classroom = hub.classroomRepository()->getClassroomById(classroomId);
               // Thrown inside the job, this reaches the catch of the continuation and ends as
               // loadError, like a failed read.
               if (!classroom)
                   throw std::runtime_error("class " + std::to_string(classroomId) + " not found");
               // A class with an empty name is shown by its id, such as "Classe 7".
               out.className = classroom->name.isEmpty()
                                   ? QStringLiteral("Classe ") + QString::number(classroomId)
                                   : classroom->name;
               auto students = hub.studentRepository();
               QList<data::StudentRecord> records = students->getStudentsByClassroom(classroomId);
               if (!records.isEmpty()) {
                   // The same students with their latest measurements, where they have some.
                   QMap<qint64, data::StudentRecord> measured;
                   for (const data::StudentRecord &r : students->getAllStudentsWithAnthropometry()) {
                       // The query covers students of every class, so only those of this class are
                       // kept, by id for the lookup below.
                       if (r.id && r.classroomId == classroomId)
                           measured.insert(*r.id, r);
                   }
                   for (data::StudentRecord &r : records) {
                       if (r.id && measured.contains(*r.id)) {
                           const data::StudentRecord &m = measured[*r.id];
                           // Height and weight fall back separately: a student with a measured
                           // weight but no measured height keeps the height of his record.
                           r.heightCm = m.heightCm ? m.heightCm : r.heightCm;
                           r.weightKg = m.weightKg ? m.weightKg : r.weightKg;
                       }
                   }
               }
               // Positions are given before the sort, so a student without a number takes his rank
               // in the query: the third record gets "3".
               for (int i = 0; i < records.size(); ++i)
                   out.students.append(toStudent(records[i], i + 1, classroomId));
               // Orders by numeric value, so that 2 comes before 10, which a text comparison would
               // reverse. Equal numbers, including all those that are not numeric, are ordered by
               // name, and equal names keep the query's order.
               std::stable_sort(out.students.begin(), out.students.end(),
                                [](const Student &a, const Student &b) {
                                    const int na = numberOrder(a.number), nb = numberOrder(b.number);
                                    return na != nb ? na < nb : a.name < b.name;
                                });

               auto tests = hub.physicalTestRepository();
               out.catalogue = tests->getPhysicalTests();
               // A class without a stored configuration passes an empty code list, for which the
               // default battery is used.
               out.battery = batteryFromCodes(
                   out.catalogue, tests->getClassPhysicalConfig(classroomId).value_or(QStringList()));
               auto medical = hub.medicalRecordRepository();
               for (const Student &s : out.students) {
                   std::optional<qint64> heartRate;
                   if (const auto record = medical->getMedicalRecord(s.id)) {
                       heartRate = record->fcRepos;
                       // A missing VMA counts as 0 and is left out, so a student found in this map
                       // has a usable value.
                       if (record->vma.value_or(0) > 0)
                           out.medicalVma.insert(s.id, *record->vma);
                   }
                   // The latest measurement row is preferred. Without one, a record with id 0 is
                   // built from the student's own height and weight and the medical heart rate,
                   // provided that at least one of them is above 0.
                   const auto row = tests->getLatestAnthropometry(s.id);
                   if (!row) {
                       if (s.heightCm.value_or(0) > 0 || s.weightKg.value_or(0) > 0 ||
                           heartRate.value_or(0) > 0)
                           out.records.append({0, s.id, s.heightCm, s.weightKg,
                                               PhysicalProfileCalculator::computeBmi(s.weightKg, s.heightCm),
                                               heartRate});
                   } else {
                       data::AnthropometryRecord a;
                       a.id = row->value(QStringLiteral("id")).toLongLong();
                       a.studentId = s.id;
                       const auto h = numberOf(row->value(QStringLiteral("height_cm")));
                       const auto w = numberOf(row->value(QStringLiteral("weight_kg")));
                       // A null column in the row falls back to the value already held for the
                       // student.
                       a.heightCm = h ? h : s.heightCm;
                       a.weightKg = w ? w : s.weightKg;
                       a.bmi = row->value(QStringLiteral("bmi")).toDouble();
                       // The heart rate comes from the medical record, not from the measurement
                       // row, which matches where saveAll writes it.
                       a.restingHeartRate = heartRate;
                       out.records.append(a);
                   }
                   for (const QVariantMap &r : tests->getStudentTestResults(s.id)) {
                       data::PhysicalTestResult result;
                       result.id = r.value(QStringLiteral("id")).toLongLong();
                       result.studentId = s.id;
                       // A row without a session counts as session 1, and one without a level as
                       // level 1. A null result value, by contrast, stays empty and does not
                       // become 0.
                       result.sessionId = r.value(QStringLiteral("session_id")).isNull()
                                              ? 1
                                              : r.value(QStringLiteral("session_id")).toLongLong();
                       result.testCode = r.value(QStringLiteral("test_code")).toString();
                       result.resultValue = numberOf(r.value(QStringLiteral("result_value")));
                       result.performanceLevel =
                           r.value(QStringLiteral("performance_level")).isNull()
                               ? 1
                               : r.value(QStringLiteral("performance_level")).toLongLong();
                       out.results.append(result);
                   }
               }
               return out;
           }),
                               this)
        .then([this](QFuture<Loaded> done) {
            try {
                // result() rethrows what the job threw, which is how a failed read reaches the
                // catch below.
                const Loaded loaded = done.result();
                // Must come before m_state is copied: setData changes m_state itself, and a copy
                // taken earlier would overwrite its maps and bring back the old change marks. It
                // also emits changed() once while the class name and the student list are still
                // the previous ones.
                setData(loaded.catalogue, loaded.records, loaded.results, loaded.battery, loaded.students);
                PhysicalTestsState next = m_state;
                next.className = loaded.className;
                next.students = loaded.students;
                next.battery = loaded.battery;
                next.medicalVma = loaded.medicalVma;
                next.loading = false;
                setState(next);
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error loading physical tests data: ") +
                                    QString::fromUtf8(e.what()));
                // The data held before stay in place, but loadError makes saveAll refuse, so they
                // can't be written under the class id set at the start of the load.
                PhysicalTestsState failed = m_state;
                failed.loading = false;
                failed.loadError = kLoadError;
                setState(failed);
            }
        });
}

// Refreshes the catalogue alone and reports through busy and error, leaving the class's loading
// and loadError untouched. Entries and their change marks are kept, unlike in loadData.
QFuture<void> PhysicalTestsController::loadTests()
{
    PhysicalTestsState busy = m_state;
    busy.busy = true;
    busy.error.reset();
    setState(busy);
    return platform::onContext(m_hub->run([](data::RepositoryHub &hub) {
               return hub.physicalTestRepository()->getPhysicalTests();
           }),
                               this)
        .then([this](QFuture<QList<data::PhysicalTest>> done) {
            // Taken from the state as it is now and not from the copy made before the read, so
            // entries typed in between survive.
            PhysicalTestsState next = m_state;
            next.busy = false;
            try {
                next.tests = done.result();
                next.error.reset();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error loading physical tests: ") +
                                    QString::fromUtf8(e.what()));
                next.error = kLoadError;
            }
            setState(next);
        });
}

// Builds the measurements in two layers: a base record for each student who is not exempted, then
// the loaded records over them. Entries not yet saved are dropped, since the maps and the change
// marks are cleared together.
void PhysicalTestsController::setData(const QList<data::PhysicalTest> &tests,
                                      const QList<data::AnthropometryRecord> &anthropometry,
                                      const QList<data::PhysicalTestResult> &results,
                                      const QList<data::PhysicalTest> &battery,
                                      const QList<Student> &students)
{
    PhysicalTestsState next = m_state;
    next.tests = tests;
    next.selectedTests = battery;
    next.anthropometry.clear();
    next.results.clear();
    next.changedMeasurements.clear();
    next.changedHeartRates.clear();
    next.changedResults.clear();
    for (const Student &s : students) {
        if (s.isExempted)
            continue;
        // Gives each student a record even if nothing was loaded for him. Id 0 stands for no
        // stored row, and the heart rate is left unknown.
        next.anthropometry.insert(s.id, {0, s.id, s.heightCm, s.weightKg,
                                         PhysicalProfileCalculator::computeBmi(s.weightKg, s.heightCm),
                                         std::nullopt});
    }
    for (const data::AnthropometryRecord &a : anthropometry) {
        // Only students with a base record are accepted, which drops the measurements of exempted
        // students and of students outside the list.
        if (next.anthropometry.contains(a.studentId))
            next.anthropometry.insert(a.studentId, a);
    }
    // Duplicates have to be removed before this loop: insert replaces an existing key, so with
    // rows coming newest first the oldest would win.
    for (const data::PhysicalTestResult &r : PhysicalProfileCalculator::newestResults(results))
        next.results.insert(resultKey(r.studentId, r.testCode), r);
    next.error.reset();
    setState(next);
}

// Works out the level of a result from its test and holds the entry until a save. The test is
// looked up in the catalogue, then in the battery of the last load; the scale below applies only
// if both lack the code.
void PhysicalTestsController::setResult(qint64 studentId, const QString &testCode,
                                        std::optional<double> value)
{
    const auto byCode = [&](const data::PhysicalTest &t) { return t.testCode == testCode; };
    data::PhysicalTest test;
    test.testCode = testCode;
    test.testName = testCode;
    test.quality = QStringLiteral("Endurance");
    test.unit = QStringLiteral("score");
    test.direction = QStringLiteral("higher");
    // An unknown code still gets a level, on a scale where higher is better with steps at 5, 7 and
    // 9. saveAll will not write such a result unless its code is in the catalogue by then.
    test.th1 = 5;
    test.th2 = 7;
    test.th3 = 9;
    test.th4 = 10;
    if (auto it = std::find_if(m_state.tests.begin(), m_state.tests.end(), byCode); it != m_state.tests.end())
        test = *it;
    else if (auto sel = std::find_if(m_state.selectedTests.begin(), m_state.selectedTests.end(), byCode);
             sel != m_state.selectedTests.end())
        test = *sel;
    // A fresh record replaces the whole entry: the id and session of a loaded result are not
    // carried over.
    data::PhysicalTestResult r;
    r.studentId = studentId;
    r.testCode = testCode;
    r.resultValue = value;
    r.performanceLevel = performanceLevel(test.direction, value, test.th1, test.th2, test.th3);
    // Changed in place: a copy of the state would copy every result at each entry.
    const QString key = resultKey(studentId, testCode);
    m_state.results.insert(key, r);
    m_state.changedResults.insert(key);
    m_state.saved = false;
    m_state.error.reset();
    Q_EMIT changed();
}

// Merges the given values into the student's record; an absent one means "keep what is held". With
// 150 cm and 40 kg held, a call with only a heart rate of 70 keeps both and sets 70. A value can
// therefore be replaced here but not cleared.
void PhysicalTestsController::setAnthropometry(std::optional<qint64> restingHeartRate, qint64 studentId,
                                               std::optional<double> heightCm, std::optional<double> weightKg)
{
    const auto it = m_state.anthropometry.constFind(studentId);
    const std::optional<data::AnthropometryRecord> entry =
        it != m_state.anthropometry.constEnd() ? std::optional(*it) : std::nullopt;
    data::AnthropometryRecord a;
    a.id = entry ? entry->id : 0;
    a.studentId = studentId;
    a.heightCm = heightCm ? heightCm : entry ? entry->heightCm : std::nullopt;
    a.weightKg = weightKg ? weightKg : entry ? entry->weightKg : std::nullopt;
    // An unknown heart rate stays unknown: only a typed one is held and written.
    a.restingHeartRate = restingHeartRate ? restingHeartRate : entry ? entry->restingHeartRate : std::nullopt;
    // Computed after the merge, because a new height has to be combined with the weight already
    // held, and the other way round.
    a.bmi = PhysicalProfileCalculator::computeBmi(a.weightKg, a.heightCm);
    m_state.anthropometry.insert(studentId, a);
    // Measurements and heart rates are marked apart because they are stored apart. Typing only a
    // heart rate must not add a measurement for the day.
    if (heightCm || weightKg)
        m_state.changedMeasurements.insert(studentId);
    if (restingHeartRate)
        m_state.changedHeartRates.insert(studentId);
    m_state.saved = false;
    m_state.error.reset();
    Q_EMIT changed();
}

// Holds the entry in the state first, then writes the VMA if there is one. Text that gives no
// number is entered as an empty result, and nothing is written then; the returned future is
// already finished.
QFuture<void> PhysicalTestsController::enterResult(qint64 studentId, const QString &testCode,
                                                   const QString &text)
{
    const std::optional<double> value = parseDecimalEntry(text);
    setResult(studentId, testCode, value);
    const std::optional<double> vma =
        isShuttleRunCode(testCode) && value ? shuttleResultVma(*value) : std::nullopt;
    if (!vma)
        return platform::readyFuture();
    return platform::onContext(m_hub->run([studentId, vma = *vma](data::RepositoryHub &hub) {
               // Failures are caught inside the job and turned into false, so the continuation can
               // read the result without a catch of its own. The entry stays marked, and saveAll
               // writes the VMA again along with it.
               try {
                   writeVma(*hub.medicalRecordRepository(), studentId, vma);
                   return true;
               } catch (const std::exception &e) {
                   platform::Log::line(QStringLiteral("Sync VMA medical record error: ") +
                                       QString::fromUtf8(e.what()));
                   return false;
               }
           }),
                               this)
        .then([this](QFuture<bool> done) {
            if (done.result() && m_mutations)
                m_mutations->notifyLocalMutation();
        });
}

void PhysicalTestsController::enterHeartRate(qint64 studentId, const QString &text)
{
    const auto rate = parseWholeEntry(text);
    // Height and weight are left out of the call, so they are kept and only the heart rate is
    // marked as changed.
    if (rate && *rate > 0)
        setAnthropometry(rate, studentId);
}

void PhysicalTestsController::enterBiometrics(qint64 studentId, const QString &height, const QString &weight,
                                              const QString &heartRate)
{
    const auto h = parseDecimalEntry(height);
    const auto w = parseDecimalEntry(weight);
    if (!h || !w)
        return;
    const auto rate = parseWholeEntry(heartRate);
    // A heart rate that is unreadable, 0 or negative is passed as absent. The height and weight
    // are still entered, and the heart rate gets no change mark.
    setAnthropometry(rate && *rate > 0 ? rate : std::nullopt, studentId, h, w);
}

// The battery is what the screen shows and the codes are what is stored, so the caller must pass
// two lists that match. saveAll later stores the codes of the state's battery, which would replace
// differing ones.
QFuture<bool> PhysicalTestsController::saveTestSelection(const QList<data::PhysicalTest> &battery,
                                                         const QStringList &codes)
{
    PhysicalTestsState next = m_state;
    next.battery = battery;
    setState(next);
    // Without a class there is nowhere to store the choice: the battery shown has changed, but the
    // result is false.
    if (!m_state.classroomId)
        return platform::readyFuture(false);
    const qint64 classroomId = *m_state.classroomId;
    return platform::onContext(m_hub->run([classroomId, codes](data::RepositoryHub &hub) {
               return hub.physicalTestRepository()->saveClassPhysicalConfig(classroomId, codes);
           }),
                               this)
        .then([this](QFuture<bool> done) {
            bool ok = false;
            // A failed write is logged and returned as false; the battery already shown is not put
            // back.
            try {
                ok = done.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error saving the class physical config: ") +
                                    QString::fromUtf8(e.what()));
            }
            if (ok && m_mutations)
                m_mutations->notifyLocalMutation();
            return ok;
        });
}

// Collects the marked entries, writes them in one job, then settles the marks against what was
// written. Marks are removed only after success, so after a failure the next call tries the same
// entries again.
QFuture<bool> PhysicalTestsController::saveAll()
{
    // loading starts as true, so nothing can be saved before a first load has ended. After a
    // failed load, the class id alone is not enough to allow a save.
    if (!m_state.classroomId || m_state.loadError || m_state.loading) {
        PhysicalTestsState refused = m_state;
        refused.error = QStringLiteral("Aucune classe chargée : enregistrement impossible.");
        setState(refused);
        return platform::readyFuture(false);
    }
    SaveWork work;
    work.classroomId = *m_state.classroomId;
    work.day = platform::Clock::today();
    // The changed entries in the order of the students and of the keys, each read once.
    for (auto it = m_state.anthropometry.cbegin(); it != m_state.anthropometry.cend(); ++it) {
        const data::AnthropometryRecord &a = it.value();
        // Both height and weight must be above 0 for a row to be written. The job dereferences
        // both without a further check and relies on this filter.
        if (m_state.changedMeasurements.contains(it.key()) && a.heightCm.value_or(0) > 0 &&
            a.weightKg.value_or(0) > 0)
            work.measurements.append(a);
    }
    for (qint64 id : m_state.changedHeartRates) {
        const std::optional<qint64> rate = m_state.anthropometry.value(id).restingHeartRate;
        if (rate && *rate > 0)
            work.heartRates.insert(id, *rate);
    }
    for (auto it = m_state.results.cbegin(); it != m_state.results.cend(); ++it) {
        if (!m_state.changedResults.contains(it.key()))
            continue;
        const data::PhysicalTestResult &r = it.value();
        const bool known = std::any_of(m_state.tests.begin(), m_state.tests.end(),
                                       [&](const data::PhysicalTest &t) { return t.testCode == r.testCode; });
        // A result without a value adds no row; the job dereferences the value and relies on this.
        if (!r.resultValue)
            continue;
        if (!known) {
            platform::Log::line(QStringLiteral("Physical tests: result of unknown test ") + r.testCode +
                                QStringLiteral(" not written"));
            continue;
        }
        work.results.append(r);
        // If a student has changed results under both shuttle codes, each pass computes the same
        // VMA through shuttleVmaOf, so the order of the keys doesn't matter.
        if (isShuttleRunCode(r.testCode)) {
            if (const auto vma = shuttleVmaOf(m_state, r.studentId))
                work.vmas.insert(r.studentId, *vma);
        }
    }
    for (const data::PhysicalTest &t : m_state.battery)
        work.batteryCodes.append(t.testCode);

    PhysicalTestsState saving = m_state;
    saving.busy = true;
    saving.error.reset();
    setState(saving);
    // What this save writes, to tell apart the entries made while it runs.
    const PhysicalTestsState written = m_state;
    return platform::onContext(m_hub->run([work](data::RepositoryHub &hub) {
               auto tests = hub.physicalTestRepository();
               auto medical = hub.medicalRecordRepository();
               // Everything is written inside this one transaction. The false returns below are
               // turned into exceptions so that a refused write fails the whole save and is not
               // passed over with the rest stored.
               hub.databaseHelper().database()->transaction([&](data::Database &) {
                   QList<data::DayMeasurement> measurements;
                   for (const data::AnthropometryRecord &a : work.measurements)
                       measurements.append(
                           {a.studentId, *a.heightCm, *a.weightKg, a.bmi, bmiCategory(a.bmi)});
                   QList<data::DayResult> results;
                   for (const data::PhysicalTestResult &r : work.results)
                       results.append(
                           {r.studentId, r.sessionId, r.testCode, *r.resultValue, int(r.performanceLevel)});
                   tests->saveDayOn(work.day, measurements, results);
                   if (!tests->saveClassPhysicalConfig(work.classroomId, work.batteryCodes))
                       throw std::runtime_error("class physical config not written");
                   // One statement per student: his other medical fields stay as they are.
                   QMap<qint64, QVariant> rates;
                   for (auto it = work.heartRates.begin(); it != work.heartRates.end(); ++it)
                       rates.insert(it.key(), it.value());
                   QMap<qint64, QVariant> vmas;
                   for (auto it = work.vmas.begin(); it != work.vmas.end(); ++it)
                       vmas.insert(it.key(), it.value());
                   if (!medical->upsertMedicalColumn(QStringLiteral("fc_repos"), rates) ||
                       !medical->upsertMedicalColumn(QStringLiteral("vma"), vmas))
                       throw std::runtime_error("medical record not written");
               });
               return true;
           }),
                               this)
        .then([this, written](QFuture<bool> done) {
            // Starts from the current state, not from the copy of what was written, so that
            // entries made during the save are not lost.
            PhysicalTestsState next = m_state;
            next.busy = false;
            bool ok = false;
            try {
                ok = done.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error saving physical tests: ") +
                                    QString::fromUtf8(e.what()));
            }
            if (ok) {
                next.saved = true;
                // An entry changed again while the save ran stays marked (entries still shared
                // with the saved ones are all the same).
                const bool sameMeasurements = next.anthropometry.isSharedWith(written.anthropometry);
                // Compares whole records. If 150 cm was being saved and 152 is typed meanwhile,
                // the records differ, the mark stays and the next save writes 152. A heart rate
                // typed meanwhile also keeps the measurement mark, which only leads to the same
                // measurement being written again.
                const auto same = [&](qint64 id) {
                    return sameMeasurements ||
                           next.anthropometry.value(id) == written.anthropometry.value(id);
                };
                for (qint64 id : written.changedMeasurements) {
                    if (same(id))
                        next.changedMeasurements.remove(id);
                }
                for (qint64 id : written.changedHeartRates) {
                    if (same(id))
                        next.changedHeartRates.remove(id);
                }
                const bool sameResults = next.results.isSharedWith(written.results);
                // With the results and their marks both untouched, the set is emptied in one step;
                // otherwise each written key is checked, and keys marked during the save stay.
                if (sameResults && next.changedResults == written.changedResults) {
                    next.changedResults.clear();
                } else {
                    for (const QString &key : written.changedResults) {
                        if (sameResults || next.results.value(key) == written.results.value(key))
                            next.changedResults.remove(key);
                    }
                }
            } else {
                next.error = kSaveError;
            }
            setState(next);
            // Announced after the state is updated, so whoever reacts to it and reads this
            // controller finds the marks already settled.
            if (ok && m_mutations)
                m_mutations->notifyLocalMutation();
            return ok;
        });
}

// Reads only, and neither uses nor changes the state. The hub's future is returned as it is,
// without a continuation bound to this object, so a failed read reaches the caller as an exception
// from the future.
QFuture<AnalyticReportInput> PhysicalTestsController::loadAnalyticReport(std::optional<qint64> classroomId,
                                                                         const QString &classLabel)
{
    // Worked out before the job starts and captured by value, so the job gets a fixed label.
    const QString schoolYear = data::currentSchoolYearLabel();
    return m_hub->run([classroomId, classLabel, schoolYear](data::RepositoryHub &hub) {
        data::Database &db = *hub.databaseHelper().database();
        AnalyticReportInput out;
        out.source = analyticReportSource(db, classroomId, classLabel);
        out.header = exportkit::readReportHeaderInfo(db, schoolYear);
        return out;
    });
}

// Works from the entries held, so results typed but not yet saved count too. A student without
// measurements or results still gets a profile.
QList<PhysicalProfile> PhysicalTestsController::exportProfiles() const
{
    QList<PhysicalProfile> out;
    for (const Student &student : m_state.students) {
        if (student.isExempted)
            continue;
        const auto measured = m_state.anthropometry.constFind(student.id);
        const std::optional<data::AnthropometryRecord> anthropometry =
            measured != m_state.anthropometry.constEnd() ? std::optional(*measured) : std::nullopt;
        QList<data::PhysicalTestResult> results;
        // The battery shown on the cards, which the picker may have replaced since the load.
        for (const data::PhysicalTest &test : m_state.battery) {
            // A battery test for which the student has no entry is skipped. An entry without a
            // value is still passed on.
            const auto found = m_state.results.constFind(resultKey(student.id, test.testCode));
            if (found != m_state.results.constEnd())
                results.append(*found);
        }
        // The whole catalogue is passed along with results limited to the battery, so it is the
        // results that narrow the profile to the tests shown.
        out.append(PhysicalProfileCalculator::computeProfile(anthropometry, m_state.tests, results, student));
    }
    return out;
}

} // namespace zoz::physicaltests
