#include "classes/ClassStudentsNotifier.h"

#include "data/RepositoryHub.h"
#include "domain/school/StudentRecord.h"
#include "data/repositories/StudentRepository.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <algorithm>

namespace zoz::classes {

ClassStudentsNotifier::ClassStudentsNotifier(QObject *parent)
    : QObject(parent)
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
    return data::RepositoryHub::instance()
        .run([classroomId](data::RepositoryHub &hub) {
            QList<Student> students;
            for (const data::StudentRecord &r : hub.studentRepository()->getStudentsByClassroom(classroomId))
                students.append(Student::fromRecord(r));
            std::stable_sort(students.begin(), students.end(), [](const Student &a, const Student &b) {
                return compareStudentsByNumber(a, b) < 0;
            });
            return students;
        })
        .then(platform::onContext(this))
        .unwrap()
        .then([this](QFuture<QList<Student>> f) {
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
