#include "classes/ClassStudentsNotifier.h"

#include "data/RepositoryHub.h"
#include "data/repositories/StudentRepository.h"
#include "domain/classes/StudentOrder.h"
#include "platform/Log.h"

#include <algorithm>

namespace zoz::classes {

ClassStudentsNotifier::ClassStudentsNotifier(QObject *parent, data::RepositoryHub *hub)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

void ClassStudentsNotifier::setState(ClassStudentsState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QFuture<void> ClassStudentsNotifier::loadStudents(qint64 classroomId)
{
    ClassStudentsState s = m_state;
    s.isLoading = true;
    s.error.reset();
    setState(s);
    return m_hub
        ->run([classroomId](data::RepositoryHub &hub) {
            QList<data::StudentRecord> students =
                hub.studentRepository()->getStudentsByClassroom(classroomId);
            std::stable_sort(students.begin(), students.end(),
                             [](const data::StudentRecord &a, const data::StudentRecord &b) {
                                 return compareStudentsByNumber(a, b) < 0;
                             });
            return students;
        })
        .then(this, [this](QFuture<QList<data::StudentRecord>> f) {
            ClassStudentsState next = m_state;
            next.isLoading = false;
            try {
                next.students = f.result();
                next.error.reset();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("ClassStudentsNotifier.loadStudents error: ") +
                                    QString::fromUtf8(e.what()));
                next.error = QStringLiteral("Erreur lors du chargement des élèves.");
            }
            setState(next);
        });
}

void ClassStudentsNotifier::setSearchQuery(const QString &query)
{
    ClassStudentsState s = m_state;
    s.searchQuery = query;
    s.error.reset();
    setState(s);
}

void ClassStudentsNotifier::setGenderFilter(const QString &filter)
{
    ClassStudentsState s = m_state;
    s.genderFilter = filter;
    s.error.reset();
    setState(s);
}

void ClassStudentsNotifier::setExemptedOnly(bool exemptedOnly)
{
    ClassStudentsState s = m_state;
    s.exemptedOnly = exemptedOnly;
    s.error.reset();
    setState(s);
}

} // namespace zoz::classes
