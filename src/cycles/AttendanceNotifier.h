#pragma once

#include "cycles/AttendanceRegisterExport.h"
#include "domain/cycles/PenaltyScaleCache.h"
#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "domain/school/Session.h"
#include "domain/school/StudentRecord.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::cycles {

// The roll call of one session: one state code, deduction and note per student of the roster.
struct AttendanceState
{
    std::optional<qint64> sessionId;
    std::optional<qint64> cycleId;
    std::optional<qint64> classroomId;
    std::optional<QString> level;
    QMap<qint64, QString> states;
    QMap<qint64, double> penalties;
    QMap<qint64, QString> notes;
    bool isLoading = false;
    std::optional<QString> error;

    // Entries whose code is exactly code ("D" counts in none of the seven).
    int countOf(const QString &code) const;
    int presentCount() const { return countOf(QStringLiteral("P")); }
    int absentCount() const { return countOf(QStringLiteral("A")); }
    int lateCount() const { return countOf(QStringLiteral("R")); }
    int sickCount() const { return countOf(QStringLiteral("M")); }
    int noKitCount() const { return countOf(QStringLiteral("ST")); }
    int noBibCount() const { return countOf(QStringLiteral("SD")); }
    int warningCount() const { return countOf(QStringLiteral("AV")); }
};

// What the roll-call screen shows around the roll call: the class, the session, the cycle chosen
// for it and every student of the class (the exempted ones too), in class order.
struct RollCallContext
{
    data::Classroom classroom;
    std::optional<data::Session> session;
    std::optional<data::Cycle> cycle;
    QList<data::StudentRecord> students;
    qint64 rollCallCycleId = 0; // the chosen cycle, else the session's, else 0
};

struct RosterStudent
{
    qint64 id = 0;
    bool isExempted = false;
};

// Holds the roll call of one session for the attendance screen: loads it, changes it student by
// student with the level's deductions, and saves it whole.
class AttendanceNotifier : public QObject
{
    Q_OBJECT
public:
    explicit AttendanceNotifier(app::LocalMutationPort *mutations = nullptr,
                                data::RepositoryHub *hub = nullptr, PenaltyScaleCache *cache = nullptr,
                                QObject *parent = nullptr);

    const AttendanceState &state() const { return m_state; }
    const LevelDeductions &levelPenalties() const { return m_levelPenalties; }

    // The class (its absence fails with "Classe #<id> introuvable"), the session, the cycle (the
    // route's, the session's, the class's first, the school year's first shared one; a cycle of
    // another class is never taken) and the renumbered students.
    QFuture<RollCallContext> loadContext(qint64 classroomId, qint64 sessionId,
                                         std::optional<qint64> routeCycleId);
    // Exempted students are not on the roll call. Stored deductions are kept as they are.
    QFuture<void> loadSessionAttendance(qint64 classroomId, const QString &level, qint64 cycleId,
                                        qint64 sessionId, const QList<RosterStudent> &students);
    // Choosing again the state a student has (other than "P") returns him to "P".
    void setStatus(qint64 studentId, const QString &code);
    void markAllPresent();
    // The whole roll call in one transaction, refused when the session does not belong to the
    // roll call's cycle or that cycle to another class; true when every row was written.
    QFuture<bool> saveAttendance();
    // The register of the roll call's cycle for the loaded class: its sessions (the current one
    // alone when the cycle has none), every stored state with the roll call on screen laid over
    // the current session, the level's deductions and behaviour maximum.
    QFuture<RegisterExport> loadRegister(const RollCallContext &context, qint64 sessionId);

Q_SIGNALS:
    void changed();

private:
    void setState(AttendanceState state);

    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    PenaltyScaleCache *m_cache;
    AttendanceState m_state;
    LevelDeductions m_levelPenalties;
};

} // namespace zoz::cycles
