#pragma once

#include "domain/school/CycleAttendanceSummary.h"

#include <QFuture>
#include <QList>
#include <QObject>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::classes {

struct StudentProfileState
{
    bool isLoading = false;
    // One summary per cycle; empty also when they could not be read.
    QList<data::CycleAttendanceSummary> attendance;
};

// What the student file reads: the student's attendance per cycle of his class.
class StudentProfileNotifier : public QObject
{
    Q_OBJECT
public:
    explicit StudentProfileNotifier(QObject *parent = nullptr, data::RepositoryHub *hub = nullptr);

    const StudentProfileState &state() const { return m_state; }
    QFuture<void> loadAttendance(qint64 classroomId, qint64 studentId);

Q_SIGNALS:
    void changed();

private:
    data::RepositoryHub *m_hub;
    StudentProfileState m_state;
};

} // namespace zoz::classes
