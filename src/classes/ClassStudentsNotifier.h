#pragma once

#include "domain/school/StudentRecord.h"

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

struct ClassStudentsState
{
    QList<data::StudentRecord> students;
    bool isLoading = false;
    // The last failure, in French: a load, a refused form, a write.
    std::optional<QString> error;
    QString searchQuery;
    QString genderFilter = QStringLiteral("ALL"); // "ALL", "M" or "F"
    bool exemptedOnly = false;
};

// The students of one class in class order, with the list's filters and the writes on one
// student. Reads and writes run on the given hub's worker (the program's one by default); every
// write that lands is told to mutations (none by default).
class ClassStudentsNotifier : public QObject
{
    Q_OBJECT
public:
    explicit ClassStudentsNotifier(QObject *parent = nullptr, data::RepositoryHub *hub = nullptr,
                                   app::LocalMutationPort *mutations = nullptr);

    const ClassStudentsState &state() const { return m_state; }
    // The students the filters and the search keep, in list order.
    QList<data::StudentRecord> visibleStudents() const;
    int exemptedCount() const;

    QFuture<void> loadStudents(qint64 classroomId);
    void setSearchQuery(const QString &query);
    void setGenderFilter(const QString &filter);
    void setExemptedOnly(bool exemptedOnly);

    // A refused form or a failed write leaves the error in the state and gives none or false;
    // nothing is written then. The student's class is the one reloaded.
    QFuture<std::optional<data::StudentRecord>> addStudent(const data::StudentRecord &student);
    QFuture<bool> updateStudent(const data::StudentRecord &student);
    QFuture<bool> deleteStudent(qint64 studentId, qint64 classroomId);
    QFuture<bool> transferStudent(qint64 sourceClassroomId, qint64 studentId, qint64 targetClassroomId);
    QFuture<bool> setExempted(qint64 studentId, bool exempted, qint64 classroomId);

Q_SIGNALS:
    void changed();

private:
    void setState(ClassStudentsState state);
    void setError(const QString &error);
    // Runs a write that answers true when it changed something, then reloads the class.
    template <typename Work> QFuture<bool> write(const char *what, qint64 reloadClassroomId, Work work);

    data::RepositoryHub *m_hub;
    app::LocalMutationPort *m_mutations;
    ClassStudentsState m_state;
};

} // namespace zoz::classes
