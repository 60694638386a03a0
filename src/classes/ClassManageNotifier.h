#pragma once

#include "domain/health/StudentMedicalRecord.h"
#include "domain/marks/StudentCycleGrade.h"
#include "domain/school/Classroom.h"
#include "domain/school/ClassroomSummary.h"
#include "domain/school/CycleAttendanceSummary.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>

#include <functional>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::classes {

class ClassStudentsNotifier;

// One cycle of a student's panel: his roll-call counts and his mark, none when nothing is
// stored (or it could not be read).
struct StudentCycleCard
{
    data::CycleAttendanceSummary attendance;
    std::optional<marks::StudentCycleGrade> grade;
};

struct ClassManageState
{
    std::optional<data::Classroom> classroom;
    QMap<qint64, health::StudentMedicalRecord> medicalRecords; // by student id
    bool isLoading = false;
    // Set when the class or its students could not be read: the screen shows it instead of the
    // list, until a load succeeds.
    std::optional<QString> loadError;
};

// The class management screen's data: the class, its students (with their own notifier) and
// their medical records, and the reads of the student panel and the transfer. Reads and writes
// run on the given hub (the program's by default); writes that land are told to mutations.
class ClassManageNotifier : public QObject
{
    Q_OBJECT
public:
    // One student's mark out of 20 in one cycle, run on the database worker.
    using CycleGradeFunction = std::function<std::optional<marks::StudentCycleGrade>(
        data::RepositoryHub &, qint64 classroomId, qint64 cycleId, qint64 studentId)>;

    // The marks come from cycleGrade alone (the synthesis's computation); without it the cycles
    // show their roll-call counts only.
    ClassManageNotifier(qint64 classroomId, QObject *parent = nullptr, data::RepositoryHub *hub = nullptr,
                        app::LocalMutationPort *mutations = nullptr, CycleGradeFunction cycleGrade = {});

    qint64 classroomId() const { return m_classroomId; }
    const ClassManageState &state() const { return m_state; }
    ClassStudentsNotifier *students() const { return m_students; }

    // "Gérer la Classe" until the class is read, then "Gérer · " and its name.
    QString title() const;
    // The number proposed to a new student: the class's size plus one.
    QString nextNumero() const;
    std::optional<health::StudentMedicalRecord> medicalRecord(qint64 studentId) const;

    QFuture<void> load();
    // The classes a student may go to: not archived, of the same level, not this one, by name.
    // Fails when the classes could not be read.
    QFuture<QList<data::ClassroomSummary>> transferCandidates();
    // The student's attendance and marks of every cycle of the class.
    QFuture<QList<StudentCycleCard>> studentCycles(qint64 studentId);

Q_SIGNALS:
    void changed();

private:
    void setState(ClassManageState state);

    qint64 m_classroomId;
    data::RepositoryHub *m_hub;
    CycleGradeFunction m_cycleGrade;
    ClassStudentsNotifier *m_students;
    ClassManageState m_state;
};

} // namespace zoz::classes
